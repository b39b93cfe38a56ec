#include "platform/gdi/DCState.h"

#include "platform/gdi/Gdi_p.h"

#include <utility>
#include <variant>

namespace vell {

// Stock objects never change or go, so the state every DC starts from is looked up once: memory
// DCs are made by the thousand, one for each picture copied.
DCState::DCState() : DCState(Initial()) {}

DCState::DCState(StockSelection)
    : m_bkColor(RGB(255, 255, 255)), m_textColor(RGB(0, 0, 0)), m_bkMode(OPAQUE), m_rop2(R2_COPYPEN),
      m_textAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP), m_stretchBltMode(BLACKONWHITE), m_polyFillMode(ALTERNATE)
{
    Select(GetStockObject(BLACK_PEN));
    Select(GetStockObject(WHITE_BRUSH));
    Select(GetStockObject(SYSTEM_FONT));
    Select(DefaultBitmap());
}

const DCState& DCState::Initial()
{
    static const DCState initial{StockSelection{}};
    return initial;
}

HGDIOBJ DCState::Select(HGDIOBJ object)
{
    // One look-up in the handle table, whatever kind the object is: drawing selects pens, brushes,
    // fonts and bitmaps in and out by the thousand.
    const std::shared_ptr<detail::GdiObject> found = detail::FindGdiObject(object);
    if (!found)
        return nullptr;
    HGDIOBJ previous = nullptr;
    if (const auto* pen = std::get_if<LOGPEN>(&found->data)) {
        previous = std::exchange(m_penHandle, static_cast<HPEN>(object));
        m_pen = *pen;
    } else if (const auto* brush = std::get_if<LOGBRUSH>(&found->data)) {
        previous = std::exchange(m_brushHandle, static_cast<HBRUSH>(object));
        m_brush = *brush;
    } else if (const auto* font = std::get_if<LOGFONT>(&found->data)) {
        previous = std::exchange(m_fontHandle, static_cast<HFONT>(object));
        m_font = *font;
    } else if (const auto* bitmap = std::get_if<std::shared_ptr<BitmapData>>(&found->data); bitmap && *bitmap) {
        previous = std::exchange(m_bitmapHandle, static_cast<HBITMAP>(object));
        m_bitmap = *bitmap;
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
