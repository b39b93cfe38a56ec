// The control's colour scale, lowest value first. It builds the standard palettes, reads and writes
// palette text files and its archive form, and renders the colour strip that the Z axis stretches
// into the palette bar. Its device contexts are memory DCs compatible with the 2D view's window.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Messages.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"

#include <span>
#include <vector>

class CArchive;

namespace trivista {

struct IGraphHost;

class CGD_Palette {
public:
    // Error codes of the last failure.
    static constexpr int kErrorFileOpen = -2;
    static constexpr int kErrorNoFileName = -3;
    static constexpr int kErrorEmptyList = -4;
    static constexpr int kErrorBadFile = -5;
    static constexpr int kErrorNoWindow = -6;
    static constexpr int kErrorBadRect = -7;
    static constexpr int kErrorNoDC = -9;
    static constexpr int kErrorNoMemoryDC = -10;

    static constexpr int kStandardColors = 1024;
    static constexpr int kStripWidth = 25;

    CGD_Palette() = default;
    virtual ~CGD_Palette() = default;
    CGD_Palette(const CGD_Palette&) = delete;
    CGD_Palette& operator=(const CGD_Palette&) = delete;

    // Takes the host's 2D view window as the window to render for.
    void SetHost(IGraphHost* host);
    // Ids outside 0..6 build palette 0.
    BOOL SetStandardPalette(int id);
    // A file with a line that is not three comma-separated integers is refused and the colours stay;
    // GetErrorText then names the file and why.
    BOOL LoadPaletteFile(CString path);
    // 1 on success, 0 for an empty name or list, -2 when the file cannot be written (GetErrorText
    // then names the file and why; a file already there stays as it was).
    int SavePaletteFile(CString path);
    // 0 past the end.
    COLORREF GetColor(UINT index) const;
    // Appends when index is past the end.
    BOOL SetColor(UINT index, COLORREF colour);
    // Exactly these colours and this palette type, as the Colors dialog answers them; rebuilds the
    // strip.
    BOOL SetColors(std::span<const COLORREF> colours, int paletteId);
    // The strip, 25 pixels wide and one row per colour, highest colour at the top.
    BOOL BuildBitmap();
    // The strip stretched to the rectangle's size (an odd height grows by one).
    BOOL CreatePaletteBitmap(int left, int top, int right, int bottom);
    HBITMAP GetPaletteBitmap() const;
    void Serialize(CArchive& ar);
    // Takes the colours of a palette that read a record on its own, leaving it empty, and rebuilds
    // the strip bitmap.
    void TakeColorsFrom(CGD_Palette& loaded);

    int GetCount() const { return static_cast<int>(m_colors.size()); }
    int GetPaletteId() const { return m_nPaletteId; }
    int GetError() const { return m_nError; }
    // Why the last LoadPaletteFile or SavePaletteFile refused its file, naming the file; empty after
    // one that read or wrote it.
    const CString& GetErrorText() const { return m_strErrorText; }
    int GetBarHeight() const { return m_nBarHeight; }
    const CString& GetFileName() const { return m_strFileName; }
    // The DC holding the strip; null before the first BuildBitmap that succeeded.
    CDC* GetStripDC() { return m_stripDC.GetSafeHdc() ? &m_stripDC : nullptr; }

private:
    // Attaches the window's DC; the caller releases it with ReleaseWindowDC.
    BOOL AcquireWindowDC(CDC& windowDC);
    void ReleaseWindowDC(CDC& windowDC);
    // Attaches the window's DC and makes `memoryDC` anew, compatible with it and without its old
    // bitmap; on failure sets the error and leaves nothing attached.
    BOOL StartMemoryDC(CDC& windowDC, CDC& memoryDC, CBitmap& bitmap);

    int m_nError = 0;
    IGraphHost* m_pHost = nullptr;
    HWND m_hWnd = nullptr;
    int m_nPaletteId = 0;
    std::vector<COLORREF> m_colors;
    CDC m_barDC;
    CBitmap m_barBitmap;
    CDC m_stripDC;
    CBitmap m_stripBitmap;
    int m_nBarHeight = 0;
    CString m_strFileName;
    CString m_strErrorText;
};

} // namespace trivista
