/*
 * Draws the tool toolbar's twelve pictures and five tool cursors in code. ToolBarImage maps a
 * toolbar index through a fixed table of pictures and draws a fresh image each call.
 * LoadToolBarImage turns that image into an icon once per index and caches it under a mutex.
 * LoadToolCursor maps five cursor resource ids to drawn cursors.
 */
#include "trivista/ToolPictures.h"

#include "trivista/CGD_ToolManager.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/ToolPictures.h"

#include <QImage>

#include <array>
#include <mutex>

namespace trivista {

namespace {

// The pictures in the toolbar's order: select, marker, grid, pan, tracer, mesh, zoom, difference
// tracer, info window, label, region, legend.
constexpr std::array<vell::ToolPicture, kToolBarImageCount> kToolBarPictures = {
    vell::ToolPicture::Select,
    vell::ToolPicture::Marker,
    vell::ToolPicture::Grid,
    vell::ToolPicture::Pan,
    vell::ToolPicture::Tracer,
    vell::ToolPicture::Mesh,
    vell::ToolPicture::Zoom,
    vell::ToolPicture::DiffTracer,
    vell::ToolPicture::InfoWindow,
    vell::ToolPicture::Label,
    vell::ToolPicture::RegionRectangle,
    vell::ToolPicture::Legend,
};

bool InRange(int index)
{
    // Guards both lookups: an index of -1 or 12 gives a null image or icon instead of reading past
    // the table.
    return index >= 0 && index < kToolBarImageCount;
}

} // namespace

QImage ToolBarImage(int index)
{
    if (!InRange(index))
        return {};
    return vell::DrawToolPicture(kToolBarPictures[static_cast<size_t>(index)], kToolBarImageSize);
}

HICON LoadToolBarImage(int index)
{
    if (!InRange(index))
        return nullptr;
    static std::mutex mutex;
    // Icons are made on first request and never released, so an index yields the same handle every
    // time; the lock keeps two threads from building one icon twice.
    static std::array<HICON, kToolBarImageCount> icons{};
    const std::lock_guard lock(mutex);
    HICON& icon = icons[static_cast<size_t>(index)];
    if (!icon)
        icon = vell::IconFromQImage(ToolBarImage(index));
    return icon;
}

HCURSOR LoadToolCursor(UINT id)
{
    switch (id) {
    case IDC_ZOOM_TOOL:
        return vell::LoadDrawnCursor(vell::DrawnCursor::Zoom);
    case IDC_PAN_TOOL:
        return vell::LoadDrawnCursor(vell::DrawnCursor::Pan);
    case IDC_TRACER_TOOL:
        return vell::LoadDrawnCursor(vell::DrawnCursor::Tracer);
    case IDC_DIFFTRACER_TOOL:
        return vell::LoadDrawnCursor(vell::DrawnCursor::DiffTracer);
    case IDC_PAN_GRAB:
        return vell::LoadDrawnCursor(vell::DrawnCursor::PanGrab);
    default:
        return nullptr;
    }
}

} // namespace trivista
