// What the 3D views of both back ends share: the data range and the visible range, the lens the
// camera sees through and the rule for its up direction, the grid and background settings, the calls that only read or set these, and
// the guard that keeps non-finite numbers out of the view. A back end adds its camera model, its
// drawing and its exports.
#pragma once

#include "RUX/common/ServerObject.h"
#include "RUX/common/SpaceMath.h"

#include <optional>
#include <tuple>

namespace rux {

class VellDraw3DFront : public ServerObject<IVellDraw3D> {
public:
    const space::Lens& CameraLens() const { return m_lens; }
    const space::UpRule& CameraUpRule() const { return m_upRule; }

    // Write whichever of the two is given.
    HRESULT GetDataRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    // Write whichever of the two is given.
    HRESULT GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex) override;
    HRESULT ToggleGrid(int bShow) override;
    // The point of the line start-end nearest to the pick ray under screen, not limited to the
    // segment; start, whole, when the ray or the line is degenerate or the two are parallel.
    HRESULT NearestPoint(tagPOINT screen, tagVertex start, tagVertex end, tagVertex* vertex) final;

protected:
    VellDraw3DFront(vell::ServerModule& module, const space::Lens& lens, const space::UpRule& upRule)
        : ServerObject(module), m_lens(lens), m_upRule(upRule)
    {
    }
    ~VellDraw3DFront() override = default;

    // Both ranges back to the unit box.
    void ResetRanges();
    // Both ranges set to the box.
    void SetRanges(const tagVertex& minimum, const tagVertex& maximum);
    bool RangesFinite() const;
    // The pick ray under a window point in data units, near point first; nothing when the camera
    // does not invert.
    virtual std::optional<space::Ray> PickRayInData(tagPOINT screen) = 0;

    const space::Lens m_lens;
    const space::UpRule m_upRule;
    tagVertex m_dataMin{0, 0, 0, 0xFFFFFF};
    tagVertex m_dataMax{1, 1, 1, 0xFFFFFF};
    tagVertex m_visibleMin{0, 0, 0, 0xFFFFFF};
    tagVertex m_visibleMax{1, 1, 1, 0xFFFFFF};
    COLORREF m_background = 0;
    bool m_gridOn = true;
};

// Runs change on the state that parts refer to; a change that leaves a non-finite number in it is
// refused (E_INVALIDARG): what was before is put back and restore runs, so that a back end can load
// the old state into its device again.
template <class... Parts, class Change, class Restore, class Finite>
HRESULT KeepFinite(std::tuple<Parts&...> parts, Change&& change, Restore&& restore, Finite&& finite)
{
    const std::tuple<Parts...> before = parts;
    const HRESULT result = change();
    if (std::apply([&](const auto&... part) { return (finite(part) && ...); }, parts))
        return result;
    parts = before;
    restore();
    return E_INVALIDARG;
}

} // namespace rux
