// The attributes a DC keeps between calls: selected objects, colours, modes, the coordinate
// transform, the current position and the clip region. Every back end holds one through
// vell::DeviceContext, and SaveDC/RestoreDC push and pop copies of it.
#pragma once

#include "platform/gdi/CoordinateMapping.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Path.h"

#include <memory>
#include <optional>

namespace vell {

class DCState {
public:
    DCState();

    // Selected objects: the handle as selected and the description read when it was selected, so
    // that deleting a selected object does not change what the DC draws with.
    HPEN PenHandle() const { return m_penHandle; }
    const LOGPEN& Pen() const { return m_pen; }
    HBRUSH BrushHandle() const { return m_brushHandle; }
    const LOGBRUSH& Brush() const { return m_brush; }
    HFONT FontHandle() const { return m_fontHandle; }
    const LOGFONT& Font() const { return m_font; }
    HBITMAP BitmapHandle() const { return m_bitmapHandle; }
    // The pixels of the selected bitmap, shared with the bitmap object.
    const std::shared_ptr<BitmapData>& Bitmap() const { return m_bitmap; }

    // Selects a pen, brush, font or bitmap and returns the handle it replaces; null (nothing
    // changes) for a stale handle or another kind of object.
    HGDIOBJ Select(HGDIOBJ object);

    COLORREF BkColor() const { return m_bkColor; }
    COLORREF TextColor() const { return m_textColor; }
    int BkMode() const { return m_bkMode; }
    int Rop2() const { return m_rop2; }
    UINT TextAlign() const { return m_textAlign; }
    int StretchBltMode() const { return m_stretchBltMode; }
    int PolyFillMode() const { return m_polyFillMode; }
    CPoint CurrentPosition() const { return m_currentPosition; }

    // Each returns the previous value; values outside the mode's range are refused with 0.
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);
    int SetBkMode(int mode);
    int SetRop2(int mode);
    UINT SetTextAlign(UINT align);
    int SetStretchBltMode(int mode);
    int SetPolyFillMode(int mode);
    CPoint SetCurrentPosition(POINT position);

    const CoordinateMapping& Mapping() const { return m_mapping; }
    CoordinateMapping& Mapping() { return m_mapping; }

    // The clip region in device coordinates; none means drawing is not clipped.
    const std::optional<Region>& Clip() const { return m_clip; }
    // Combines region (device coordinates; none stands for "no clipping" with RGN_COPY) into the
    // clip, an absent clip counting as deviceArea; returns the complexity of the result
    // (SIMPLEREGION for no clipping) or ERROR.
    int CombineClip(const std::optional<Region>& region, int mode, const RECT& deviceArea);

    // The path bracket: BeginPath starts an empty path that drawing goes into, EndPath ends it,
    // and the calls that use the ended path discard it. Saved and restored with the rest.
    enum class PathStage { None, Building, Ended };
    PathStage CurrentPathStage() const { return m_pathStage; }
    const Path& CurrentPath() const { return m_path; }
    Path& CurrentPath() { return m_path; }
    void SetPathStage(PathStage stage);

private:
    struct StockSelection {};
    // The stock pen, brush, font and bitmap selected, as every DC starts.
    explicit DCState(StockSelection);
    static const DCState& Initial();

    HPEN m_penHandle = nullptr;
    LOGPEN m_pen{};
    HBRUSH m_brushHandle = nullptr;
    LOGBRUSH m_brush{};
    HFONT m_fontHandle = nullptr;
    LOGFONT m_font{};
    HBITMAP m_bitmapHandle = nullptr;
    std::shared_ptr<BitmapData> m_bitmap;

    COLORREF m_bkColor;
    COLORREF m_textColor;
    int m_bkMode;
    int m_rop2;
    UINT m_textAlign;
    int m_stretchBltMode;
    int m_polyFillMode;
    CPoint m_currentPosition;
    CoordinateMapping m_mapping;
    std::optional<Region> m_clip;
    PathStage m_pathStage = PathStage::None;
    Path m_path;
};

} // namespace vell
