/*
 * Tests of one data set as drawn through the SetFixture list: each test wraps a DataObject grid,
 * adds it with list.Add, changes the set's fields or the host's state, and then checks the calls
 * the fake engine and host write to log. The tests cover resampling of large grids, the profile
 * view of one-column or one-row grids, value lookup, contour and level colours, the 3D draw flags,
 * and how the set reacts to data events, detaching, failed drawing and a missing file. The marking
 * label and the data editor are checked through the recording subclasses further down.
 */
#include "trivista/tests/Fixture.h"

#include "trivista/CGD_Label.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/CUID_DataEditorDlg.h"
#include "trivista/ComError.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/Log.h"
#include "platform/base/Messages.h"
#include "platform/base/UiServices.h"

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>

namespace trivista {

using namespace trivista_test;

namespace {

using GraphObjectTest = SetFixture;

TEST_F(GraphObjectTest, LargeGridsGetAResampledCopyOfAboutFiftyPointsAlongTheLongerSide)
{
    struct Case {
        const char* name;
        int nX, nY;
        int nXd, nYd, columnStep, rowStep;
    };
    // The steps divide the sides: 1000/20 = 50 columns and 120/12 = 10 rows; 600/12 = 50 and
    // 300/12 = 25. A grid of 99 by 99 gets no copy.
    const Case cases[] = {
        {"wide, short side below ten", 1000, 120, 50, 10, 20, 12},
        {"both sides resampled by one step", 600, 300, 50, 25, 12, 12},
        {"larger side below 100: none", 99, 99, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataObject data(c.nX, c.nY);
        CGD_GraphObject* set = list.Add(data.unknown());
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->m_nXd, c.nXd);
        EXPECT_EQ(set->m_nYd, c.nYd);
        EXPECT_EQ(set->m_nColumnStep, c.columnStep);
        EXPECT_EQ(set->m_nRowStep, c.rowStep);
        // The copy holds nXd·nYd values and is empty when no resampling happens.
        ASSERT_EQ(set->ResampledCopy().size(), static_cast<std::size_t>(c.nXd) * c.nYd);
        if (c.nXd > 0) {
            // Resampled column 2, row 3 is the grid's column 2·step, row 3·step.
            EXPECT_EQ(set->ResampledCopy()[2 * static_cast<std::size_t>(c.nYd) + 3],
                      2.0 * c.columnStep * 1000 + 3.0 * c.rowStep);
        }
        // The list is emptied after each case, so every Add starts from an empty list.
        list.RemoveAll();
    }
}

TEST_F(GraphObjectTest, AOneColumnOrOneRowGridIsShownAsAProfileInThe2DView)
{
    struct Case {
        const char* name;
        int nX, nY, mode;
        const char* caption;
    };
    // One column switches to mode 1 and one row to mode 2; each caption names the constant axis at
    // index 0.
    const Case cases[] = {{"one column", 1, 40, 1, "X Const (0) = 0"}, {"one row", 40, 1, 2, "Y Const (0) = 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataObject data(c.nX, c.nY);
        CGD_GraphObject* set = list.Add(data.unknown());
        ASSERT_NE(set, nullptr);
        log.clear();
        // The first render after Add moves into profile mode: the 2D surface is hidden and the
        // host's data tools are disabled.
        list.RenderAll();
        EXPECT_EQ(set->m_n1DMode, c.mode);
        EXPECT_EQ(set->Curve().size(), 40u);
        EXPECT_STREQ(set->m_str1DCaption, c.caption);
        EXPECT_TRUE(Logged(log, "2D ShowSurface 0"));
        EXPECT_TRUE(Logged(log, "host DisableDataTools"));
        // The next redraw draws the curve itself.
        log.clear();
        // The curve is drawn only on the second render, and then exactly once with all 40 points.
        list.RenderAll();
        EXPECT_EQ(Matching(log, "2D DrawCurve"), std::vector<std::string>{"2D DrawCurve n 40 colour 65535 plot 2 point 0 clip 1"});
        list.RemoveAll();
    }
}

TEST_F(GraphObjectTest, ValueLookupMovesByHalfACellOnlyInThe2DView)
{
    // X ticks 0 to 10 with nX = 11: the 2D view asks for x + 10/22, which crosses into the next cell.
    DataObject data(11, 11);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    host.view3D = 0;
    // In the 2D view, 4.6 plus half a cell lands in column 5, giving 5002; the 3D view stays in
    // column 4 and gives 4002.
    EXPECT_EQ(set->GetValueAt(4.6, 2.0), 5002.0);
    host.view3D = 1;
    EXPECT_EQ(set->GetValueAt(4.6, 2.0), 4002.0);
}

TEST_F(GraphObjectTest, AWhiteBackgroundGivesContourColourZeroAndTheLevelRamp)
{
    // On a white background a new set's contour colour is 0. The inactive set's polylines then use
    // three distinct colours, in the order in which they are first drawn.
    host.background = 0x00FFFFFF;
    DataObject first(20, 20, [](int ix, int iy) { return ix + iy; });
    DataObject second(20, 20, [](int ix, int iy) { return ix * iy; });
    list.Add(first.unknown());
    CGD_GraphObject* inactive = list.Add(second.unknown());
    ASSERT_NE(inactive, nullptr);
    EXPECT_EQ(inactive->m_crContourColour, 0u);
    log.clear();
    inactive->Render(FALSE);
    std::vector<std::string> colours;
    for (const std::string& call : Matching(log, "2D PolyLine")) {
        const std::string colour = call.substr(call.find("colour"));
        if (std::find(colours.begin(), colours.end(), colour) == colours.end())
            colours.push_back(colour);
    }
    EXPECT_EQ(colours, (std::vector<std::string>{"colour 16711680 clip 1", "colour 11206400 clip 1",
                                                 "colour 65452 clip 1"}));

    // On a black background the contour colour is white, 0x00FFFFFF.
    host.background = 0x00000000;
    DataObject third(5, 5);
    CGD_GraphObject* onBlack = list.Add(third.unknown());
    EXPECT_EQ(onBlack->m_crContourColour, 0x00FFFFFFu);
}

TEST_F(GraphObjectTest, LevelColoursRunBlueToRedAndFallBackPastTheRamp)
{
    // The ramp begins at blue for level 0. With a count of 1025 level 1 is still blue, and with a
    // count of 1024 level 1020 returns the fallback colour passed in (7).
    EXPECT_EQ(CGD_GraphObject::LevelColour(0, 3, 7), RGB(0, 0, 255));
    EXPECT_EQ(CGD_GraphObject::LevelColour(1, 3, 7), RGB(0, 255, 170));
    EXPECT_EQ(CGD_GraphObject::LevelColour(2, 3, 7), RGB(172, 255, 0));
    EXPECT_EQ(CGD_GraphObject::LevelColour(1, 1025, 7), RGB(0, 0, 255));
    EXPECT_EQ(CGD_GraphObject::LevelColour(1020, 1024, 7), 7u);
}

TEST_F(GraphObjectTest, The3DViewDrawsTheVisibleWindowWithTheSetsFlags)
{
    host.view3D = 1;
    DataObject data(30, 20);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    struct Case {
        const char* name;
        std::function<void(CGD_GraphObject&)> change;
        const char* flags;
    };
    // Each case changes the same set and the changes pile up, so the third case resets every field
    // it depends on. The window covers the whole grid, columns 0 to 29 and rows 0 to 19.
    const Case cases[] = {
        {"defaults: solid, lighting, global palette", [](CGD_GraphObject&) {}, "flags 0x92 mesh 1 1"},
        {"wire frame, flat, mesh 3 x 2",
         [](CGD_GraphObject& s) {
             s.m_nDrawMode = CGD_GraphObject::kWireFrame;
             s.m_bSmoothShading = 0;
             s.m_bMeshLines = 1;
             s.m_nMeshDensityX = 3;
             s.m_nMeshDensityY = 2;
         },
         "flags 0xb9 mesh 3 2"},
        {"dots without lighting or global palette",
         [](CGD_GraphObject& s) {
             s.m_nDrawMode = CGD_GraphObject::kDots;
             s.m_bSmoothShading = 1;
             s.m_bMeshLines = 0;
             s.m_bLighting = 0;
             s.m_bGlobalPaletteRange = 0;
             s.m_nMeshDensityX = s.m_nMeshDensityY = 1;
         },
         "flags 0x04 mesh 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*set);
        log.clear();
        list.RenderAll();
        EXPECT_EQ(Matching(log, "3D DrawObject"),
                  std::vector<std::string>{std::string("3D DrawObject w 30 h 20 x 0..29 y 0..19 ") + c.flags});
    }
}

TEST_F(GraphObjectTest, ASetFailingItsValidityCheckRendersNothingAndRaisesNothing)
{
    host.view3D = 1;
    DataObject data(12, 12);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    // Ticks of another length than the grid make the object inconsistent.
    SAFEARRAY* ticks = DataObject::Ticks(5, {});
    ASSERT_EQ(data.p->putref_TicksX(ticks), S_OK);
    SafeArrayDestroy(ticks);
    log.clear();
    // The inconsistent set makes RenderAll neither throw nor issue any 3D draw call.
    EXPECT_NO_THROW(list.RenderAll());
    EXPECT_TRUE(Matching(log, "3D DrawObject").empty());
}

TEST_F(GraphObjectTest, TakingTheTicksOfAShownSetAnswersTheDataObjectsCallerWithoutAnException)
{
    host.view3D = 1;
    DataObject data(12, 12, [](int ix, int) { return ix; });
    ASSERT_NE(list.Add(data.unknown()), nullptr);
    for (const bool onX : {true, false}) {
        SCOPED_TRACE(onX ? "X" : "Y");
        HRESULT hr = E_UNEXPECTED;
        // Clearing the ticks of a shown set returns S_OK on both axes, and no exception reaches
        // the caller.
        EXPECT_NO_THROW(hr = onX ? data.p->putref_TicksX(nullptr) : data.p->putref_TicksY(nullptr));
        EXPECT_EQ(hr, S_OK) << "the object took the change; how the set coped is its own affair";
    }
}

TEST_F(GraphObjectTest, LoadingAMissingFileShowsOneMessageAndAnswersFalse)
{
    DataObject data(12, 12);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    std::vector<vell::MessageBoxRequest> boxes;
    // Every message box is recorded and answered IDOK. The service is restored before the asserts
    // run.
    auto previous = vell::SetMessageBoxService([&](const vell::MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    log.clear();
    // A missing file gives FALSE, one stop-icon box and no surface, and the wait cursor is back at
    // depth 0.
    EXPECT_FALSE(set->LoadFromFile("/nonexistent/dir/none.tvx"));
    vell::SetMessageBoxService(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_TRUE(Matching(log, "2D CreateSurface").empty());
    EXPECT_EQ(vell::WaitCursorDepth(), 0);
}

TEST_F(GraphObjectTest, DataEventsRebuildTheActiveSetAndKeepTheWindowInsideANewSmallerGrid)
{
    DataObject data(200, 100);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    // Columns 150 to 199 lie outside the 30-column grid that Fill creates, so the window has to be
    // pulled back inside it.
    set->m_nFirstVisibleColumn = 150;
    set->m_nVisibleColumns = 50;
    log.clear();
    data.Fill(30, 20);
    // Three events (ticks X, ticks Y, data): every one rebuilt the active set's surfaces.
    EXPECT_EQ(Matching(log, "2D DestroySurface").size(), 3u);
    // The new surface spans z from 0 to 29019, which is column 29 times 1000 plus row 19 under the
    // default values. Its resampled copy is dropped because the grid is now small.
    EXPECT_EQ(Matching(log, "2D CreateSurface").back(), "2D CreateSurface top 19 bottom 0 left 0 right 29 z 0..29019 h 20 w 30 interp 1");
    EXPECT_EQ(set->m_nX, 30);
    EXPECT_EQ(set->m_nY, 20);
    EXPECT_LE(set->m_nFirstVisibleColumn + set->m_nVisibleColumns, 30);
    EXPECT_LE(set->m_nFirstVisibleRow + set->m_nVisibleRows, 20);
    EXPECT_TRUE(set->ResampledCopy().empty());

    // The 3D view then draws only columns the grid has.
    host.view3D = 1;
    // With low resolution on, no 3D draw call may have a width of 0.
    set->m_bLowResolution = 1;
    log.clear();
    list.RenderAll();
    for (const std::string& call : Matching(log, "3D DrawObject"))
        EXPECT_EQ(call.find("w 0"), std::string::npos) << call;

    // A label change refreshes the three axes of the active set.
    log.clear();
    data.p->put_XLabel(vell::Bstr("Time"));
    EXPECT_EQ(Matching(log, "host RefreshAxis"),
              (std::vector<std::string>{"host RefreshAxis X", "host RefreshAxis Y", "host RefreshAxis Z"}));

    // A detached set hears nothing more.
    set->Detach();
    log.clear();
    data.Fill(10, 10);
    EXPECT_TRUE(log.empty());
}

TEST_F(GraphObjectTest, MeshLinesFollowTheStepsAndAStepBelowOneDrawsNone)
{
    DataObject data(12, 12);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    // The window covers columns 2 to 9 and no rows. A column step of 3 gives vertical lines at 2,
    // 5 and 8, each drawn from row 11 down to row 0, and no horizontal lines.
    set->m_nFirstVisibleColumn = 2;
    set->m_nVisibleColumns = 8;
    set->m_nFirstVisibleRow = 0;
    set->m_nVisibleRows = 0;
    log.clear();
    set->DrawMesh(3, 1, 5);
    EXPECT_EQ(Matching(log, "2D DrawLine"),
              (std::vector<std::string>{"2D DrawLine (2,11)-(2,0) colour 5 clip 1", "2D DrawLine (5,11)-(5,0) colour 5 clip 1",
                                        "2D DrawLine (8,11)-(8,0) colour 5 clip 1"}));
    set->m_nVisibleRows = 12;
    log.clear();
    // A column step of 0 and a row step of -1 draw nothing, even with all 12 rows visible.
    set->DrawMesh(0, -1, 5);
    EXPECT_TRUE(log.empty());
}

TEST_F(GraphObjectTest, TheSecantIndexIsClampedIntoTheGrid)
{
    DataObject data(7, 4);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    set->m_n1DMode = 1;
    // Percentages of 7 columns: 50% gives column 3, 100% gives column 6, and -10% is clamped to
    // column 0.
    const std::pair<double, const char*> cases[] = {{50.0, "X Const (3) = 3"}, {100.0, "X Const (6) = 6"},
                                                    {-10.0, "X Const (0) = 0"}};
    for (const auto& [percent, caption] : cases) {
        set->SetSecantPlane(percent);
        EXPECT_STREQ(set->m_str1DCaption, caption) << percent;
    }
}

} // namespace

namespace {

// Records each object passed to DeleteObject before deleting it, so the test can see the label go
// through the tool manager.
class RecordingTools final : public CGD_ToolManager {
public:
    void DeleteObject(CGD_Object* object) override
    {
        deleted.push_back(object);
        delete object;
    }
    std::vector<CGD_Object*> deleted;
};

// Reports a window or none, as chosen at construction, and counts CloseEditor calls through the
// referenced counter.
class RecordingEditor final : public CUID_DataEditorDlg {
public:
    RecordingEditor(bool window, int& closed) : m_window(window), m_closed(closed) {}
    BOOL HasWindow() const override { return m_window; }
    void CloseEditor() override { ++m_closed; }

private:
    bool m_window;
    int& m_closed;
};

TEST_F(GraphObjectTest, DeactivatingHandsTheMarkingLabelToTheToolsAndTickChangesCloseTheEditor)
{
    RecordingTools tools;
    host.tools = &tools;
    DataObject data(12, 12);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    auto* label = new CGD_Label;
    set->m_pMarkingLabel = label;
    // SetActive(-1) leaves no set active. The deactivated set gives its marking label to the tools
    // and clears its own pointer.
    list.SetActive(-1);
    EXPECT_EQ(tools.deleted, std::vector<CGD_Object*>{label});
    EXPECT_EQ(set->m_pMarkingLabel, nullptr);

    // A change to the Y ticks closes the editor only when it has a window, but in both cases the
    // set lets the editor go.
    for (bool window : {true, false}) {
        int closed = 0;
        set->m_pDataEditor = std::make_unique<RecordingEditor>(window, closed);
        SAFEARRAY* ticks = DataObject::Ticks(12, [](int i) { return 3.0 * i; });
        ASSERT_EQ(data.p->putref_TicksY(ticks), S_OK);
        SafeArrayDestroy(ticks);
        EXPECT_EQ(closed, window ? 1 : 0);
        EXPECT_EQ(set->m_pDataEditor, nullptr);
    }
    // tools is a local, so the host's pointer is cleared before the local goes out of scope.
    host.tools = nullptr;
}

TEST_F(GraphObjectTest, TheTracerContourGivesUpWhileAMouseMessageWaits)
{
    DataObject data(12, 12, [](int ix, int) { return ix; });
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    // The visible box spans 0 to 11 on x, y and z, covering the whole 12-by-12 grid.
    host.visible[0] = tagVertex{0, 0, 0, 0};
    host.visible[1] = tagVertex{11, 11, 11, 0};
    const auto lines = [&] {
        return Matching(log, "2D PolyLine").size();
    };
    log.clear();
    set->DrawContourAt(5.5, FALSE, 0);
    EXPECT_GT(lines(), 0u);

    // A pending mouse message makes the non-waiting tracer stop without drawing anything.
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_MOUSEMOVE, 0, 0));
    log.clear();
    set->DrawContourAt(5.5, FALSE, 0);
    EXPECT_EQ(lines(), 0u);
    // Waiting for the line draws it all the same.
    set->DrawContourAt(5.5, TRUE, 0);
    EXPECT_GT(lines(), 0u);
    // Outside the value range nothing is looked for.
    log.clear();
    set->DrawContourAt(11.0, TRUE, 0);
    EXPECT_EQ(lines(), 0u);
    // The posted message is drained so it cannot reach later tests.
    MSG message{};
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST_F(GraphObjectTest, AFailedDrawingIsReportedAndAProgramFaultPassesOn)
{
    host.view3D = 1;
    DataObject data(12, 12, [](int ix, int) { return ix; });
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    host.visible[0] = tagVertex{0, 0, 0, 0};
    host.visible[1] = tagVertex{11, 11, 11, 0};
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    // Each case drives a different draw path into the failing 3D side.
    const Case cases[] = {
        {"the surface", [&] { set->Render(TRUE); }},
        {"contour lines", [&] { set->DrawContours(0); }},
        {"the tracer's contour", [&] { set->DrawContourAt(5.5, TRUE, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            vell::LogCapture captured;
            // An E_FAIL from the engine is logged once, and the text carries its hex code
            // 80004005.
            engine->side3D->failure = [] { return E_FAIL; };
            c.draw();
            const std::vector<CString> texts = captured.Texts();
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].Find("80004005"), -1) << texts[0];
        }
        {
            vell::LogCapture captured;
            // A bad_alloc is logged once and stops there.
            engine->side3D->failure = []() -> HRESULT { throw std::bad_alloc(); };
            c.draw();
            EXPECT_EQ(captured.Texts().size(), 1u);
        }
        // A logic_error is not caught and reaches the test.
        engine->side3D->failure = []() -> HRESULT { throw std::logic_error("a fault of the program"); };
        EXPECT_THROW(c.draw(), std::logic_error);
    }
    // The failure hook is cleared so that nothing after this test sees the engine fail.
    engine->side3D->failure = nullptr;
}

} // namespace

} // namespace trivista
