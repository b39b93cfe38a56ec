// A host that writes the calls the data sets make into the shared log and answers from its fields.
#pragma once

#include "trivista/IGraphHost.h"
#include "trivista/tests/RecordingEngine.h"

#include <functional>
#include <new>

namespace trivista {

namespace trivista_test {

// Stands in for the control as the data sets' host. Calls with visible effects go to the shared
// log, info-window calls go to an optional separate list, and queries answer from public fields a
// test may set.
class RecordingHost final : public IGraphHost {
public:
    // Nothing is owned: the engine, the list and the log must outlive the host.
    RecordingHost(Log& log, IVellDraw* draw, CGD_GraphObjectList* list) : draw(draw), list(list), m_log(log) {}
    ~RecordingHost() = default;

    CGD_ObjectManager* GetObjectManager() override { return objects; }
    CGD_GraphObjectList* GetGraphObjectList() override { return list; }
    CGD_ToolManager* GetToolManager() override { return tools; }
    HWND GetCtrlHwnd() override { return control; }
    HWND GetHintTextHwnd() override { return hint; }
    // The position text and 3D view windows are always null, whatever the test sets.
    HWND GetPositionTextHwnd() override { return nullptr; }
    HWND Get2DViewHwnd() override { return view2D; }
    HWND Get3DViewHwnd() override { return nullptr; }
    CUIW_InfoWnd* GetInfoWindow() override { return info; }
    void ToggleInfoWindow() override {}
    void ToggleLegend() override {}
    // Goes to windowCalls, not to the shared log, and is dropped when windowCalls is unset.
    void SetLegendOffset(RECT) override { NoteWindow("SetLegendOffset"); }
    void SetLegendRect(int, int, int, int) override {}
    void ShowInfoProperties() override { NoteWindow("ShowInfoProperties"); }
    void ShowXAxisProperties() override { Note("host ShowXAxisProperties"); }
    void ShowYAxisProperties() override { Note("host ShowYAxisProperties"); }
    void ShowZAxisProperties() override { Note("host ShowZAxisProperties"); }
    void SetSystemCursor(UINT id) override { Note(Format("host SetSystemCursor %g", id)); }
    void SetResourceCursor(UINT id) override { Note(Format("host SetResourceCursor %g", id)); }
    COLORREF GetBackgroundColor() override { return background; }
    IVellDraw* GetVellDraw() override { return draw; }
    CUI_FontCache* GetFontCache() override { return nullptr; }
    BOOL GetFixedAspectRatio() override { return fixedAspect; }
    int Is3DView() override { return view3D; }
    void ToggleGrid() override {}
    void ToggleMesh() override {}
    void SetViewMode(int, int, int) override { NoteWindow("SetViewMode"); }
    void SetRedrawNeeded() override { Note("host SetRedrawNeeded"); }
    void Redraw(BOOL full) override { Note(Format("host Redraw %g", full)); }
    // Appends the name as a narrow string, which needs CString and LPCTSTR to be char-based in
    // this build.
    void RefreshAxis(CString name) override { Note(std::string("host RefreshAxis ") + static_cast<const char*>(name)); }
    void SetXAxisLabel(LPCTSTR text) override { Note(std::string("host SetXAxisLabel ") + text); }
    void SetYAxisLabel(LPCTSTR text) override { Note(std::string("host SetYAxisLabel ") + text); }
    void SetZAxisLabel(LPCTSTR text) override { Note(std::string("host SetZAxisLabel ") + text); }
    void FireDataSelect(double a, double b, double c, double d, double e, double f) override
    {
        Note(Format("host FireDataSelect %g %g %g %g %g %g", a, b, c, d, e, f));
    }
    // Logs the cell and then gives back cellTip as the tool tip, replacing whatever tip the caller
    // passed in.
    void FireDataCellMouseOver(double x, double y, double z, BOOL select, CString& tip) override
    {
        Note(Format("host FireDataCellMouseOver %g %g %g %g", x, y, z, select));
        tip = cellTip;
    }
    // useZ is recorded before the mapping is checked, so even a call answered with 0 shows what it
    // asked for.
    int ScreenToData(int x, int y, tagVertex* out, BOOL, BOOL useZ) override
    {
        lastUseZ = useZ;
        if (!screenToData)
            return 0;
        *out = screenToData(x, y);
        return 1;
    }
    // Gives the same valueAtPoint for every pixel.
    double GetValueAtPoint(int, int) override { return valueAtPoint; }
    void GetVisibleRange(tagVertex* min, tagVertex* max) override
    {
        *min = visible[0];
        *max = visible[1];
    }
    void GetVisibleRangeXY(double*, double*, double*, double*) override {}
    void ResetZoom() override { Note("host ResetZoom"); }
    // Stores the range, so a later GetVisibleRange returns it, and logs it.
    void SetVisibleRange(tagVertex a, tagVertex b) override
    {
        visible[0] = a;
        visible[1] = b;
        Note(Format("host SetVisibleRange (%g,%g,%g)-(%g,%g,%g)", a.x, a.y, a.z, b.x, b.y, b.z));
    }
    void SetZoomRange(double, double, double, double) override {}
    void GetDataRange(tagVertex* min, tagVertex* max) override
    {
        *min = data[0];
        *max = data[1];
    }
    // Throws before logging when failDataRange is set. On success the range is only logged:
    // GetDataRange keeps answering the data field.
    void SetDataRange(tagVertex a, tagVertex b) override
    {
        if (failDataRange)
            throw std::bad_alloc();
        Note(Format("host SetDataRange (%g,%g,%g)-(%g,%g,%g)", a.x, a.y, a.z, b.x, b.y, b.z));
    }
    HBITMAP CreateViewBitmap(int, int, BOOL) override { return nullptr; }
    void SetPaletteBarState(BOOL show) override { Note(Format("host SetPaletteBarState %g", show)); }
    void SetSecantPlane(double percent) override { Note(Format("host SetSecantPlane %g", percent)); }
    void EnableDataTools() override { Note("host EnableDataTools"); }
    void DisableDataTools() override { Note("host DisableDataTools"); }
    void EditPalette() override { Note("host EditPalette"); }
    void SetInfoDocked(BOOL docked) override { NoteWindow(docked ? "SetInfoDocked 1" : "SetInfoDocked 0"); }
    void SetInfoTransparent(BOOL) override {}
    void ShowInfoWindow(BOOL show) override { NoteWindow(show ? "ShowInfoWindow 1" : "ShowInfoWindow 0"); }

    // Default background is white, matching the fixture's kWhite.
    COLORREF background = 0x00FFFFFF;
    int view3D = 0;
    // SetDataRange fails as out of memory.
    bool failDataRange = false;
    double valueAtPoint = 4294967295.0;
    BOOL fixedAspect = 0;
    // The tool tip the data-cell event gives back.
    CString cellTip;
    IVellDraw* draw;
    CGD_GraphObjectList* list;
    CGD_ToolManager* tools = nullptr;
    tagVertex visible[2] = {};
    tagVertex data[2] = {};
    CGD_ObjectManager* objects = nullptr;
    CUIW_InfoWnd* info = nullptr;
    HWND view2D = nullptr;
    // The control window and its hint static, for the tools.
    HWND control = nullptr;
    HWND hint = nullptr;
    // The view pixel's data point; without it ScreenToData answers 0 and leaves the point.
    std::function<tagVertex(int, int)> screenToData;
    // Whether the last ScreenToData asked for the depth of the drawn surface.
    BOOL lastUseZ = FALSE;
    // When set, the info window's calls (layout, docking, showing) are kept here, apart from the log.
    Log* windowCalls = nullptr;

private:
    // Host calls return nothing, so unlike the engine sides this only appends.
    void Note(std::string call) { m_log.push_back(std::move(call)); }
    // Keeps the info-window calls out of the main log so call-order tests on the data sets do not
    // depend on window layout.
    void NoteWindow(const char* call)
    {
        if (windowCalls)
            windowCalls->push_back(call);
    }
    Log& m_log;
};

} // namespace trivista_test

} // namespace trivista
