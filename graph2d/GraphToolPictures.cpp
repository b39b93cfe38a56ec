/*
 * Maps each palette icon id to a picture kind drawn in code and caches the resulting icon handles,
 * one per id, behind a mutex. It also registers the three tool cursors with the control's module
 * the first time any cursor is asked for, and then loads cursors from that module by id.
 */
#include "graph2d/GraphToolPictures.h"

#include "graph2d/CVELL2dGraphControlApp.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/ToolPictures.h"

#include <QImage>

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

namespace graph2d {

namespace {

struct Picture {
    UINT id;
    vell::ToolPicture kind;
};

constexpr Picture kPictures[] = {
    {IDI_TOOL_SELECT, vell::ToolPicture::Select},
    {IDI_TOOL_ZOOM, vell::ToolPicture::Zoom},
    {IDI_TOOL_PAN, vell::ToolPicture::Pan},
    {IDI_TOOL_GRID, vell::ToolPicture::Grid},
    {IDI_TOOL_TRACER, vell::ToolPicture::Tracer},
    {IDI_TOOL_DIFF_TRACER, vell::ToolPicture::DiffTracer},
    {IDI_TOOL_MARKER, vell::ToolPicture::Marker},
    {IDI_TOOL_REGION_RECTANGLE, vell::ToolPicture::RegionRectangle},
    {IDI_TOOL_REGION_X_BAND, vell::ToolPicture::RegionXBand},
    {IDI_TOOL_REGION_Y_BAND, vell::ToolPicture::RegionYBand},
    {IDI_TOOL_LABEL, vell::ToolPicture::Label},
    {IDI_TOOL_LEGEND, vell::ToolPicture::Legend},
    {IDI_TOOL_INFO_WINDOW, vell::ToolPicture::InfoWindow},
    {IDI_TOOL_LAYOUT, vell::ToolPicture::Layout},
};

constexpr int kIconSize = 16;

} // namespace

HICON LoadGraphToolIcon(UINT id)
{
    // A linear search of the table, so an unlisted id returns null before the cache is touched,
    // and only listed ids ever enter the map.
    const auto* picture = std::find_if(std::begin(kPictures), std::end(kPictures),
                                       [id](const Picture& entry) { return entry.id == id; });
    if (picture == std::end(kPictures))
        return nullptr;
    static std::mutex mutex;
    static std::map<UINT, HICON> icons;
    const std::lock_guard lock(mutex);
    // operator[] inserts a null handle on the first lookup, so the test below draws the picture
    // once; if the conversion yields null, the next call draws it again.
    HICON& icon = icons[id];
    if (!icon)
        icon = vell::IconFromQImage(vell::DrawToolPicture(picture->kind, kIconSize));
    return icon;
}

HCURSOR LoadGraphToolCursor(UINT id)
{
    const void* module = CVELL2dGraphControlApp::Instance().Resources().Handle();
    // Made on first use: the module exists before the toolkit that draws the pictures.
    static std::once_flag registered;
    // call_once registers the cursors exactly once even with concurrent callers, using the module
    // handle read on that first call.
    std::call_once(registered, [module] {
        vell::RegisterCursorResource(module, IDC_TOOL_ZOOM, vell::LoadDrawnCursor(vell::DrawnCursor::Zoom));
        vell::RegisterCursorResource(module, IDC_TOOL_PAN, vell::LoadDrawnCursor(vell::DrawnCursor::Pan));
        vell::RegisterCursorResource(module, IDC_TOOL_PAN_DRAG, vell::LoadDrawnCursor(vell::DrawnCursor::PanGrab));
    });
    // This depends on the registration above having run, which call_once guarantees before any
    // load.
    return LoadCursor(module, id);
}

} // namespace graph2d
