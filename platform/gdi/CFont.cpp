/*
 * Creates font handles for CFont wrappers and turns point sizes into character heights.
 * CreatePointFont builds a LOGFONT whose lfHeight holds tenths of a point and passes it to
 * CreatePointFontIndirect. That function swaps lfHeight for a negative height in the DC's logical
 * units and then calls CreateFontIndirect. Every create ends in AttachNew, which deletes the new
 * handle when this wrapper cannot take it.
 */
#include "platform/gdi/CFont.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CoordinateMapping.h"
#include "platform/gdi/Gdi_p.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

namespace {

constexpr int kTenthsOfPointPerInch = 720;

// Tenths of a point to a character height (negative) in the DC's logical units.
LONG PointSizeToHeight(LONG pointSize, CDC* dc)
{
    // Rounds half away from zero, as in this example: 100 tenths at 96 pixels per inch gives 9600,
    // which becomes (9600 + 360) / 720 = 13 device pixels.
    const int pixelsPerInch = dc && dc->GetSafeHdc() ? dc->GetDeviceCaps(LOGPIXELSY) : vell::kLogicalPixelsPerInch;
    const long long scaled = static_cast<long long>(pixelsPerInch) * pointSize;
    POINT points[2] = {{0, static_cast<LONG>((scaled + (scaled >= 0 ? 1 : -1) * kTenthsOfPointPerInch / 2)
                                            / kTenthsOfPointPerInch)},
                       {0, 0}};
    // Both points are mapped and only their difference is kept, so the window and viewport origins
    // cancel out. The absolute value makes the result the same whichever way the mapping mode
    // points the y axis.
    if (dc && dc->GetSafeHdc())
        dc->DPtoLP(points, 2);
    return -std::abs(points[0].y - points[1].y);
}

} // namespace

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    return AttachNew(::CreateFontIndirect(logFont));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR faceName)
{
    return AttachNew(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                  outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc)
{
    LOGFONT font{};
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfHeight = pointSize;
    if (faceName)
        vell::detail::SetFaceName(font, faceName);
    return CreatePointFontIndirect(&font, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc)
{
    if (!logFont)
        return FALSE;
    LOGFONT font = *logFont;
    font.lfHeight = PointSizeToHeight(logFont->lfHeight, dc);
    return CreateFontIndirect(&font);
}

int CFont::GetLogFont(LOGFONT* logFont) const
{
    return ::GetObject(m_hObject, sizeof(LOGFONT), logFont);
}

CFont* CFont::FromHandle(HFONT font)
{
    return dynamic_cast<CFont*>(CGdiObject::FromHandle(font));
}
