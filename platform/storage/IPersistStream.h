// Objects that save themselves to a stream, named by their class identifier so OleLoadFromStream
// can create them again.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"
#include "platform/storage/IStream.h"

inline constexpr IID IID_IPersist{0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistStream{0x00000109, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistStreamInit{0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

struct IPersist : public IUnknown {
    // The class identifier that creates an object able to load what this one saves.
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;

protected:
    ~IPersist() = default;
};

struct IPersistStream : public IPersist {
    // S_OK when the object changed since it was last saved, S_FALSE when not.
    virtual HRESULT IsDirty() = 0;
    // Reads the object's data from the stream's current position.
    virtual HRESULT Load(IStream* pStm) = 0;
    // Writes the object's data at the stream's current position; fClearDirty clears the changed state
    // after a successful save.
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    // An upper bound of the bytes Save writes.
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;

protected:
    ~IPersistStream() = default;
};

// IPersistStream with a separate first initialisation, for objects that need one before they are
// used without a Load.
struct IPersistStreamInit : public IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* pStm) = 0;
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* pCbSize) = 0;
    // Puts a new object into its initial state; E_UNEXPECTED after a Load or an earlier InitNew.
    virtual HRESULT InitNew() = 0;

protected:
    ~IPersistStreamInit() = default;
};

using LPPERSISTSTREAM = IPersistStream*;
