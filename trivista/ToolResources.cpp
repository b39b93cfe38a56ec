#include "trivista/ToolResources.h"

#include "trivista/CGD_ToolManager.h"
#include "trivista/CImageMenu.h"
#include "trivista/ToolPictures.h"
#include "platform/base/ResourceModule.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/SECToolBarManager.h"
#include "platform/qt/ToolkitDC.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace trivista {
namespace {

// The toolbar's picture of a command, scaled into the square the caller asks for.
void PaintToolButton(UINT id, CDC& dc, const CRect& rect)
{
    const std::vector<UINT>& commands = CImageMenu::ToolBarCommands();
    const auto found = std::find(commands.begin(), commands.end(), id);
    if (found == commands.end())
        return;
    const int index = static_cast<int>(found - commands.begin());
    // On a picture of the toolkit the drawing goes on as it is, transparent where it is; the raster
    // operations of an icon would fill its background.
    auto* toolkit = dynamic_cast<vell::ToolkitImageDC*>(&dc);
    if (QImage* target = toolkit ? toolkit->Device().TargetImage() : nullptr) {
        vell::EndToolkitPainting(*target);
        QPainter painter(target);
        painter.drawImage(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToolBarImage(index));
        return;
    }
    if (const HICON picture = LoadToolBarImage(index))
        ::DrawIconEx(dc.GetSafeHdc(), rect.left, rect.top, picture, rect.Width(), rect.Height(), 0, nullptr, DI_NORMAL);
}

struct ToolResources {
    ToolResources() : module("TRIVISTA_TOOLS"), toolBar(module, IDR_TOOLBAR_TOOLS, CImageMenu::ToolBarCommands(), PaintToolButton)
    {
        module.AddStrings({
            {ID_TOOL_ZOOM, "Zoom tool\nZoom"},
            {ID_TOOL_PAN, "Pan tool\nPan"},
            {ID_TOOL_MARKER, "Marker tool\nMarker"},
            {ID_TOOL_TRACER, "Tracer tool\nTracer"},
            {ID_TOOL_DIFFTRACER, "Difference tracer tool\nDifference tracer"},
            {ID_TOOL_REGION, "Region tool\nRegion"},
            {ID_TOOL_LABEL, "Label tool\nLabel"},
            {ID_TOOL_MESH, "Draw mesh lines\nMesh"},
            {ID_TOOL_SELECT, "Selector Tool\nSelect"},
            {ID_TOOL_GRID, "Show/Hide grid\nGrid"},
            {ID_TOOL_INFO, "Show/Hide info window\nInfo window"},
            {ID_TOOL_LEGEND, "Show/Hide legend\nLegend"},
        });
    }
    vell::ResourceModule module;
    vell::ToolBarResource toolBar;
};

ToolResources& Resources()
{
    static ToolResources resources;
    return resources;
}

} // namespace

const vell::ToolBarResource* FindToolBar(UINT id)
{
    // The tools' module first: the program's own resources may use the same ids for other things.
    if (const vell::ToolBarResource* own = vell::ToolBarResource::FindIn(Resources().module.Handle(), id))
        return own;
    return vell::ToolBarResource::Find(id);
}

CString LoadCommandString(UINT id)
{
    CString text;
    if (vell::FindStringResource(Resources().module.Handle(), id, text))
        return text;
    for (const HINSTANCE module : vell::ResourceSearchOrder()) {
        if (vell::FindStringResource(module, id, text))
            return text;
    }
    return text;
}

} // namespace trivista
