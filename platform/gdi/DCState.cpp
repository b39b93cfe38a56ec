#include "platform/gdi/DCState.h"

namespace vell {

DCState::DCState()
    : m_bkColor(RGB(255, 255, 255)), m_textColor(RGB(0, 0, 0)), m_bkMode(OPAQUE), m_rop2(R2_COPYPEN),
      m_textAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP), m_stretchBltMode(BLACKONWHITE), m_polyFillMode(ALTERNATE)
{
    Select(GetStockObject(BLACK_PEN));
    Select(GetStockObject(WHITE_BRUSH));
    Select(GetStockObject(SYSTEM_FONT));
    Select(DefaultBitmap());
}

HGDIOBJ DCState::Select(HGDIOBJ object)
{
    HGDIOBJ previous = nullptr;
    if (const std::optional<LOGPEN> pen = PenOf(static_cast<HPEN>(object))) {
        previous = m_penHandle;
        m_penHandle = static_cast<HPEN>(object);
        m_pen = *pen;
    } else if (const std::optional<LOGBRUSH> brush = BrushOf(static_cast<HBRUSH>(object))) {
        previous = m_brushHandle;
        m_brushHandle = static_cast<HBRUSH>(object);
        m_brush = *brush;
    } else if (const std::optional<LOGFONT> font = FontOf(static_cast<HFONT>(object))) {
        previous = m_fontHandle;
        m_fontHandle = static_cast<HFONT>(object);
        m_font = *font;
    } else if (std::shared_ptr<BitmapData> bitmap = BitmapOf(static_cast<HBITMAP>(object))) {
        previous = m_bitmapHandle;
        m_bitmapHandle = static_cast<HBITMAP>(object);
        m_bitmap = std::move(bitmap);
    }
    return previous;
}

COLORREF DCState::SetBkColor(COLORREF color)
{
    const COLORREF previous = m_bkColor;
    m_bkColor = color;
    return previous;
}

COLORREF DCState::SetTextColor(COLORREF color)
{
    const COLORREF previous = m_textColor;
    m_textColor = color;
    return previous;
}

int DCState::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    const int previous = m_bkMode;
    m_bkMode = mode;
    return previous;
}

int DCState::SetRop2(int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    const int previous = m_rop2;
    m_rop2 = mode;
    return previous;
}

UINT DCState::SetTextAlign(UINT align)
{
    const UINT previous = m_textAlign;
    m_textAlign = align;
    return previous;
}

int DCState::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    const int previous = m_stretchBltMode;
    m_stretchBltMode = mode;
    return previous;
}

int DCState::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    const int previous = m_polyFillMode;
    m_polyFillMode = mode;
    return previous;
}

CPoint DCState::SetCurrentPosition(POINT position)
{
    const CPoint previous = m_currentPosition;
    m_currentPosition = position;
    return previous;
}

int DCState::CombineClip(const std::optional<Region>& region, int mode, const RECT& deviceArea)
{
    if (mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    if (mode == RGN_COPY) {
        m_clip = region;
        return m_clip ? m_clip->Complexity() : SIMPLEREGION;
    }
    if (!region)
        return ERROR;
    if (!m_clip)
        m_clip = Region(deviceArea);
    m_clip = m_clip->Combined(*region, mode);
    return m_clip->Complexity();
}

void DCState::SetPathStage(PathStage stage)
{
    // A new bracket starts empty, and an ended path is gone once it has been used.
    if (stage != PathStage::Ended)
        m_path = Path();
    m_pathStage = stage;
}

} // namespace vell
