// Pictures of files for a file browser: the browser names the file (IPersistFile::Load), asks where
// the picture comes from and at what size (GetLocation), then for the picture itself (Extract).
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"
#include "platform/gdi/GdiTypes.h"

// {BB2E617C-0920-11D1-9A0B-00C04FC2D6C1}
inline constexpr IID IID_IExtractImage{0xBB2E617C, 0x0920, 0x11D1, {0x9A, 0x0B, 0x00, 0xC0, 0x4F, 0xC2, 0xD6, 0xC1}};

struct IExtractImage : public IUnknown {
    // Called after the file is named: fills pszPathBuffer (cch characters) with the file's path,
    // reads the file and records the requested size and colour depth. *pdwPriority and *pdwFlags
    // may carry the caller's hints and are left as they are. The file's failures are returned.
    virtual HRESULT GetLocation(LPOLESTR pszPathBuffer, DWORD cch, DWORD* pdwPriority, const SIZE* prgSize,
                                DWORD dwRecClrDepth, DWORD* pdwFlags) = 0;
    // A new bitmap of the recorded size, which the caller deletes. E_UNEXPECTED before a successful
    // GetLocation.
    virtual HRESULT Extract(HBITMAP* phBmpThumbnail) = 0;

protected:
    ~IExtractImage() = default;
};
