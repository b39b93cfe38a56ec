// Objects that save themselves into a storage of their container.
#pragma once

#include "platform/storage/IPersistStream.h"
#include "platform/storage/IStorage.h"

inline constexpr IID IID_IPersistStorage{0x0000010A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IPersistStorage : public IPersist {
    // S_OK when the object changed since it was last saved, S_FALSE when not.
    virtual HRESULT IsDirty() = 0;
    // Called once on a new object with the storage it is to keep and save into.
    virtual HRESULT InitNew(IStorage* pStg) = 0;
    // Reads the object from the storage.
    virtual HRESULT Load(IStorage* pStg) = 0;
    // Writes the object into pStgSave, or into the storage it keeps when fSameAsLoad is set.
    virtual HRESULT Save(IStorage* pStgSave, BOOL fSameAsLoad) = 0;
    // Tells the object that the container's save is complete and which storage it now keeps.
    virtual HRESULT SaveCompleted(IStorage* pStgNew) = 0;
    // Asks the object to release the storage it keeps.
    virtual HRESULT HandsOffStorage() = 0;

protected:
    ~IPersistStorage() = default;
};
