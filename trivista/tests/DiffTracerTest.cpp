// The difference tracer against the recording engine and host, the info window and real data sets.
#include "trivista/CGD_DiffTracer.h"
#include "trivista/CGD_Object.h"
#include "trivista/tests/Fixture.h"
#include "trivista/tests/SceneFixture.h"
#include "trivista/CUID_DiffTracerDlg.h"

#include <cmath>

namespace trivista {

using namespace trivista_test;

namespace {

// View pixels are 10 per data unit with y flipped, so data (5, 5) maps to pixel (50, −50) and
// back. host.data[0] and host.data[1] span z from 0 to 10, which is the height the Z mark is
// scaled against.
class DiffTracerTest : public SceneFixture {
protected:
    DiffTracerTest()
    {
        // View pixels are data units times 10, y pointing down.
        engine->side2D->toScreen = [](const tagVertex& v) {
            return tagPOINT{static_cast<LONG>(std::lround(v.x * 10)), static_cast<LONG>(std::lround(-v.y * 10))};
        };
        host.screenToData = [](int x, int y) { return tagVertex{x / 10.0, -y / 10.0, 0, 0}; };
        host.data[0] = tagVertex{0, 0, 0, 0};
        host.data[1] = tagVertex{10, 10, 10, 0};
        // The tracer gets the list and the info window before any test runs. Without the info
        // window, Lines() would have no section to read.
        tracer = new CGD_DiffTracer;
        tracer->m_pGraphObjectList = &list;
        manager.AddObject(tracer, FALSE);
        tracer->SetInfoWindow(&info);
    }
    // Clears the scripted dialog so a script from one test cannot answer the dialog in a later
    // test.
    ~DiffTracerTest() override { CUID_DiffTracerDlg::s_script = nullptr; }

    // The section's lines below its title, tabs shown as the info window shows them.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        const std::vector<CString> section = info.Section(tracer->m_InfoSection);
        // Starts at 1 to skip the section's title line.
        for (std::size_t i = 1; i < section.size(); ++i)
            lines.emplace_back(section[i].GetString());
        return lines;
    }

    CGD_DiffTracer* tracer = nullptr;
};

TEST_F(DiffTracerTest, TheSectionShowsFixedCurrentDeltaAndDistance)
{
    EXPECT_EQ(Lines(), (std::vector<std::string>{"   Fixed: X(0.000000) Y(0.000000) Z(0.000000)",
                                                 "   Current: X(-) Y(-) Z(-)", "   Delta: X(-) Y(-) Z(-)",
                                                 "   Distance: -"}));
    struct Case {
        const char* name;
        double fixed[3];
        double current[3];
        std::vector<std::string> lines;
    };
    // kNoZValue shows as "Z(-)", and a Z delta needs both values. The distance uses only X and Y:
    // the "both values" case has deltas (3, 4, 4) yet gives 5.000000 = √(3² + 4²), not √41.
    const Case cases[] = {
        {"no fixed value", {1, 2, kNoZValue}, {1, 2, 3},
         {"   Fixed: X(1.000000) Y(2.000000) Z(-)", "   Current: X(1.000000) Y(2.000000) Z(3.000000)",
          "   Delta: X(0.000000) Y(0.000000) Z(-)", "   Distance: 0.000000"}},
        {"both values", {0, 0, 1}, {3, 4, 5},
         {"   Fixed: X(0.000000) Y(0.000000) Z(1.000000)", "   Current: X(3.000000) Y(4.000000) Z(5.000000)",
          "   Delta: X(3.000000) Y(4.000000) Z(4.000000)", "   Distance: 5.000000"}},
        {"no current value", {0, 0, 1}, {3, 4, kNoZValue},
         {"   Fixed: X(0.000000) Y(0.000000) Z(1.000000)", "   Current: X(3.000000) Y(4.000000) Z(-)",
          "   Delta: X(3.000000) Y(4.000000) Z(-)", "   Distance: 5.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracer->SetPosition(c.fixed[0], c.fixed[1], c.fixed[2]);
        tracer->SetCurrentPoint(c.current[0], c.current[1], c.current[2]);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(DiffTracerTest, AProfileViewNamesTheCutAxisLast)
{
    struct Case {
        const char* name;
        int nX, nY;
        std::vector<std::string> lines;
    };
    // Ticks run 0, 2, 4 ...: the secant at 50 % of 10 cells is index 5, tick 10.
    const Case cases[] = {
        {"one row: a curve along X", 10, 1,
         {"   Fixed: X(1.000000) Z(2.000000) Y(0.000000)", "   Current: X(4.000000) Z(6.000000) Y(0.000000)",
          "   Delta: X(3.000000) Z(4.000000) Y(0.000000)", "   Distance: 5.000000"}},
        {"one column: a curve along Y", 1, 10,
         {"   Fixed: Y(1.000000) Z(2.000000) X(0.000000)", "   Current: Y(4.000000) Z(6.000000) X(0.000000)",
          "   Delta: Y(3.000000) Z(4.000000) X(0.000000)", "   Distance: 5.000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No value function is given, so the values default to ix·1000 + iy. Both tick functions
        // give 2·i.
        DataObject data(c.nX, c.nY, {}, [](int i) { return 2.0 * i; }, [](int i) { return 2.0 * i; });
        CGD_GraphObject* set = list.Add(data.unknown());
        ASSERT_NE(set, nullptr);
        list.RenderAll();
        // Makes sure the set is rendered in profile mode before the axis order is checked.
        ASSERT_GT(set->m_n1DMode, 0);
        tracer->SetPosition(1, 2, 0);
        tracer->SetCurrentPoint(4, 6, 0);
        EXPECT_EQ(Lines(), c.lines);
        // Empties the list so the next case renders a single set.
        list.RemoveAll();
    }
}

TEST_F(DiffTracerTest, ASelectedTracerDrawsOnlyTheFixedMarkerAndItsZMarkInSwappedColours)
{
    // The Z mark is traced as follows. z = 2.5 is a quarter of the span 0 to 10, so its pixel row
    // is 250 − 0.25·200 = 200. That is data y −20, and the mark lies just right of the right edge
    // 300, at data x 30.1.
    const RECT plot{100, 50, 300, 250};
    tracer->SetEngine(engine, &plot, &host);
    tracer->SetPosition(5, 5, 2.5);
    tracer->SetCurrentPoint(8, 1, 3);
    tracer->m_Color = RGB(0, 128, 0);
    const auto draw = [&] {
        log.clear();
        tracer->Draw();
        return std::pair{Matching(log, "2D DrawLine").size(), Matching(log, "2D DrawVertex").size()};
    };

    tracer->SetSelected(TRUE);
    // A selected tracer draws 10 lines and 18 vertices. Unselected, it draws 16 and 27, including
    // the connecting line in m_Color, 32768 = RGB(0, 128, 0).
    EXPECT_EQ(draw(), (std::pair<std::size_t, std::size_t>{10, 18}));
    // The apex in white, the rows filled red; the Z mark at 3/4 of the plot's height, right of it.
    EXPECT_EQ(log[0], "2D DrawVertex (5,5) colour 16777215 clip 1");
    // The marker's lines are 0.1 data units, one pixel, either side of the apex.
    EXPECT_EQ(log[1], "2D DrawLine (4.9,4.9)-(5.1,4.9) colour 255 clip 1");
    EXPECT_TRUE(Logged(log, "2D DrawVertex (30.1,-20) colour 16777215 clip 0"));

    tracer->SetSelected(FALSE);
    EXPECT_EQ(draw(), (std::pair<std::size_t, std::size_t>{16, 27}));
    EXPECT_EQ(log[0], "2D DrawVertex (5,5) colour 255 clip 1");
    EXPECT_TRUE(Logged(log, "2D DrawLine (5,5)-(8,1) colour 32768 clip 0"));

    // Without a z span, or without a fixed value, there is no height for the Z mark.
    host.data[1].z = host.data[0].z;
    // Both the missing z span and the missing fixed z drop the count to 11 lines.
    EXPECT_EQ(draw().first, 11u);
    host.data[1].z = 10;
    tracer->SetPosition(5, 5, kNoZValue);
    EXPECT_EQ(draw().first, 11u);

    // In 3D the tracer draws vertical lines at the fixed and current x, y over the host's z span 0
    // to 10, then the line between the two points.
    host.view3D = 1;
    tracer->SetPosition(5, 5, 2.5);
    log.clear();
    tracer->Draw();
    EXPECT_EQ(Matching(log, "3D DrawLine"),
              (std::vector<std::string>{"3D DrawLine (5,5,0)-(5,5,10) colour 32768 clip 1",
                                        "3D DrawLine (8,1,0)-(8,1,10) colour 32768 clip 1",
                                        "3D DrawLine (5,5,2.5)-(8,1,3) colour 32768 clip 1"}));
}

TEST_F(DiffTracerTest, PropertiesTakeTheFixedPointLineAndColourOnlyOnOk)
{
    // The script stands in for the dialog's modal run and returns its result. On IDCANCEL, none of
    // the dialog's edits reach the tracer.
    CUID_DiffTracerDlg::s_script = [](CUID_DiffTracerDlg& dialog) {
        dialog.m_dX = 7;
        dialog.m_bDrawLine = FALSE;
        return static_cast<INT_PTR>(IDCANCEL);
    };
    EXPECT_FALSE(tracer->Properties());
    EXPECT_EQ(tracer->GetX(), 0.0);
    EXPECT_TRUE(tracer->m_bDrawLine);

    // `seen` captures the dialog's Z before the script changes it, showing the dialog starts from
    // the tracer's Z of 4.
    double seen = -1;
    CUID_DiffTracerDlg::s_script = [&](CUID_DiffTracerDlg& dialog) {
        seen = dialog.m_dZ;
        dialog.m_dX = 7;
        dialog.m_dY = 8;
        dialog.m_dZ = 9;
        dialog.m_bDrawLine = FALSE;
        dialog.m_crColour = RGB(1, 2, 3);
        return static_cast<INT_PTR>(IDOK);
    };
    tracer->SetPosition(0, 0, 4);
    EXPECT_TRUE(tracer->Properties());
    EXPECT_EQ(seen, 4.0);
    EXPECT_EQ(tracer->GetZ(), 9.0);
    EXPECT_FALSE(tracer->m_bDrawLine);
    EXPECT_EQ(tracer->m_Color, RGB(1, 2, 3));
    // The info section takes the new fixed point at once.
    EXPECT_EQ(Lines()[0], "   Fixed: X(7.000000) Y(8.000000) Z(9.000000)");
}

TEST_F(DiffTracerTest, ASavedTracerLoadsBackAtTheOriginWithItsLineInBlack)
{
    tracer->SetPosition(3, 4, 5);
    tracer->m_bDrawLine = FALSE;
    tracer->m_Color = RGB(9, 9, 9);
    tracer->SetSelected(TRUE);
    // The tracer reloaded from the saved bytes is a new object. Its position is at 0, its line is
    // on, its colour is 0, it is unselected, it is bound to the same list, and HitTest at the
    // origin returns 0.
    const std::vector<BYTE> bytes = Save();
    Load(bytes);
    auto* loaded = dynamic_cast<CGD_DiffTracer*>(manager.FindObject("CGD_DiffTracer"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, tracer);
    EXPECT_EQ(loaded->GetX(), 0.0);
    EXPECT_EQ(loaded->GetY(), 0.0);
    EXPECT_EQ(loaded->GetZ(), 0.0);
    EXPECT_TRUE(loaded->m_bDrawLine);
    EXPECT_EQ(loaded->m_Color, 0u);
    EXPECT_FALSE(loaded->m_bSelected);
    EXPECT_EQ(loaded->m_pGraphObjectList, &list);
    EXPECT_EQ(loaded->HitTest(0, 0), 0);
}

} // namespace

} // namespace trivista
