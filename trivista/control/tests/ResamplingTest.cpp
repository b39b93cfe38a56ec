// External resampling as the user starts it from the context menu: the range a selected region or
// the zoomed view marks reaches the container through the Resample event, and a view showing all its
// data asks first.
#include "trivista/CGD_Region.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/tests/ControlEventLog.h"
#include "trivista/control/tests/EmbeddedControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trivista {

using trivista_control_test::ControlEventLog;
using trivista_control_test::EmbeddedControlTest;

namespace {

// One region a case places before the command: x1 and y1 go in through SetPosition at depth 0, x2
// and y2 straight into the region's members, and only a region with selected set gives the range,
// as the unselected case shows.
struct RegionSpec {
    double x1, y1, x2, y2;
    bool selected;
};

// A visible range in SetZoomRange's argument order, the x bounds before the y bounds.
struct Zoom {
    double xmin, xmax, ymin, ymax;
};

} // namespace

TEST_F(EmbeddedControlTest, ExternalResamplingFiresTheMarkedRangeOrSaysHowToMarkOne)
{
    const CString noRange = CUI_TrivistaCtrl::kResampleNoRangeText;
    const CString identical = CUI_TrivistaCtrl::kResampleIdenticalText;
    // One scenario: view is what SwitchView gets, zoom holds at most one range, answers are queued
    // replies to the message boxes, events are the Resample events the log records, and boxes are
    // the texts shown during the command, in order.
    struct Case {
        const char* name;
        const char* engine;
        int view;
        std::vector<RegionSpec> regions;
        std::vector<Zoom> zoom;
        std::vector<int> answers;
        std::vector<std::string> events;
        std::vector<CString> boxes;
    };
    // The data spans 0 to 9 along x and y.
    const Case cases[] = {
        {"two regions, the second selected", "DirectX", 1, {{1, 1, 3, 3, false}, {4, 5, 7, 8, true}}, {}, {},
         {"2 4 7 5 8"}, {}},
        {"a selected region's corners as stored, not ordered", "DirectX", 1, {{6, 1, 2, 4, true}}, {}, {},
         {"2 6 2 1 4"}, {}},
        {"two regions, none selected, even zoomed", "DirectX", 1, {{1, 1, 3, 3, false}, {4, 5, 7, 8, false}},
         {{2, 8, 1, 5}}, {}, {}, {noRange}},
        {"no region, zoomed: the visible range at once", "DirectX", 1, {}, {{2, 8, 1, 5}}, {}, {"2 2 8 1 5"}, {}},
        {"no region, all data shown, Yes: the whole range", "DirectX", 1, {}, {}, {IDYES}, {"2 0 9 0 9"}, {identical}},
        {"no region, all data shown, No: how to mark a range", "DirectX", 1, {}, {}, {IDNO}, {}, {identical, noRange}},
        {"a visible range off by a trillionth is all data", "DirectX", 1, {}, {{-9e-12, 9 + 9e-12, 0, 9 - 9e-12}},
         {IDNO}, {}, {identical, noRange}},
        {"no region in the 2D view, zoomed", "DirectX", 0, {}, {{2, 8, 1, 5}}, {}, {"2 2 8 1 5"}, {}},
        {"no region in the 2D view, all data shown", "DirectX", 0, {}, {}, {IDNO}, {}, {identical, noRange}},
        {"an engine without ranges marks none", nullptr, 1, {}, {}, {}, {}, {noRange}},
    };
    // Every case embeds a fresh control on 10 x 10 data, so ticks 0 to 9 make the whole range, and
    // destroys it at the end, so regions and zoom never carry over to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.engine)
            UseEngine(c.engine);
        else
            UseFakeEngine();
        CUI_TrivistaCtrl* control = Embed();
        ASSERT_NE(control, nullptr);
        const vell::ComPtr<ITrivistaDataObject> data = DataObject(10);
        control->SetData(data.get());
        control->SwitchView(c.view);
        for (const RegionSpec& spec : c.regions) {
            auto* region = new CGD_Region;
            control->GetObjectManager()->AddObject(region, FALSE);
            region->SetPosition(spec.x1, spec.y1, 0.0);
            region->m_x2 = spec.x2;
            region->m_y2 = spec.y2;
            region->m_bSelected = spec.selected;
        }
        for (const Zoom& zoom : c.zoom)
            control->SetZoomRange(zoom.xmin, zoom.xmax, zoom.ymin, zoom.ymax);
        for (int answer : c.answers)
            m_boxes.Answer(answer);
        // Texts from earlier cases stay in m_boxes; the count taken here lets the check compare
        // only what this command showed.
        const std::size_t before = m_boxes.Texts().size();

        ControlEventLog log(DIID__DTrivistaEvents);
        {
            vell::test::EventConnection connection(Dispatch(control), &log, DIID__DTrivistaEvents);
            control->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ID_EXTERNAL_RESAMPLING), 0), 0);
        }
        // As the cases show, an event reads as its dispid, 2 for Resample, then x from, x to, y
        // from, y to: region {4, 5, 7, 8} gives "2 4 7 5 8", and the unordered corners {6, 1, 2,
        // 4} give "2 6 2 1 4".
        EXPECT_EQ(log.events, c.events);
        const std::vector<CString> texts = m_boxes.Texts();
        EXPECT_EQ(std::vector<CString>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()), c.boxes);
        // A case whose command asks fewer questions than it has queued answers leaves some unused
        // and fails here.
        EXPECT_EQ(m_boxes.UnusedAnswers(), 0);
        control->DestroyWindow();
    }
}

} // namespace trivista
