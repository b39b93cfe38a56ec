// A host that writes the calls the data sets make into the shared log and answers from its fields.
#pragma once

#include "trivista/IGraphHost.h"
#include "trivista/tests/RecordingEngine.h"

namespace trivista_test {

class RecordingHost final : public IGraphHost {
public:
    RecordingHost(Log& log, IVellDraw* draw, CGD_GraphObjectList* list) : draw(draw), list(list), m_log(log) {}
    ~RecordingHost() = default;

    CGD_ObjectManager* GetObjectManager() override { return manager; }
    CGD_GraphObjectList* GetGraphObjectList() override { return list; }
    CGD_ToolManager* GetToolManager() override { return tools; }
    HWND GetCtrlHwnd() override { return nullptr; }
    HWND GetHintTextHwnd() override { return nullptr; }
    HWND GetPositionTextHwnd() override { return nullptr; }
    HWND Get2DViewHwnd() override { return nullptr; }
    HWND Get3DViewHwnd() override { return nullptr; }
    CUIW_InfoWnd* GetInfoWindow() override { return nullptr; }
    void ToggleInfoWindow() override {}
    void ToggleLegend() override {}
    void SetLegendOffset(RECT) override {}
    void SetLegendRect(int, int, int, int) override {}
    void ShowInfoProperties() override {}
    void ShowXAxisProperties() override {}
    void ShowYAxisProperties() override {}
    void ShowZAxisProperties() override {}
    void SetSystemCursor(UINT) override {}
    void SetResourceCursor(UINT) override {}
    COLORREF GetBackgroundColor() override { return background; }
    IVellDraw* GetVellDraw() override { return draw; }
    CUI_FontCache* GetFontCache() override { return nullptr; }
    BOOL GetFixedAspectRatio() override { return fixedAspect; }
    int Is3DView() override { return view3D; }
    void ToggleGrid() override {}
    void ToggleMesh() override {}
    void SetViewMode(int, int, int) override {}
    void SetRedrawNeeded() override { Note("host SetRedrawNeeded"); }
    void Redraw(BOOL full) override { Note(Format("host Redraw %g", full)); }
    void RefreshAxis(CString name) override { Note(std::string("host RefreshAxis ") + static_cast<const char*>(name)); }
    void SetXAxisLabel(LPCTSTR text) override { Note(std::string("host SetXAxisLabel ") + text); }
    void SetYAxisLabel(LPCTSTR text) override { Note(std::string("host SetYAxisLabel ") + text); }
    void SetZAxisLabel(LPCTSTR text) override { Note(std::string("host SetZAxisLabel ") + text); }
    void FireDataSelect(double, double, double, double, double, double) override {}
    void FireDataCellMouseOver(double, double, double, BOOL, CString&) override {}
    // The engine's screen points divided by 100, y pointing up.
    int ScreenToData(int x, int y, tagVertex* out, BOOL, BOOL) override
    {
        *out = tagVertex{x / 100.0, -y / 100.0, 0, 0};
        return 1;
    }
    double GetValueAtPoint(int, int) override { return 4294967295.0; }
    void GetVisibleRange(tagVertex* min, tagVertex* max) override
    {
        *min = visible[0];
        *max = visible[1];
    }
    void GetVisibleRangeXY(double*, double*, double*, double*) override {}
    void ResetZoom() override { Note("host ResetZoom"); }
    void SetVisibleRange(tagVertex a, tagVertex b) override
    {
        visible[0] = a;
        visible[1] = b;
        Note(Format("host SetVisibleRange (%g,%g,%g)-(%g,%g,%g)", a.x, a.y, a.z, b.x, b.y, b.z));
    }
    void SetZoomRange(double, double, double, double) override {}
    void GetDataRange(tagVertex*, tagVertex*) override {}
    void SetDataRange(tagVertex a, tagVertex b) override
    {
        Note(Format("host SetDataRange (%g,%g,%g)-(%g,%g,%g)", a.x, a.y, a.z, b.x, b.y, b.z));
    }
    HBITMAP CreateViewBitmap(int, int, BOOL) override { return nullptr; }
    void SetPaletteBarState(BOOL show) override { Note(Format("host SetPaletteBarState %g", show)); }
    void SetSecantPlane(double) override {}
    void EnableDataTools() override { Note("host EnableDataTools"); }
    void DisableDataTools() override { Note("host DisableDataTools"); }
    void EditPalette() override {}
    void SetInfoDocked(BOOL) override {}
    void SetInfoTransparent(BOOL) override {}
    void ShowInfoWindow(BOOL) override {}

    COLORREF background = 0x00FFFFFF;
    int view3D = 0;
    BOOL fixedAspect = 0;
    IVellDraw* draw;
    CGD_GraphObjectList* list;
    CGD_ToolManager* tools = nullptr;
    CGD_ObjectManager* manager = nullptr;
    tagVertex visible[2] = {};

private:
    void Note(std::string call) { m_log.push_back(std::move(call)); }
    Log& m_log;
};

} // namespace trivista_test
