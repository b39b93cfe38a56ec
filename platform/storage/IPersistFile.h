// Objects that load and save themselves as a file of their own.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/storage/IPersistStream.h"

inline constexpr IID IID_IPersistFile{0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IPersistFile : public IPersist {
    // S_OK when the object changed since it was last saved, S_FALSE when not.
    virtual HRESULT IsDirty() = 0;
    // Opens the named file with the STGM_ mode given and reads the object from it.
    virtual HRESULT Load(LPCOLESTR pszFileName, DWORD dwMode) = 0;
    // Writes the object to the named file, or to its current file for a null name; fRemember makes the
    // named file the current one.
    virtual HRESULT Save(LPCOLESTR pszFileName, BOOL fRemember) = 0;
    // Tells the object that the file it was saved to may be written again.
    virtual HRESULT SaveCompleted(LPCOLESTR pszFileName) = 0;
    // A copy of the current file name allocated with CoTaskMemAlloc (the caller frees it).
    virtual HRESULT GetCurFile(LPOLESTR* ppszFileName) = 0;

protected:
    ~IPersistFile() = default;
};
