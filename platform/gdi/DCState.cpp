#include "platform/gdi/DCState.h"

#include <utility>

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
    return std::exchange(m_bkColor, color);
}

COLORREF DCState::SetTextColor(COLORREF color)
{
    return std::exchange(m_textColor, color);
}

int DCState::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_bkMode, mode);
}

int DCState::SetRop2(int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(m_rop2, mode);
}

UINT DCState::SetTextAlign(UINT align)
{
    return std::exchange(m_textAlign, align);
}

int DCState::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_stretchBltMode, mode);
}

int DCState::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(m_polyFillMode, mode);
}

CPoint DCState::SetCurrentPosition(POINT position)
{
    return std::exchange(m_currentPosition, position);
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
