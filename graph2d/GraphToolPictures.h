// The pictures of the 2D graph's mouse tools: the palette icons by resource id and the zoom and
// panning cursors, drawn in code.
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace graph2d {

// Palette icons.
constexpr UINT IDI_TOOL_TRACER = 201;
constexpr UINT IDI_TOOL_MARKER = 202;
constexpr UINT IDI_TOOL_ZOOM = 219;
constexpr UINT IDI_TOOL_GRID = 222;
constexpr UINT IDI_TOOL_REGION_RECTANGLE = 228;
constexpr UINT IDI_TOOL_REGION_X_BAND = 232;
constexpr UINT IDI_TOOL_REGION_Y_BAND = 233;
constexpr UINT IDI_TOOL_SELECT = 234;
constexpr UINT IDI_TOOL_LABEL = 235;
constexpr UINT IDI_TOOL_PAN = 270;
constexpr UINT IDI_TOOL_LEGEND = 280;
constexpr UINT IDI_TOOL_DIFF_TRACER = 287;
constexpr UINT IDI_TOOL_INFO_WINDOW = 288;
constexpr UINT IDI_TOOL_LAYOUT = 293;

// Cursors: the zoom tool's, and the panning tool's at rest and while dragging.
constexpr UINT IDC_TOOL_ZOOM = 224;
constexpr UINT IDC_TOOL_PAN = 268;
constexpr UINT IDC_TOOL_PAN_DRAG = 269;

// The 16 x 16 icon of a resource id above, the same handle on every call and never destroyed;
// null for any other id.
HICON LoadGraphToolIcon(UINT id);
// The cursor of a resource id above from the control's module, which receives the three cursors
// on the first call; null for any other id.
HCURSOR LoadGraphToolCursor(UINT id);

} // namespace graph2d
