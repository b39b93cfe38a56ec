/*
 * Checks the Qt side of the OLE control layer against a test gauge control: its registry keys, its
 * properties, methods and events through IDispatch, the type library built for it, drawing on
 * metafiles and printers, saving and loading through an archive, embedding in container windows
 * and dialogs, activation and tool bars, verbs, property sheets and error reporting. The fixture
 * registers the control into a scratch registry before each test, and each test makes its own
 * gauge by class id. EventLog and ErrorSink hear events only while a Connection object is in
 * scope. A reference count of zero at the end shows that the control released the sink.
 */
#include "platform/qt/OleControl.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/EventSink.h"
#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/qt/Button.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/View.h"
#include "platform/qt/Static.h"
#include "platform/qt/tests/TestControl.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/TestPaths.h"
#include "platform/com/testing/TypeLibraryWalk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>


#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Records the events of the test control.
class EventLog final : public vell::EventSink {
public:
    // The interface id passed here is the gauge's event interface, so this sink answers the
    // control's own events.
    EventLog() : vell::EventSink(DIID_DTestGaugeEvents) {}

protected:
    // Only two event shapes are counted: level-changed with exactly one VT_I4 argument, and drawn
    // with no arguments. Any other dispid or argument shape returns DISP_E_MEMBERNOTFOUND, so a
    // level event sent as, say, VT_I2 is not recorded and the comparison of levels fails.
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS* params) override
    {
        if (dispid == kGaugeLevelChanged && params->cArgs == 1 && params->rgvarg[0].vt == VT_I4)
            levels.push_back(params->rgvarg[0].lVal);
        else if (dispid == kGaugeDrawn && params->cArgs == 0)
            ++drawn;
        else
            return DISP_E_MEMBERNOTFOUND;
        return S_OK;
    }

public:
    // Levels are kept in firing order and compared as a whole vector, so an event fired twice
    // shows up as an extra entry.
    std::vector<LONG> levels;
    int drawn = 0;
};

// Every test works on a registry of its own with the test control registered.
class OleControlTest : public ::testing::Test {
protected:
    // Registration uses the project's regsvr tool on the built test control. The scratch registry
    // member is built before SetUp runs, so the keys are written into it. ASSERT stops the test
    // here, since no gauge could be created after a failed registration.
    void SetUp() override
    {
        ASSERT_EQ(vell::test::RunRegsvr(vell::test::paths::Vregsvr(), vell::test::paths::QtTestControl()), 0);
    }

    // The insertable test sets this variable; clearing it keeps later registrations free of the
    // Insertable keys that the first registration test expects to be absent.
    void TearDown() override { ::unsetenv(kTestGaugeInsertableVariable); }

    static vell::ComPtr<IDispatch> createGauge() { return vell::test::CreateByClassId(CLSID_TestGauge); }

    // Each fixture instance owns its registry under this label. Block is called on it even though
    // it is const.
    const vell::test::ScratchRegistry m_registry{"vell-olecontrol-test"};
};

// Connects a sink to the test control's events for the life of the object.
class Connection : public vell::test::EventConnection {
public:
    // The sink is advised in the constructor and unadvised when the object goes out of scope, so
    // the tests bound event delivery with a block.
    Connection(IDispatch* control, IDispatch* sink) : EventConnection(control, sink, DIID_DTestGaugeEvents) {}
};

} // namespace

TEST_F(OleControlTest, RegistrationWritesTheControlKeysAndUnregisterRemovesThem)
{
    // Each key is built from the class id as text under CLSID, as the registry rows below expect.
    const std::string classKey = "CLSID\\" + vell::test::GuidText(CLSID_TestGauge);
    // canonical resolves the module to the full path that the server and toolbox-bitmap values are
    // compared against; it throws if the module file does not exist.
    const std::string module = std::filesystem::canonical(vell::test::paths::QtTestControl()).string();
    // Each row holds a label, a key, a value name (nullptr for the key's default value) and the
    // expected data.
    const std::vector<vell::test::RegistryRow> rows{
        {"type name", classKey, nullptr, "TestGauge Control"},
        {"server", classKey + "\\InprocServer32", nullptr, module},
        {"threading", classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {"progid", classKey + "\\ProgID", nullptr, kTestGaugeProgId},
        {"control", classKey + "\\Control", nullptr, ""},
        {"misc status", classKey + "\\MiscStatus", nullptr, "0"},
        {"misc status content", classKey + "\\MiscStatus\\1", nullptr, "131473"},
        {"toolbox bitmap", classKey + "\\ToolboxBitmap32", nullptr, module + ", 1"},
        {"type library", classKey + "\\TypeLib", nullptr, vell::test::GuidText(LIBID_TestGauge)},
        {"version", classKey + "\\Version", nullptr, "1.0"},
        {"progid class", kTestGaugeProgId + std::string("\\CLSID"), nullptr, vell::test::GuidText(CLSID_TestGauge)},
        {"library", "TypeLib\\" + vell::test::GuidText(LIBID_TestGauge) + "\\1.0", nullptr, "TestGauge ActiveX Control module"},
        {"page", "CLSID\\" + vell::test::GuidText(CLSID_TestGaugePage), nullptr, "TestGauge Property Page"},
    };
    vell::test::ExpectRegistryRows(rows);
    // Insertable is checked apart from the rows, because it is written only when the environment
    // variable is set.
    EXPECT_EQ(vell::test::ClassesRootValue(classKey + "\\Insertable"), std::nullopt);
    EXPECT_EQ(vell::test::ClassesRootValue(std::string(kTestGaugeProgId) + "\\Insertable"), std::nullopt);

    // The trailing true asks the tool to unregister instead of register.
    ASSERT_EQ(vell::test::RunRegsvr(vell::test::paths::Vregsvr(), vell::test::paths::QtTestControl(), true), 0);
    vell::test::ExpectRegistryRowsGone(rows);
    IDispatch* dispatch = nullptr;
    // With the keys gone, creation by class id fails with REGDB_E_CLASSNOTREG rather than loading
    // the module.
    EXPECT_EQ(CoCreateInstance(CLSID_TestGauge, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&dispatch)),
              REGDB_E_CLASSNOTREG);
}

TEST_F(OleControlTest, InsertableIsWrittenOnlyWhenAskedFor)
{
    ::setenv(kTestGaugeInsertableVariable, "1", 1);
    // The fixture has already registered once; this second registration runs with the variable set
    // (setenv's last argument overwrites any earlier value).
    ASSERT_EQ(vell::test::RunRegsvr(vell::test::paths::Vregsvr(), vell::test::paths::QtTestControl()), 0);
    const std::string classKey = "CLSID\\" + vell::test::GuidText(CLSID_TestGauge);
    // An optional holding an empty string means the key exists with an empty default value, as
    // opposed to nullopt for a missing key.
    EXPECT_EQ(vell::test::ClassesRootValue(classKey + "\\Insertable"), std::optional<std::string>(""));
    EXPECT_EQ(vell::test::ClassesRootValue(std::string(kTestGaugeProgId) + "\\Insertable"), std::optional<std::string>(""));
    ASSERT_EQ(vell::test::RunRegsvr(vell::test::paths::Vregsvr(), vell::test::paths::QtTestControl(), true), 0);
    EXPECT_EQ(vell::test::ClassesRootValue(classKey + "\\Insertable"), std::nullopt);
    // After unregistration the whole ProgID key is gone, not only its Insertable subkey.
    EXPECT_EQ(vell::test::ClassesRootValue(kTestGaugeProgId), std::nullopt);
}

TEST_F(OleControlTest, RegistrationReportsARefusingRegistry)
{
    // Once the scratch registry refuses writes, the server entry point is called directly in the
    // module, and the test expects the refusal to be reported as SELFREG_E_TYPELIB.
    m_registry.Block();
    EXPECT_EQ(vell::test::CallServerEntry(vell::test::paths::QtTestControl(), "DllRegisterServer"), SELFREG_E_TYPELIB);
}

TEST_F(OleControlTest, PropertiesMethodsAndEventsThroughInvoke)
{
    const auto gauge = createGauge();
    ASSERT_TRUE(gauge);
    EventLog log;
    {
        const Connection connection(gauge.get(), &log);
        vell::DispatchDriver driver(gauge.get(), false);
        // A freshly created control reports itself as not modified.
        EXPECT_FALSE(driver.InvokeHelper<bool>(kGaugeModified, DISPATCH_METHOD));

        // A single property set both marks the control modified and fires one level-changed event
        // carrying 40.
        driver.SetProperty(kGaugeLevel, 40);
        EXPECT_EQ(driver.GetProperty<LONG>(kGaugeLevel), 40);
        EXPECT_TRUE(driver.InvokeHelper<bool>(kGaugeModified, DISPATCH_METHOD));
        EXPECT_EQ(log.levels, std::vector<LONG>{40});

        driver.SetProperty(kGaugeLabel, "tank");
        EXPECT_EQ(driver.GetProperty<CString>(kGaugeLabel), "tank");
        // Add is a method with two arguments: 40 and 2 give 42.
        EXPECT_EQ(driver.InvokeHelper<LONG>(kGaugeAdd, DISPATCH_METHOD, 40, 2), 42);

        // Stock properties answer beside the control's own.
        EXPECT_EQ(driver.GetProperty<LONG>(DISPID_BACKCOLOR), 0x00FFFFFF);
        // The stock foreground colour round-trips through the same dispatch path as the control's
        // own properties.
        driver.SetProperty(DISPID_FORECOLOR, 0x0000FF);
        EXPECT_EQ(driver.GetProperty<LONG>(DISPID_FORECOLOR), 0x0000FF);

        VARIANT result;
        VariantInit(&result);
        // 999 is a dispid the control does not have, so the call is refused with
        // DISP_E_MEMBERNOTFOUND instead of being ignored.
        EXPECT_EQ(driver.InvokeVariants(999, DISPATCH_METHOD, nullptr, 0, &result), DISP_E_MEMBERNOTFOUND);
    }
    {
        // The Connection from the block above has been destroyed, so setting 41 reaches the
        // control but not the log.
        vell::DispatchDriver driver(gauge.get(), false);
        driver.SetProperty(kGaugeLevel, 41);
        EXPECT_EQ(log.levels, std::vector<LONG>{40}) << "an unadvised sink hears no more";
    }
    // Zero references means the control released every reference it took on the sink when it was
    // unadvised.
    EXPECT_EQ(log.RefCount(), 0u);
}

TEST_F(OleControlTest, AControlThatDescribesNothingGetsALibraryOfItsTablesFromItsRegistration)
{
    const auto gauge = createGauge();
    ASSERT_TRUE(gauge);
    // The library is read through the control's own dispatch, not from a file on disk.
    const vell::test::ReadLibrary library = vell::test::WalkTypeLibrary(gauge.get());
    EXPECT_EQ(library.name, "VellTestLib");
    EXPECT_EQ(library.helpString, "TestGauge ActiveX Control module");
    EXPECT_EQ(library.libid, LIBID_TestGauge);
    EXPECT_EQ(library.primary, "_DGauge");
    // Exactly three types: the dispatch interface, the event interface and the coclass.
    ASSERT_EQ(library.types.size(), 3u);

    // The control's members with the stock ones, the stock Error event, and the class over both.
    const vell::test::ReadType& members = *library.Find("_DGauge");
    EXPECT_EQ(members.guid, DIID_DTestGauge);
    // The lookup matches on both dispid and invoke kind, and returns an empty ReadMember when
    // nothing matches, so a missing member fails the comparison instead of dereferencing nothing.
    // Properties are looked up with invoke kind 0 and methods with INVOKE_FUNC.
    const auto member = [&](DISPID dispid, int invoke) {
        for (const auto& m : members.members) {
            if (m.dispid == dispid && m.invoke == invoke)
                return m;
        }
        return vell::test::ReadMember{};
    };
    using vell::test::ReadMember;
    EXPECT_EQ(member(kGaugeLevel, 0), (ReadMember{"Level", kGaugeLevel, 0, VT_I4, {}, false}));
    EXPECT_EQ(member(kGaugeDrawCount, 0), (ReadMember{"DrawCount", kGaugeDrawCount, 0, VT_I4, {}, true}));
    EXPECT_EQ(member(kGaugeResize, INVOKE_FUNC),
              (ReadMember{"Resize", kGaugeResize, INVOKE_FUNC, VT_BOOL, {VT_I4, VT_I4}, false}));
    EXPECT_EQ(member(DISPID_BACKCOLOR, 0), (ReadMember{"BackColor", DISPID_BACKCOLOR, 0, VT_I4, {}, false}));
    EXPECT_EQ(member(DISPID_ABOUTBOX, INVOKE_FUNC),
              (ReadMember{"AboutBox", DISPID_ABOUTBOX, INVOKE_FUNC, VT_EMPTY, {}, false}));
    // Seventeen members counts the control's own entries together with the stock ones.
    EXPECT_EQ(members.members.size(), 17u);
    const vell::test::ReadType& events = *library.Find("_DGaugeEvents");
    EXPECT_EQ(events.guid, DIID_DTestGaugeEvents);
    // The event interface read back holds a single member, the stock Error event.
    ASSERT_EQ(events.members.size(), 1u);
    EXPECT_EQ(events.members[0].name, "Error");
    const vell::test::ReadType& coclass = *library.Find("Gauge");
    EXPECT_EQ(coclass.guid, CLSID_TestGauge);
    // The dispatch interface is the coclass's default, and the event interface is its default
    // source.
    EXPECT_EQ(coclass.implemented, (std::vector<std::pair<std::string, int>>{
                                       {"_DGauge", IMPLTYPEFLAG_FDEFAULT},
                                       {"_DGaugeEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}}));

    // A late-bound call by a name read there.
    vell::Bstr name(member(kGaugeAdd, INVOKE_FUNC).name.c_str());
    // The name read from the library is mapped back to a dispid through GetIDsOfNames, and that
    // dispid then drives Add(40, 2) = 42, so the names in the library really match the dispatch
    // table.
    LPOLESTR names[] = {name.Get()};
    DISPID add = DISPID_UNKNOWN;
    ASSERT_EQ(gauge->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &add), S_OK);
    EXPECT_EQ(vell::DispatchDriver(gauge.get(), false).InvokeHelper<LONG>(add, DISPATCH_METHOD, 40, 2), 42);
}

TEST_F(OleControlTest, DrawsOnAMetafileAndOnAPrinter)
{
    const auto gauge = createGauge();
    ASSERT_TRUE(gauge);
    vell::DispatchDriver driver(gauge.get(), false);
    driver.SetProperty(kGaugeLevel, 50);
    // Blue is set so the played-back metafile can be told apart from the black bitmap it is drawn
    // onto.
    driver.SetProperty(DISPID_FORECOLOR, static_cast<LONG>(RGB(0, 0, 255)));
    const auto control = vell::test::ControlOf(gauge.get());

    CMetaFileDC metafile;
    ASSERT_TRUE(metafile.Create());
    // Draw is called on the control interface with an explicit bounds rectangle, without any
    // window.
    EXPECT_EQ(control->Draw(&metafile, CRect(0, 0, 100, 20)), S_OK);
    // The metafile must be closed to get its handle; the handle is deleted after playback.
    HENHMETAFILE picture = metafile.CloseEnhanced();
    ASSERT_NE(picture, nullptr);
    // The target bitmap starts black, so neither the blue bar nor the white background can be left
    // over from it.
    vell::BitmapDC played(100, 20, RGB(0, 0, 0));
    CRect target(0, 0, 100, 20);
    ASSERT_TRUE(PlayEnhMetaFile(&played, picture, &target));
    DeleteEnhMetaFile(picture);
    // At level 50 the bar fills half the 100-pixel width, so x=10 lies in the bar and x=90 in the
    // background.
    EXPECT_EQ(played.GetPixel(10, 10), RGB(0, 0, 255)) << "the bar";
    EXPECT_EQ(played.GetPixel(90, 10), RGB(255, 255, 255)) << "the background";

    vell::RecordingDC printer;
    // The recording DC is marked as printing, so this draw goes down the printer path; the
    // recorded FillRect calls show that it painted.
    printer.m_bPrinting = TRUE;
    EXPECT_EQ(control->Draw(&printer, CRect(0, 0, 200, 40)), S_OK);
    EXPECT_FALSE(printer.CallsNamed("FillRect").empty());
    // The draw count is 2: one for the metafile and one for the printer. The null-DC call after it
    // returns E_POINTER.
    EXPECT_EQ(driver.GetProperty<LONG>(kGaugeDrawCount), 2);
    EXPECT_EQ(control->Draw(nullptr, CRect(0, 0, 1, 1)), E_POINTER);
}

TEST_F(OleControlTest, StateSavesAndLoadsThroughAnArchive)
{
    CMemFile file;
    {
        const auto gauge = createGauge();
        vell::DispatchDriver driver(gauge.get(), false);
        driver.SetProperty(kGaugeLevel, 70);
        driver.SetProperty(kGaugeLabel, "kept");
        driver.SetProperty(DISPID_BACKCOLOR, static_cast<LONG>(RGB(1, 2, 3)));
        CArchive ar(&file, CArchive::store);
        EXPECT_EQ(vell::test::ControlOf(gauge.get())->SaveState(ar), S_OK);
        // Closing the archive flushes it into the memory file before the length is read below.
        ar.Close();
        // A successful save resets the modified flag that the property sets raised.
        EXPECT_FALSE(driver.InvokeHelper<bool>(kGaugeModified, DISPATCH_METHOD)) << "saving clears the flag";
    }
    // The full length is kept so that the third block can cut it short.
    const ULONGLONG length = file.GetLength();
    {
        // After storing, the file position is at the end, so it must be rewound before loading.
        file.SeekToBegin();
        const auto gauge = createGauge();
        vell::DispatchDriver driver(gauge.get(), false);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(vell::test::ControlOf(gauge.get())->LoadState(ar), S_OK);
        EXPECT_EQ(driver.GetProperty<LONG>(kGaugeLevel), 70);
        EXPECT_EQ(driver.GetProperty<CString>(kGaugeLabel), "kept");
        EXPECT_EQ(driver.GetProperty<LONG>(DISPID_BACKCOLOR), static_cast<LONG>(RGB(1, 2, 3)));
    }
    {
        // A state cut short leaves a new control, not half of the old one.
        file.SetLength(length - 3);
        file.SeekToBegin();
        const auto gauge = createGauge();
        vell::DispatchDriver driver(gauge.get(), false);
        // Level 5 is set first so that the check below can tell a reset to defaults from a failed
        // load that left the old value in place.
        driver.SetProperty(kGaugeLevel, 5);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(vell::test::ControlOf(gauge.get())->LoadState(ar), E_FAIL);
        // After the E_FAIL every property is back to its default (level 0, empty label, white
        // background), neither the 5 set above nor the values the truncated state began with.
        EXPECT_EQ(driver.GetProperty<LONG>(kGaugeLevel), 0);
        EXPECT_EQ(driver.GetProperty<CString>(kGaugeLabel), "");
        EXPECT_EQ(driver.GetProperty<LONG>(DISPID_BACKCOLOR), 0x00FFFFFF);
    }
}

TEST_F(OleControlTest, ContainerWindowEmbedsTheControlAndCallsItByDispatchId)
{
    CWnd frame;
    // The frame is 300 by 200, large enough to hold the control both at its first place and after
    // it is resized to 200 wide.
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    EventLog log;
    {
        CWnd wrapper;
        // The control window is created as a child of the frame with id 7, so the frame finds it
        // by GetDlgItem.
        ASSERT_TRUE(wrapper.CreateControl(CLSID_TestGauge, "Gauge", WS_VISIBLE, CRect(10, 20, 110, 60), &frame, 7));
        CWnd* window = wrapper.GetControlWnd();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(frame.GetDlgItem(7), window);
        // Events are connected through the wrapper's dispatch, the same object the later
        // Get/SetProperty calls reach.
        const Connection connection(wrapper.GetControlDispatch(), &log);

        wrapper.SetProperty(kGaugeLevel, 50);
        wrapper.SetProperty(DISPID_FORECOLOR, static_cast<LONG>(RGB(255, 0, 0)));
        EXPECT_EQ(wrapper.GetProperty<LONG>(kGaugeLevel), 50);
        EXPECT_EQ(wrapper.InvokeHelper<LONG>(kGaugeAdd, DISPATCH_METHOD, 1, 2), 3);

        LONG left = 0, top = 0, right = 0, bottom = 0;
        // The four rectangle parts come back through by-reference arguments; they match the
        // creation rectangle.
        EXPECT_TRUE(wrapper.InvokeHelper<bool>(kGaugeRectInContainer, DISPATCH_METHOD, &left, &top, &right, &bottom));
        EXPECT_EQ(CRect(left, top, right, bottom), CRect(10, 20, 110, 60));
        EXPECT_TRUE(wrapper.InvokeHelper<bool>(kGaugeResize, DISPATCH_METHOD, 200, 50));
        EXPECT_TRUE(wrapper.InvokeHelper<bool>(kGaugeRectInContainer, DISPATCH_METHOD, &left, &top, &right, &bottom));
        // Resize keeps the top-left corner: 10,20 plus 200 by 50 gives 210,70.
        EXPECT_EQ(CRect(left, top, right, bottom), CRect(10, 20, 210, 70));

        // The child window object is itself the COleControl, so the site calls work on it
        // directly.
        auto* site = dynamic_cast<COleControl*>(window);
        ASSERT_NE(site, nullptr);
        const CRect moved(5, 5, 105, 45);
        EXPECT_TRUE(site->SetRectInContainer(moved));
        CRect now;
        EXPECT_TRUE(site->GetRectInContainer(now));
        EXPECT_EQ(now, moved);
        // Resize still works after the site call has moved the control.
        EXPECT_TRUE(wrapper.InvokeHelper<bool>(kGaugeResize, DISPATCH_METHOD, 200, 50));

        CWnd unknown;
        // The property page's class id does create an object, but not a control, so CreateControl
        // reports failure.
        EXPECT_FALSE(unknown.CreateControl(CLSID_TestGaugePage, "", WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 8))
            << "a class that makes no control";
        // A wrapper that already holds a control refuses a second one, whatever the id.
        EXPECT_FALSE(wrapper.CreateControl(CLSID_TestGauge, "", WS_VISIBLE, CRect(0, 0, 10, 10), &frame, 9))
            << "a wrapper holds one control";

        // The screen drawing goes through OnDraw.
        const QImage picture = window->GetWidget()->grab().toImage();
        // Grabbing the widget forces a paint, which raises the draw count and fires the drawn
        // event that the log hears.
        EXPECT_GT(wrapper.GetProperty<LONG>(kGaugeDrawCount), 0);
        EXPECT_GT(log.drawn, 0);
        // With the width now 200 and level 50, the bar runs to about x=100: x=99 is still red and
        // x=180 is white background.
        EXPECT_EQ(picture.pixelColor(20, 25), QColor(255, 0, 0)) << "the bar";
        EXPECT_EQ(picture.pixelColor(99, 25), QColor(255, 0, 0)) << "half of 200 pixels";
        EXPECT_EQ(picture.pixelColor(180, 25), QColor(255, 255, 255)) << "the background";

        // The container destroys the window; the object lives on for whoever still holds it.
        window->DestroyWindow();
        // Once the window is destroyed the wrapper has no control window, but the COM object still
        // answers property calls; only the rectangle query, which needs a window, returns false.
        EXPECT_EQ(wrapper.GetControlWnd(), nullptr);
        wrapper.SetProperty(kGaugeLevel, 10);
        EXPECT_EQ(wrapper.GetProperty<LONG>(kGaugeLevel), 10);
        EXPECT_FALSE(wrapper.InvokeHelper<bool>(kGaugeRectInContainer, DISPATCH_METHOD, &left, &top, &right, &bottom));
    }
    // Leaving the block destroys the connection and the wrapper, and the control holds no
    // reference to the log afterwards.
    EXPECT_EQ(log.RefCount(), 0u);
    frame.DestroyWindow();
}

// A view inside a control (a graph control draws through one) is the control's own: a click on it
// leaves the container frame's active view, and so the frame's document and commands, as they are.
TEST_F(OleControlTest, AClickOnAViewInsideAControlLeavesTheContainerFramesActiveView)
{
    // CView needs an OnDraw, so this is the smallest view that can be created.
    struct PlainView : CView {
        void OnDraw(CDC*) override {}
    };
    // The frame and the views delete themselves with their windows.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    auto* own = new PlainView;
    // This view belongs to the frame itself, with id 1, and is the reference for what the active
    // view should be.
    ASSERT_TRUE(own->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, 1));
    {
        CWnd wrapper;
        ASSERT_TRUE(wrapper.CreateControl(CLSID_TestGauge, "Gauge", WS_VISIBLE, CRect(100, 0, 300, 200), frame, 7));
        auto* inner = new PlainView;
        // The inner view's parent is the control window, not the frame.
        ASSERT_TRUE(inner->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), wrapper.GetControlWnd(), 2));
        // SendMessage is synchronous, so the active view can be checked right after it returns.
        own->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        // ASSERT, because the control case below only means something once the frame has an active
        // view of its own.
        ASSERT_EQ(frame->GetActiveView(), own) << "a view of the frame itself becomes active";
        inner->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(frame->GetActiveView(), own);
        // The control window is destroyed while the frame still exists, before the wrapper leaves
        // scope.
        wrapper.GetControlWnd()->DestroyWindow();
    }
    frame->DestroyWindow();
}

TEST_F(OleControlTest, DialogTemplateItemsNamingAClassIdAreControls)
{
    // The first item names its window class by the gauge's class id as text; the second names a
    // class id that is not registered. The resource is static, so it is set up once.
    static const vell::DialogResource withGauge(
        vell::ApplicationResources(), 9301,
        {"Gauge", 200, 80, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION, "MS Sans Serif", 8,
         {
             {vell::test::GuidText(CLSID_TestGauge).c_str(), "", 1001, WS_TABSTOP, 7, 7, 120, 30},
             {"{00000000-0000-0000-0000-0000000000AA}", "", 1002, 0, 7, 40, 50, 10},
             {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 60, 50, 14},
         }});
    CDialog dialog(9301);
    // The dialog is created modeless from the template id, so its items can be checked without
    // running a modal loop.
    ASSERT_TRUE(dialog.Create(9301));
    CWnd* item = dialog.GetDlgItem(1001);
    ASSERT_NE(item, nullptr);
    // The item made from the class id is a control object, not a plain window.
    auto* control = dynamic_cast<IVellControl*>(item);
    ASSERT_NE(control, nullptr);
    CLSID clsid{};
    EXPECT_EQ(control->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestGauge);
    // Creation continues past the unregistered class id, so the items after it, such as OK, still
    // exist.
    EXPECT_NE(dialog.GetDlgItem(IDOK), nullptr) << "an unregistered class id does not stop the dialog";
    dialog.DestroyWindow();
}

TEST_F(OleControlTest, AboutBoxShowsThroughItsStockDispatchId)
{
    const auto gauge = createGauge();
    vell::DispatchDriver driver(gauge.get(), false);
    // WhileShown runs the first lambda, which opens a modal box, hands the box to the second
    // lambda, and returns the first lambda's result.
    const INT_PTR result = vell::test::WhileShown(
        [&] {
            // The call returns only after the about box is closed; returning 0 lets the test check
            // that it came back.
            driver.InvokeHelper<void>(DISPID_ABOUTBOX, DISPATCH_METHOD);
            return INT_PTR{0};
        },
        [](CDialog& about) {
            EXPECT_EQ(vell::test::Text(about, kGaugeAboutText), "TestGauge Control, Version 1.0");
            vell::test::CheckDialogPicture(about, vell::test::paths::QtScreenshots(), "olecontrol_about");
            // Clicking OK closes the box, and the invoke above returns.
            vell::test::Click(about, IDOK);
        });
    EXPECT_EQ(result, 0);
    // The property counts showings: one call, one box.
    EXPECT_EQ(driver.GetProperty<LONG>(kGaugeAboutShown), 1);
}

TEST_F(OleControlTest, PropertyPagesShowInASheetByClassId)
{
    const auto gauge = createGauge();
    const auto control = vell::test::ControlOf(gauge.get());
    // The control reports exactly one property page, by its class id.
    EXPECT_EQ(control->GetPropertyPages(), std::vector<CLSID>{CLSID_TestGaugePage});
    const INT_PTR result = vell::test::WhileShown(
        [&] { return ShowControlPropertySheet(control.get(), nullptr, "TestGauge Properties"); },
        [](CDialog& page) {
            // The callback receives the page; its parent is the sheet, which is what the
            // screenshot is taken of.
            auto* sheet = dynamic_cast<CPropertySheet*>(page.GetParent());
            ASSERT_NE(sheet, nullptr);
            const QImage picture = vell::test::GrabWidget(*sheet->GetWidget());
            const auto check = vell::test::CheckScreenshot(picture, vell::test::paths::QtScreenshots(),
                                                           vell::test::ScreenshotOutputDir(), "olecontrol_page",
                                                           {40, 300});
            EXPECT_TRUE(check.matches) << check.message.toStdString();
            // Ending the sheet with IDCANCEL is what ShowControlPropertySheet returns, as checked
            // below.
            sheet->EndDialog(IDCANCEL);
        });
    EXPECT_EQ(result, IDCANCEL);
}

namespace {

// A top-level container window that may refuse to let a click activate what it holds.
class Container : public CWnd {
public:
    // By default the container behaves as a normal window.
    explicit Container(bool refuse = false) : m_refuse(refuse) {}
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override
    {
        // A refusing container answers MA_NOACTIVATE, so a click on its control must not activate
        // it.
        return m_refuse ? MA_NOACTIVATE : CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    }

private:
    bool m_refuse;
};

// A gauge made by class id in `container`, with its window and its door.
struct EmbeddedGauge {
    CWnd* window = nullptr;
    vell::ComPtr<IDispatch> dispatch;
    vell::ComPtr<IVellControl> control;
};

// Creates the gauge window in the container and also returns its dispatch and control interfaces.
EmbeddedGauge EmbedGauge(CWnd& container, const CRect& rect, UINT id)
{
    EmbeddedGauge gauge;
    IDispatch* dispatch = nullptr;
    gauge.window = vell::CreateControlWindowIn(CLSID_TestGauge, "Gauge", WS_CHILD | WS_VISIBLE, rect, &container, id,
                                               &dispatch);
    // The dispatch pointer is wrapped whether or not it is null; the control interface is looked
    // up only when it is present, so a failed creation leaves window and control empty for the
    // caller's ASSERTs.
    gauge.dispatch = vell::ComPtr<IDispatch>::Adopt(dispatch);
    if (dispatch)
        gauge.control = vell::test::ControlOf(dispatch);
    return gauge;
}

bool ToolBarShown(const EmbeddedGauge& gauge)
{
    // The tool bar is a child of the control window under a fixed id, and counts as shown only if
    // it exists and has WS_VISIBLE.
    const CWnd* toolBar = gauge.window->GetDlgItem(kGaugeToolBarId);
    return toolBar && (toolBar->GetStyle() & WS_VISIBLE);
}

void ClickAt(const EmbeddedGauge& gauge, QPoint at)
{
    // The point is in the control widget's own coordinates.
    QTest::mouseClick(gauge.window->GetWidget(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

TEST_F(OleControlTest, AClickMakesTheControlTheActiveOneOfItsWindowAndShowsOnlyItsToolBar)
{
    Container first;
    Container second;
    Container refusing(true);
    int x = 0;
    // Three 400-pixel containers side by side at x 0, 420 and 840, so none overlaps another.
    for (Container* container : {&first, &second, &refusing}) {
        ASSERT_TRUE(container->CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(x, 0, x + 400, 100),
                                        nullptr, 0));
        x += 420;
    }
    const EmbeddedGauge left = EmbedGauge(first, CRect(10, 10, 190, 90), 1);
    const EmbeddedGauge right = EmbedGauge(first, CRect(210, 10, 390, 90), 2);
    const EmbeddedGauge other = EmbedGauge(second, CRect(10, 10, 190, 90), 1);
    const EmbeddedGauge refused = EmbedGauge(refusing, CRect(10, 10, 190, 90), 1);
    for (const EmbeddedGauge* gauge : {&left, &right, &other, &refused}) {
        ASSERT_NE(gauge->window, nullptr);
        ASSERT_TRUE(gauge->control);
    }
    // For left, right, other and refused in that order, each gauge adds a pair (UI active, tool
    // bar shown), giving eight flags.
    const auto state = [&] {
        std::vector<bool> seen;
        for (const EmbeddedGauge* gauge : {&left, &right, &other, &refused})
            seen.insert(seen.end(), {gauge->control->IsUIActive() != FALSE, ToolBarShown(*gauge)});
        return seen;
    };
    EXPECT_EQ(state(), std::vector<bool>(8, false)) << "nothing is active before a click";

    // (90,60) falls in the body of the 180 by 80 control, below the tool bar strip reached at y=4.
    ClickAt(left, QPoint(90, 60));
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false, false, false, false, false}));
    // A click on the active control's own tool bar keeps it as it is.
    ClickAt(left, QPoint(90, 4));
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false, false, false, false, false}));
    // Left and right share the first container, so activating right deactivates left.
    ClickAt(right, QPoint(90, 60));
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true, true, false, false, false, false}))
        << "the control before is deactivated and its tool bar hidden";
    // Other lives in the second container, so right keeps its activation: there is one active
    // control per top-level window.
    ClickAt(other, QPoint(90, 60));
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true, true, true, true, false, false}))
        << "another window has an active control of its own";
    ClickAt(refused, QPoint(90, 60));
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true, true, true, true, false, false}))
        << "a container that answers MA_NOACTIVATE keeps its control inactive";

    // The verb activates as a click does; a control that goes away leaves its window without one.
    EXPECT_EQ(left.control->DoVerb(OLEIVERB_UIACTIVATE, nullptr), S_OK);
    // The verb activates left, and right, in the same container, loses its activation as with a
    // click.
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false, true, true, false, false}));
    left.window->DestroyWindow();
    // Destroying the window drops the activation, and a later activation verb fails with
    // E_UNEXPECTED.
    EXPECT_FALSE(left.control->IsUIActive());
    EXPECT_EQ(left.control->DoVerb(OLEIVERB_UIACTIVATE, nullptr), E_UNEXPECTED);
    ClickAt(right, QPoint(90, 60));
    EXPECT_TRUE(right.control->IsUIActive());
    // An unknown verb number is refused with E_NOTIMPL rather than ignored.
    EXPECT_EQ(right.control->DoVerb(42, nullptr), E_NOTIMPL);
    for (Container* container : {&first, &second, &refusing})
        container->DestroyWindow();
}

TEST_F(OleControlTest, ActivationRepaintsTheControlUnlessItAsksForNoFlicker)
{
    CWnd container;
    ASSERT_TRUE(container.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 100), nullptr, 0));
    // The first pass (0) places its gauge at x=10 with id 1, the second (1) at x=210 with id 2, so
    // both live side by side in the same container.
    for (const LONG noFlicker : {0, 1}) {
        SCOPED_TRACE(noFlicker);
        const EmbeddedGauge gauge = EmbedGauge(container, CRect(10 + 200 * noFlicker, 10, 190 + 200 * noFlicker, 90),
                                               static_cast<UINT>(1 + noFlicker));
        ASSERT_NE(gauge.window, nullptr);
        vell::DispatchDriver(gauge.dispatch.get(), false).SetProperty(kGaugeNoFlickerActivate, noFlicker);
        // Waiting until nothing is left to paint ensures that any update region after the verb
        // comes from the activation itself.
        ASSERT_TRUE(vell::test::WaitUntil([&] { return !gauge.window->GetUpdateRect(nullptr); }))
            << "the first picture is painted";
        EXPECT_EQ(gauge.control->DoVerb(OLEIVERB_UIACTIVATE, nullptr), S_OK);
        // A pending repaint is expected only when the no-flicker property is 0.
        EXPECT_EQ(gauge.window->GetUpdateRect(nullptr) != FALSE, noFlicker == 0);
    }
    container.DestroyWindow();
}

TEST_F(OleControlTest, ThePropertiesVerbOpensTheControlsPropertyFrame)
{
    const auto gauge = createGauge();
    const auto control = vell::test::ControlOf(gauge.get());
    CString caption;
    int pages = 0;
    // The first lambda returns 1 only if the verb succeeded once the frame has been closed.
    const INT_PTR shown = vell::test::WhileShown(
        [&] { return control->DoVerb(OLEIVERB_PROPERTIES, nullptr) == S_OK ? 1 : 0; },
        [&](CDialog& page) {
            auto* sheet = dynamic_cast<CPropertySheet*>(page.GetParent());
            ASSERT_NE(sheet, nullptr);
            sheet->GetWindowText(caption);
            pages = sheet->GetPageCount();
            sheet->EndDialog(IDCANCEL);
        });
    EXPECT_EQ(shown, 1);
    // This caption differs from the one passed to ShowControlPropertySheet in the earlier test.
    EXPECT_EQ(caption, "Gauge Control Properties");
    EXPECT_EQ(pages, 1) << "the control's pages";
}

namespace {

// Hears the stock Error event; may put its own description in place and cancel the message box.
class ErrorSink final : public vell::EventSink {
public:
    ErrorSink() : vell::EventSink(DIID_DTestGaugeEvents) {}

    // Fields in the order of the event's arguments, from the number to the help context.
    struct Heard {
        SHORT number;
        CString description;
        LONG scode;
        CString source;
        CString helpFile;
        LONG helpContext;
    };
    std::vector<Heard> heard;
    // When set, replaces the event's description before the control uses it.
    const char* replacement = nullptr;
    bool cancel = false;

protected:
    // Arguments arrive in reverse: args[6] is the number and args[0] is the cancel flag. The
    // description and the cancel flag are by reference, so the sink can change both.
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS* params) override
    {
        if (dispid != DISPID_ERROREVENT)
            return DISP_E_MEMBERNOTFOUND;
        EXPECT_EQ(params->cArgs, 7u);
        VARIANT* args = params->rgvarg; // last argument first
        EXPECT_EQ(args[5].vt, VT_BSTR | VT_BYREF);
        EXPECT_EQ(args[0].vt, VT_BOOL | VT_BYREF);
        heard.push_back({args[6].iVal, vell::StringFromBstr(*args[5].pbstrVal), args[4].lVal,
                         vell::StringFromBstr(args[3].bstrVal), vell::StringFromBstr(args[2].bstrVal), args[1].lVal});
        if (replacement) {
            // The old string is freed before the new one is stored in the caller's slot, so the
            // control reads the replacement.
            SysFreeString(*args[5].pbstrVal);
            *args[5].pbstrVal = vell::AllocSysString(replacement);
        }
        if (cancel)
            *args[0].pboolVal = VARIANT_TRUE;
        return S_OK;
    }
};

} // namespace

TEST_F(OleControlTest, ThrowErrorEndsTheCallWithAnExceptionAndFireErrorReportsThroughTheStockEvent)
{
    const auto gauge = createGauge();
    vell::DispatchDriver driver(gauge.get(), false);
    const LONG invalidValue = static_cast<LONG>(0x800A017C);

    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = invalidValue;
    // DISPPARAMS fields in order: the argument array, no named arguments, one argument, no named
    // ones.
    DISPPARAMS params{&argument, nullptr, 1, 0};
    EXCEPINFO exception{};
    // The method raises an error, which comes back as DISP_E_EXCEPTION with EXCEPINFO filled.
    EXPECT_EQ(gauge->Invoke(kGaugeFail, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &exception, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, invalidValue);
    EXPECT_EQ(vell::StringFromBstr(exception.bstrDescription), kGaugeErrorText);
    EXPECT_EQ(vell::StringFromBstr(exception.bstrSource), "vell_qt_testcontrol");
    // The caller owns the strings in EXCEPINFO and frees them.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);

    std::vector<vell::MessageBoxRequest> boxes;
    // The service is replaced so that boxes are recorded instead of shown; each answers IDOK. The
    // previous service is kept and restored afterwards.
    const auto previous = vell::SetMessageBoxService([&](const vell::MessageBoxRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    ErrorSink sink;
    {
        const Connection connection(gauge.get(), &sink);
        driver.InvokeHelper<void>(kGaugeReportError, DISPATCH_METHOD, invalidValue);
        ASSERT_EQ(sink.heard.size(), 1u);
        const ErrorSink::Heard& first = sink.heard[0];
        // The error number is the low 16 bits of the scode: 0x800A017C gives 0x017C.
        EXPECT_EQ(first.number, 0x017C);
        EXPECT_EQ(first.description, kGaugeErrorText);
        EXPECT_EQ(first.scode, invalidValue);
        EXPECT_EQ(first.source, "vell_qt_testcontrol");
        EXPECT_EQ(first.helpFile, "");
        EXPECT_EQ(first.helpContext, 7);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, kGaugeErrorText);

        sink.replacement = "Replaced by the container.";
        driver.InvokeHelper<void>(kGaugeReportError, DISPATCH_METHOD, invalidValue);
        ASSERT_EQ(boxes.size(), 2u);
        // The message box shows the description as the sink left it.
        EXPECT_EQ(boxes[1].text, "Replaced by the container.") << "the box shows the sink's description";

        sink.cancel = true;
        driver.InvokeHelper<void>(kGaugeReportError, DISPATCH_METHOD, invalidValue);
        EXPECT_EQ(sink.heard.size(), 3u);
        // With cancel set the event still arrives (three heard), but no fourth box is shown.
        EXPECT_EQ(boxes.size(), 2u) << "a cancelled display shows nothing";
    }
    vell::SetMessageBoxService(previous);
    // The sink is released once the connection is gone, even though the callbacks wrote into its
    // arguments.
    EXPECT_EQ(sink.RefCount(), 0u);
}

TEST_F(OleControlTest, AnErrorThrownWhileCreatingTheWindowFailsTheCreation)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Container", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    const auto gauge = createGauge();
    vell::DispatchDriver driver(gauge.get(), false);
    const LONG unavailable = static_cast<LONG>(0x800A0044);
    driver.SetProperty(kGaugeFailCreation, unavailable);
    const auto control = vell::test::ControlOf(gauge.get());
    // The out handle starts at a non-null value, so the check below proves that a failed creation
    // writes null.
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(control->CreateControlWindow(frame.GetSafeHwnd(), CRect(0, 0, 50, 20), 5, WS_VISIBLE, "Gauge", &window),
              static_cast<HRESULT>(unavailable));
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(control->GetControlWindow(), nullptr);
    // No window is left under id 5 after the failure.
    EXPECT_EQ(frame.GetDlgItem(5), nullptr) << "the half-made window is gone";

    // Zero turns off the failure, and the same id can be used again.
    driver.SetProperty(kGaugeFailCreation, 0);
    EXPECT_EQ(control->CreateControlWindow(frame.GetSafeHwnd(), CRect(0, 0, 50, 20), 5, WS_VISIBLE, "Gauge", &window),
              S_OK);
    EXPECT_NE(window, nullptr) << "a later creation succeeds";
    // The handle is mapped back to its CWnd to destroy the window.
    CWnd::FromHandle(window)->DestroyWindow();
    frame.DestroyWindow();
}

TEST_F(OleControlTest, CaptionAndExtentTravelWithTheStockProperties)
{
    CMemFile file;
    {
        const auto gauge = createGauge();
        vell::DispatchDriver driver(gauge.get(), false);
        EXPECT_EQ(driver.GetProperty<CString>(DISPID_CAPTION), "");
        driver.SetProperty(DISPID_CAPTION, "Tank 2");
        EXPECT_EQ(driver.GetProperty<CString>(DISPID_CAPTION), "Tank 2");
        EXPECT_TRUE(driver.InvokeHelper<bool>(kGaugeModified, DISPATCH_METHOD));
        // Without a window, Resize sets the extent, 77 by 33, which the state saves.
        EXPECT_TRUE(driver.InvokeHelper<bool>(kGaugeResize, DISPATCH_METHOD, 77, 33)) << "no window: the extent";
        CArchive ar(&file, CArchive::store);
        EXPECT_EQ(vell::test::ControlOf(gauge.get())->SaveState(ar), S_OK);
        ar.Close();
    }
    file.SeekToBegin();
    const auto gauge = createGauge();
    vell::DispatchDriver driver(gauge.get(), false);
    CArchive ar(&file, CArchive::load);
    ASSERT_EQ(vell::test::ControlOf(gauge.get())->LoadState(ar), S_OK);
    // The caption is restored from the archive like the control's own properties.
    EXPECT_EQ(driver.GetProperty<CString>(DISPID_CAPTION), "Tank 2");

    const auto control = vell::test::ControlOf(gauge.get());
    auto* site = dynamic_cast<COleControl*>(control.get());
    ASSERT_NE(site, nullptr);
    // The size saved with the state comes back as the initial size, and would size a window made
    // from it.
    EXPECT_EQ(site->GetInitialSize(), CSize(77, 33)) << "the extent comes back with the state";
}
