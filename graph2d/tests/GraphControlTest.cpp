// The 2D graph control as a container meets it: registered with vregsvr in a registry of its own,
// created by class id, embedded with CreateControl and called by dispatch id.
#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_GraphObject.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_PolygonMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "graph2d/CVELL2dGraphControlApp.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/GraphControlResource.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/EventSink.h"
#include "platform/com/testing/TypeLibraryWalk.h"
#include "platform/gdi/BitmapDC.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/tests/Deadline.h"
#include "testsupport/RegisteredServers.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace graph2d {

namespace {

// Counts the control's events by dispatch id.
class GraphEvents final : public vell::EventSink {
public:
    // The base class is given the control's event interface id, so this sink answers for that
    // dispinterface and no other.
    GraphEvents() : vell::EventSink(DIID__DVELL2dGraphControlEvents) {}
    // Dispatch ids in order of arrival, duplicates kept, so a test can compare the whole sequence
    // and catch an event fired twice or a stray one.
    std::vector<DISPID> heard;

protected:
    // Flags and arguments are ignored and every event is answered S_OK, so the sink never refuses
    // a firing and only the ids are checked.
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS*) override
    {
        heard.push_back(dispid);
        return S_OK;
    }
};

// Advises a sink on the control's events for the life of the object.
class Connection : public vell::test::EventConnection {
public:
    // The tests put a Connection in an inner block when they need the advise undone before their
    // last checks, as in the reference count check after drawing.
    Connection(IDispatch* control, IDispatch* sink)
        : EventConnection(control, sink, DIID__DVELL2dGraphControlEvents)
    {
    }
};

// Annotations for the managers' removal of deleted objects.
CDS_Label* NewLabel(CVELL2dGraphControlCtrl* control, BOOL deleteRequest)
{
    // The label comes from the label manager but is only returned here; the caller adds it with
    // AddLabel, and the delete request marks it for RemoveDeletedObjects.
    CDS_Label* label = control->GetLabelMgr()->CreateLabel();
    label->SetDeleteRequest(deleteRequest);
    return label;
}

// Each call builds a one-point polygon already marked deleted; the tests give each one its own
// signature, "P0" or "P1".
CDS_Polygon* NewDeletedPolygon(const char* signature)
{
    // The one-element array serves as both coordinate arrays, and the count of 1 matches its
    // length.
    const double origin[1] = {0.0};
    auto* polygon = new CDS_Polygon(signature, origin, origin, 1, 0);
    polygon->SetDeleteRequest(TRUE);
    return polygon;
}

// Every test works on a registry of its own with the control's library registered.
class GraphControlTest : public ::testing::Test {
protected:
    // The scratch registry member is built with the fixture, before SetUp, so the registration
    // lands in it; an empty error text means success, and the assert stops the test before
    // anything uses the class.
    void SetUp() override
    {
        ASSERT_EQ(vell::test::RegisterServers(vell::test::paths::Vregsvr(), {vell::test::paths::Graph2dControl()}), "");
    }

    // The frame exists only if embed created it, so tests that never embed have no window to
    // destroy.
    void TearDown() override
    {
        if (m_frame.GetSafeHwnd())
            m_frame.DestroyWindow();
    }

    // Creates the control by class id through the registration from SetUp, with no container
    // window; tests that need no view use this.
    static vell::ComPtr<IDispatch> createGraph() { return vell::test::CreateByClassId(CLSID_VELL2dGraphControl); }

    // Embeds the control in a frame of its own through `wrapper`; the control object, or null.
    CVELL2dGraphControlCtrl* embed(CWnd& wrapper, const CRect& rect = CRect(10, 10, 310, 210))
    {
        // The frame is created once per test, on the first embed, as a 400 by 300 popup; the
        // default control rect of 10,10 to 310,210 gives a 300 by 200 control inside it.
        if (!m_frame.GetSafeHwnd()
            && !m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0))
            return nullptr;
        // The control is a child of the frame with id 7; if creation fails, the caller gets null.
        if (!wrapper.CreateControl(CLSID_VELL2dGraphControl, "Graph", WS_VISIBLE, rect, &m_frame, 7))
            return nullptr;
        // The cast yields null when the hosted window is not the control class, so a caller's
        // ASSERT_NE catches this case as well as a failed creation.
        return dynamic_cast<CVELL2dGraphControlCtrl*>(wrapper.GetControlWnd());
    }

    // Declared before m_frame, so it is destroyed after the frame.
    const vell::test::ScratchRegistry m_registry{"vell-graphcontrol-test"};
    // The parent of every control embedded in one test.
    CWnd m_frame;
};

} // namespace

TEST_F(GraphControlTest, RegistrationWritesTheControlKeysAndUnregisterRemovesThem)
{
    // The class key is the class id's text under CLSID; the property page gets its own key built
    // the same way.
    const std::string classKey = "CLSID\\" + vell::test::GuidText(CLSID_VELL2dGraphControl);
    const std::string pageKey = "CLSID\\" + vell::test::GuidText(CLSID_VELL2dGraphControlPropPage);
    // The expected server path is the library's canonical path, so a relative or linked test path
    // still matches what registration writes.
    const std::string module = std::filesystem::canonical(vell::test::paths::Graph2dControl()).string();
    // Each row is a label for failure messages, a key, a value name (null for the key's default
    // value) and the data expected there.
    const std::vector<vell::test::RegistryRow> rows{
        {"type name", classKey, nullptr, "VELL2dGraphControl Control"},
        {"server", classKey + "\\InprocServer32", nullptr, module},
        {"threading", classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {"progid", classKey + "\\ProgID", nullptr, kVELL2dGraphControlProgId},
        {"control", classKey + "\\Control", nullptr, ""},
        {"misc status", classKey + "\\MiscStatus", nullptr, "0"},
        {"misc status content", classKey + "\\MiscStatus\\1", nullptr, std::to_string(0x20191)},
        {"toolbox bitmap", classKey + "\\ToolboxBitmap32", nullptr, module + ", 1"},
        {"type library", classKey + "\\TypeLib", nullptr, "{E3FC7F10-DA19-11D3-BB9F-C2895A000000}"},
        {"version", classKey + "\\Version", nullptr, "1.0"},
        {"progid name", kVELL2dGraphControlProgId, nullptr, "VELL2dGraphControl Control"},
        {"progid class", kVELL2dGraphControlProgId + std::string("\\CLSID"), nullptr,
         "{E3FC7F13-DA19-11D3-BB9F-C2895A000000}"},
        {"library", "TypeLib\\{E3FC7F10-DA19-11D3-BB9F-C2895A000000}\\1.0", nullptr,
         "VELL2dGraphControl ActiveX Control module"},
        {"page", pageKey, nullptr, "VELL2dGraphControl Property Page"},
        {"page server", pageKey + "\\InprocServer32", nullptr, module},
        {"page progid", pageKey + "\\ProgID", nullptr, kVELL2dGraphControlPropPageProgId},
        {"page progid class", kVELL2dGraphControlPropPageProgId + std::string("\\CLSID"), nullptr,
         "{E3FC7F14-DA19-11D3-BB9F-C2895A000000}"},
    };
    // Checks every row against the scratch registry, not the machine's own.
    vell::test::ExpectRegistryRows(rows);
    // The control must not be marked Insertable, under its class key or under its ProgID.
    EXPECT_EQ(vell::test::ClassesRootValue(classKey + "\\Insertable"), std::nullopt);
    EXPECT_EQ(vell::test::ClassesRootValue(std::string(kVELL2dGraphControlProgId) + "\\Insertable"), std::nullopt);

    // The trailing true asks for unregistration; the following check expects every row written by
    // SetUp to be gone.
    ASSERT_EQ(vell::test::RunRegsvr(vell::test::paths::Vregsvr(), vell::test::paths::Graph2dControl(), true), 0);
    vell::test::ExpectRegistryRowsGone(rows);
    // With the keys gone, creation must fail as not registered, proving no leftover key keeps the
    // class reachable; dispatch stays null.
    IDispatch* dispatch = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_VELL2dGraphControl, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&dispatch)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(GraphControlTest, RegistrationReportsARefusingRegistry)
{
    // The scratch registry now refuses access, so both server entry points must fail and return
    // the same HRESULT.
    m_registry.Block();
    const char* library = vell::test::paths::Graph2dControl();
    // The exported entry is called directly rather than through vregsvr, so its HRESULT is seen as
    // the library returns it.
    EXPECT_EQ(vell::test::CallServerEntry(library, "DllRegisterServer"), static_cast<HRESULT>(0x80040200));
    EXPECT_EQ(vell::test::CallServerEntry(library, "DllUnregisterServer"), static_cast<HRESULT>(0x80040200));
}

TEST_F(GraphControlTest, PropertiesRoundTripThroughInvokeAndMarkTheControlModified)
{
    CWnd wrapper;
    // Embedded rather than created bare, because the test also checks that a Title put reaches the
    // view.
    CVELL2dGraphControlCtrl* control = embed(wrapper);
    ASSERT_NE(control, nullptr);
    auto* view = dynamic_cast<CCustomGraphView*>(control->GetView());
    ASSERT_NE(view, nullptr);
    IDispatch* dispatch = wrapper.GetControlDispatch();

    // put is the value sent and expected is what the getter must return; they are kept apart
    // because the two flags read back differently from what was put.
    struct Row {
        const char* name;
        DISPID dispid;
        VARIANT put;
        VARIANT expected;
    };
    // Builds a VT_I4 variant; used for the two colours.
    const auto number = [](LONG value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        return v;
    };
    // Builds a VT_BOOL variant with the COM true value of -1, not 1.
    const auto flag = [](bool value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BOOL;
        v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    };
    // The BSTR allocated here belongs to the row and is freed by VariantClear in the second loop.
    const auto text = [](const char* value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = vell::AllocSysString(value);
        return v;
    };
    // Each string a text of its own, so that a getter reading the wrong member shows.
    std::vector<Row> rows{
        {"AxisColor", dispidAxisColor, number(0x00123456), number(0x00123456)},
        {"AxisXBottomTitle", dispidAxisXBottomTitle, text("bottom"), text("bottom")},
        {"AxisXTopTitle", dispidAxisXTopTitle, text("top"), text("top")},
        {"AxisYLeftTitle", dispidAxisYLeftTitle, text("left"), text("left")},
        {"AxisYRightTitle", dispidAxisYRightTitle, text("right"), text("right")},
        {"BackgroundColor", dispidBackgroundColor, number(0x00ABCDEF), number(0x00ABCDEF)},
        {"IsDrawWithOwnDC", dispidIsDrawWithOwnDC, flag(false), flag(true)},
        {"ShowContentMenu", dispidShowContentMenu, flag(false), flag(true)},
        {"Signature", dispidSignature, text("signed"), text("signed")},
        {"Title", dispidTitle, text("Spectrum"), text("Spectrum")},
    };
    // The modified flag is cleared before each put, so every property is shown to set it on its
    // own. Both flags are put false yet expected to read back true, so those puts mark the control
    // modified while the getter still returns true.
    for (Row& row : rows) {
        control->SetModifiedFlag(FALSE);
        // A property put must name its argument DISPID_PROPERTYPUT; the DISPPARAMS hold one
        // argument and one named id.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS put{&row.put, &named, 1, 1};
        EXPECT_EQ(dispatch->Invoke(row.dispid, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
                  S_OK)
            << row.name;
        EXPECT_TRUE(control->IsModified()) << row.name;
    }
    // Reading starts only after every put, so a setter that writes another property's member shows
    // up as a wrong value here.
    for (Row& row : rows) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT got;
        VariantInit(&got);
        EXPECT_EQ(dispatch->Invoke(row.dispid, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &got, nullptr, nullptr),
                  S_OK)
            << row.name;
        EXPECT_EQ(got.vt, row.expected.vt) << row.name;
        // The value is compared by its type: as text for strings, as the boolean field for flags
        // and as a long for everything else.
        if (got.vt == VT_BSTR)
            EXPECT_EQ(vell::StringFromBstr(got.bstrVal), vell::StringFromBstr(row.expected.bstrVal)) << row.name;
        else if (got.vt == VT_BOOL)
            EXPECT_EQ(got.boolVal, row.expected.boolVal) << row.name;
        else
            EXPECT_EQ(got.lVal, row.expected.lVal) << row.name;
        // Each row is visited once, so its put, expected and read variants are each freed exactly
        // once.
        VariantClear(&got);
        VariantClear(&row.put);
        VariantClear(&row.expected);
    }
    EXPECT_EQ(view->GetTitle(), "Spectrum") << "a Title put reaches the view";
    // Signature is put after Title, and the view's title must still read "Spectrum".
    wrapper.SetProperty(dispidSignature, "another");
    EXPECT_EQ(view->GetTitle(), "Spectrum") << "a Signature put does not";
}

TEST_F(GraphControlTest, AFreshControlHasOneDisplayAndEmptyProperties)
{
    CWnd wrapper;
    // A 200 by 150 rect, so the client rect checked below has a size unlike the default.
    CVELL2dGraphControlCtrl* control = embed(wrapper, CRect(10, 10, 210, 160));
    ASSERT_NE(control, nullptr);
    // A fresh plot has one display, id 0, and it is the active one.
    EXPECT_EQ(control->GetPlot()->GetDisplayCount(), 1);
    EXPECT_EQ(control->GetPlot()->GetDisplayAt(0)->GetId(), 0);
    EXPECT_EQ(control->GetPlot()->GetActiveDisplayIndex(), 0);
    // Four default display slots: slot 0 holds display 0, and -1 marks the other three as empty.
    EXPECT_EQ((std::vector<LONG>{control->GetDefaultDisplay(0), control->GetDefaultDisplay(1),
                                 control->GetDefaultDisplay(2), control->GetDefaultDisplay(3)}),
              (std::vector<LONG>{0, -1, -1, -1}));
    EXPECT_EQ(control->GetPlot()->GetOwner(), control);
    // Both colours start at 0 and every text property starts empty.
    EXPECT_EQ(wrapper.GetProperty<LONG>(dispidAxisColor), 0);
    EXPECT_EQ(wrapper.GetProperty<LONG>(dispidBackgroundColor), 0);
    for (const DISPID text : {dispidAxisXBottomTitle, dispidAxisXTopTitle, dispidAxisYLeftTitle, dispidAxisYRightTitle,
                              dispidSignature, dispidTitle})
        EXPECT_EQ(wrapper.GetProperty<CString>(text), "") << text;
    // Preview mode is read through dispatch and advanced mode directly; both start off.
    EXPECT_FALSE(wrapper.InvokeHelper<bool>(dispidIsPreviewMode, DISPATCH_METHOD));
    EXPECT_FALSE(control->IsAdvancedUserMode());
    // A fresh control's state flag is 1, the same value ResetControl restores.
    EXPECT_EQ(control->GetStateFlag(), 1u);
    // The seven managers differ in type, so they are cast to const void* to go into one list for
    // the null check.
    for (const auto* manager : std::initializer_list<const void*>{
             control->GetCurveMgr(), control->GetTracerMgr(), control->GetMarkerMgr(), control->GetToolMgr(),
             control->GetRegionMgr(), control->GetLabelMgr(), control->GetPolygonMgr()})
        EXPECT_NE(manager, nullptr);
    EXPECT_EQ(control->GetLabelMgr()->GetControl(), control);
    EXPECT_EQ(control->GetMarkerMgr()->GetPlot(), control->GetPlot());

    // The view: child 1 "View", visible, over the whole control, and following its size.
    CCustomGraphView* view = control->GetView();
    ASSERT_NE(view, nullptr);
    // The view is found under kViewId among the control's children, so code that looks it up by id
    // reaches the same object.
    EXPECT_EQ(control->GetDlgItem(CVELL2dGraphControlCtrl::kViewId), view);
    CString name;
    view->GetWindowText(name);
    EXPECT_EQ(name, "View");
    EXPECT_EQ(view->GetStyle() & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(view->GetControl(), control);
    EXPECT_TRUE(view->IsInitialized());
    EXPECT_EQ(view->GetTitle(), "Main Title") << "the view keeps its own title until Title is put";
    CRect rect;
    view->GetClientRect(rect);
    // The view's client rect equals the 200 by 150 size passed to embed.
    EXPECT_EQ(rect, CRect(0, 0, 200, 150));
    // After a resize to 260 by 120, the view's rect in control coordinates is 0,0 to 260,120, so
    // the view follows the control.
    control->SetControlSize(260, 120);
    view->GetWindowRect(rect);
    control->ScreenToClient(rect);
    EXPECT_EQ(rect, CRect(0, 0, 260, 120));
}

TEST_F(GraphControlTest, OnDrawFiresControlRedrawn)
{
    const auto graph = createGraph();
    GraphEvents events;
    {
        const Connection connection(graph.get(), &events);
        // The bitmap starts filled with RGB(1,2,3); a different centre pixel after Draw shows that
        // something painted over it.
        vell::BitmapDC bitmap(60, 40, RGB(1, 2, 3));
        // Drawing on a bitmap DC, with no window, fires exactly one ControlRedrawn.
        EXPECT_EQ(vell::test::ControlOf(graph.get())->Draw(&bitmap, CRect(0, 0, 60, 40)), S_OK);
        EXPECT_EQ(events.heard, std::vector<DISPID>{eventidControlRedrawn});
        EXPECT_NE(bitmap.GetPixel(30, 20), RGB(1, 2, 3)) << "the framework's drawing comes first";
    }
    // Once the connection has left its block, nothing holds a reference to the sink any more.
    EXPECT_EQ(events.RefCount(), 0u);
}

TEST_F(GraphControlTest, TheLibraryListsTheEventsAndASinkHearsOneByTheNameItReadThere)
{
    CWnd wrapper;
    CVELL2dGraphControlCtrl* control = embed(wrapper);
    ASSERT_NE(control, nullptr);
    // The library is read through the control's dispatch type information, the way a container
    // would find it.
    const vell::test::ReadLibrary library = vell::test::WalkTypeLibrary(wrapper.GetControlDispatch());
    const vell::test::ReadType* events = library.Find("_DVELL2dGraphControlEvents");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->guid, DIID__DVELL2dGraphControlEvents);
    using vell::test::ReadMember;
    // A return type of VT_EMPTY stands for an event that returns nothing.
    constexpr VARTYPE kNone = VT_EMPTY;
    const std::vector<ReadMember> expected{
        {"GetFilteredData", 1, INVOKE_FUNC, kNone, {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_BSTR}, false},
        {"RegionSelected", 2, INVOKE_FUNC, kNone, {VT_R8, VT_R8, VT_R8, VT_R8, VT_I4}, false},
        {"MarkerPlaced", 3, INVOKE_FUNC, kNone, {VT_R8, VT_R8, VT_I4}, false},
        {"ControlRedrawn", 4, INVOKE_FUNC, kNone, {}, false},
        {"ScaleReset", 5, INVOKE_FUNC, kNone, {}, false},
    };
    // The five custom events come first and the stock Error event is last, making six members.
    ASSERT_EQ(events->members.size(), expected.size() + 1) << "with the stock Error event";
    // The first five are compared in order, so a renumbered or reordered event fails here.
    EXPECT_EQ(std::vector<ReadMember>(events->members.begin(), events->members.begin() + 5), expected);
    EXPECT_EQ(events->members.back().name, "Error");

    // The user zooms in and double-clicks the plot: the scales go back and the sink hears the
    // event it knows by its library name only.
    DISPID scaleReset = DISPID_UNKNOWN;
    // The dispatch id is read from the library rather than taken from the header, so the check
    // proves that the library and the fired id agree.
    for (const ReadMember& event : events->members) {
        if (event.name == "ScaleReset")
            scaleReset = event.dispid;
    }
    GraphEvents sink;
    const Connection connection(wrapper.GetControlDispatch(), &sink);
    wrapper.InvokeHelper<void>(dispidZoomIn, DISPATCH_METHOD);
    QWidget* view = control->GetView()->GetWidget();
    // GetPlotRect is read after this paint, so the double-click lands inside the plot.
    vell::test::GrabWidget(*view); // a paint lays the plot out
    const CRect plot = control->GetPlot()->GetPlotRect();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(plot.CenterPoint().x, plot.CenterPoint().y));
    // Painting may fire ControlRedrawn any number of times, so those ids are dropped; exactly one
    // ScaleReset must remain.
    std::erase(sink.heard, eventidControlRedrawn);
    EXPECT_EQ(sink.heard, std::vector<DISPID>{scaleReset});
}

TEST_F(GraphControlTest, TheObjectOutlivesItsWindowAndKeepsItsManagers)
{
    GraphEvents events;
    CWnd wrapper;
    CVELL2dGraphControlCtrl* control = embed(wrapper);
    ASSERT_NE(control, nullptr);
    // graph keeps the control's dispatch for the calls made after its window is gone.
    const auto graph = vell::ComPtr<IDispatch>(wrapper.GetControlDispatch());
    {
        const Connection connection(graph.get(), &events);
        // Destroying the window leaves the object: the wrapper reports no control window and the
        // view is gone, but the managers remain.
        control->DestroyWindow();
        EXPECT_EQ(wrapper.GetControlWnd(), nullptr);
        EXPECT_EQ(control->GetView(), nullptr);
        ASSERT_NE(control->GetCurveMgr(), nullptr);

        // Every call the container may still make, with the window gone.
        wrapper.SetProperty(dispidTitle, "after");
        EXPECT_EQ(wrapper.GetProperty<CString>(dispidTitle), "after");
        // SetID still reaches the control with no view to pass it on to.
        wrapper.InvokeHelper<void>(dispidSetID, DISPATCH_METHOD, 5);
        EXPECT_EQ(control->GetID(), 5);
        wrapper.InvokeHelper<void>(dispidSetPreviewMode, DISPATCH_METHOD, vell::AsBool{TRUE});
        // A deleted label is added and removed with no window, so removal does not need the view.
        control->GetLabelMgr()->AddLabel(NewLabel(control, TRUE));
        control->RemoveDeletedObjects();
        EXPECT_EQ(control->GetLabelMgr()->GetLabelCount(), 0);
        // ResetControl still rebuilds the plot to one display with no window.
        wrapper.InvokeHelper<void>(dispidResetControl, DISPATCH_METHOD);
        EXPECT_EQ(control->GetPlot()->GetDisplayCount(), 1);
        vell::BitmapDC bitmap(20, 20);
        // Draw still works, and the only event heard in the whole block is its single
        // ControlRedrawn, so none of the calls above fired an event.
        EXPECT_EQ(vell::test::ControlOf(graph.get())->Draw(&bitmap, CRect(0, 0, 20, 20)), S_OK);
        EXPECT_EQ(events.heard, std::vector<DISPID>{eventidControlRedrawn});
    }
}

TEST_F(GraphControlTest, ModesExcludeEachOtherAndTheIdentifierReachesTheView)
{
    CWnd wrapper;
    CVELL2dGraphControlCtrl* control = embed(wrapper);
    ASSERT_NE(control, nullptr);
    // Preview on; turning advanced mode on then turns preview off, and setting preview false then
    // turns advanced off, leaving both off.
    wrapper.InvokeHelper<void>(dispidSetPreviewMode, DISPATCH_METHOD, vell::AsBool{TRUE});
    EXPECT_TRUE(wrapper.InvokeHelper<bool>(dispidIsPreviewMode, DISPATCH_METHOD));
    wrapper.InvokeHelper<void>(dispidSetAdvancedUserMode, DISPATCH_METHOD, vell::AsBool{TRUE});
    EXPECT_FALSE(wrapper.InvokeHelper<bool>(dispidIsPreviewMode, DISPATCH_METHOD));
    EXPECT_TRUE(control->IsAdvancedUserMode());
    wrapper.InvokeHelper<void>(dispidSetPreviewMode, DISPATCH_METHOD, vell::AsBool{FALSE});
    EXPECT_FALSE(control->IsAdvancedUserMode()) << "setting either mode clears the other, whatever its value";
    EXPECT_FALSE(control->IsPreviewMode());

    // An id set through dispatch is stored on the control and passed on to the view.
    wrapper.InvokeHelper<void>(dispidSetID, DISPATCH_METHOD, 42);
    EXPECT_EQ(control->GetID(), 42);
    EXPECT_EQ(control->GetView()->GetID(), 42);
}

TEST_F(GraphControlTest, DeletedAnnotationsGoOneAManagerAndResetKeepsPolygonsAndAxisColor)
{
    CWnd wrapper;
    CVELL2dGraphControlCtrl* control = embed(wrapper);
    ASSERT_NE(control, nullptr);
    // Two deleted objects in each manager: one removal takes the first of each.
    for (int i = 0; i < 2; ++i) {
        // Each pass adds one deleted label, marker, region and polygon; the loop runs twice.
        control->GetLabelMgr()->AddLabel(NewLabel(control, TRUE));
        CDS_Marker* marker = control->GetMarkerMgr()->CreateMarker();
        marker->SetDeleteRequest(TRUE);
        control->GetMarkerMgr()->AddMarker(marker);
        CDS_Region* region = control->GetRegionMgr()->CreateRegion();
        region->SetDeleteRequest(TRUE);
        // When the manager refuses the region, the test deletes it itself.
        if (!control->GetRegionMgr()->AddRegion(region))
            delete region;
        control->GetPolygonMgr()->AddPolygon(NewDeletedPolygon(i == 0 ? "P0" : "P1"));
    }
    // A fifth label, not deleted, so removal must keep it.
    control->GetLabelMgr()->AddLabel(NewLabel(control, FALSE));
    // Labels go from 3 to 2, markers from 2 to 1, the single region from 1 to 0 and polygons from
    // 2 to 1: one deleted object leaves each manager.
    control->RemoveDeletedObjects();
    const auto counts = [control] {
        return std::vector<int>{control->GetLabelMgr()->GetLabelCount(), control->GetMarkerMgr()->GetMarkerCount(),
                                control->GetRegionMgr()->GetRegionCount(), control->GetPolygonMgr()->GetPolygonCount()};
    };
    // The region manager holds one region at most.
    EXPECT_EQ(counts(), (std::vector<int>{2, 1, 0, 1}));

    // Everything ResetControl should touch is set to a value unlike its fresh one first.
    wrapper.SetProperty(dispidAxisColor, 0x0000FF);
    wrapper.SetProperty(dispidBackgroundColor, 0x00FF00);
    wrapper.SetProperty(dispidTitle, "gone");
    wrapper.SetProperty(dispidAxisXBottomTitle, "gone too");
    wrapper.SetProperty(dispidSignature, "sig");
    control->SetStateFlag(7);
    // Adds a second display and stores it in default slot 2, so the reset has a display and a slot
    // to clear.
    control->SetDefaultDisplay(2, control->GetPlot()->AddNewDisplay());
    wrapper.InvokeHelper<void>(dispidResetControl, DISPATCH_METHOD);

    // The labels, marker and region go, but the remaining deleted polygon stays.
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 1})) << "polygons stay";
    // AxisColor keeps the value put before the reset, while BackgroundColor goes back to 0.
    EXPECT_EQ(wrapper.GetProperty<LONG>(dispidAxisColor), 0x0000FF) << "AxisColor keeps its value";
    EXPECT_EQ(wrapper.GetProperty<LONG>(dispidBackgroundColor), 0);
    for (const DISPID text : {dispidAxisXBottomTitle, dispidTitle, dispidSignature})
        EXPECT_EQ(wrapper.GetProperty<CString>(text), "") << text;
    // The view's title is now empty, not the "Main Title" a fresh view shows.
    EXPECT_EQ(control->GetView()->GetTitle(), "");
    // The state flag, the displays and the default slots are back to their fresh values: 1, one
    // display with id 0, and 0, -1, -1, -1.
    EXPECT_EQ(control->GetStateFlag(), 1u);
    ASSERT_EQ(control->GetPlot()->GetDisplayCount(), 1);
    EXPECT_EQ(control->GetPlot()->GetDisplayAt(0)->GetId(), 0) << "display ids start again";
    EXPECT_EQ((std::vector<LONG>{control->GetDefaultDisplay(0), control->GetDefaultDisplay(1),
                                 control->GetDefaultDisplay(2), control->GetDefaultDisplay(3)}),
              (std::vector<LONG>{0, -1, -1, -1}));
}

TEST_F(GraphControlTest, AboutBoxShowsThroughItsStockDispatchId)
{
    const auto graph = createGraph();
    vell::DispatchDriver driver(graph.get(), false);
    // The first callable opens the box and the second runs while it is shown; result must be the 0
    // the first callable returns.
    const INT_PTR result = vell::test::WhileShown(
        [&] {
            driver.InvokeHelper<void>(DISPID_ABOUTBOX, DISPATCH_METHOD);
            return INT_PTR{0};
        },
        [](CDialog& about) {
            CString caption;
            about.GetWindowText(caption);
            EXPECT_EQ(caption, "About VELL2dGraphControl Control");
            EXPECT_EQ(vell::test::Text(about, IDC_ABOUT_TEXT), "VELL2dGraphControl Control, Version 1.0");
            // Compares the dialog with its stored screenshot.
            vell::test::CheckDialogPicture(about, vell::test::paths::Graph2dScreenshots(), "graphcontrol_about");
            // Clicking OK closes the box so the AboutBox call can return.
            vell::test::Click(about, IDOK);
        });
    EXPECT_EQ(result, 0);
}

TEST_F(GraphControlTest, ThePropertyPageShowsInASheetByClassId)
{
    const auto graph = createGraph();
    const auto control = vell::test::ControlOf(graph.get());
    // The control lists exactly one property page, its own.
    EXPECT_EQ(control->GetPropertyPages(), std::vector<CLSID>{CLSID_VELL2dGraphControlPropPage});
    const char* caption = "VELL2dGraphControl Properties";
    // The page has nothing to take the focus, so the sheet is found by its caption and reached
    // through one of its buttons.
    CPropertySheet* sheet = nullptr;
    // A zero timer runs once ShowControlPropertySheet below is inside its modal loop, so the sheet
    // exists when the callback runs.
    QTimer::singleShot(0, [&] {
        QApplication::processEvents();
        // Finds the visible top-level window with the sheet's caption and gives the focus to one
        // of its buttons.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowTitle() != caption)
                continue;
            window->activateWindow();
            if (auto* button = window->findChild<QPushButton*>())
                button->setFocus();
        }
        QApplication::processEvents();
        // Walks from the focused window up through its parents until it reaches the property
        // sheet.
        for (CWnd* focus = CWnd::GetFocus(); focus && !sheet; focus = focus->GetParent())
            sheet = dynamic_cast<CPropertySheet*>(focus);
        // With no sheet found, the callback gives up; the deadline timer closes the modal, and the
        // final check fails.
        if (!sheet)
            return;
        CPropertyPage* page = sheet->GetActivePage();
        // An assert inside the lambda returns only from the lambda, not from the test.
        ASSERT_NE(page, nullptr);
        CString title;
        page->GetDlgItemText(IDC_PROPPAGE_TEXT, title);
        EXPECT_EQ(title, "TODO: Place controls to manipulate properties of VELL2dGraphControl Control on this dialog.");
        const QImage picture = vell::test::GrabWidget(*sheet->GetWidget());
        const auto check = vell::test::CheckScreenshot(picture, vell::test::paths::Graph2dScreenshots(),
                                                       vell::test::ScreenshotOutputDir(), "graphcontrol_page",
                                                       {40, 300});
        EXPECT_TRUE(check.matches) << check.message.toStdString();
        // Closing with IDCANCEL is what the ShowControlPropertySheet call below is expected to
        // return.
        sheet->EndDialog(IDCANCEL);
    });
    // Whatever happens above, the sheet does not stay open.
    QTimer::singleShot(vell::test::DeadlineMs(10000), [] {
        // Closes whatever modal window is still active when the deadline passes.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // Blocks in the modal loop until the sheet ends; the timers above run inside that loop.
    EXPECT_EQ(ShowControlPropertySheet(control.get(), nullptr, caption), IDCANCEL);
    // A non-null sheet proves the callback found the sheet and ran its checks.
    EXPECT_NE(sheet, nullptr) << "the sheet showed";
}

} // namespace graph2d
