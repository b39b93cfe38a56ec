// The control's events at a sink a container connected to its one connection point: what each event
// carries, the DataSelect gate, the answer a sink gives to DataCellMouseOver and the message an Error
// event leads to unless the sink cancels it.
#include "trivista/CDataListCtrl.h"
#include "trivista/CGD_GraphObject.h"
#include "trivista/CUID_DataEditorDlg.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/EventSink.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace trivista {

using trivista_control_test::EmbeddedControlTest;

namespace {

// One line per event: its dispatch id and its arguments in call order.
std::string Rendered(const VARIANT& v)
{
    // 64 bytes hold any %g rendering, which is at most a few dozen characters.
    char text[64] = {};
    switch (v.vt) {
    case VT_R8:
        // %g drops trailing zeros, so 4.0 renders as "4" and 0.5 as "0.5".
        std::snprintf(text, sizeof(text), "%g", v.dblVal);
        return text;
    case VT_I2:
        return std::to_string(v.iVal);
    case VT_I4:
        return std::to_string(v.lVal);
    case VT_BOOL:
        return v.boolVal ? "true" : "false";
    case VT_BSTR:
        return "'" + std::string(vell::StringFromBstr(v.bstrVal).GetString()) + "'";
    case VT_BSTR | VT_BYREF:
        // A by-reference string is marked with "&"; a null BSTR behind the pointer renders as
        // "&null" instead of being read.
        return *v.pbstrVal ? "&'" + std::string(vell::StringFromBstr(*v.pbstrVal).GetString()) + "'" : "&null";
    case VT_BOOL | VT_BYREF:
        return *v.pboolVal ? "&true" : "&false";
    // Any other type shows only its VARTYPE number.
    default:
        return "vt" + std::to_string(v.vt);
    }
}

// Records every event and can answer three of them through their by-reference arguments, as a
// container's sink would.
class RecordingSink final : public vell::EventSink {
public:
    explicit RecordingSink(const IID& events) : vell::EventSink(events) {}

    std::vector<std::string> events;
    // What the sink answers: a tooltip for DataCellMouseOver, a description and CancelDisplay for Error.
    const char* tip = nullptr;
    const char* description = nullptr;
    bool cancelDisplay = false;
    // What OnEvent returns; E_FAIL checks that the control ignores a failing sink.
    HRESULT result = S_OK;

protected:
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS* params) override
    {
        std::string line = std::to_string(dispid);
        // rgvarg holds the arguments last to first, so counting down from cArgs - 1 to 0 lists
        // them in call order.
        for (UINT i = params->cArgs; i-- > 0;)
            line += " " + Rendered(params->rgvarg[i]);
        // The line is stored before any answer is written, so it shows the values as the control
        // passed them in.
        events.push_back(line);
        // rgvarg[0] is the last argument in call order: the tip for DataCellMouseOver and
        // CancelDisplay for Error.
        VARIANT* last = params->cArgs ? &params->rgvarg[0] : nullptr;
        if (dispid == CUI_TrivistaCtrl::kDispidDataCellMouseOver && tip && last && last->vt == (VT_BSTR | VT_BYREF))
            *last->pbstrVal = vell::AllocSysString(CString(tip));
        // With seven arguments, the description is the second in call order, which sits at
        // rgvarg[7 - 2] = rgvarg[5].
        if (dispid == DISPID_ERROREVENT && params->cArgs == 7) {
            VARIANT& text = params->rgvarg[5];
            if (description && text.vt == (VT_BSTR | VT_BYREF)) {
                // The control's own text is freed before the sink's text takes its place.
                SysFreeString(*text.pbstrVal);
                *text.pbstrVal = vell::AllocSysString(CString(description));
            }
            if (cancelDisplay && last->vt == (VT_BOOL | VT_BYREF))
                *last->pboolVal = VARIANT_TRUE;
        }
        return result;
    }
};

} // namespace

TEST_F(EmbeddedControlTest, DataSelectCarriesTheRangeAsGivenAndOnlyWhileEnabled)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    RecordingSink sink(DIID__DTrivistaEvents);
    vell::test::EventConnection connection(Dispatch(control), &sink, DIID__DTrivistaEvents);
    vell::DispatchDriver driver(Dispatch(control), false);
    IGraphHost* host = control;

    // Dispatch id 192 reports the DataSelect gate, which starts open.
    EXPECT_TRUE(driver.InvokeHelper<bool>(192, DISPATCH_METHOD));
    host->FireDataSelect(4.0, 1.0, 2.0, 3.0, -1.0, 0.5);
    // Dispatch id 193 with 0 closes the gate; this second fire must reach no sink.
    driver.InvokeHelper(193, DISPATCH_METHOD, 0L);
    EXPECT_FALSE(driver.InvokeHelper<bool>(192, DISPATCH_METHOD));
    host->FireDataSelect(0.0, 1.0, 0.0, 1.0, 0.0, 1.0);
    driver.InvokeHelper(193, DISPATCH_METHOD, 1L);
    host->FireDataSelect(0.0, 1.0, 0.0, 1.0, 0.0, 1.0);
    // Only the fires made while the gate was open are heard, with their six values in the order
    // given.
    EXPECT_EQ(sink.events, std::vector<std::string>({"1 4 1 2 3 -1 0.5", "1 0 1 0 1 0 1"}));
}

TEST_F(EmbeddedControlTest, DataCellMouseOverTakesTheSinksTooltipOrKeepsTheCallers)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    IGraphHost* host = control;

    // Without a sink nothing answers.
    CString tip = "given";
    // With no sink connected, the caller's text comes back unchanged.
    host->FireDataCellMouseOver(1.0, 2.0, 3.0, TRUE, tip);
    EXPECT_EQ(tip, "given");

    RecordingSink sink(DIID__DTrivistaEvents);
    vell::test::EventConnection connection(Dispatch(control), &sink, DIID__DTrivistaEvents);
    struct Case {
        const char* name;
        const char* answer;
        HRESULT result;
        const char* tip;
    };
    const Case cases[] = {
        {"an answer becomes the tip", "abc", S_OK, "abc"},
        {"no answer keeps the caller's text", nullptr, S_OK, "given"},
        {"a failing sink is not heard of", nullptr, E_FAIL, "given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.tip = c.answer;
        sink.result = c.result;
        sink.events.clear();
        tip = "given";
        host->FireDataCellMouseOver(1.5, 2.0, -3.0, TRUE, tip);
        EXPECT_EQ(tip, c.tip);
        // The line is recorded before the sink answers, so "&null" shows that the control passes a
        // null string, not the caller's "given", and lets the sink fill it.
        EXPECT_EQ(sink.events, std::vector<std::string>({"3 1.5 2 -3 true &null"}));
    }
}

TEST_F(EmbeddedControlTest, WithDataCellToolTipsOnTheEditorShowsTheContainersAnswerForTheCellUnderTheMouse)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    RecordingSink sink(DIID__DTrivistaEvents);
    sink.tip = "abc";
    vell::test::EventConnection connection(Dispatch(control), &sink, DIID__DTrivistaEvents);
    vell::DispatchDriver driver(Dispatch(control), false);
    const vell::ComPtr<ITrivistaDataObject> data = DataObject(4);
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    // Dispatch id 539 with 1 turns on data-cell tooltips, as the test's name says.
    driver.InvokeHelper(539, DISPATCH_METHOD, 1L);

    CGD_GraphObject* set = control->GetGraphObjectList()->GetActive();
    ASSERT_TRUE(set->EditData());
    CUID_DataEditorDlg& editor = *set->m_pDataEditor;
    // Up to 60 seconds for the editor to finish filling its grid before the pointer moves.
    ASSERT_TRUE(vell::test::WaitUntil([&] { return !editor.IsFilling(); }, 60000));
    // Below the container's frame, so that the pointer over a cell is over the editor alone.
    editor.SetWindowPos(nullptr, 0, 490, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    CDataListCtrl& grid = editor.m_ListCtrl;
    auto* table = static_cast<QTableView*>(grid.GetGridWidget());
    ASSERT_NE(table, nullptr);
    const auto cellCentre = [table](int row, int column) {
        return table->visualRect(table->model()->index(row, column)).center();
    };

    // The pointer rests on one value cell until the grid asks for its tip, then moves on to the next.
    QTest::mouseMove(table->viewport(), cellCentre(0, 0));
    // The first cell's tip must be requested before the move, so that the next move starts a new
    // request.
    ASSERT_TRUE(vell::test::WaitUntil([&] { return grid.m_nToolTipRow != -1; }));
    // Cleared so that only the event for the second cell is compared.
    sink.events.clear();
    QTest::mouseMove(table->viewport(), cellCentre(1, 2));
    EXPECT_TRUE(vell::test::WaitUntil([] { return QToolTip::isVisible() && QToolTip::text() == "abc"; }))
        << QToolTip::text().toStdString();
    // One event for the second cell, with a false flag where the direct FireDataCellMouseOver
    // calls pass TRUE, and the sink's "abc" on screen.
    EXPECT_EQ(sink.events, std::vector<std::string>({"3 2 2 4 false &null"}));
}

TEST_F(EmbeddedControlTest, AnErrorEventShowsItsTextUnlessTheSinkCancelsAndTheCallReturnsNormally)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    RecordingSink sink(DIID__DTrivistaEvents);
    vell::test::EventConnection connection(Dispatch(control), &sink, DIID__DTrivistaEvents);
    vell::DispatchDriver driver(Dispatch(control), false);
    // The Error event's source must be this application name.
    const std::string source = CTrivistaCtrlApp::Instance().AppName().GetString();

    struct Case {
        const char* name;
        const char* description;
        bool cancel;
        std::vector<CString> boxes;
    };
    const Case cases[] = {
        {"shown", nullptr, false, {"Sorry, property value isn't valid."}},
        {"shown as the sink replaced it", "Mode 9 is no graph mode", false, {"Mode 9 is no graph mode"}},
        {"cancelled", nullptr, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.events.clear();
        sink.description = c.description;
        sink.cancelDisplay = c.cancel;
        // Only the boxes added by this case are compared.
        const std::size_t before = m_boxes.Texts().size();
        // Dispatch id 504 with 9 is refused as an invalid value, yet the call must return without
        // an exception.
        EXPECT_NO_THROW(driver.InvokeHelper(504, DISPATCH_METHOD, 9L));
        // -608 is the standard DISPID_ERROREVENT: number 380, the description by reference, the
        // scode, source, an empty help file, context 0 and CancelDisplay, rendered before the sink
        // answers.
        EXPECT_EQ(sink.events, std::vector<std::string>({"-608 380 &'Sorry, property value isn't valid.' "
                                                         + std::to_string(CUI_TrivistaCtrl::CTL_E_INVALIDPROPERTYVALUE)
                                                         + " '" + source + "' '' 0 &false"}));
        const std::vector<CString> texts = m_boxes.Texts();
        // The second case shows that the box takes the description the sink wrote back; the third
        // shows that CancelDisplay suppresses the box.
        EXPECT_EQ(std::vector<CString>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()), c.boxes);
    }

    // A placeholder reports itself the same way and still returns its fixed value.
    sink.events.clear();
    sink.cancelDisplay = true;
    // Dispatch id 148 fires an Error event with number 5 and still returns true; CancelDisplay
    // keeps its box from showing.
    EXPECT_TRUE(driver.InvokeHelper<bool>(148, DISPATCH_METHOD));
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0], "-608 5 &'Sorry but this function is not yet implemented.' "
                                  + std::to_string(CUI_TrivistaCtrl::kNotImplemented) + " '" + source
                                  + "' '' 0 &false");
}

TEST_F(EmbeddedControlTest, ASinkOfTheOlderEventInterfaceHearsEveryEventByItsId)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    // The one connection point carries the older interface's identity; the newer one finds none.
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(Dispatch(control)->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)),
              S_OK);
    IConnectionPoint* point = nullptr;
    // Asked for the newer event interface, the container answers CONNECT_E_NOCONNECTION.
    EXPECT_EQ(container->FindConnectionPoint(DIID__DTrivistaExEvents, &point), CONNECT_E_NOCONNECTION);
    // Only the container was obtained; the failed lookup left `point` null, so nothing else needs
    // releasing.
    container->Release();

    RecordingSink sink(DIID__DTrivistaEvents);
    vell::test::EventConnection connection(Dispatch(control), &sink, DIID__DTrivistaEvents);
    // Fired straight on the control; it arrives with event id 2 and its four values.
    control->FireResample(0.5, 1.5, -2.0, 2.0);
    CString tip;
    static_cast<IGraphHost*>(control)->FireDataCellMouseOver(7.0, 8.0, 9.0, FALSE, tip);
    // Both events reach the older interface's sink, each under its own id, and FALSE renders as
    // "false".
    EXPECT_EQ(sink.events, std::vector<std::string>({"2 0.5 1.5 -2 2", "3 7 8 9 false &null"}));
}

} // namespace trivista
