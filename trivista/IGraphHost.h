// The control's callback interface: data sets, scene objects, the palette, the tools and the child
// windows reach the control only through it. No COM identity and no reference counting: the control
// hands the pointer to the objects it owns, and it outlives them. The slot order is part of the
// contract; every caller relies on it.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/base/CString.h"
#include "platform/base/Messages.h"
#include "platform/gdi/GdiTypes.h"

namespace trivista {

class CGD_ObjectManager;
class CGD_GraphObjectList;
class CGD_ToolManager;
class CUIW_InfoWnd;
class CUI_FontCache;

struct IGraphHost {
    // The control's scene-object manager.
    virtual CGD_ObjectManager* GetObjectManager() = 0;
    // The control's data-set list.
    virtual CGD_GraphObjectList* GetGraphObjectList() = 0;
    // The control's tool manager.
    virtual CGD_ToolManager* GetToolManager() = 0;
    // The control's window.
    virtual HWND GetCtrlHwnd() = 0;
    // The hint line where tools write one-line hints and positions.
    virtual HWND GetHintTextHwnd() = 0;
    // The title line; the legend writes the graph title there.
    virtual HWND GetPositionTextHwnd() = 0;
    // The 2D view window, the target of the 2D side's Initialize.
    virtual HWND Get2DViewHwnd() = 0;
    // The 3D view window, the target of the 3D side's Initialize.
    virtual HWND Get3DViewHwnd() = 0;
    // The info window while its window exists, else null.
    virtual CUIW_InfoWnd* GetInfoWindow() = 0;
    // Shows or hides the info window and records the choice.
    virtual void ToggleInfoWindow() = 0;
    // Legend on or off.
    virtual void ToggleLegend() = 0;
    // Records the rectangle's left and top while the info window is dragged.
    virtual void SetLegendOffset(RECT rect) = 0;
    // The legend's rectangle; with auto-hide only its size is taken.
    virtual void SetLegendRect(int left, int top, int right, int bottom) = 0;
    // Property frame on the info page.
    virtual void ShowInfoProperties() = 0;
    virtual void ShowXAxisProperties() = 0;
    virtual void ShowYAxisProperties() = 0;
    virtual void ShowZAxisProperties() = 0;
    // A system cursor (IDC_ value), only while the control shows its own cursors.
    virtual void SetSystemCursor(UINT cursorId) = 0;
    // A cursor resource of the module, as SetSystemCursor.
    virtual void SetResourceCursor(UINT resourceId) = 0;
    virtual COLORREF GetBackgroundColor() = 0;
    // The engine front object, not referenced; null while no engine runs.
    virtual IVellDraw* GetVellDraw() = 0;
    virtual CUI_FontCache* GetFontCache() = 0;
    virtual BOOL GetFixedAspectRatio() = 0;
    // 1 while the 3D view is shown, 0 in the 2D view; callers choose the engine side by it.
    virtual int Is3DView() = 0;
    virtual void ToggleGrid() = 0;
    // Inverts the mesh switch and hands it to every data set.
    virtual void ToggleMesh() = 0;
    // Lays the child windows out; cx = cy = 0 means the current client size.
    virtual void SetViewMode(int cx, int cy, int engineUpdate) = 0;
    // The data sets must be rendered anew at the next full drawing.
    virtual void SetRedrawNeeded() = 0;
    // Draws the current view; full starts from a cleared scene.
    virtual void Redraw(BOOL full) = 0;
    // Refreshes the axis "X", "Y" or "Z"; another name selects none.
    virtual void RefreshAxis(CString name) = 0;
    virtual void SetXAxisLabel(LPCTSTR text) = 0;
    virtual void SetYAxisLabel(LPCTSTR text) = 0;
    virtual void SetZAxisLabel(LPCTSTR text) = 0;
    // Fires DataSelect while the control has it enabled.
    virtual void FireDataSelect(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax) = 0;
    // Fires DataCellMouseOver; tip receives what the container put into the by-reference string.
    virtual void FireDataCellMouseOver(double x, double y, double z, BOOL select, CString& tip) = 0;
    // A view point in data coordinates; the result is the engine's in-clipping-range flag.
    virtual int ScreenToData(int x, int y, tagVertex* out, BOOL presetZ, BOOL useZ) = 0;
    // The active set's value under a view point; 4294967295.0 without one.
    virtual double GetValueAtPoint(int x, int y) = 0;
    virtual void GetVisibleRange(tagVertex* min, tagVertex* max) = 0;
    virtual void GetVisibleRangeXY(double* xmin, double* xmax, double* ymin, double* ymax) = 0;
    // Re-applies the stored visible range to the engine and the data sets.
    virtual void ResetZoom() = 0;
    // Stores per axis the smaller value as minimum and the larger as maximum and applies them.
    virtual void SetVisibleRange(tagVertex a, tagVertex b) = 0;
    virtual void SetZoomRange(double xmin, double xmax, double ymin, double ymax) = 0;
    // The range to display, from the data-set list; colours untouched.
    virtual void GetDataRange(tagVertex* min, tagVertex* max) = 0;
    // Stores the data range in the data-set list and hands it to the engine.
    virtual void SetDataRange(tagVertex min, tagVertex max) = 0;
    // The current view rendered at that size into a new bitmap.
    virtual HBITMAP CreateViewBitmap(int width, int height, BOOL flag) = 0;
    // The Z axis's palette-bar flag; nothing without a Z axis.
    virtual void SetPaletteBarState(BOOL show) = 0;
    // Moves the active set's secant and redraws; nothing without an active set.
    virtual void SetSecantPlane(double position) = 0;
    // The marker, tracer, difference-tracer and region tools on or off.
    virtual void EnableDataTools() = 0;
    virtual void DisableDataTools() = 0;
    virtual void EditPalette() = 0;
    virtual void SetInfoDocked(BOOL docked) = 0;
    virtual void SetInfoTransparent(BOOL on) = 0;
    // Records the choice; the window itself is shown or hidden at the next layout or toggle.
    virtual void ShowInfoWindow(BOOL show) = 0;

    // Whether the views pass a right-button release on to the context menu; the select tool clears it
    // while it drags.
    int RButtonMenuEnabled = 0;

protected:
    ~IGraphHost() = default;
};

// The host's whole data range and the part of it the view shows.
struct ViewRanges {
    tagVertex dmin{};
    tagVertex dmax{};
    tagVertex vmin{};
    tagVertex vmax{};
};

inline ViewRanges ReadViewRanges(IGraphHost& host)
{
    ViewRanges ranges;
    host.GetDataRange(&ranges.dmin, &ranges.dmax);
    host.GetVisibleRange(&ranges.vmin, &ranges.vmax);
    return ranges;
}

} // namespace trivista
