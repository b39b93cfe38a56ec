// The control's member properties through IDispatch: each put keeps its (corrected) value, writes the
// user's setting and reaches the part of the control that uses it; the engine property switches the
// running engine, or refuses a name no engine registered.
#include "trivista/CGD_GraphObject.h"
#include "trivista/control/tests/ControlEventLog.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/Screenshot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace trivista {

using trivista_control_test::ControlEventLog;
using trivista_control_test::EmbeddedControlTest;

namespace {

using Value = std::variant<bool, short, long, double, CString>;
using Setting = std::variant<DWORD, const char*>;

// Exact-match linear search over the fake engine's recorded calls, so "3D LogZScale 1" does not
// match a longer entry such as "3D LogZScale 10".
bool Called(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Counts the sampled pixels that are clearly coloured, to tell a drawn data set from a picture
// with nothing drawn on it.
int Coloured(const QImage& picture)
{
    int coloured = 0;
    // Samples every fourth pixel in each direction, so one pixel in sixteen is read; a 640 by 480
    // picture gives 160 × 120 = 19200 samples.
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) {
            const QColor c = picture.pixelColor(x, y);
            // Only a red–blue difference over 60 counts, so pure greys (r = g = b) never count:
            // (200, 10, 10) counts, while (128, 128, 128) and (100, 100, 140) do not.
            if (std::abs(c.red() - c.blue()) > 60)
                ++coloured;
        }
    return coloured;
}

} // namespace

// Each row of the table below is one property put. The test checks the value read back after any
// correction, the setting written for the user, the modified flag, and where the value ends up in
// the control or the engine.
TEST_F(EmbeddedControlTest, PropertyPutsStoreCorrectWriteTheSettingAndApplyIt)
{
    // With the fake engine, the log records every call the control makes to the engine, so the
    // rows can look for calls such as "3D LogZScale 1".
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    const vell::ComPtr<IFakeEngineLog> log = Log(control);
    ASSERT_NE(log.get(), nullptr);
    // The data object is added twice through method 500, so the control holds two graph objects
    // and the quality rows check more than one set.
    const vell::ComPtr<ITrivistaDataObject> data = DataObject(8);
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    ASSERT_EQ(control->GetGraphObjectList()->GetCount(), 2);
    // Taken once by reference so the info-window rows can check the window's own fields after each
    // put.
    CUIW_InfoWnd& info = control->InfoWnd();
    // Checks every set's draw mode, not only the first, because the quality property is meant to
    // reach all of them.
    const auto allSets = [control](int style) {
        CGD_GraphObjectList* sets = control->GetGraphObjectList();
        for (int i = 0; i < sets->GetCount(); ++i)
            EXPECT_EQ(sets->GetAt(i)->m_nDrawMode, style) << "set " << i;
    };
    using Calls = std::vector<std::string>;

    // One put: the value sent, the value the getter must return, where the setting must land and
    // what it must hold, whether the put marks the control modified, and an optional check on the
    // applied state.
    struct Put {
        const char* name;
        DISPID dispid;
        Value value;
        // Differs from value where the handler corrects it: decimal count 0 or 16 reads back 10,
        // and a white info text 0xFFFFFF reads back 0xFEFEFE.
        Value readBack;
        // Where the handler writes; a null name: nothing is written.
        const char* subKey;
        const char* stored;
        // A DWORD for numeric settings; text for the camera steps, which are stored as decimals
        // with six places, such as "0.500000".
        Setting setting;
        bool modifies;
        // Gets the engine calls logged for this put alone; left empty where only the read-back and
        // the setting are checked.
        std::function<void(const Calls&)> applied;
    };
    // Rows run in order on one control and later rows see earlier effects. For example, marker off
    // clears 0x02 from the mask (0x3F to 0x3D), and region off then clears 0x10 on top of that
    // (0x3D to 0x2D).
    const Put puts[] = {
        {"black axis numbers are stored as 0x10", 8, 0L, 0x10L, "", "X-Axis Number color", DWORD{0x10}, true,
         [&](const Calls&) { EXPECT_EQ(AxisOf(control, 0)->m_NumberColor, 0x10u); }},
        {"other axis number colours as given", 26, 0xFFL, 0xFFL, "", "Z-Axis Number color", DWORD{0xFF}, true,
         [&](const Calls&) { EXPECT_EQ(AxisOf(control, 2)->m_NumberColor, 0xFFu); }},
        {"decimal count 0 becomes 10", 605, short{0}, short{10}, "", "Y-Axis Decimal Count", DWORD{10}, true, {}},
        {"decimal count 16 becomes 10", 605, short{16}, short{10}, "", "Y-Axis Decimal Count", DWORD{10}, true, {}},
        {"decimal count 1 kept", 605, short{1}, short{1}, "", "Y-Axis Decimal Count", DWORD{1}, true, {}},
        {"decimal count 15 kept", 605, short{15}, short{15}, "", "Y-Axis Decimal Count", DWORD{15}, true, {}},
        {"16-bit values are stored sign-extended", 11, short{-2}, short{-2}, "", "X-Axis Number Major Ticks",
         DWORD{0xFFFFFFFE}, true, {}},
        {"tick counts back to five", 11, short{5}, short{5}, "", "X-Axis Number Major Ticks", DWORD{5}, true, {}},
        {"Z major grid is stored and refreshes its axis", 24, false, false, "", "Z-Axis Major Grid", DWORD{0}, true,
         [&](const Calls&) { EXPECT_FALSE(AxisOf(control, 2)->m_bMajorGrid); }},
        {"Z minor grid likewise", 25, false, false, "", "Z-Axis Minor Grid", DWORD{0}, true,
         [&](const Calls&) { EXPECT_FALSE(AxisOf(control, 2)->m_bMinorGrid); }},
        {"Z display mode 1 is a logarithmic Z scale", 32, short{1}, short{1}, "", "Z-Axis Display Mode", DWORD{1},
         true, [](const Calls& calls) { EXPECT_TRUE(Called(calls, "3D LogZScale 1")); }},
        {"Z display mode 2 is a linear one", 32, short{2}, short{2}, "", "Z-Axis Display Mode", DWORD{2}, true,
         [](const Calls& calls) { EXPECT_TRUE(Called(calls, "3D LogZScale 0")); }},
        {"X display mode leaves the engine's Z scale", 14, short{1}, short{1}, "", "X-Axis Display Mode", DWORD{1},
         true, [](const Calls& calls) { EXPECT_FALSE(Called(calls, "3D LogZScale 1")); }},
        {"white info text becomes 0xFEFEFE", 36, 0xFFFFFFL, 0xFEFEFEL, "", "TextColor", DWORD{0xFEFEFE}, true,
         [&](const Calls&) { EXPECT_EQ(info.m_TextColor, 0xFEFEFEu); }},
        {"black info text becomes 1", 36, 0L, 1L, "", "TextColor", DWORD{1}, true,
         [&](const Calls&) { EXPECT_EQ(info.m_TextColor, 1u); }},
        {"info background as given", 37, 0x123456L, 0x123456L, "", "InfoBackgroundColor", DWORD{0x123456}, true,
         [&](const Calls&) { EXPECT_EQ(info.m_BackColor, 0x123456u); }},
        {"marker info off clears its bit only", 39, false, false, "", "MarkerVisible", DWORD{0}, false,
         [&](const Calls&) { EXPECT_EQ(info.m_ShowMask & 0x3Fu, 0x3Du); }},
        {"region info off marks the control modified", 42, false, false, "", "RegionVisible", DWORD{0}, true,
         [&](const Calls&) { EXPECT_EQ(info.m_ShowMask & 0x3Fu, 0x2Du); }},
        {"info transparent", 44, true, true, "", "Transparent", DWORD{1}, false,
         [&](const Calls&) { EXPECT_TRUE(info.IsTransparent()); }},
        {"tooltips off", 7, false, false, "", "Show ToolTips", DWORD{0}, true,
         [&](const Calls&) { EXPECT_FALSE(control->GetToolManager()->GetShowToolTips()); }},
        {"legend hides at once", 600, true, true, "Legend", "FastHide", DWORD{1}, false,
         [&](const Calls&) { EXPECT_TRUE(control->Legend().m_FastHide); }},
        {"legend slides another way", 601, 3L, 3L, "Legend", "MoveDirection", DWORD{3}, false,
         [&](const Calls&) { EXPECT_EQ(control->Legend().m_MoveDirection, 3); }},
        {"background colour reaches both sides", 3, 0x00FF00L, 0x00FF00L, "", "Background color", DWORD{0xFF00}, true,
         [](const Calls& calls) {
             EXPECT_TRUE(Called(calls, "2D SetBackgroundColor 65280"));
             EXPECT_TRUE(Called(calls, "3D SetBackgroundColor 65280"));
         }},
        {"camera translation step as text", 46, 0.5, 0.5, "3DView", "X-Translation", "0.500000", true,
         [&](const Calls&) { EXPECT_EQ(control->View3D().Navigator().m_steps[0], 0.5); }},
        {"camera rotation step as text", 51, 0.25, 0.25, "3DView", "Z-Rotation", "0.250000", true,
         [&](const Calls&) { EXPECT_EQ(control->View3D().Navigator().m_steps[5], 0.25); }},
        {"quality 1 draws every set as wireframe", 52, short{1}, short{1}, "3DView", "Quality", DWORD{1}, true,
         [&](const Calls&) { allSets(CGD_GraphObject::kWireFrame); }},
        {"any other quality draws them solid", 52, short{3}, short{3}, "3DView", "Quality", DWORD{3}, true,
         [&](const Calls&) { allSets(CGD_GraphObject::kSolidSurface); }},
        {"the info font's text is only kept", 53, CString("Arial, 8, Normal"), CString("Arial, 8, Normal"), "",
         nullptr, DWORD{0}, true, {}},
    };
    // The log is cleared and the modified flag reset before each put, so the calls and the flag
    // checked belong to that put only.
    for (const Put& put : puts) {
        SCOPED_TRACE(put.name);
        log->Clear();
        control->SetModifiedFlag(FALSE);
        // The variant's held type picks the SetProperty overload, so a short is sent as a short
        // and not widened to a long.
        std::visit([&](const auto& value) { driver.SetProperty(put.dispid, value); }, put.value);
        // The expected value's type picks GetProperty<T>, so each property is read back in the
        // type its getter returns.
        std::visit(
            [&](const auto& expected) {
                using T = std::decay_t<decltype(expected)>;
                EXPECT_EQ(driver.GetProperty<T>(put.dispid), expected);
            },
            put.readBack);
        // A null setting name, as in the info-font row, means the handler writes nothing to check.
        if (put.stored) {
            std::visit(
                [&](const auto& expected) {
                    // Numeric settings are read as DWORDs, and the rest as text.
                    if constexpr (std::is_same_v<std::decay_t<decltype(expected)>, DWORD>)
                        EXPECT_EQ(StoredDWord(put.subKey, put.stored), expected);
                    else
                        EXPECT_EQ(Stored(put.subKey, put.stored), expected);
                },
                put.setting);
        }
        // IsModified returns a BOOL, so it is compared against FALSE and not against TRUE.
        EXPECT_EQ(control->IsModified() != FALSE, put.modifies);
        if (put.applied)
            put.applied(log->Calls());
    }

    // A name without an "Engine" entry is refused through the Error event, whose text no sink
    // cancels here: nothing written, the engine left running.
    log->Clear();
    // Snapshot of the current engine entry, used to show that the refused name leaves it
    // untouched.
    const CString engine = Stored("", "Engine");
    // Dispid 4 is the engine property. The refusal reaches the caller through the Error event and
    // the message box, not as an exception from the put.
    EXPECT_NO_THROW(driver.SetProperty(4, CString("Fake")));
    EXPECT_EQ(Stored("", "Engine"), engine);
    // The name given is still written as EngineName even though the Engine entry stays the same.
    EXPECT_EQ(Stored("", "EngineName"), "Fake");
    EXPECT_EQ(driver.GetProperty<CString>(4), "");
    EXPECT_FALSE(Called(log->Calls(), "Shutdown"));
    // The same log object means the running engine was not replaced.
    EXPECT_EQ(Log(control).get(), log.get());
    EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{"Sorry, property value isn't valid."});

    // A setting that cannot be written: the key's error box, and the value still taken and applied.
    m_registry.Block();
    log->Clear();
    // Z display mode 1, as in the rows above: the put must still apply the logarithmic Z scale
    // although its setting cannot be written.
    driver.SetProperty(32, short{1});
    EXPECT_EQ(driver.GetProperty<short>(32), 1);
    EXPECT_TRUE(Called(log->Calls(), "3D LogZScale 1"));
    // After the Error's box: one for the handler's write, one for the Z axis reading its settings back.
    EXPECT_EQ(m_boxes.Texts().size(), 3u);
}

// The first control's puts must reach the second control as its starting values. Every value is
// chosen inside the range its handler keeps unchanged, so a read-back mismatch means the value was
// not carried over.
TEST_F(EmbeddedControlTest, EveryPropertyPutIsWhatTheNextControlStartsWith)
{
    UseFakeEngine();
    struct Put {
        DISPID dispid;
        Value value;
    };
    // Each property away from its default, within what its handler takes unchanged.
    std::vector<Put> puts = {
        // General and legend.
        {3, 0x445566L}, {5, false}, {600, true}, {601, 3L}, {6, false}, {7, true},
        // Info window.
        {36, 0x102030L}, {37, 0x203040L}, {38, false}, {39, false}, {40, false}, {41, false}, {42, false},
        {43, false}, {44, true}, {45, true},
        // 3D view.
        {46, 0.75}, {47, 0.5}, {48, 0.25}, {49, 0.125}, {50, 0.0625}, {51, 0.375}, {52, short{1}},
    };
    // The axes: grids, number, major and minor grid colours, major and minor ticks, scale format,
    // display mode, then the decimal count.
    const DISPID axisBase[3] = {1, 15, 24};
    // Axis dispids are laid out from firstColour: for X, 8 to 10 are colours, 11 and 12 ticks, 13
    // scale format, and 14 display mode; the decimal counts are 604 to 606. This matches 11, 14
    // and 605 in the previous test.
    const DISPID firstColour[3] = {8, 17, 26};
    for (int axis = 0; axis < 3; ++axis) {
        // The shades are 0x111111, 0x222222 and 0x333333, plus 0, 1 or 2 per colour field, so
        // every colour value differs and a value written to the wrong axis or field fails the
        // read-back.
        const long shade = 0x111111L * (axis + 1);
        puts.push_back({axisBase[axis], false});
        puts.push_back({axisBase[axis] + 1, false});
        const DISPID c = firstColour[axis];
        puts.insert(puts.end(), {{c, shade}, {c + 1, shade + 1}, {c + 2, shade + 2}, {c + 3, short{7}},
                                 {c + 4, short{3}}, {c + 5, short{1}}, {c + 6, short{2}}, {604 + axis, short{4}}});
    }

    CUI_TrivistaCtrl* first = Embed();
    ASSERT_NE(first, nullptr);
    vell::DispatchDriver firstDriver(Dispatch(first), false);
    for (const Put& put : puts)
        std::visit([&](const auto& value) { firstDriver.SetProperty(put.dispid, value); }, put.value);

    // Embedded only after every put on the first control has been made, so its values can only
    // come from what the first control wrote.
    CUI_TrivistaCtrl* next = Embed();
    ASSERT_NE(next, nullptr);
    vell::DispatchDriver nextDriver(Dispatch(next), false);
    for (const Put& put : puts) {
        SCOPED_TRACE(put.dispid);
        std::visit(
            [&](const auto& expected) {
                using T = std::decay_t<decltype(expected)>;
                EXPECT_EQ(nextDriver.GetProperty<T>(put.dispid), expected);
            },
            put.value);
    }
}

TEST_F(EmbeddedControlTest, AnEngineSetBeforeTheWindowIsOnlyWrittenAndStartsWithIt)
{
    UseEngine("DirectX");
    // Created by class id without Embed, so the control has no window yet when the engine is set.
    const vell::ComPtr<IDispatch> dispatch = vell::test::CreateByClassId(CLSID_Trivista);
    auto* control = dynamic_cast<CUI_TrivistaCtrl*>(dispatch.get());
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(dispatch.get(), false);
    driver.SetProperty(4, CString("OpenGL"));
    // The Engine entry takes the value registered for OpenGL under the "Engine" key.
    EXPECT_EQ(Stored("", "Engine"), Stored("Engine", "OpenGL"));
    EXPECT_EQ(Stored("", "EngineName"), "OpenGL");
    // No drawing engine exists before the window does, so the put only writes the settings.
    EXPECT_EQ(control->GetVellDraw(), nullptr);
    // A name no engine registered is reported through the Error event and changes nothing.
    {
        // The sink is connected only inside this block, so only the refusal's Error event is
        // logged.
        ControlEventLog log(DIID__DTrivistaEvents);
        vell::test::EventConnection connection(dispatch.get(), &log, DIID__DTrivistaEvents);
        EXPECT_NO_THROW(driver.SetProperty(4, CString("Nothing")));
        EXPECT_EQ(log.events, std::vector<std::string>{"error 380 800A017C 'Sorry, property value isn't valid.'"});
    }
    // The refused name leaves both the property and the stored name at OpenGL.
    EXPECT_EQ(driver.GetProperty<CString>(4), "OpenGL");
    EXPECT_EQ(Stored("", "EngineName"), "OpenGL");

    // A 640 by 480 host window. The 600 by 400 control window created inside it starts the engine.
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0));
    HWND window = nullptr;
    ASSERT_EQ(vell::test::ControlOf(dispatch.get())
                  ->CreateControlWindow(m_frame.GetSafeHwnd(), CRect(0, 0, 600, 400), 7, WS_CHILD | WS_VISIBLE,
                                        "Trivista", &window),
              S_OK);
    // The window starts with the engine that was written while the control had no window.
    EXPECT_EQ(control->EngineName(), "OpenGL");
    EXPECT_NE(control->Draw3D(), nullptr);
    control->DestroyWindow();
}

TEST_F(EmbeddedControlTest, SwitchingBetweenTheEnginesKeepsTheDataAndTheVisibleRange)
{
    UseEngine("OpenGL");
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    // A single set of 30 points; its data range is captured below and must survive each switch.
    const vell::ComPtr<ITrivistaDataObject> data = DataObject(30);
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    // The visible range is set inside the data range, so a switch that reset it to the data range
    // would be caught.
    control->SetVisibleRange(tagVertex{2.0, 3.0, 0.0, 0}, tagVertex{20.0, 25.0, 58.0, 0});
    tagVertex dataMin{};
    tagVertex dataMax{};
    control->GetDataRange(&dataMin, &dataMax);
    ASSERT_EQ(dataMax.x, 29.0);

    // Switches to DirectX and back to OpenGL, so each engine is in turn the one the set moves to.
    for (const char* engine : {"DirectX", "OpenGL"}) {
        SCOPED_TRACE(engine);
        driver.SetProperty(4, CString(engine));
        EXPECT_EQ(control->EngineName(), engine);
        EXPECT_EQ(Stored("", "Engine"), Stored("Engine", engine));
        EXPECT_EQ(driver.GetProperty<CString>(4), engine);
        ASSERT_NE(control->Draw3D(), nullptr);
        EXPECT_EQ(control->GetGraphObjectList()->GetCount(), 1);
        tagVertex min{};
        tagVertex max{};
        control->GetDataRange(&min, &max);
        // The six bounds are compared as one vector, so a failure shows them all together.
        EXPECT_EQ(std::vector<double>({min.x, min.y, min.z, max.x, max.y, max.z}),
                  std::vector<double>({dataMin.x, dataMin.y, dataMin.z, dataMax.x, dataMax.y, dataMax.z}));
        control->GetVisibleRange(&min, &max);
        EXPECT_EQ(std::vector<double>({min.x, min.y, min.z, max.x, max.y, max.z}),
                  std::vector<double>({2.0, 3.0, 0.0, 20.0, 25.0, 58.0}));
        // The set was bound to the new engine: it draws there.
        control->Redraw(TRUE);
        // More than 100 clearly coloured samples means the set was drawn in colour, not just the
        // grey background and axes.
        EXPECT_GT(Coloured(vell::test::GrabWidget(*control->GetWidget())), 100);
    }
    // Neither switch brought up a message box.
    EXPECT_TRUE(m_boxes.Texts().empty());
}

} // namespace trivista
