// The 3D graph control as a container meets it: registered with vregsvr in a registry of its own
// together with the data object, both engines and a recording engine, created by class id, embedded
// with CreateControl under offscreen Qt and called through IDispatch with real data objects.
#include "trivista/CGD_GraphObject.h"
#include "trivista/CRegistryKey.h"
#include "trivista/CoLabel.h"
#include "trivista/CoMarker.h"
#include "trivista/CoRegion.h"
#include "trivista/ComError.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/TrivistaIds.h"
#include "trivista/control/tests/FakeEngineLog.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/EventSink.h"
#include "platform/com/OleSafeArray.h"
#include "platform/com/SafeArray.h"
#include "platform/com/VersionResource.h"
#include "platform/gdi/BitmapDC.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/WindowHooks.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/com/testing/TypeLibraryWalk.h"
#include "testsupport/RegisteredServers.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace trivista {

namespace {

using vell::test::paths::DrawletServer;
using vell::test::paths::FakeEngineServer;
using vell::test::paths::RuxGLServer;
using vell::test::paths::TrivdataServer;
using vell::test::paths::TrivistaControl;
using vell::test::paths::Vregsvr;

// The Error events a control fired: their status codes and texts.
class ErrorEvents final : public vell::EventSink {
public:
    // Listens on _DTrivistaEvents, one of the two event interfaces that declare Error, as the
    // library walk's event lists show.
    ErrorEvents() : vell::EventSink(DIID__DTrivistaEvents) {}
    std::vector<long> scodes;
    std::vector<CString> texts;

protected:
    // DISPPARAMS holds the arguments last first, so argument i sits at cArgs - 1 - i: the
    // description, Error's second parameter, is at cArgs - 2 and the status code, its third, at
    // cArgs - 3. Other events, and Error calls with fewer than three arguments, are ignored.
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS* params) override
    {
        if (dispid != DISPID_ERROREVENT || params->cArgs < 3)
            return S_OK;
        const VARIANT& description = params->rgvarg[params->cArgs - 2];
        const VARIANT& scode = params->rgvarg[params->cArgs - 3];
        scodes.push_back(scode.lVal);
        // The description may come by reference, as the library declares it, or by value; both
        // forms are read.
        texts.push_back(vell::StringFromBstr(description.vt == (VT_BSTR | VT_BYREF) ? *description.pbstrVal
                                                                                   : description.bstrVal));
        return S_OK;
    }
};

// A 2-D array of doubles, `rows` x `columns`, with lower bounds `lower`; value (r, c) = r * 10 + c.
SAFEARRAY* Matrix(ULONG rows, ULONG columns, LONG lower = 0)
{
    // Each bound is {element count, lower bound}; the lower bound changes only the indices, not
    // the memory layout.
    SAFEARRAYBOUND bounds[2] = {{rows, lower}, {columns, lower}};
    SAFEARRAY* array = SafeArrayCreate(VT_R8, 2, bounds);
    auto* values = static_cast<double*>(array->pvData);
    // A SAFEARRAY stores its first index fastest, so element (r, c) lies at c * rows + r: in a 4 x
    // 5 matrix, (2, 3) is values[14] and holds 23.
    for (ULONG c = 0; c < columns; ++c)
        for (ULONG r = 0; r < rows; ++r)
            values[c * rows + r] = static_cast<double>(r) * 10.0 + c;
    return array;
}

SAFEARRAY* Ticks(ULONG count)
{
    // A one-dimensional vector 0, 1, ..., count - 1 with lower bound 0; count 20 gives ticks 0 to
    // 19.
    SAFEARRAY* ticks = SafeArrayCreateVector(VT_R8, 0, count);
    for (ULONG i = 0; i < count; ++i)
        static_cast<double*>(ticks->pvData)[i] = static_cast<double>(i);
    return ticks;
}

// A filled data object: a smooth hill of `size` x `size` values.
vell::ComPtr<ITrivistaDataObject> DataObject(ULONG size = 20, const char* name = "Hill")
{
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return from the function and this
    // helper returns a value; a failed creation is reported and the test goes on.
    vell::ComPtr<ITrivistaDataObject> object;
    EXPECT_EQ(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                               object.ReleaseAndGetVoidAddressOf()),
              S_OK);
    SAFEARRAYBOUND bounds[2] = {{size, 0}, {size, 0}};
    SAFEARRAY* data = SafeArrayCreate(VT_R8, 2, bounds);
    auto* values = static_cast<double*>(data->pvData);
    // x selects the block and y varies fastest, so y is the array's first index and x its second.
    for (ULONG x = 0; x < size; ++x)
        for (ULONG y = 0; y < size; ++y) {
            // dx and dy run from -0.5 to just under 0.5; at the centre, size 20 with x = y = 10,
            // both are 0 and the value is the peak of 100, while the 10 * dx term tilts the hill
            // along x.
            const double dx = (x - size / 2.0) / size;
            const double dy = (y - size / 2.0) / size;
            values[x * size + y] = 100.0 * (1.0 - 2.0 * (dx * dx + dy * dy)) + 10.0 * dx;
        }
    SAFEARRAY* ticks = Ticks(size);
    EXPECT_EQ(object->putref_Data(data), S_OK);
    EXPECT_EQ(object->putref_TicksX(ticks), S_OK);
    // The same tick vector serves both axes.
    EXPECT_EQ(object->putref_TicksY(ticks), S_OK);
    BSTR text = vell::AllocSysString(name);
    object->put_Name(text);
    SysFreeString(text);
    SafeArrayDestroy(data);
    SafeArrayDestroy(ticks);
    return object;
}

// Reads a string value from the settings key, or from its subkey subKey when one is given; an
// empty subKey means the key itself.
CString RootValue(const char* name, const char* subKey = "")
{
    CRegistryKey key;
    key.Open(CString(subKey));
    return key.GetString(name);
}

// Writes a string value into the settings key itself, never into a subkey.
void SetRootValue(const char* name, const CString& value)
{
    CRegistryKey key;
    key.Open(CString());
    key.SetString(name, value);
}

// rfind(prefix, 0) == 0 is a starts-with test, so "3D DrawObject" counts every draw call whatever
// its arguments.
int Count(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

class TrivistaControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv(kFakeEngineMode);
        // The five servers go into the scratch registry before every test, and an empty result
        // means all registered, so a test that unregisters one still leaves the next test with all
        // five.
        ASSERT_EQ(vell::test::RegisterServers(Vregsvr(), {TrivistaControl(), TrivdataServer(), RuxGLServer(),
                                                          DrawletServer(), FakeEngineServer()}),
                  "");
    }

    void TearDown() override
    {
        // The controls are destroyed before the frame that holds them, and the fake engine's mode
        // is cleared so it does not reach the next test.
        DestroyAll();
        if (m_frame.GetSafeHwnd())
            m_frame.DestroyWindow();
        ::unsetenv(kFakeEngineMode);
    }

    // The recording engine as the one to start.
    static void UseFakeEngine(const char* name = "Fake")
    {
        // The engine is chosen by the class id text under Engine; the name under EngineName is
        // what the control reports, and the name "OpenGL" makes it take the OpenGL path, as the
        // redraw test shows.
        SetRootValue("Engine", CString(vell::test::GuidText(CLSID_FakeEngine).c_str()));
        SetRootValue("EngineName", name);
    }

    // A new control embedded in the frame; null when its window could not be created.
    CUI_TrivistaCtrl* Embed(const CRect& rect = CRect(0, 0, 600, 400))
    {
        // The frame is created on first use and shared by every control of the test.
        if (!m_frame.GetSafeHwnd()
            && !m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0))
            return nullptr;
        auto wrapper = std::make_unique<CWnd>();
        // The child id is 7 plus the number of controls held at the time.
        if (!wrapper->CreateControl(CLSID_Trivista, "Trivista", WS_VISIBLE, rect, &m_frame,
                                    static_cast<UINT>(7 + m_controls.size())))
            return nullptr;
        // The wrapper is kept in m_controls whether or not the cast succeeds, so its window is
        // destroyed with the others.
        auto* control = dynamic_cast<CUI_TrivistaCtrl*>(wrapper->GetControlWnd());
        m_controls.push_back(std::move(wrapper));
        return control;
    }

    // The log of the recording engine the control runs.
    static vell::ComPtr<IFakeEngineLog> Log(CUI_TrivistaCtrl* control)
    {
        // Null when the control runs no engine, or runs one that does not answer the recording
        // engine's log interface.
        vell::ComPtr<IFakeEngineLog> log;
        if (control->GetVellDraw())
            control->GetVellDraw()->QueryInterface(IID_IFakeEngineLog, log.ReleaseAndGetVoidAddressOf());
        return log;
    }

    // The control object is its own IDispatch; the cast selects that base.
    static IDispatch* Dispatch(CUI_TrivistaCtrl* control) { return static_cast<IDispatch*>(control); }

    // Destroys the window of control `index` (0: the oldest still there) and forgets it.
    void Destroy(std::size_t index)
    {
        // Only a window that still exists is destroyed; erasing the entry then deletes the
        // wrapper.
        if (CWnd* window = m_controls[index]->GetControlWnd(); window && window->GetSafeHwnd())
            window->DestroyWindow();
        m_controls.erase(m_controls.begin() + static_cast<std::ptrdiff_t>(index));
    }
    void DestroyAll()
    {
        // Always removes the oldest, so controls go in creation order.
        while (!m_controls.empty())
            Destroy(0);
    }

    // Declared first, so it is built before and torn down after every other member, controls and
    // frame included.
    const vell::test::ScratchRegistry m_registry{"vell-trivista-test"};
    // Message boxes are answered from a script: Answer queues a reply, Texts lists the texts shown
    // and UnusedAnswers counts replies left over, as the tests use them.
    vell::ScriptedMessageBoxes m_boxes;
    CWnd m_frame;
    // The CWnd wrappers of the embedded controls, oldest first; Destroy indexes into this list.
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

} // namespace

// ---- module and registration ---------------------------------------------------------------

TEST_F(TrivistaControlTest, TheLibraryFileCarriesItsVersionsAndSaysItRegistersItself)
{
    const std::optional<vell::VersionInfo> info = vell::ReadVersionInfo(TrivistaControl());
    ASSERT_TRUE(info.has_value());
    // Each version is two DWORDs whose high and low words give the four parts: 0x10000 and 20 read
    // as 1.0.0.20.
    EXPECT_EQ((std::vector<DWORD>{info->fileVersionMS, info->fileVersionLS}), (std::vector<DWORD>{0x10000, 20}))
        << "1.0.0.20";
    EXPECT_EQ((std::vector<DWORD>{info->productVersionMS, info->productVersionLS}), (std::vector<DWORD>{0x10000, 18}))
        << "1.0.0.18";
    // The self-registration entry exists with an empty value, while a description entry is absent
    // altogether: Find tells the two apart with an empty string and nullopt.
    EXPECT_EQ(info->Find("OLESelfRegister"), CString());
    EXPECT_EQ(info->Find("FileDescription"), std::nullopt);
    // A library without a version record and a path that does not exist both give nullopt, not an
    // empty record.
    EXPECT_EQ(vell::ReadVersionInfo(FakeEngineServer()), std::nullopt) << "a library that declares no record";
    EXPECT_EQ(vell::ReadVersionInfo("/nonexistent/Trivista.so"), std::nullopt);
}

TEST_F(TrivistaControlTest, AClickActivatesTheControlAndDeactivatesTheOtherWithoutTouchingTheStrips)
{
    UseFakeEngine();
    // Two controls side by side, each 300 x 240, so a click on one can be checked against the
    // state of the other.
    CUI_TrivistaCtrl* left = Embed(CRect(0, 0, 300, 240));
    CUI_TrivistaCtrl* right = Embed(CRect(320, 0, 620, 240));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Visibility of the four strip buttons, the left control's menu and legend, then the right
    // control's, compared before and after activation.
    const auto strips = [&] {
        std::vector<bool> shown;
        for (CUI_TrivistaCtrl* control : {left, right}) {
            for (CWnd* strip : {static_cast<CWnd*>(&control->MenuStrip()), static_cast<CWnd*>(&control->LegendStrip())})
                shown.push_back((strip->GetStyle() & WS_VISIBLE) != 0);
        }
        return shown;
    };
    const std::vector<bool> stripsBefore = strips();
    const auto click = [](CUI_TrivistaCtrl* control) {
        QWidget* view = control->View3D().GetWidget();
        // A real mouse click at the centre of the 3D view's widget, as a user would make, rather
        // than a message to the control.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    };

    click(left);
    EXPECT_EQ((std::vector<BOOL>{left->IsUIActive(), right->IsUIActive()}), (std::vector<BOOL>{TRUE, FALSE}));
    click(right);
    EXPECT_EQ((std::vector<BOOL>{left->IsUIActive(), right->IsUIActive()}), (std::vector<BOOL>{FALSE, TRUE}));
    EXPECT_EQ(strips(), stripsBefore) << "activation leaves the strips as they were";

    // The container's verb activates as a click does.
    EXPECT_EQ(left->DoVerb(OLEIVERB_UIACTIVATE, nullptr), S_OK);
    // Activation through the container verb moves activation back to the left control and also
    // leaves the strips alone.
    EXPECT_EQ((std::vector<BOOL>{left->IsUIActive(), right->IsUIActive()}), (std::vector<BOOL>{TRUE, FALSE}));
    EXPECT_EQ(strips(), stripsBefore);
}

TEST_F(TrivistaControlTest, RegistrationWritesTheControlKeysTwiceAndUnregisterRemovesThem)
{
    // SetUp registered once; a second registration succeeds as well.
    ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), TrivistaControl()), 0);
    const std::string classKey = "CLSID\\{05794B0F-48B1-4143-AE64-1DA60D48389F}";
    // The registry is expected to hold the module's resolved absolute path, so the expected value
    // is canonicalised the same way.
    const std::string module = std::filesystem::canonical(TrivistaControl()).string();
    // Each row is a label, a key, a value name (null for the key's default value) and the expected
    // data.
    const std::vector<vell::test::RegistryRow> rows{
        {"type name", classKey, nullptr, "CtrlTrivista Control"},
        {"server", classKey + "\\InprocServer32", nullptr, module},
        {"threading", classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {"progid", classKey + "\\ProgID", nullptr, "GRAPHCONTROL.TrivistaCtrl.1"},
        {"control", classKey + "\\Control", nullptr, ""},
        {"misc status", classKey + "\\MiscStatus\\1", nullptr, std::to_string(0x20191)},
        {"toolbox bitmap", classKey + "\\ToolboxBitmap32", nullptr, module + ", 1"},
        {"type library", classKey + "\\TypeLib", nullptr, "{12B12B89-C725-4A0F-ABFA-529F3D4B462B}"},
        {"version", classKey + "\\Version", nullptr, "1.0"},
        {"progid class", "GRAPHCONTROL.TrivistaCtrl.1\\CLSID", nullptr, "{05794B0F-48B1-4143-AE64-1DA60D48389F}"},
        {"library", "TypeLib\\{12B12B89-C725-4A0F-ABFA-529F3D4B462B}\\1.0", nullptr,
         "Trivista ActiveX Control module"},
    };
    vell::test::ExpectRegistryRows(rows);

    // The trailing true makes the tool unregister; every row and the ProgID key must then be gone.
    ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), TrivistaControl(), true), 0);
    vell::test::ExpectRegistryRowsGone(rows);
    EXPECT_EQ(vell::test::ClassesRootValue("GRAPHCONTROL.TrivistaCtrl.1"), std::nullopt);
}

TEST_F(TrivistaControlTest, ContainersGetSixPropertyPagesGeneralFirstAndTheLegacyInterface)
{
    // Created straight from the class id, without a window: property pages need no embedding.
    const vell::ComPtr<IDispatch> dispatch = vell::test::CreateByClassId(CLSID_Trivista);
    // The general page comes first and the 3D view page last of the six.
    const std::vector<CLSID> pages = vell::test::ControlOf(dispatch.get())->GetPropertyPages();
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_EQ(pages[0], CLSID_TrivistaGeneralPage);
    EXPECT_EQ(pages[5], CLSID_Trivista3DViewPage);

    // The older interface is answered as the control's dispatch interface, the default one is not.
    void* legacy = nullptr;
    // The reference is released at once; only whether the query succeeds matters.
    ASSERT_EQ(dispatch->QueryInterface(DIID__DTrivista, &legacy), S_OK);
    static_cast<IUnknown*>(legacy)->Release();
    void* current = nullptr;
    // QueryInterface refuses the newer interface's id, even though the library names it the
    // class's default.
    EXPECT_EQ(dispatch->QueryInterface(DIID__DTrivistaEx, &current), E_NOINTERFACE);
}

// ---- engine start --------------------------------------------------------------------------

TEST_F(TrivistaControlTest, AnEmptyEngineValueChoosesDirectXAmongBothAndTheOnlyOneOtherwise)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    // With no engine stored, creating the control chooses DirectX and writes both its name and its
    // class id, the latter copied from the engine's own entry under the Engine subkey.
    EXPECT_EQ(RootValue("EngineName"), "DirectX");
    EXPECT_EQ(RootValue("Engine"), RootValue("DirectX", "Engine"));
    EXPECT_FALSE(RootValue("Engine").IsEmpty());
    EXPECT_EQ(control->EngineName(), "DirectX");
    EXPECT_NE(control->Draw2D(), nullptr);
    // The initial size is the rectangle Embed passed, and creation has finished by the time Embed
    // returns, with no message box shown.
    EXPECT_EQ(control->GetInitialSize(), CSize(600, 400));
    EXPECT_FALSE(control->IsCreating());
    EXPECT_TRUE(m_boxes.Texts().empty());

    // With the DirectX engine gone the last engine listed is taken.
    DestroyAll();
    // Unregistering the DirectX server and emptying Engine makes the next creation choose again
    // among what is left.
    ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), DrawletServer(), true), 0);
    SetRootValue("Engine", "");
    control = Embed();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(RootValue("EngineName"), "OpenGL");
    EXPECT_EQ(control->EngineName(), "OpenGL");
}

TEST_F(TrivistaControlTest, WithoutAnyEngineCancellingTheGeneralDialogFailsTheCreation)
{
    // Both engine servers go, so no engine can start.
    ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), DrawletServer(), true), 0);
    ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), RuxGLServer(), true), 0);
    // The reply for the one message box the failed start shows.
    m_boxes.Answer(IDOK);
    const vell::ComPtr<IDispatch> dispatch = vell::test::CreateByClassId(CLSID_Trivista);
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0));
    HWND window = nullptr;
    HRESULT created = S_OK;
    bool asked = false;
    // WhileShown runs the first function and calls the second with each modal dialog it opens;
    // cancelling the general dialog makes creation fail.
    vell::test::WhileShown(
        [&] {
            // CreateControlWindow is called directly rather than through Embed, so the failing
            // HRESULT and the untouched window handle can be checked.
            created = vell::test::ControlOf(dispatch.get())
                          ->CreateControlWindow(m_frame.GetSafeHwnd(), CRect(0, 0, 600, 400), 7,
                                                WS_CHILD | WS_VISIBLE, "Trivista", &window);
            return INT_PTR(0);
        },
        [&](CDialog& dialog) {
            asked = dynamic_cast<CUID_GeneralDlg*>(&dialog) != nullptr;
            dialog.SendMessage(WM_COMMAND, IDCANCEL);
        });
    EXPECT_TRUE(asked);
    EXPECT_EQ(created, CUI_TrivistaCtrl::CTL_E_DEVICEUNAVAILABLE);
    EXPECT_EQ(window, nullptr);
    const std::vector<CString> texts = m_boxes.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "VellDraw graph engine couldn't be initialized.\nTry another one.");
}

TEST_F(TrivistaControlTest, AStoredEngineThatIsNotInstalledAsksAndStartsTheChosenOne)
{
    // A well-formed class id that no server registers: the control cannot start it.
    SetRootValue("Engine", "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    // The reply for the one message box the missing engine shows before the dialog.
    m_boxes.Answer(IDOK);
    CUI_TrivistaCtrl* control = nullptr;
    vell::test::WhileShown(
        [&] {
            control = Embed();
            return INT_PTR(0);
        },
        [](CDialog& dialog) {
            auto& general = dynamic_cast<CUID_GeneralDlg&>(dialog);
            // The user's choice in the dialog decides the engine that starts, and the class id
            // written for it is DirectX's own.
            general.m_EngineList.SetCurSel(general.m_EngineList.FindStringExact(-1, "DirectX"));
            dialog.SendMessage(WM_COMMAND, IDOK);
        });
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_EQ(control->EngineName(), "DirectX");
    EXPECT_EQ(RootValue("Engine"), RootValue("DirectX", "Engine"));
    EXPECT_NE(control->Draw3D(), nullptr);
    // The dialog has closed, so the control is out of its modal state.
    EXPECT_FALSE(control->IsModalState());
}

TEST_F(TrivistaControlTest, A3DSideThatDoesNotStartLeavesThe2DViewOnly)
{
    // Two fake engine modes in which its 3D side does not start; both must end the same way, with
    // one message and the 2D side running.
    for (const char* mode : {"fail3d", "no3d"}) {
        SCOPED_TRACE(mode);
        ::setenv(kFakeEngineMode, mode, 1);
        UseFakeEngine();
        // Counted before embedding, because each pass adds exactly one box.
        const std::size_t before = m_boxes.Texts().size();
        CUI_TrivistaCtrl* control = Embed();
        ASSERT_NE(control, nullptr);
        const std::vector<CString> texts = m_boxes.Texts();
        ASSERT_EQ(texts.size(), before + 1);
        EXPECT_EQ(texts.back(), "Can't start 3D device.");
        EXPECT_EQ(control->Draw3D(), nullptr);
        EXPECT_NE(control->Draw2D(), nullptr);
        // The 3D view cannot be chosen; the 2D one can.
        vell::DispatchDriver driver(Dispatch(control), false);
        driver.InvokeHelper(504, DISPATCH_METHOD, 1L);
        EXPECT_EQ(control->ViewMode(), 1);
        driver.InvokeHelper(504, DISPATCH_METHOD, 4L);
        EXPECT_EQ(control->ViewMode(), 0);
        // Each pass destroys its control so the next one starts with the new mode.
        DestroyAll();
    }
}

TEST_F(TrivistaControlTest, DisplayChangesRestartWithThePaletteOnlyWhenTheModeChanges)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    const vell::ComPtr<IFakeEngineLog> log = Log(control);
    // The control must be running the recording engine for the call checks to work.
    ASSERT_TRUE(log);
    const std::vector<std::string> first = log->Calls();
    // The first start, at the desktop's own colour depth, sends no palette.
    EXPECT_EQ(Count(first, "SetPalette"), 0);
    // The margins are the 2D view's bands, which keep the text height and 15 where the axis fonts fit.
    const PlotBands& bands = control->View2D().bands;
    EXPECT_GE(std::min(bands.left, bands.bottom), control->TextHeight());
    EXPECT_GE(bands.top, PlotBands::kFixed);
    EXPECT_EQ(Count(first, "2D SetClippingRect " + std::to_string(bands.left) + " " + std::to_string(bands.top) + " 50 "
                               + std::to_string(bands.bottom)),
              1);
    EXPECT_EQ(Count(first, "3D ToggleGrid 1"), 1);

    // The same mode again: nothing restarts.
    log->Clear();
    // A display change that reports the desktop's current depth and size is the same mode, so the
    // engine is not initialised again.
    vell::SendDisplayChange(vell::DesktopDeviceCaps(BITSPIXEL), vell::DesktopDeviceCaps(HORZRES),
                            vell::DesktopDeviceCaps(VERTRES));
    EXPECT_EQ(Count(log->Calls(), "Initialize"), 0);

    // Another colour depth: the engine starts again and now receives the palette.
    vell::SendDisplayChange(16, vell::DesktopDeviceCaps(HORZRES), vell::DesktopDeviceCaps(VERTRES));
    // After the change to 16 bits per pixel the engine shuts down, starts once more and is given a
    // palette; the log is queried again from the engine the control now runs.
    const vell::ComPtr<IFakeEngineLog> after = Log(control);
    ASSERT_TRUE(after);
    const std::vector<std::string> calls = after->Calls();
    EXPECT_EQ(Count(calls, "Shutdown"), 1);
    EXPECT_EQ(Count(calls, "Initialize"), 1);
    EXPECT_EQ(Count(calls, "SetPalette 1024"), 1);
    // A restart marks the control as modified.
    EXPECT_TRUE(control->IsModified());
}

TEST_F(TrivistaControlTest, TwoControlsRestartInCreationOrderAndTheHookGoesWithTheLast)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* first = Embed(CRect(0, 0, 300, 200));
    CUI_TrivistaCtrl* second = Embed(CRect(300, 0, 600, 200));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Only the first control's log is read; the expectation below needs it to hold the restarts of
    // both controls.
    const vell::ComPtr<IFakeEngineLog> log = Log(first);
    log->Clear();
    vell::SendDisplayChange(8, 800, 600);
    const std::vector<std::string> calls = log->Calls();
    // Each restart binds its own 2D view; the first control's comes first.
    const auto bound = [](CUI_TrivistaCtrl* control) {
        // The fake logs the window handle it was bound to as a LONG, so the handle is cast the
        // same way for the comparison.
        return "2D Initialize "
               + std::to_string(static_cast<LONG>(reinterpret_cast<LONG_PTR>(control->View2D().GetSafeHwnd())));
    };
    std::vector<std::string> initialized;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(initialized),
                 [](const std::string& call) { return call.rfind("2D Initialize", 0) == 0; });
    EXPECT_EQ(initialized, (std::vector<std::string>{bound(first), bound(second)}));

    // With the first control gone the second still hears changes; with both gone nobody does.
    Destroy(0);
    // Destroy(0) above removed the first control; the second alone restarts on the next change.
    log->Clear();
    vell::SendDisplayChange(16, 800, 600);
    EXPECT_EQ(Count(log->Calls(), "Initialize"), 1);
    DestroyAll();
    log->Clear();
    vell::SendDisplayChange(32, 1024, 768);
    // With no control left nothing listens for display changes.
    EXPECT_EQ(Count(log->Calls(), "Initialize"), 0);
}

TEST_F(TrivistaControlTest, ARestartThatCannotStartLeavesTheControlWithoutEngine)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    ErrorEvents errors;
    // Error events are collected from here on.
    vell::test::EventConnection connection(Dispatch(control), &errors, DIID__DTrivistaEvents);

    // After a display change: the Error event tells the container.
    SetRootValue("Engine", "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    // The restart finds the stored engine missing, shows one message box, answered here, and then
    // the general dialog.
    m_boxes.Answer(IDOK);
    // Every dialog the failed restart opens is cancelled.
    const auto cancel = [](CDialog& dialog) { dialog.SendMessage(WM_COMMAND, IDCANCEL); };
    vell::test::WhileShown(
        [] {
            vell::SendDisplayChange(8, 640, 480);
            return INT_PTR(0);
        },
        cancel);
    // A failed restart leaves the control with no engine at all, neither the main one nor its 2D
    // or 3D side.
    EXPECT_EQ(control->GetVellDraw(), nullptr);
    EXPECT_EQ(control->Draw2D(), nullptr);
    EXPECT_EQ(control->Draw3D(), nullptr);
    ASSERT_EQ(errors.scodes.size(), 1u);
    EXPECT_EQ(errors.scodes[0], CUI_TrivistaCtrl::CTL_E_DEVICEUNAVAILABLE);
    EXPECT_EQ(errors.texts[0], "Device unavailable");
    // Drawing without an engine does nothing harmful.
    control->Redraw(TRUE);

    // After an engine switch: the caller gets the automation error.
    {
        // A named engine entry whose class id no server registers, so switching to it by name
        // finds it and then fails to start it.
        CRegistryKey engines;
        engines.Open(CString("Engine"));
        engines.SetString("Nothing", "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    }
    m_boxes.Answer(IDOK);
    vell::DispatchDriver driver(Dispatch(control), false);
    vell::test::WhileShown(
        [&] {
            try {
                // Property 4 is the engine name, GraphEngine in the library; setting it switches
                // engines, and the failure reaches the caller as a DispatchException.
                driver.SetProperty(4, CString("Nothing"));
                ADD_FAILURE() << "the switch reported success";
            } catch (const vell::DispatchException& error) {
                EXPECT_EQ(error.scode, CUI_TrivistaCtrl::CTL_E_DEVICEUNAVAILABLE);
            }
            return INT_PTR(0);
        },
        cancel);
    // The failed switch also leaves the control without an engine.
    EXPECT_EQ(control->GetVellDraw(), nullptr);

    // A switch to an installed engine brings it back.
    driver.SetProperty(4, CString("DirectX"));
    // A switch to an installed engine works from the engine-less state.
    EXPECT_NE(control->GetVellDraw(), nullptr);
    EXPECT_EQ(control->EngineName(), "DirectX");
}

// ---- drawing -------------------------------------------------------------------------------

TEST_F(TrivistaControlTest, RedrawRendersTheDataSetsOnlyWhenNeededExceptOnOpenGL)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    // A 20 x 20 hill gives the engine objects to render.
    const vell::ComPtr<ITrivistaDataObject> data = DataObject();
    // Method 500 adds the data object as a data set.
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    const vell::ComPtr<IFakeEngineLog> log = Log(control);

    // A paint draws the scene again but renders nothing.
    log->Clear();
    // A redraw without the full flag repaints the engine's scene without clearing or rebuilding
    // it.
    control->Redraw(FALSE);
    EXPECT_EQ(Count(log->Calls(), "3D DrawObject"), 0);
    EXPECT_EQ(Count(log->Calls(), "3D ClearLayout"), 0);
    EXPECT_EQ(Count(log->Calls(), "3D Redraw"), 1);

    // Another engine than OpenGL renders once per request.
    control->SetRedrawNeeded();
    log->Clear();
    // The first full redraw after SetRedrawNeeded clears the layout with 1 and renders every
    // object; the count is kept to compare with the OpenGL case later.
    control->Redraw(TRUE);
    EXPECT_EQ(Count(log->Calls(), "3D ClearLayout 1"), 1);
    const int rendered = Count(log->Calls(), "3D DrawObject");
    EXPECT_GT(rendered, 0);
    log->Clear();
    // The flag is spent: the next full redraw clears with 0 and renders nothing.
    control->Redraw(TRUE);
    EXPECT_EQ(Count(log->Calls(), "3D ClearLayout 0"), 1);
    EXPECT_EQ(Count(log->Calls(), "3D DrawObject"), 0);

    // In the 2D view the flag stays; the next paint of the control clears it and draws once more.
    driver.InvokeHelper(504, DISPATCH_METHOD, 4L);
    control->SetRedrawNeeded();
    // In the 2D view Redraw leaves the flag set; only OnDraw below clears it.
    control->Redraw(TRUE);
    EXPECT_TRUE(control->IsRedrawNeeded());
    // OnDraw paints into an offscreen DC of the control's size.
    vell::BitmapDC dc(600, 400);
    log->Clear();
    // Painting the whole control clears the flag left by Redraw and redraws the 2D view once.
    control->OnDraw(&dc, CRect(0, 0, 600, 400), CRect(0, 0, 600, 400));
    EXPECT_FALSE(control->IsRedrawNeeded());
    EXPECT_EQ(Count(log->Calls(), "2D ClearLayout"), 1);
    EXPECT_EQ(Count(log->Calls(), "2D Redraw"), 1);

    // The engine named OpenGL renders with every full redraw.
    DestroyAll();
    // A recording engine named OpenGL is enough to take the OpenGL path.
    UseFakeEngine("OpenGL");
    control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver second(Dispatch(control), false);
    second.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    Log(control)->Clear();
    control->Redraw(TRUE);
    control->Redraw(TRUE);
    // Each full redraw renders every object again with no flag needed: two redraws give twice the
    // first count.
    EXPECT_EQ(Count(Log(control)->Calls(), "3D DrawObject"), 2 * rendered);
}

// ---- automation ----------------------------------------------------------------------------

TEST_F(TrivistaControlTest, AutomationMembersOnTheRecordingEngine)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    ErrorEvents errors;
    vell::test::EventConnection connection(Dispatch(control), &errors, DIID__DTrivistaEvents);
    vell::DispatchDriver driver(Dispatch(control), false);
    const vell::ComPtr<IFakeEngineLog> log = Log(control);

    // Without data: the defaults.
    EXPECT_EQ(driver.InvokeHelper<long>(503, DISPATCH_METHOD), 1);
    EXPECT_EQ(driver.InvokeHelper<short>(505, DISPATCH_METHOD), 1);
    // The Z axis carries the palette bar: hiding the palette hides the axis.
    EXPECT_TRUE(driver.InvokeHelper<bool>(532, DISPATCH_METHOD));
    driver.InvokeHelper(533, DISPATCH_METHOD, 0L);
    EXPECT_FALSE(driver.InvokeHelper<bool>(532, DISPATCH_METHOD));
    EXPECT_TRUE(driver.InvokeHelper<bool>(512, DISPATCH_METHOD));
    driver.InvokeHelper(533, DISPATCH_METHOD, 1L);
    double low = -7.0;
    double high = -7.0;
    // Without data, 509 (GetXRange in the library) returns false and leaves both outputs at the -7
    // placed in them.
    EXPECT_FALSE(driver.InvokeHelper<bool>(509, DISPATCH_METHOD, &low, &high));
    EXPECT_EQ(low, -7.0);
    EXPECT_EQ(driver.GetProperty<CString>(DISPID_CAPTION), "");
    driver.SetProperty(DISPID_CAPTION, CString("ignored"));

    // An invalid graph mode fires Error 380, changes no view and still redraws.
    log->Clear();
    driver.InvokeHelper(504, DISPATCH_METHOD, 7L);
    ASSERT_EQ(errors.scodes.size(), 1u);
    // Error numbers are the low 16 bits of the status code.
    EXPECT_EQ(errors.scodes[0] & 0xFFFF, 380);
    EXPECT_EQ(errors.texts[0], "Sorry, property value isn't valid.");
    // The view mode stays 1 and the engine still redraws once.
    EXPECT_EQ(control->ViewMode(), 1);
    EXPECT_EQ(Count(log->Calls(), "3D Redraw"), 1);

    // Camera setters replace one component and keep the others and the colour.
    log->Clear();
    driver.InvokeHelper(515, DISPATCH_METHOD, 5.0);
    EXPECT_EQ(Count(log->Calls(), "3D SetCamPos 5.000000 2.000000 3.000000 77"), 1);
    EXPECT_DOUBLE_EQ(driver.InvokeHelper<double>(516, DISPATCH_METHOD), 2.0);
    driver.InvokeHelper(525, DISPATCH_METHOD, 9.0);
    EXPECT_EQ(Count(log->Calls(), "3D SetCamCoi 0.500000 0.500000 9.000000"), 1);
    driver.InvokeHelper(527, DISPATCH_METHOD, 6.5f);
    // 526 reads back the float 527 set.
    EXPECT_FLOAT_EQ(driver.InvokeHelper<float>(526, DISPATCH_METHOD), 6.5f);

    // With a data set: caption, modes and ranges.
    const vell::ComPtr<ITrivistaDataObject> data = DataObject(20, "Hill");
    // With a data set the caption becomes the data object's name and can then be changed.
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    EXPECT_EQ(driver.GetProperty<CString>(DISPID_CAPTION), "Hill");
    driver.SetProperty(DISPID_CAPTION, CString("Valley"));
    EXPECT_EQ(driver.GetProperty<CString>(DISPID_CAPTION), "Valley");
    driver.InvokeHelper(504, DISPATCH_METHOD, 2L);
    EXPECT_EQ(driver.InvokeHelper<long>(503, DISPATCH_METHOD), 0);
    EXPECT_TRUE(driver.InvokeHelper<bool>(511, DISPATCH_METHOD, &low, &high));
    EXPECT_LT(low, high);
    EXPECT_TRUE(driver.InvokeHelper<bool>(509, DISPATCH_METHOD, &low, &high));
    EXPECT_EQ(low, 0.0);
    // The 20 ticks run from 0 to 19, so that is the x range.
    EXPECT_EQ(high, 19.0);

    // Turning the 1D view on with a mode outside 0 to 2 changes nothing; a known one switches to the
    // 2D view. Turning it off works whatever mode comes with it, and stays in the view.
    driver.InvokeHelper(544, DISPATCH_METHOD, 1L, static_cast<short>(5));
    // Mode 5 is outside 0 to 2, so nothing changed: the 1D mode is still 0 and the view still 1.
    EXPECT_EQ(control->GetGraphObjectList()->GetActive()->m_n1DMode, 0);
    EXPECT_EQ(control->ViewMode(), 1);
    driver.InvokeHelper(544, DISPATCH_METHOD, 1L, static_cast<short>(2));
    EXPECT_EQ(control->GetGraphObjectList()->GetActive()->m_n1DMode, 2);
    // Mode 2 turns 1D on and switches the view to 0.
    EXPECT_EQ(control->ViewMode(), 0);
    driver.InvokeHelper(544, DISPATCH_METHOD, 0L, static_cast<short>(1));
    EXPECT_EQ(control->GetGraphObjectList()->GetActive()->m_n1DMode, 0);
    // Turning 1D off with an out-of-range mode still resets the 1D mode to 0.
    for (const short mode : {5, -1}) {
        driver.InvokeHelper(544, DISPATCH_METHOD, 1L, static_cast<short>(1));
        ASSERT_EQ(control->GetGraphObjectList()->GetActive()->m_n1DMode, 1);
        driver.InvokeHelper(544, DISPATCH_METHOD, 0L, mode);
        EXPECT_EQ(control->GetGraphObjectList()->GetActive()->m_n1DMode, 0) << mode;
        EXPECT_EQ(control->ViewMode(), 0) << mode;
    }
    // None of these 1D calls fired an Error event.
    EXPECT_EQ(errors.scodes.size(), 1u);

    // SetActive does nothing; SetData of the same object again gives a second, active set.
    driver.InvokeHelper(549, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    EXPECT_EQ(control->GetGraphObjectList()->GetCount(), 1);
    // The same object added again makes a second set rather than replacing the first; the new set
    // becomes active and gets its own legend row.
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    EXPECT_EQ(control->GetGraphObjectList()->GetCount(), 2);
    EXPECT_EQ(control->GetGraphObjectList()->GetActiveIndex(), 1);
    EXPECT_EQ(control->Legend().Rows().size(), 2u);

    // A member property keeps its value; Print runs the print dialog, which nobody answers here, so
    // nothing prints and no error fires.
    driver.SetProperty(11, static_cast<short>(7));
    // Members 11 and 46 are plain stored properties: a short and a double come back as set.
    EXPECT_EQ(driver.GetProperty<short>(11), 7);
    driver.SetProperty(46, 0.5);
    EXPECT_EQ(driver.GetProperty<double>(46), 0.5);
    driver.InvokeHelper(542, DISPATCH_METHOD);
    // No error beyond the first: an unanswered print dialog is not a failure.
    EXPECT_EQ(errors.scodes.size(), 1u);
    // The older interface's placeholders fire Error 5 and give their fixed results.
    EXPECT_EQ(driver.InvokeHelper<long>(186, DISPATCH_METHOD), -1);
    ASSERT_EQ(errors.scodes.size(), 2u);
    EXPECT_EQ(errors.scodes[1] & 0xFFFF, 5);
    EXPECT_EQ(errors.texts[1], "Sorry but this function is not yet implemented.");
    // 148 and 175 are placeholders too; each fires one more Error, which with the two before makes
    // the four counted after the collection puts.
    EXPECT_TRUE(driver.InvokeHelper<bool>(148, DISPATCH_METHOD));
    driver.InvokeHelper(175, DISPATCH_METHOD, 3.5);
    // The scene-object collections are the manager's; a put on them is refused with error 383 and
    // no Error event.
    const vell::ComPtr<IDispatch> markers
        = vell::ComPtr<IDispatch>::Adopt(driver.GetProperty<IDispatch*>(607));
    EXPECT_NE(markers.get(), nullptr);
    for (const DISPID collection : {607, 608, 609}) {
        SCOPED_TRACE(collection);
        VARIANT value;
        value.vt = VT_DISPATCH;
        value.pdispVal = markers.get();
        vell::DispatchException refusal;
        // A property put on each collection fails as an exception whose status code is
        // CTL_E_SETNOTSUPPORTED, error number 383.
        EXPECT_EQ(driver.InvokeVariants(collection, DISPATCH_PROPERTYPUT, &value, 1, nullptr, &refusal),
                  DISP_E_EXCEPTION);
        EXPECT_EQ(refusal.scode, CUI_TrivistaCtrl::CTL_E_SETNOTSUPPORTED);
        EXPECT_EQ(refusal.scode & 0xFFFF, 383);
    }
    EXPECT_EQ(errors.scodes.size(), 4u);

    // Something that is no data object: a message box, nothing added.
    const std::size_t boxes = m_boxes.Texts().size();
    // The control's own IDispatch is a COM object but no data object; the control tells the user
    // and adds no set.
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(Dispatch(control)));
    ASSERT_EQ(m_boxes.Texts().size(), boxes + 1);
    EXPECT_EQ(m_boxes.Texts().back(), "The object handed to the control is not a 3D graph data object.");
    EXPECT_EQ(control->GetGraphObjectList()->GetCount(), 2);
}

TEST_F(TrivistaControlTest, CopyArrayDataRefusesWhatIsNoArrayAndRefillsSetsOfTheSameShape)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    CGD_GraphObjectList* sets = control->GetGraphObjectList();

    // Invokes method 1000 with one argument and returns the HRESULT; the result and the exception
    // details are dropped.
    const auto copy = [&](VARIANT& argument) {
        VARIANT result;
        VariantInit(&result);
        vell::DispatchException error;
        return driver.InvokeVariants(1000, DISPATCH_METHOD, &argument, 1, &result, &error);
    };

    // No array by value: an automation error, nothing changed.
    SAFEARRAY* matrix = Matrix(4, 5);
    VARIANT byReference;
    // A 4 x 5 matrix passed by reference is refused even though it holds valid doubles; only an
    // array by value is taken.
    byReference.vt = VT_ARRAY | VT_R8 | VT_BYREF;
    byReference.pparray = &matrix;
    VARIANT scalar;
    scalar.vt = VT_I4;
    scalar.lVal = 12345;
    VARIANT empty;
    VariantInit(&empty);
    for (VARIANT* refused : {&byReference, &scalar, &empty})
        EXPECT_EQ(copy(*refused), DISP_E_EXCEPTION);
    // None of the refused calls added a set or a copy set.
    EXPECT_EQ(sets->GetCount(), 0);
    EXPECT_EQ(control->CopyDataSet(), nullptr);

    // One element along X: silently nothing.
    VARIANT thin;
    thin.vt = VT_ARRAY | VT_R8;
    thin.parray = Matrix(4, 1);
    // A matrix one column wide succeeds without adding anything, so X runs along the second index.
    EXPECT_EQ(copy(thin), S_OK);
    EXPECT_EQ(sets->GetCount(), 0);

    // Lower bounds 1: ticks from 0.
    VARIANT first;
    first.vt = VT_ARRAY | VT_R8;
    // Lower bound 1 on both dimensions: 4 rows and 5 columns.
    first.parray = Matrix(4, 5, 1);

    // No data object to be had: an automation error, and no copy set is recorded.
    ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), TrivdataServer(), true), 0);
    // With the data object server unregistered the copy cannot create its data object; the server
    // is registered again before the next copy.
    EXPECT_EQ(copy(first), DISP_E_EXCEPTION);
    EXPECT_EQ(control->CopyDataSet(), nullptr);
    EXPECT_EQ(sets->GetCount(), 0);
    ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), TrivdataServer()), 0);

    // Registered again, the same matrix now makes the copy set, the only set.
    ASSERT_EQ(copy(first), S_OK);
    ASSERT_NE(control->CopyDataSet(), nullptr);
    EXPECT_EQ(sets->GetCount(), 1);
    SAFEARRAY* ticks = nullptr;
    ASSERT_EQ(control->CopyDataSet()->DataObject()->get_TicksX(&ticks), S_OK);
    // 5 columns give 5 x ticks; the ticks keep the array's lower bound 1, but their values start
    // at 0: 0 to 4.
    EXPECT_EQ(ticks->rgsabound[0].cElements, 5u);
    EXPECT_EQ(ticks->rgsabound[0].lLbound, 1);
    EXPECT_EQ(static_cast<double*>(ticks->pvData)[0], 0.0);
    EXPECT_EQ(static_cast<double*>(ticks->pvData)[4], 4.0);
    // The caller frees the array get_TicksX returned.
    SafeArrayDestroy(ticks);

    // Axis ticks set in between survive a refill of the same shape.
    VARIANT newTicks;
    newTicks.vt = VT_ARRAY | VT_R8;
    // Five ticks 100 to 104 with lower bound 1, the same count as the copy set's x axis.
    newTicks.parray = SafeArrayCreateVector(VT_R8, 1, 5);
    for (int i = 0; i < 5; ++i)
        static_cast<double*>(newTicks.parray->pvData)[i] = 100.0 + i;
    VARIANT args[2];
    args[0].vt = VT_I2;
    args[0].iVal = 0;
    args[1] = newTicks;
    VARIANT result;
    VariantInit(&result);
    // Method 1001 applies the new ticks; the refill below must not undo them.
    ASSERT_EQ(driver.InvokeVariants(1001, DISPATCH_METHOD, args, 2, &result), S_OK);
    CGD_GraphObject* copySet = control->CopyDataSet();
    ASSERT_EQ(copy(first), S_OK);
    // A refill with the same shape reuses the copy set itself, so the pointer stays the same.
    EXPECT_EQ(control->CopyDataSet(), copySet);
    EXPECT_EQ(sets->GetCount(), 1);
    double low = 0;
    double high = 0;
    // The refill kept the ticks: the x range is still 100 to 104, not 0 to 4.
    copySet->GetXRange(&low, &high);
    EXPECT_EQ(low, 100.0);
    EXPECT_EQ(high, 104.0);

    // Another shape: a new set with fresh ticks in place of the old one.
    VARIANT other;
    other.vt = VT_ARRAY | VT_R8;
    other.parray = Matrix(3, 3);
    // A 3 x 3 matrix differs in shape: the old copy set is replaced, not joined, so there is still
    // one set and one legend row, and its fresh x ticks end at 2.
    ASSERT_EQ(copy(other), S_OK);
    EXPECT_EQ(sets->GetCount(), 1);
    EXPECT_EQ(control->Legend().Rows().size(), 1u);
    ASSERT_NE(control->CopyDataSet(), nullptr);
    EXPECT_EQ(sets->GetActive(), control->CopyDataSet());
    control->CopyDataSet()->GetXRange(&low, &high);
    EXPECT_EQ(high, 2.0);

    // A label reaches the copy set's data object and the registry.
    driver.SetProperty(33, CString("Time"));
    // Property 33 is xLabel in the library; the label goes into the registry under X-Axis Label,
    // into the copy set's data object, and reads back through the property.
    EXPECT_EQ(RootValue("X-Axis Label"), "Time");
    BSTR label = nullptr;
    control->CopyDataSet()->DataObject()->get_XLabel(&label);
    EXPECT_EQ(vell::StringFromBstr(label), "Time");
    SysFreeString(label);
    EXPECT_EQ(driver.GetProperty<CString>(33), "Time");

    // The test created these arrays, so it destroys them; the variants that held them are not
    // cleared.
    for (SAFEARRAY* array : {matrix, thin.parray, first.parray, newTicks.parray, other.parray})
        SafeArrayDestroy(array);
}

TEST_F(TrivistaControlTest, DataSetTransferCopiesOrWrapsTheDataObjectsArrays)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    const vell::ComPtr<ITrivistaDataObject> data = DataObject(4);
    driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    // The active set is the one just added.
    CGD_GraphObject* set = control->GetGraphObjectList()->GetActive();
    ASSERT_NE(set, nullptr);

    COleSafeArray copy;
    // CopyData fills a new two-dimensional array of doubles; for 4 x 4 data the upper bound of
    // dimension 2 is 3, and dimension 3 does not exist.
    ASSERT_TRUE(set->CopyData(copy));
    EXPECT_EQ(copy.vt, VT_ARRAY | VT_R8);
    EXPECT_EQ(copy.GetDim(), 2u);
    long upper = 0;
    EXPECT_EQ(copy.GetUBound(2, &upper), S_OK);
    EXPECT_EQ(upper, 3);
    EXPECT_EQ(copy.GetUBound(3, &upper), DISP_E_BADINDEX);

    // The direct array is the object's own: another array than the copy, given back unfreed.
    COleSafeArray direct;
    // GetDataDirect hands over the data object's own array rather than a copy, yet both hold the
    // same values, as element (1, 2) shows; it is detached afterwards so the wrapper's destructor
    // does not free it.
    ASSERT_TRUE(set->GetDataDirect(direct));
    EXPECT_NE(direct.Array(), copy.Array());
    long at[2] = {1, 2};
    double fromCopy = 0;
    double fromObject = 0;
    EXPECT_EQ(copy.GetElement(at, &fromCopy), S_OK);
    EXPECT_EQ(direct.GetElement(at, &fromObject), S_OK);
    EXPECT_EQ(fromCopy, fromObject);
    (void)direct.Detach();
    COleSafeArray ticks;
    ASSERT_TRUE(set->CopyTicksY(ticks));
    EXPECT_EQ(ticks.GetDim(), 1u);

    // A cell outside the matrix is a COM error; inside, the value is set and read back.
    EXPECT_THROW(set->GetCell(100, 100), trivista::ComError);
    set->SetCell(1, 1, 42.5);
    EXPECT_EQ(set->GetCell(1, 1), 42.5);

    // Only an array held by value is taken over.
    VARIANT scalar;
    scalar.vt = VT_I4;
    scalar.lVal = 3;
    // Attach refuses anything but an array by value and leaves the wrapper's current
    // two-dimensional array in place.
    EXPECT_EQ(copy.Attach(scalar), E_INVALIDARG);
    EXPECT_EQ(copy.GetDim(), 2u);
    COleSafeArray made;
    const double values[3] = {1.0, 2.0, 3.0};
    // Three values with lower bound 1, so indices run 1 to 3 and index 3 is the last value.
    ASSERT_EQ(made.CreateOneDim(VT_R8, 3, values, 1), S_OK);
    long index = 3;
    double last = 0;
    EXPECT_EQ(made.GetElement(&index, &last), S_OK);
    EXPECT_EQ(last, 3.0);
    EXPECT_TRUE(set->PutTicksX(made.Array()));
}

TEST_F(TrivistaControlTest, DestroyingTheWindowEmptiesTheDataSetsBeforeTheObjectGoes)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    std::vector<vell::ComPtr<ITrivistaDataObject>> objects;
    for (int i = 0; i < 5; ++i) {
        // Five sets of sizes 10 to 14.
        objects.push_back(DataObject(10 + static_cast<ULONG>(i)));
        driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(objects.back().get()));
    }
    ASSERT_EQ(control->GetGraphObjectList()->GetCount(), 5);
    // The container keeps the object alive past its window.
    control->AddRef();
    // The reference taken just above keeps the object alive after its window is destroyed, so its
    // set list can still be read; Release gives it back.
    DestroyAll();
    // The window's destruction emptied the set list while the object still lives.
    EXPECT_EQ(control->GetGraphObjectList()->GetCount(), 0);
    control->Release();
}

// ---- pictures ------------------------------------------------------------------------------

TEST_F(TrivistaControlTest, ASurfaceIn3DAnd2DOnEachEngine)
{
    for (const char* engine : {"DirectX", "OpenGL"}) {
        SCOPED_TRACE(engine);
        // Each engine is selected by copying its class id from its own entry under Engine.
        SetRootValue("Engine", RootValue(engine, "Engine"));
        SetRootValue("EngineName", engine);
        CUI_TrivistaCtrl* control = Embed();
        ASSERT_NE(control, nullptr);
        vell::DispatchDriver driver(Dispatch(control), false);
        const vell::ComPtr<ITrivistaDataObject> data = DataObject(40);
        driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
        // Modes 1 and 4 of method 504 give the 3D and the 2D picture, as the file names say.
        for (long mode : {1L, 4L}) {
            driver.InvokeHelper(504, DISPATCH_METHOD, mode);
            control->Redraw(TRUE);
            // The whole control's widget is grabbed after a full redraw, saved for inspection and
            // then sampled.
            QImage picture = vell::test::GrabWidget(*control->GetWidget());
            const std::string name = std::string("trivista_") + engine + (mode == 1 ? "_3d.png" : "_2d.png");
            picture.save(QString::fromStdString(name));
            // Something besides the background: the surface's colours.
            int coloured = 0;
            for (int y = 0; y < picture.height(); y += 4)
                for (int x = 0; x < picture.width(); x += 4) {
                    const QColor c = picture.pixelColor(x, y);
                    // Grey background pixels have equal red and blue; a difference above 60 marks
                    // a coloured surface pixel. Every fourth pixel each way is sampled.
                    if (std::abs(c.red() - c.blue()) > 60)
                        ++coloured;
                }
            EXPECT_GT(coloured, 100) << name;
        }
        DestroyAll();
    }
}

// ---- view windows --------------------------------------------------------------------------

TEST(TrivistaViewTest, TheColourBarFollowsTheSizeAndAnUnboundViewIgnoresPaintAndMouse)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CUIW_2DViewWnd view2D;
    // The view is created tiny and then resized; the colour bar must follow the size.
    ASSERT_TRUE(view2D.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, k2DViewId));
    view2D.MoveWindow(0, 0, 100, 80);
    // The colour bar sits 15 pixels in from the right, top and bottom and is 16 wide: at 100 x 80
    // that is 69 to 85 across and 15 to 65 down.
    EXPECT_EQ(CRect(view2D.colorBarRect), CRect(69, 15, 85, 65));
    view2D.MoveWindow(0, 0, 20, 80);
    // At 20 wide the same rule gives 20 - 31 = -11: the bar is not clamped into the window.
    EXPECT_EQ(view2D.colorBarRect.left, -11);

    // No host yet: nothing is handed on and nothing fails.
    CUIW_3DViewWnd view3D;
    ASSERT_TRUE(view3D.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, k3DViewId));
    // A new 3D view hides its navigator until ShowNavigator.
    EXPECT_FALSE(view3D.IsNavigatorVisible());
    // Paint and mouse messages sent to views bound to no host must neither act nor fail.
    for (CWnd* view : {static_cast<CWnd*>(&view2D), static_cast<CWnd*>(&view3D)}) {
        view->SendMessage(WM_PAINT);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        view->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
    }
    view3D.ShowNavigator(TRUE);
    EXPECT_TRUE(view3D.IsNavigatorVisible());
    parent.DestroyWindow();
}

// ---- settings in the registry ----------------------------------------------------------------

namespace {

// A stored value as the registry holds it, or nothing when it is absent.
struct StoredValue {
    // False when the value is absent or could not be read; type and bytes are then not meaningful.
    bool present = false;
    DWORD type = 0;
    std::vector<unsigned char> bytes;
};

StoredValue Stored(const char* subKey, const char* name)
{
    StoredValue value;
    CRegistryKey key;
    key.Open(CString(subKey));
    DWORD size = 0;
    // The first call asks only for the size; the second reads the data into a buffer of that size.
    // A failure of either leaves present false.
    if (RegQueryValueEx(key.GetKey(), name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.bytes.resize(size);
    value.present = RegQueryValueEx(key.GetKey(), name, nullptr, &value.type, value.bytes.data(), &size)
                    == ERROR_SUCCESS;
    return value;
}

// Reads a DWORD value from the settings key or its subkey.
DWORD StoredDWord(const char* subKey, const char* name)
{
    CRegistryKey key;
    key.Open(CString(subKey));
    return key.GetDWord(name);
}

// Store and StoreText prepare values before a control starts, which reads them at creation.
void Store(const char* subKey, const char* name, DWORD value)
{
    CRegistryKey key;
    key.Open(CString(subKey));
    key.SetDWord(name, value);
}

void StoreText(const char* subKey, const char* name, const CString& value)
{
    CRegistryKey key;
    key.Open(CString(subKey));
    key.SetString(name, value);
}

} // namespace

TEST_F(TrivistaControlTest, AFirstStartLeavesEverySettingWithItsDefault)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);

    struct Row {
        const char* subKey;
        const char* name;
        DWORD number;
        const char* text; // a text value when not null
    };
    // Every value a first start writes into the empty scratch registry: number rows are read as
    // DWORDs, text rows as strings.
    std::vector<Row> rows{
        {"", "Background color", 0, nullptr},
        {"", "Child info window", 1, nullptr},
        {"", "Show ToolTips", 0, nullptr},
        {"", "LegendControlTop", 0, nullptr},
        {"", "LegendControlLeft", 50, nullptr},
        {"", "MenuControlTop", 0, nullptr},
        {"", "MenuControlLeft", 5, nullptr},
        {"3DView", "Quality", 0, nullptr},
        {"3DView", "X-Translation", 0, "0.3"},
        {"3DView", "Y-Translation", 0, "0.3"},
        {"3DView", "Z-Translation", 0, "0.3"},
        {"3DView", "X-Rotation", 0, "0.05"},
        {"3DView", "Y-Rotation", 0, "0.05"},
        {"3DView", "Z-Rotation", 0, "0.5"},
        {"Legend", "AutoHide", 1, nullptr},
        {"Legend", "FastHide", 0, nullptr},
        {"Legend", "MoveDirection", 2, nullptr},
        {"Legend", "Visible", 0, nullptr},
        {"Legend", "Top", 50, nullptr},
        {"Legend", "Height", 100, nullptr},
        {"Legend", "Left", 50, nullptr},
        {"Legend", "Width", 200, nullptr},
        {"", "TextColor", 0xFFFFFF, nullptr},
        {"", "InfoBackgroundColor", GetSysColor(COLOR_BTNFACE), nullptr},
        {"", "Transparent", 0, nullptr},
        {"", "CurrPosVisible", 1, nullptr},
        {"", "MarkerVisible", 1, nullptr},
        {"", "RegionVisible", 1, nullptr},
        {"", "TracerVisible", 1, nullptr},
        {"", "DiffTracerVisible", 1, nullptr},
        {"", "ZoomVisible", 1, nullptr},
        {"", "InfoTop", 50, nullptr},
        {"", "InfoBottom", 150, nullptr},
        {"", "InfoLeft", 50, nullptr},
        {"", "InfoRight", 250, nullptr},
        {"", "InfoDocked", 1, nullptr},
    };
    static const char* const kLetters[3] = {"X", "Y", "Z"};
    // The rows point at these strings through c_str; reserving room for all 33 names (3 axes x 11)
    // keeps the vector from reallocating, which would move the strings and leave those pointers
    // dangling.
    std::vector<std::string> names; // keeps the composed names alive for the rows
    names.reserve(33);
    for (const char* letter : kLetters) {
        const std::string prefix = std::string(letter) + "-Axis ";
        const std::pair<const char*, DWORD> numbers[] = {
            {"Number color", 0xFFFFFF},     {"Minor Grid color", 0xACACAC}, {"Major Grid color", 0xD7D7D7},
            {"Minor Grid", 1},              {"Major Grid", 1},              {"Number Minor Ticks", 5},
            {"Number Major Ticks", 5},      {"Scale Format", 0},            {"Display Mode", 0},
            {"Decimal Count", 10}};
        for (const auto& [suffix, number] : numbers) {
            names.push_back(prefix + suffix);
            rows.push_back({"", names.back().c_str(), number, nullptr});
        }
        names.push_back(prefix + "Label");
        // Each axis label defaults to its letter.
        rows.push_back({"", names.back().c_str(), 0, letter});
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.subKey) + "\\" + row.name);
        // Each row must be present; text rows are checked for the string type and their text,
        // number rows through the DWORD reader.
        const StoredValue value = Stored(row.subKey, row.name);
        ASSERT_TRUE(value.present);
        if (row.text) {
            EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
            // Read as a C string, which relies on the stored terminator.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.bytes.data())), row.text);
        } else {
            EXPECT_EQ(StoredDWord(row.subKey, row.name), row.number);
        }
    }
    const StoredValue font = Stored("", "Font");
    ASSERT_TRUE(font.present);
    EXPECT_EQ(font.type, static_cast<DWORD>(REG_BINARY));
    // The font is a raw LOGFONT, byte for byte equal to the default.
    ASSERT_EQ(font.bytes.size(), sizeof(LOGFONT));
    const LOGFONT expected = CUI_TrivistaSettings::DefaultInfoFont();
    EXPECT_EQ(std::memcmp(font.bytes.data(), &expected, sizeof(LOGFONT)), 0);
    // GraphEngine and Visible are not written by a first start.
    EXPECT_FALSE(Stored("", "GraphEngine").present);
    EXPECT_FALSE(Stored("", "Visible").present);

    // The members took the defaults this start: the camera steps of the table, not the written texts.
    CUI_TrivistaSettings& settings = control->Settings();
    EXPECT_DOUBLE_EQ(settings.m_XCamTranslation, 0.2);
    EXPECT_DOUBLE_EQ(settings.m_ZCamRotation, 0.1);
    EXPECT_EQ(settings.m_XMinorTicks, 5);
    EXPECT_EQ(settings.m_XDecimalCount, 10);
    EXPECT_FALSE(settings.m_bInfoVisible);
    EXPECT_TRUE(settings.m_bInfoDocked);
    EXPECT_EQ(settings.MoveDirection, 2);
}

TEST_F(TrivistaControlTest, StoredSettingsAreTakenAndBrokenOnesReadAsMissing)
{
    UseFakeEngine();
    Store("", "Show ToolTips", 1);
    // 0xFFFF is out of range for a tick count: it reads as missing, the default 5 is used and
    // written back.
    Store("", "X-Axis Number Minor Ticks", 0x0000FFFF);
    Store("", "Y-Axis Number Major Ticks", 0x00010007); // only the low half counts
    // 0xFFF0 as a 16-bit number is -16; the quality is reset to 0 and 0 is written back.
    Store("3DView", "Quality", 0x0000FFF0);              // a negative 16-bit number
    // An empty text and a non-number: the empty one falls back to the member's default step 0.2
    // and the text 0.3 is written, while "abc" reads as 0.
    StoreText("3DView", "X-Translation", "");
    StoreText("3DView", "Y-Translation", "0.75");
    StoreText("3DView", "Z-Translation", "abc");
    Store("Legend", "Top", 10);
    Store("Legend", "Height", 300);
    Store("Legend", "Left", 20);
    Store("Legend", "Width", 150);
    Store("Legend", "AutoHide", 0);
    Store("", "TextColor", 0xFFFFFF);
    // 300 characters, far longer than the default label.
    const CString longLabel(std::string(300, 'L').c_str());
    StoreText("", "Z-Axis Label", longLabel);
    // A font record one byte short is not taken.
    {
        CRegistryKey key;
        key.Open(CString());
        LOGFONT font = CUI_TrivistaSettings::DefaultInfoFont();
        std::strcpy(font.lfFaceName, "Courier");
        // One byte short of a LOGFONT: it reads as missing, the default face Arial is used and a
        // full-sized record is written back.
        key.SetBinary("Font", &font, sizeof(font) - 1);
    }

    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    CUI_TrivistaSettings& settings = control->Settings();
    EXPECT_TRUE(settings.m_bShowToolTips);
    // The stored 1 is taken and left as it is.
    EXPECT_EQ(StoredDWord("", "Show ToolTips"), 1u);
    EXPECT_EQ(settings.m_XMinorTicks, 5);
    EXPECT_EQ(StoredDWord("", "X-Axis Number Minor Ticks"), 5u);
    EXPECT_EQ(settings.m_YMajorTicks, 7);
    EXPECT_EQ(settings.m_Quality3D, 0);
    EXPECT_EQ(StoredDWord("3DView", "Quality"), 0u);
    EXPECT_DOUBLE_EQ(settings.m_XCamTranslation, 0.2);
    EXPECT_EQ(RootValue("X-Translation", "3DView"), "0.3");
    EXPECT_DOUBLE_EQ(settings.m_YCamTranslation, 0.75);
    EXPECT_DOUBLE_EQ(settings.m_ZCamTranslation, 0.0);
    const RECT legend = settings.m_rcLegend;
    // Left 20, top 10, width 150 and height 300 give the rectangle 20, 10, 170, 310.
    EXPECT_EQ(CRect(legend), CRect(20, 10, 170, 310));
    // Without auto-hide a legend with no stored visibility shows, and that is kept.
    EXPECT_TRUE(settings.m_bLegendVisible);
    EXPECT_EQ(StoredDWord("Legend", "Visible"), 1u);
    // A long label is kept instead of being replaced by "Z".
    EXPECT_EQ(RootValue("Z-Axis Label"), longLabel);
    EXPECT_STREQ(settings.m_InfoFont.lfFaceName, "Arial");
    EXPECT_EQ(Stored("", "Font").bytes.size(), sizeof(LOGFONT));
    ASSERT_NE(control->GetInfoWindow(), nullptr);
    // A stored white text colour reaches the info window as 0xFEFEFE.
    EXPECT_EQ(control->GetInfoWindow()->m_TextColor, 0xFEFEFEu);
}

TEST_F(TrivistaControlTest, InfoWindowSettingsMaskBlackTextFaceWithoutEndAndOffScreenPlaces)
{
    UseFakeEngine();
    Store("", "TextColor", 0);
    Store("", "MarkerVisible", 0);
    Store("", "ZoomVisible", 0);
    Store("", "Visible", 1);
    // A place far off any screen: the rectangle is 200 wide and 100 high.
    Store("", "InfoLeft", 100000);
    Store("", "InfoTop", 100000);
    Store("", "InfoRight", 100200);
    Store("", "InfoBottom", 100100);
    Store("Legend", "Left", 0xFFFFFF00); // -256
    {
        CRegistryKey key;
        key.Open(CString());
        LOGFONT font = CUI_TrivistaSettings::DefaultInfoFont();
        // Every byte of the face name is 'A', so the name has no terminator and is not taken: the
        // face stays Arial.
        std::memset(font.lfFaceName, 'A', sizeof(font.lfFaceName));
        key.SetBinary("Font", &font, sizeof(font));
    }
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    CUIW_InfoWnd* info = control->GetInfoWindow();
    ASSERT_NE(info, nullptr);
    // Black text stored as 0 reaches the info window as 1.
    EXPECT_EQ(info->m_TextColor, 1u);
    // Two of the six visibility flags stored as 0 leave four bits of the show mask set.
    EXPECT_EQ(info->m_ShowMask, 0x1u | 0x4u | 0x8u | 0x10u);
    CUI_TrivistaSettings& settings = control->Settings();
    // A stored Visible of 1 shows the info window.
    EXPECT_TRUE(settings.m_bInfoVisible);
    EXPECT_STREQ(settings.m_InfoFont.lfFaceName, "Arial");

    const int screenWidth = vell::DesktopDeviceCaps(HORZRES);
    const int screenHeight = vell::DesktopDeviceCaps(VERTRES);
    const CRect infoRect(settings.m_rcInfoWnd);
    EXPECT_EQ(infoRect.Size(), CSize(200, 100));
    // The off-screen rectangle keeps its 200 x 100 size and is moved so its right and bottom edges
    // meet the screen's.
    EXPECT_EQ(infoRect.right, screenWidth);
    EXPECT_EQ(infoRect.bottom, screenHeight);
    // A left of -256 is moved to 0, and the width keeps its default 200.
    EXPECT_EQ(settings.m_rcLegend.left, 0);
    EXPECT_EQ(CRect(settings.m_rcLegend).Width(), 200);
}

// ---- layout, visible ranges ------------------------------------------------------------------

namespace {

// A child's window rectangle in its parent's client coordinates.
CRect ClientRectOf(CWnd& window, CWnd& parent)
{
    CRect rect;
    window.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

CWnd* Child(CUI_TrivistaCtrl* control, UINT id)
{
    return control->GetDlgItem(static_cast<int>(id));
}

// Where the child lies, the control's picture shows the child itself: no sibling covers it.
void ExpectShownOnTop(CWnd& control, CWnd& child)
{
    // The control and the child are grabbed separately; where the child lies inside the control's
    // picture, the two must match within the tolerance CompareImages gets.
    QWidget& whole = *control.GetWidget();
    QWidget& part = *child.GetWidget();
    const QImage picture = vell::test::GrabWidget(whole);
    // The child's rectangle within the control, cut to the picture; empty would mean the child
    // lies outside the control's picture altogether.
    const QRect region = vell::test::RegionOf(whole, part) & picture.rect();
    ASSERT_FALSE(region.isEmpty());
    const QPoint origin = vell::test::RegionOf(whole, part).topLeft();
    // The child's own picture, cut to the same part by shifting the region into the child's
    // coordinates.
    const QImage alone = vell::test::GrabWidget(part).copy(region.translated(-origin));
    const vell::test::ScreenshotResult result = vell::test::CompareImages(picture.copy(region), alone, {8, 0});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

TEST_F(TrivistaControlTest, TheLayoutPlacesViewsStripsButtonsAndTheDockedInfoWindow)
{
    UseFakeEngine();
    // The button places are stored before creation so the layout checks know where each button
    // belongs.
    Store("", "MenuControlLeft", 5);
    Store("", "LegendControlLeft", 50);
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    CWnd* title = Child(control, kTitleTextId);
    CWnd* hint = Child(control, kHintTextId);
    CWnd* menu = Child(control, kMenuStripId);
    CWnd* legendButton = Child(control, kLegendStripId);
    ASSERT_TRUE(title && hint && menu && legendButton);
    // The title and the info bar write in the desktop's GUI font.
    const HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
    for (CWnd* text : {title, hint}) {
        ASSERT_NE(text->GetFont(), nullptr);
        // Both text windows use the stock DEFAULT_GUI_FONT object itself, compared by handle.
        EXPECT_EQ(text->GetFont()->GetSafeHandle(), guiFont);
    }

    // The control's info window, a child of the control ("Child info window" defaults to 1).
    CUIW_InfoWnd& info = control->InfoWnd();
    ASSERT_TRUE(info.GetSafeHwnd() && info.IsChildWindow());

    struct Case {
        const char* name;
        bool stripsShown;
        bool infoShown;
        bool docked;
        bool transparent;
        CRect view;
        CRect titleRect;
        CRect hintRect;
        CRect info; // empty: not moved by the layout
    };
    const std::vector<Case> cases{
        {"strips shown", true, false, true, false, {0, 25, 600, 385}, {0, 0, 600, 25}, {0, 385, 600, 400}, {}},
        {"strips hidden", false, false, true, false, {0, 0, 600, 400}, {0, 0, 600, 25}, {0, 385, 600, 400}, {}},
        {"docked opaque", true, true, true, false, {0, 25, 420, 385}, {0, 0, 420, 25}, {0, 385, 420, 400},
         {420, 0, 600, 400}},
        {"docked transparent", true, true, true, true, {0, 25, 600, 385}, {0, 0, 420, 25}, {0, 385, 420, 400},
         {420, 0, 600, 400}},
        {"floating", true, true, false, false, {0, 25, 600, 385}, {0, 0, 600, 25}, {0, 385, 600, 400}, {}},
    };
    // The layout depends on whether the strips show and whether the info window shows, is docked
    // and is transparent; each case sets all of them and lays out again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        title->ShowWindow(c.stripsShown ? SW_SHOW : SW_HIDE);
        hint->ShowWindow(c.stripsShown ? SW_SHOW : SW_HIDE);
        // The info window is put at 0, 0, 180 x 100 first, so a case whose layout does not move it
        // finds it there.
        info.MoveWindow(0, 0, 180, 100);
        info.ShowWindow(c.infoShown ? SW_SHOW : SW_HIDE);
        control->Settings().m_bInfoVisible = c.infoShown;
        control->Settings().m_bInfoDocked = c.docked;
        info.SetTransparent(c.transparent);
        // Width and height 0 lay out at the current size.
        control->SetViewMode(0, 0, 2);
        // Docked and opaque, the 180-wide info window takes the right side, so the views end at
        // 600 - 180 = 420; transparent, it leaves the views the full width while the title and
        // hint still stop at 420. Shown strips take 25 rows above and the hint 15 below: 25 to
        // 385.
        EXPECT_EQ(ClientRectOf(control->View3D(), *control), c.view);
        EXPECT_EQ(ClientRectOf(control->View2D(), *control), c.view);
        EXPECT_EQ(ClientRectOf(*title, *control), c.titleRect);
        EXPECT_EQ(ClientRectOf(*hint, *control), c.hintRect);
        if (!c.info.IsRectEmpty())
            EXPECT_EQ(ClientRectOf(info, *control), c.info);
        else
            EXPECT_EQ(ClientRectOf(info, *control), CRect(0, 0, 180, 100));
        // With room to spare the buttons keep their remembered places.
        EXPECT_EQ(ClientRectOf(*menu, *control), CRect(5, 0, 30, 25));
        EXPECT_EQ(ClientRectOf(*legendButton, *control), CRect(50, 0, 75, 25));
    }

    // A narrowing client pushes a button into its slot: the one further right (the legend button)
    // takes the outer slot, the other the inner one, each only once it no longer fits.
    info.ShowWindow(SW_HIDE);
    control->Settings().m_bInfoVisible = FALSE;
    // At 60 wide the legend button, 50 to 75, no longer fits and moves to the outer slot, 35 to
    // 60; the menu button still fits where it was.
    control->SetViewMode(60, 400, 2);
    EXPECT_EQ(ClientRectOf(*menu, *control), CRect(5, 0, 30, 25));
    EXPECT_EQ(ClientRectOf(*legendButton, *control), CRect(35, 0, 60, 25));
    // At 40 the legend button takes 15 to 40, and the menu button, which no longer fits either,
    // goes just left of it, to -10 to 15.
    control->SetViewMode(40, 400, 2);
    EXPECT_EQ(ClientRectOf(*menu, *control), CRect(-10, 0, 15, 25));
    EXPECT_EQ(ClientRectOf(*legendButton, *control), CRect(15, 0, 40, 25));
    // With room again both buttons return to their remembered places.
    control->SetViewMode(600, 400, 2);
    EXPECT_EQ(ClientRectOf(*menu, *control).TopLeft(), CPoint(5, 0));
    EXPECT_EQ(ClientRectOf(*legendButton, *control).TopLeft(), CPoint(50, 0));
}

TEST_F(TrivistaControlTest, APinnedLegendIsKeptInsideTheClient)
{
    UseFakeEngine();
    Store("Legend", "Left", 300);
    Store("Legend", "Top", 200);
    Store("Legend", "Width", 200);
    Store("Legend", "Height", 100);
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    CUIW_LegendWindow& legend = control->Legend();
    // The legend is placed at its stored place before the sizes below.
    legend.MoveWindow(300, 200, 200, 100);

    struct Case {
        CSize client;
        CPoint expected;
    };
    // At 450 wide the legend's right edge meets the client's: 450 - 200 = 250. At 600 x 250 the
    // bottom edge meets it, 250 - 100 = 150, and x stays 250 from the step before rather than
    // returning to 300.
    const std::vector<Case> cases{
        {{600, 400}, {300, 200}}, // fits: back at its remembered place
        {{450, 400}, {250, 200}}, // too narrow: its right edge on the client's
        {{600, 250}, {250, 150}}, // too low; across it fits where it is now
        {{420, 260}, {220, 160}},
        {{600, 400}, {300, 200}}, // room again: the remembered place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client.cx << "x" << c.client.cy);
        control->SetViewMode(c.client.cx, c.client.cy, 2);
        const CRect rect = ClientRectOf(legend, *control);
        EXPECT_EQ(rect.TopLeft(), c.expected);
        EXPECT_EQ(rect.Size(), CSize(200, 100));
    }
}

// A stored legend size no user could have made, larger than any screen, zero or negative, still
// shows the pinned legend within the screen, and what is saved back is a size that shows again.
TEST_F(TrivistaControlTest, AStoredLegendSizeBeyondAnyScreenStillShowsThePinnedLegend)
{
    UseFakeEngine();
    const int screenWidth = vell::DesktopDeviceCaps(HORZRES);
    const int screenHeight = vell::DesktopDeviceCaps(VERTRES);
    // The largest positive int, the smallest negative one, -1 and 0, each stored as a DWORD.
    for (const DWORD side : {DWORD{0x7FFFFFFF}, DWORD{0x80000000}, DWORD{0xFFFFFFFF}, DWORD{0}}) {
        SCOPED_TRACE(testing::Message() << "stored side " << side);
        // The values are stored anew each pass because destruction saves the legend's place and
        // size back.
        Store("Legend", "AutoHide", 0);
        Store("Legend", "Visible", 1);
        Store("Legend", "Left", 30);
        Store("Legend", "Top", 20);
        Store("Legend", "Width", side);
        Store("Legend", "Height", side);
        CUI_TrivistaCtrl* control = Embed();
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->Legend().IsWindowVisible());
        // Whatever the stored size, the legend shows with a positive size no larger than the
        // screen.
        const CRect shown = ClientRectOf(control->Legend(), *control);
        EXPECT_GT(shown.Width(), 0);
        EXPECT_GT(shown.Height(), 0);
        EXPECT_LE(shown.Width(), screenWidth);
        EXPECT_LE(shown.Height(), screenHeight);
        Destroy(0);
        // Read as signed ints, the sizes written back on destruction are positive.
        EXPECT_GT(static_cast<int>(StoredDWord("Legend", "Width")), 0);
        EXPECT_GT(static_cast<int>(StoredDWord("Legend", "Height")), 0);
    }
}

// Pinned, the legend that small sizes pushed aside goes back to where the user put it once there is
// room; that place, never the pushed one, is what is stored and what the next start shows.
TEST_F(TrivistaControlTest, APinnedLegendPushedAsideBySmallSizesComesBackAndIsStoredWhereItWas)
{
    UseFakeEngine();
    Store("Legend", "AutoHide", 0);
    Store("Legend", "Visible", 1);
    Store("Legend", "Left", 300);
    Store("Legend", "Top", 200);
    Store("Legend", "Width", 200);
    Store("Legend", "Height", 100);
    const CRect remembered(300, 200, 500, 300);
    const auto storedPlace = [] {
        return CPoint(static_cast<int>(StoredDWord("Legend", "Left")), static_cast<int>(StoredDWord("Legend", "Top")));
    };
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    // The legend must be pinned, not auto-hiding, and shown for the placement checks to mean
    // anything.
    ASSERT_FALSE(control->Legend().IsAutoHide());
    ASSERT_TRUE(control->Legend().IsWindowVisible());
    // On the first start the legend appears exactly at the stored place and size.
    EXPECT_EQ(ClientRectOf(control->Legend(), *control), remembered);

    bool pushed = false;
    // Sizes too small for the legend to stay at 300, 200; at least one must push it past the left
    // edge.
    for (const CSize size : {CSize(120, 80), CSize(40, 30), CSize(300, 60)}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        control->MoveWindow(0, 0, size.cx, size.cy);
        pushed = pushed || ClientRectOf(control->Legend(), *control).left < 0;
        // Resizing never changes the stored place or the settings' legend rectangle.
        EXPECT_EQ(storedPlace(), remembered.TopLeft());
        EXPECT_EQ(CRect(control->Settings().m_rcLegend), remembered);
    }
    EXPECT_TRUE(pushed) << "the small sizes never moved the legend";
    control->MoveWindow(0, 0, 600, 400);
    // Back at full size the legend returns to the remembered place.
    EXPECT_EQ(ClientRectOf(control->Legend(), *control), remembered);
    // Over the views, which the sizes laid out again.
    ExpectShownOnTop(*control, control->Legend());

    // Ended while small, started again at full size.
    control->MoveWindow(0, 0, 120, 80);
    // Destroyed while the legend was pushed aside: the remembered place, not the pushed one, is
    // stored.
    Destroy(0);
    EXPECT_EQ(storedPlace(), remembered.TopLeft());
    control = Embed();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Legend().IsWindowVisible());
    // The next start at full size shows the legend at the remembered place again.
    EXPECT_EQ(ClientRectOf(control->Legend(), *control), remembered);
    // Over the views, which the control makes after the legend.
    ExpectShownOnTop(*control, control->Legend());
    // Saved for inspection; nothing is compared.
    vell::test::SavePicture(vell::test::GrabWidget(*control->GetWidget()), "trivista_pinned_legend_back.png");

    // A place an older start stored off the control comes back at its top left edge.
    Destroy(0);
    // A stored place left of and above the client.
    Store("Legend", "Left", static_cast<DWORD>(-80));
    Store("Legend", "Top", static_cast<DWORD>(-20));
    control = Embed();
    ASSERT_NE(control, nullptr);
    // The legend comes back clamped to 0, 0 with its size kept.
    EXPECT_EQ(ClientRectOf(control->Legend(), *control), CRect(0, 0, 200, 100));
    Destroy(0);
    // The clamped place is what destruction stores.
    EXPECT_EQ(storedPlace(), CPoint(0, 0));
}

TEST_F(TrivistaControlTest, AFixedAspectRatioTrimsTheVisibleRangeAndACollapsedClientLeavesIt)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 400, 400));
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    // With property 602 set to true the visible range follows the client's aspect ratio, as the
    // checks below show.
    driver.SetProperty(602, TRUE);
    // A unit square range on a square 400 x 400 client.
    control->SetVisibleRange(tagVertex{0, 0, 0, 0}, tagVertex{1, 1, 1, 0});
    control->SetViewMode(0, 0, 2); // at the size it had: the range stays

    tagVertex min{};
    tagVertex max{};
    control->GetVisibleRange(&min, &max);
    EXPECT_DOUBLE_EQ(min.y, 0.0);
    EXPECT_DOUBLE_EQ(max.x, 1.0);

    // Twice as wide: the y span halves from below.
    control->MoveWindow(0, 0, 800, 400);
    control->GetVisibleRange(&min, &max);
    EXPECT_DOUBLE_EQ(min.y, 0.5);
    EXPECT_DOUBLE_EQ(max.y, 1.0);
    EXPECT_DOUBLE_EQ(max.x, 1.0);
    // Square again: the x span halves from above.
    control->MoveWindow(0, 0, 400, 400);
    control->GetVisibleRange(&min, &max);
    EXPECT_DOUBLE_EQ(min.x, 0.0);
    EXPECT_DOUBLE_EQ(max.x, 0.5);
    EXPECT_DOUBLE_EQ(min.y, 0.5);

    // A layout without width or height has no ratio: the range is left alone, with no division by zero.
    for (const CSize size : {CSize(0, 300), CSize(300, 0)}) {
        // A zero width or height gives no ratio, and the range from the square case is kept
        // unchanged.
        control->SetViewMode(size.cx, size.cy, 2);
        tagVertex after{};
        tagVertex afterMax{};
        control->GetVisibleRange(&after, &afterMax);
        EXPECT_DOUBLE_EQ(after.x, 0.0);
        EXPECT_DOUBLE_EQ(afterMax.x, 0.5);
        EXPECT_DOUBLE_EQ(after.y, 0.5);
        EXPECT_DOUBLE_EQ(afterMax.y, 1.0);
    }

    // Ranges are ordered per axis; the zoom range is stored as given.
    control->SetVisibleRange(tagVertex{3, -1, 5, 0}, tagVertex{1, 2, 5, 0});
    control->GetVisibleRange(&min, &max);
    EXPECT_EQ((std::vector<double>{min.x, max.x, min.y, max.y, min.z, max.z}),
              (std::vector<double>{1, 3, -1, 2, 5, 5}));
    // SetZoomRange keeps the reversed bounds 4 to 2 and 9 to 7 as they are, unlike
    // SetVisibleRange.
    control->SetZoomRange(4, 2, 9, 7);
    double xmin = 0;
    double xmax = 0;
    double ymin = 0;
    double ymax = 0;
    control->GetVisibleRangeXY(&xmin, &xmax, &ymin, &ymax);
    EXPECT_EQ((std::vector<double>{xmin, xmax, ymin, ymax}), (std::vector<double>{4, 2, 9, 7}));
}

TEST_F(TrivistaControlTest, AFailing3DUpdateFallsBackTo2DWithOneMessage)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->ViewMode(), 1);
    const std::size_t before = m_boxes.Texts().size();
    ::setenv(kFakeEngineMode, "failupdate3d", 1);
    // The fake engine fails the 3D update only around this one layout call.
    control->SetViewMode(0, 0, 0);
    ::unsetenv(kFakeEngineMode);
    const std::vector<CString> texts = m_boxes.Texts();
    ASSERT_EQ(texts.size(), before + 1);
    EXPECT_EQ(texts.back(), "ERROR! 3D mode should be disabled.");
    // The 3D side is dropped for good and the view falls back to mode 0.
    EXPECT_EQ(control->Draw3D(), nullptr);
    EXPECT_EQ(control->ViewMode(), 0);
    // A second layout shows no new message, since the 3D side is already gone.
    control->SetViewMode(0, 0, 0);
    EXPECT_EQ(m_boxes.Texts().size(), before + 1);
}

// ---- the General settings dialog -------------------------------------------------------------

TEST_F(TrivistaControlTest, TheGeneralDialogListsTheEnginesAndWritesItsSixValuesOnlyOnOK)
{
    // A name no engine is registered under, so the dialog selects nothing.
    SetRootValue("EngineName", "NoSuchEngine");
    Store("", "Background color", RGB(1, 2, 3));
    Store("", "Show ToolTips", 1);
    CUID_GeneralDlg dialog;
    std::vector<CString> engines;
    int selected = 0;
    bool autoHideChecked = true;
    COLORREF swatch = 0;
    // Cancel writes nothing.
    EXPECT_EQ(vell::test::RunModal(dialog,
                                   [&](CDialog& shown) {
                                       // RunModal calls this once the dialog shows: it reads what
                                       // the dialog was filled with, then cancels.
                                       auto& general = dynamic_cast<CUID_GeneralDlg&>(shown);
                                       for (int i = 0; i < general.m_EngineList.GetCount(); ++i) {
                                           CString text;
                                           general.m_EngineList.GetLBText(i, text);
                                           engines.push_back(text);
                                       }
                                       selected = general.m_EngineList.GetCurSel();
                                       autoHideChecked = shown.IsDlgButtonChecked(CUID_GeneralDlg::IDC_AUTOHIDE_LEGEND);
                                       swatch = general.m_Swatch.GetColor();
                                       shown.SendMessage(WM_COMMAND, IDCANCEL);
                                   }),
              IDCANCEL);
    // Sorted because the list's order is not what this test checks.
    std::sort(engines.begin(), engines.end());
    EXPECT_EQ(engines, (std::vector<CString>{"DirectX", "OpenGL"}));
    EXPECT_EQ(selected, -1); // an engine that is not registered selects nothing
    // No autohide value is stored, and the box starts unchecked.
    EXPECT_FALSE(autoHideChecked);
    // The colour swatch shows the stored background colour.
    EXPECT_EQ(swatch, RGB(1, 2, 3));
    EXPECT_FALSE(Stored("", "Autohide legend").present);
    EXPECT_EQ(RootValue("EngineName"), "NoSuchEngine");

    // OK writes all six values, the engine's class id from the engine key.
    EXPECT_EQ(vell::test::RunModal(dialog,
                                   [](CDialog& shown) {
                                       auto& general = dynamic_cast<CUID_GeneralDlg&>(shown);
                                       // The lower-case search still finds OpenGL: a combo box's
                                       // exact-string search ignores case.
                                       general.m_EngineList.SetCurSel(
                                           general.m_EngineList.FindStringExact(-1, "opengl"));
                                       shown.CheckDlgButton(CUID_GeneralDlg::IDC_CHILD_INFO, 1);
                                       general.m_Swatch.SetColor(RGB(9, 8, 7));
                                       shown.SendMessage(WM_COMMAND, IDOK);
                                   }),
              IDOK);
    EXPECT_EQ(RootValue("EngineName"), "OpenGL");
    // The class id written is the one stored for OpenGL under the Engine subkey.
    EXPECT_EQ(RootValue("Engine"), RootValue("OpenGL", "Engine"));
    EXPECT_FALSE(RootValue("Engine").IsEmpty());
    EXPECT_EQ(StoredDWord("", "Background color"), RGB(9, 8, 7));
    // The unchecked autohide box is written too, as 0.
    EXPECT_EQ(StoredDWord("", "Autohide legend"), 0u);
    EXPECT_EQ(StoredDWord("", "Child info window"), 1u);
    EXPECT_EQ(StoredDWord("", "Show ToolTips"), 1u);

    // With nothing chosen both engine values are written empty.
    SetRootValue("EngineName", "Gone");
    // With EngineName set to a name that is not registered nothing is selected, and OK writes both
    // engine values empty.
    EXPECT_EQ(vell::test::RunModal(dialog, [](CDialog& shown) { shown.SendMessage(WM_COMMAND, IDOK); }), IDOK);
    EXPECT_EQ(RootValue("EngineName"), "");
    EXPECT_EQ(RootValue("Engine"), "");
}

// ---- type information ------------------------------------------------------------------------

namespace {

// What the control's table promises a client: each entry under the library's name, a property as a
// variable (read-only without a setter), a method as a function.
std::vector<vell::test::ReadMember> MembersOfTable(const vell::DispatchTable& table)
{
    // Five members carry a different name in the library than in the table; the library's name is
    // expected for them.
    const std::vector<std::pair<DISPID, std::string>> libraryNames{
        {4, "GraphEngine"}, {539, "EnableDataCellToolTip"}, {33, "xLabel"}, {34, "yLabel"}, {35, "zLabel"}};
    std::vector<vell::test::ReadMember> members;
    for (const vell::DispEntry& entry : table.Entries()) {
        // Each entry starts as a property: invoke kind 0, the table's result type, no parameters,
        // read-only when the table has no setter.
        vell::test::ReadMember member{entry.name, entry.dispid, 0, entry.result, {}, !entry.writable};
        for (const auto& [dispid, name] : libraryNames) {
            if (dispid == entry.dispid)
                member.name = name;
        }
        if (entry.kind == vell::DispKind::Method) {
            member.invoke = INVOKE_FUNC;
            // Only the first paramCount entries of the parameter array are used.
            member.params.assign(entry.params.begin(), entry.params.begin() + entry.paramCount);
            member.readOnly = false;
        }
        members.push_back(std::move(member));
    }
    return members;
}

// Orders members by dispid, so lists from the library and from the table can be compared
// regardless of their order.
void SortByDispid(std::vector<vell::test::ReadMember>& members)
{
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.dispid < b.dispid; });
}

} // namespace

TEST_F(TrivistaControlTest, ALibraryWalkFindsEveryMemberWithItsTypesAndCallsThemByTheNamesItRead)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    // The walk starts at the control's IDispatch and reads the whole library it belongs to.
    const vell::test::ReadLibrary library = vell::test::WalkTypeLibrary(Dispatch(control));

    EXPECT_EQ(library.name, "MYTRIVISTACONTROLLib");
    EXPECT_EQ(library.helpString, "Trivista ActiveX Control module");
    EXPECT_EQ(library.libid, LIBID_MYTRIVISTACONTROLLib);
    EXPECT_EQ(std::make_pair(library.major, library.minor), std::make_pair(WORD{1}, WORD{0}));
    EXPECT_EQ(library.primary, "_DTrivista");
    std::vector<std::pair<std::string, TYPEKIND>> types;
    for (const auto& type : library.types)
        types.emplace_back(type.name, type.kind);
    std::vector<std::pair<std::string, TYPEKIND>> expectedTypes{
        {"_DTrivistaEx", TKIND_DISPATCH}, {"_DTrivistaExEvents", TKIND_DISPATCH}, {"_DTrivista", TKIND_DISPATCH},
        {"_DTrivistaEvents", TKIND_DISPATCH}, {"IMarker", TKIND_DISPATCH},         {"IMarkers", TKIND_DISPATCH},
        {"IRegion", TKIND_DISPATCH},          {"IRegions", TKIND_DISPATCH},          {"ILabel", TKIND_DISPATCH},
        {"ILabels", TKIND_DISPATCH},          {"CTrivista", TKIND_COCLASS},         {"Marker", TKIND_COCLASS},
        {"Markers", TKIND_COCLASS},           {"Region", TKIND_COCLASS},            {"Regions", TKIND_COCLASS},
        {"Label", TKIND_COCLASS},             {"Labels", TKIND_COCLASS}};
    for (const char* enumeration :
         {"enumGraphStyle", "enumGraphType", "enumStandardPalettes", "enumViewerModes", "enumViewTypes",
          "enumShadingModes", "enumTextureModes", "enumImageOrientation", "enumAxisStyles", "enumDataTypes",
          "enumWindows", "enum1DMode", "enumPlotStyle", "enumPointStyle"})
        expectedTypes.emplace_back(enumeration, TKIND_ENUM);
    // The types must appear in exactly this order: dispatch interfaces and classes first, then the
    // fourteen enumerations.
    ASSERT_EQ(types, expectedTypes);

    // The two dispatch interfaces share the table: together they hold each entry once, AboutBox in both.
    const vell::test::ReadType& current = *library.Find("_DTrivistaEx");
    const vell::test::ReadType& older = *library.Find("_DTrivista");
    EXPECT_EQ(current.guid, DIID__DTrivistaEx);
    EXPECT_EQ(older.guid, DIID__DTrivista);
    const vell::test::ReadMember aboutBox{"AboutBox", DISPID_ABOUTBOX, INVOKE_FUNC, VT_EMPTY, {}, false};
    std::vector<vell::test::ReadMember> read = current.members;
    // The older interface repeats AboutBox; that copy is checked on its own, and every other
    // member joins the newer interface's list.
    for (const auto& member : older.members) {
        if (member.dispid == DISPID_ABOUTBOX)
            EXPECT_EQ(member, aboutBox);
        else
            read.push_back(member);
    }
    std::vector<vell::test::ReadMember> expected = MembersOfTable(control->GetDispatchMap());
    // The table has no AboutBox row, so it is added to the expectation once.
    expected.push_back(aboutBox);
    SortByDispid(read);
    SortByDispid(expected);
    // 273 members in all, AboutBox counted once.
    EXPECT_EQ(read.size(), 273u);
    EXPECT_EQ(read, expected);
    const auto declares = [](const vell::test::ReadType& type, DISPID dispid) {
        return std::any_of(type.members.begin(), type.members.end(), [&](const auto& m) { return m.dispid == dispid; });
    };
    EXPECT_TRUE(declares(current, 509) && declares(current, 607) && declares(current, DISPID_CAPTION));
    // The older interface declares 55 and 1000 but not 509, while the newer one declares 509, 607
    // and the caption.
    EXPECT_TRUE(declares(older, 55) && declares(older, 1000) && !declares(older, 509));

    // A few rows as a client sees them: out parameters, a read-only collection, the renamed members.
    const auto member = [&](DISPID dispid) {
        const auto found = std::find_if(read.begin(), read.end(), [&](const auto& m) { return m.dispid == dispid; });
        return found == read.end() ? vell::test::ReadMember{} : *found;
    };
    // GetXRange takes its two doubles by reference and returns a BOOL; Markers is a read-only
    // dispatch property; GraphEngine keeps its library name.
    EXPECT_EQ(member(509), (vell::test::ReadMember{"GetXRange", 509, INVOKE_FUNC, VT_BOOL,
                                                   {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}, false}));
    EXPECT_EQ(member(607), (vell::test::ReadMember{"Markers", 607, 0, VT_DISPATCH, {}, true}));
    EXPECT_EQ(member(4), (vell::test::ReadMember{"GraphEngine", 4, 0, VT_BSTR, {}, false}));

    // The events of both event interfaces, and the class that ties the four together.
    const std::vector<VARTYPE> errorParams{VT_I2, VT_BSTR | VT_BYREF, VT_I4, VT_BSTR,
                                           VT_BSTR, VT_I4, VT_BOOL | VT_BYREF};
    // DataSelect has six doubles and is the first event of both event interfaces.
    const vell::test::ReadMember dataSelect{"DataSelect", 1, INVOKE_FUNC, VT_EMPTY, std::vector<VARTYPE>(6, VT_R8),
                                            false};
    const vell::test::ReadMember error{"Error", DISPID_ERROREVENT, INVOKE_FUNC, VT_EMPTY, errorParams, false};
    const std::vector<vell::test::ReadMember> currentEvents{
        dataSelect,
        {"Resample", 2, INVOKE_FUNC, VT_EMPTY, std::vector<VARTYPE>(4, VT_R8), false},
        {"DataCellMouseOver", 3, INVOKE_FUNC, VT_EMPTY, {VT_R8, VT_R8, VT_R8, VT_I4}, false},
        error};
    const std::vector<vell::test::ReadMember> olderEvents{dataSelect, error};
    EXPECT_EQ(library.Find("_DTrivistaExEvents")->members, currentEvents);
    EXPECT_EQ(library.Find("_DTrivistaEvents")->members, olderEvents);
    const vell::test::ReadType& coclass = *library.Find("CTrivista");
    EXPECT_EQ(coclass.guid, CLSID_Trivista);
    // The class lists the newer dispatch and event interfaces as defaults and the older ones
    // without that flag, the event interfaces marked as sources.
    const std::vector<std::pair<std::string, int>> implemented{
        {"_DTrivistaEx", IMPLTYPEFLAG_FDEFAULT},
        {"_DTrivista", 0},
        {"_DTrivistaExEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
        {"_DTrivistaEvents", IMPLTYPEFLAG_FSOURCE}};
    EXPECT_EQ(coclass.implemented, implemented);

    // Late binding by the names read: each resolves to its member, and calls reach the control.
    const auto idOf = [&](const std::string& name) {
        vell::Bstr text(name.c_str());
        LPOLESTR names[] = {text.Get()};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(Dispatch(control)->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), S_OK) << name;
        return id;
    };
    // Every name the walk read, renamed ones included, resolves to the dispid the walk read with
    // it.
    for (const auto& m : read)
        EXPECT_EQ(idOf(m.name), m.dispid) << m.name;
    vell::DispatchDriver driver(Dispatch(control), false);
    driver.SetProperty(idOf("xLabel"), CString("Time"));
    // The label set through xLabel is read back through GetXAxisLabel.
    EXPECT_EQ(driver.InvokeHelper<CString>(idOf("GetXAxisLabel"), DISPATCH_METHOD), "Time");
    EXPECT_EQ(driver.GetProperty<CString>(idOf("GraphEngine")), driver.GetProperty<CString>(4));
    driver.InvokeHelper(idOf("EnableDataCellToolTip"), DISPATCH_METHOD, 1L);
    // The Markers property, looked up by name, gives a collection object.
    const auto markers = vell::ComPtr<IDispatch>::Adopt(driver.GetProperty<IDispatch*>(idOf("Markers")));
    EXPECT_TRUE(markers);
}

TEST_F(TrivistaControlTest, TheLibraryNamesEveryEnumerationConstantAndTheSceneObjectsTypes)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    const vell::test::ReadLibrary library = vell::test::WalkTypeLibrary(Dispatch(control));

    using Constants = std::vector<std::pair<std::string, LONG>>;
    // Every enumeration with its constants, names and values, in declaration order.
    const std::vector<std::pair<std::string, Constants>> enumerations{
        {"enumGraphStyle", {{"Wireframe", 0}, {"Surface", 1}, {"Barchart", 2}, {"Lines", 3}, {"Points", 4}}},
        {"enumGraphType", {{"HeightPlot", 1}, {"Image", 2}, {"Vector", 3}}},
        {"enumStandardPalettes",
         {{"User_Defined", 0}, {"GreyScale", 1}, {"GreyScale_Banded", 2}, {"GreyScale_Inverted", 3}, {"Rainbow", 4},
          {"Rainbow_Banded", 5}, {"Rainbow_Inverted", 6}}},
        {"enumViewerModes", {{"Fixed_Viewer", 0}, {"Examine_Viewer", 1}, {"Pan_Viewer", 2}}},
        {"enumViewTypes", {{"View3D", 0}, {"ViewXZ", 1}, {"ViewXY", 2}, {"ViewYZ", 3}}},
        {"enumShadingModes", {{"FlatShading", 0}, {"SmoothShading", 1}}},
        {"enumTextureModes", {{"NeverTexture", 0}, {"AlwaysTexture", 1}, {"AutoTexture", 2}}},
        {"enumImageOrientation", {{"Identity", 0}, {"XFlip", 1}, {"YFlip", 2}, {"XYFlip", 3}}},
        {"enumAxisStyles",
         {{"Cross", 0}, {"Face0", 1}, {"Face1", 2}, {"Face2", 3}, {"Face3", 4}, {"Face4", 5}, {"Face5", 6},
          {"Face6", 7}, {"Face7", 8}, {"Face8", 9}, {"Face9", 10}, {"Box0", 11}, {"Box1", 12}, {"Box2", 13},
          {"Box3", 14}, {"Box4", 15}, {"Box5", 16}, {"Box6", 17}, {"Box7", 18}, {"Box8", 19}, {"Box9", 20},
          {"Skew", 21}}},
        {"enumDataTypes",
         {{"AGL_UCHAR", 4096}, {"AGL_CHAR", 4097}, {"AGL_USHORT", 4098}, {"AGL_SHORT", 4099}, {"AGL_ULONG", 4100},
          {"AGL_LONG", 4101}, {"AGL_FLOAT", 4102}, {"AGL_DOUBLE", 4103}}},
        {"enumWindows",
         {{"wndInfo", 1}, {"wndLegend", 2}, {"wndNavigator", 4}, {"wndTitle", 8}, {"wndStatus", 16}, {"wndAll", 31}}},
        {"enum1DMode", {{"m1dNone", 0}, {"m1dYZPlane", 1}, {"m1dXZPlane", 2}}},
        {"enumPlotStyle", {{"plsNone", 0}, {"plsPoint", 1}, {"plsLine", 2}, {"plsDropLine", 3}}},
        {"enumPointStyle",
         {{"posNone", 0}, {"posCircle", 1}, {"posSquare", 2}, {"posX", 3}, {"posCross", 4}, {"posTriangle", 5},
          {"posStar", 6}}},
    };
    for (const auto& [name, constants] : enumerations) {
        const vell::test::ReadType* type = library.Find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->kind, TKIND_ENUM) << name;
        EXPECT_EQ(type->constants, constants) << name;
    }

    // The scene's interfaces hold their objects' members under the names the objects answer to, each
    // the default of a class of its own; the collections are typed with them.
    struct SceneType {
        const char* interfaceName;
        IID iid;
        const vell::DispatchTable* table;
        const char* className;
        CLSID clsid;
    };
    // Each scene interface, the dispatch table of the object behind it that must match it, and the
    // class whose default it is.
    const SceneType sceneTypes[]{
        {"IMarker", DIID_IMarker, &CoMarker::GetDispatchTable(), "Marker", CLSID_Marker},
        {"IMarkers", DIID_IMarkers, &CoMarkers::GetDispatchTable(), "Markers", CLSID_Markers},
        {"IRegion", DIID_IRegion, &CoRegion::GetDispatchTable(), "Region", CLSID_Region},
        {"IRegions", DIID_IRegions, &CoRegions::GetDispatchTable(), "Regions", CLSID_Regions},
        {"ILabel", DIID_ILabel, &CoLabel::GetDispatchTable(), "Label", CLSID_Label},
        {"ILabels", DIID_ILabels, &CoLabels::GetDispatchTable(), "Labels", CLSID_Labels},
    };
    for (const SceneType& scene : sceneTypes) {
        SCOPED_TRACE(scene.interfaceName);
        const vell::test::ReadType* type = library.Find(scene.interfaceName);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->kind, TKIND_DISPATCH);
        EXPECT_EQ(type->guid, scene.iid);
        std::set<std::pair<std::string, DISPID>> read;
        for (const auto& member : type->members)
            read.emplace(member.name, member.dispid);
        std::set<std::pair<std::string, DISPID>> answered;
        for (const vell::DispEntry& entry : scene.table->Entries())
            answered.emplace(entry.name, entry.dispid);
        // Compared as sets of name and dispid, so order and types do not matter here.
        EXPECT_EQ(read, answered);
        const vell::test::ReadType* coclass = library.Find(scene.className);
        ASSERT_NE(coclass, nullptr);
        EXPECT_EQ(coclass->guid, scene.clsid);
        // Each class implements only its own interface, as the default.
        EXPECT_EQ(coclass->implemented,
                  (std::vector<std::pair<std::string, int>>{{scene.interfaceName, IMPLTYPEFLAG_FDEFAULT}}));
    }
    const auto member = [&](const char* typeName, const char* name) {
        for (const auto& m : library.Find(typeName)->members) {
            if (m.name == name)
                return m;
        }
        return vell::test::ReadMember{};
    };
    EXPECT_EQ(member("IMarker", "Position"),
              (vell::test::ReadMember{"Position", 7, INVOKE_FUNC, VT_BOOL,
                                      {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}, false}));
    // Item is a property get taking a short index.
    EXPECT_EQ(member("IMarkers", "Item"),
              (vell::test::ReadMember{"Item", 6, INVOKE_PROPERTYGET, VT_DISPATCH, {VT_I2}, false}));
    EXPECT_EQ(member("IRegions", "Count"), (vell::test::ReadMember{"Count", 1, 0, VT_I2, {}, true}));
    const std::vector<std::pair<std::string, std::string>> typedCollections{
        {"Markers", "IMarkers"}, {"Regions", "IRegions"}, {"Labels", "ILabels"}};
    // Only the newer interface types its collection properties with the scene interfaces; the
    // older one leaves them untyped.
    EXPECT_EQ(library.Find("_DTrivistaEx")->valueTypes, typedCollections);
    EXPECT_TRUE(library.Find("_DTrivista")->valueTypes.empty());
}

TEST_F(TrivistaControlTest, AMarkerFromMarkersDescribesItselfAndALateBindingClientCallsItByTheNamesItReads)
{
    UseFakeEngine();
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    const auto adopt = [](IDispatch* object) { return vell::ComPtr<IDispatch>::Adopt(object); };
    const vell::ComPtr<IDispatch> markers = adopt(driver.GetProperty<IDispatch*>(607));
    ASSERT_TRUE(markers);
    vell::DispatchDriver markersDriver(markers.get(), false);
    // Adding to the markers collection creates a marker at 1, 2, 3 and returns its dispatch
    // interface.
    const vell::ComPtr<IDispatch> marker
        = adopt(markersDriver.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, 1.0, 2.0, 3.0));
    ASSERT_TRUE(marker);

    // Each object reads as its own interface, from the control's one library.
    const auto typeOf = [](IDispatch* object) {
        UINT count = 0;
        EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 1u);
        vell::ComPtr<ITypeInfo> info;
        EXPECT_EQ(object->GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, info.ReleaseAndGetAddressOf()), S_OK);
        return info;
    };
    const auto libraryOf = [](ITypeInfo* info) {
        vell::ComPtr<ITypeLib> library;
        if (info) {
            EXPECT_EQ(info->GetContainingTypeLib(library.ReleaseAndGetAddressOf(), nullptr), S_OK);
        }
        return library;
    };
    const vell::ComPtr<ITypeInfo> markerType = typeOf(marker.get());
    ASSERT_TRUE(markerType);
    const vell::ComPtr<ITypeInfo> controlType = typeOf(Dispatch(control));
    ASSERT_TRUE(controlType);
    // The marker's type and the control's come from one and the same library object.
    EXPECT_EQ(libraryOf(markerType.get()).get(), libraryOf(controlType.get()).get());
    const vell::ComPtr<IDispatch> regions = adopt(driver.GetProperty<IDispatch*>(608));
    const vell::ComPtr<IDispatch> labels = adopt(driver.GetProperty<IDispatch*>(609));
    ASSERT_TRUE(regions && labels);
    // The three collections each describe themselves by their own interface name.
    for (const auto& [object, name] : {std::pair{markers.get(), "IMarkers"}, std::pair{regions.get(), "IRegions"},
                                       std::pair{labels.get(), "ILabels"}}) {
        const vell::ComPtr<ITypeInfo> info = typeOf(object);
        EXPECT_EQ(info ? vell::test::TypeName(info.get()) : std::string(), name);
    }

    // The names read resolve on the marker to the ids read, and reach the marker's members.
    const vell::test::ReadType read = vell::test::ReadTypeInfo(markerType.get());
    EXPECT_EQ(read.name, "IMarker");
    EXPECT_EQ(read.guid, DIID_IMarker);
    ASSERT_FALSE(read.members.empty());
    const auto idOf = [&](const std::string& name) {
        vell::Bstr text(name.c_str());
        LPOLESTR names[] = {text.Get()};
        DISPID id = DISPID_UNKNOWN;
        EXPECT_EQ(marker->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), S_OK) << name;
        return id;
    };
    std::map<std::string, DISPID> ids;
    for (const auto& member : read.members) {
        EXPECT_EQ(idOf(member.name), member.dispid) << member.name;
        ids[member.name] = member.dispid;
    }
    vell::DispatchDriver markerDriver(marker.get(), false);
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Position fills the three doubles, passed by reference, with the marker's place.
    EXPECT_TRUE(markerDriver.InvokeHelper<bool>(ids["Position"], DISPATCH_METHOD, &x, &y, &z));
    EXPECT_EQ(std::make_tuple(x, y, z), std::make_tuple(1.0, 2.0, 3.0));
    EXPECT_TRUE(markerDriver.InvokeHelper<bool>(ids["Move"], DISPATCH_METHOD, 4.0, 5.0, 6.0));
    EXPECT_TRUE(markerDriver.InvokeHelper<bool>(ids["Position"], DISPATCH_METHOD, &x, &y, &z));
    EXPECT_EQ(std::make_tuple(x, y, z), std::make_tuple(4.0, 5.0, 6.0));
    // Color is set and read back as a long.
    markerDriver.SetProperty(ids["Color"], 0x00123456L);
    EXPECT_EQ(markerDriver.GetProperty<long>(ids["Color"]), 0x00123456L);

    // A marker whose scene object is gone still says what it is.
    markersDriver.InvokeHelper(kDispidCollectionRemoveAt, DISPATCH_METHOD, static_cast<short>(0));
    // Removing element 0 of the collection, the only marker, leaves the test's marker without a
    // scene object; Move then returns false.
    EXPECT_FALSE(markerDriver.InvokeHelper<bool>(ids["Move"], DISPATCH_METHOD, 1.0, 1.0, 1.0));
    const vell::ComPtr<ITypeInfo> detached = typeOf(marker.get());
    // The detached marker still answers with the very same type info.
    EXPECT_EQ(detached.get(), markerType.get());
}

} // namespace trivista
