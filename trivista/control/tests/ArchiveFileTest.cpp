// The control's archive and its .3do graph files, through the registered control on the recording
// engine: the record byte for byte, round trips into new controls, cut files refused with the
// control left as it was, archives of writers with and without a 3D engine, and the menu commands.
#include "trivista/CGD_Axis.h"
#include "trivista/CGD_DiffTracer.h"
#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_Label.h"
#include "trivista/CGD_Marker.h"
#include "trivista/CGD_Palette.h"
#include "trivista/CGD_Region.h"
#include "trivista/CGD_Tracer.h"
#include "trivista/CoLabel.h"
#include "trivista/CRegistryKey.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/TrivistaIds.h"
#include "trivista/control/tests/ControlArchiveBytes.h"
#include "trivista/control/tests/FakeEngineLog.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/Deadline.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/SafeArray.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/base/testing/ChildProcess.h"
#include "testsupport/RegisteredServers.h"
#include "platform/base/testing/NonRegularFiles.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace trivista {

namespace {

using vell::test::paths::DrawletServer;
using vell::test::paths::FakeEngineServer;
using vell::test::paths::RuxGLServer;
using vell::test::paths::TrivdataServer;
using vell::test::paths::TrivistaControl;
using vell::test::paths::Vregsvr;

using control_archive::Bytes;
using control_archive::Written;

// Reads the whole file as bytes. A file that cannot be opened reads as empty, with no error
// reported.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes only the first `length` bytes, so one buffer can produce every prefix of a file.
// Truncating first means a shorter write leaves no tail behind from an earlier, longer one.
void WriteFile(const std::string& path, const Bytes& bytes, std::size_t length)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
}

// Offset of the first match. When there is no match it returns bytes.size(), which the callers'
// ASSERT_LT checks against the file size reject. The leading byte in each tag searched for equals
// its letter count (6 for "Labels"), so it is part of the match.
std::size_t Find(const Bytes& bytes, const std::string& text)
{
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    return static_cast<std::size_t>(at - bytes.begin());
}

// A filled data object: a tilted plane of `size` x `size` values.
vell::ComPtr<ITrivistaDataObject> DataObject(ULONG size, const char* name)
{
    vell::ComPtr<ITrivistaDataObject> object;
    EXPECT_EQ(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                               object.ReleaseAndGetVoidAddressOf()),
              S_OK);
    // Two dimensions of `size` elements each, both with lower bound 0; the loop below fills all
    // size*size doubles.
    SAFEARRAYBOUND bounds[2] = {{size, 0}, {size, 0}};
    SAFEARRAY* data = SafeArrayCreate(VT_R8, 2, bounds);
    auto* values = static_cast<double*>(data->pvData);
    // Value = column * 2 + row, with the column varying fastest. For size 12, i = 13 gives 1 * 2 +
    // 1 = 3, so every value differs from its neighbours in both directions.
    for (ULONG i = 0; i < size * size; ++i)
        values[i] = static_cast<double>(i % size) * 2.0 + static_cast<double>(i / size);
    // One vector holding 0 .. size-1 serves as the ticks for both X and Y.
    SAFEARRAY* ticks = SafeArrayCreateVector(VT_R8, 0, size);
    for (ULONG i = 0; i < size; ++i)
        static_cast<double*>(ticks->pvData)[i] = static_cast<double>(i);
    EXPECT_EQ(object->putref_Data(data), S_OK);
    EXPECT_EQ(object->putref_TicksX(ticks), S_OK);
    EXPECT_EQ(object->putref_TicksY(ticks), S_OK);
    BSTR text = vell::AllocSysString(name);
    object->put_Name(text);
    SysFreeString(text);
    SafeArrayDestroy(data);
    SafeArrayDestroy(ticks);
    return object;
}

// Answers every file dialog with `path` and keeps the requests.
class ScriptedFileDialogs {
public:
    // Replaces the process-wide file dialog service and keeps the previous one for the destructor.
    // Every request is recorded and answered with IDOK and the single fixed path.
    explicit ScriptedFileDialogs(std::string path)
        : m_previous(vell::SetFileDialogService([this, path](const vell::FileDialogRequest& request) {
              requests.push_back(request);
              vell::FileDialogAnswer answer;
              answer.result = IDOK;
              answer.paths = {CString(path.c_str())};
              return answer;
          }))
    {
    }
    ~ScriptedFileDialogs() { vell::SetFileDialogService(m_previous); }
    // The installed lambda captures `this`, so a copy would leave the service writing into the
    // original object; copying is therefore deleted.
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    std::vector<vell::FileDialogRequest> requests;

private:
    vell::FileDialogService m_previous;
};

class ArchiveFileTest : public ::testing::Test {
protected:
    // Clears any engine mode left over from an earlier test, then registers the control, data,
    // rendering and fake engine servers into m_registry. That member is already constructed before
    // SetUp runs. RegisterServers returns an error text, which is empty on success.
    void SetUp() override
    {
        ::unsetenv(kFakeEngineMode);
        ASSERT_EQ(vell::test::RegisterServers(Vregsvr(), {TrivistaControl(), TrivdataServer(), RuxGLServer(),
                                                          DrawletServer(), FakeEngineServer()}),
                  "");
        // Names the fake engine, by class id and display name, as the engine that new controls
        // pick up.
        CRegistryKey key;
        key.Open(CString());
        key.SetString("Engine", vell::test::GuidText(CLSID_FakeEngine).c_str());
        key.SetString("EngineName", "Fake");
    }

    void TearDown() override
    {
        // Destroys the controls newest first and only those whose window is still alive, then the
        // shared frame, then clears the engine mode.
        while (!m_controls.empty()) {
            if (CWnd* window = m_controls.back()->GetControlWnd(); window && window->GetSafeHwnd())
                window->DestroyWindow();
            m_controls.pop_back();
        }
        if (m_frame.GetSafeHwnd())
            m_frame.DestroyWindow();
        ::unsetenv(kFakeEngineMode);
    }

    // A new control on the recording engine; `engineMode` shapes the engine ("no3d": no 3D side).
    CUI_TrivistaCtrl* Embed(const char* engineMode = "")
    {
        ::setenv(kFakeEngineMode, engineMode, 1);
        // The container frame is created once and shared by all controls of a test.
        if (!m_frame.GetSafeHwnd()
            && !m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0))
            return nullptr;
        auto wrapper = std::make_unique<CWnd>();
        // Each control gets the child id 7 plus the number already embedded, so sibling ids never
        // repeat within the frame.
        if (!wrapper->CreateControl(CLSID_Trivista, "Trivista", WS_VISIBLE, CRect(0, 0, 600, 400), &m_frame,
                                    static_cast<UINT>(7 + m_controls.size())))
            return nullptr;
        // Becomes null if the window is not a CUI_TrivistaCtrl. The wrapper is kept either way so
        // that TearDown destroys it.
        auto* control = dynamic_cast<CUI_TrivistaCtrl*>(wrapper->GetControlWnd());
        m_controls.push_back(std::move(wrapper));
        return control;
    }

    static vell::ComPtr<IFakeEngineLog> Log(CUI_TrivistaCtrl* control)
    {
        vell::ComPtr<IFakeEngineLog> log;
        // Asks the control's drawing engine for the fake engine's call log. If the engine does not
        // offer it, the pointer stays null.
        control->GetVellDraw()->QueryInterface(IID_IFakeEngineLog, log.ReleaseAndGetVoidAddressOf());
        return log;
    }

    // Tests drive the control through its automation interface, as a container would, rather than
    // by calling its C++ methods.
    static IDispatch* Dispatch(CUI_TrivistaCtrl* control) { return static_cast<IDispatch*>(control); }

    static bool Load(CUI_TrivistaCtrl* control, const std::string& path)
    {
        vell::DispatchDriver driver(Dispatch(control), false);
        // Dispatch id 501 loads a graph file and returns whether it was read; a file that cannot
        // be opened comes back as a DispatchException. The Save helper below is the same call with
        // id 502.
        return driver.InvokeHelper<bool>(501, DISPATCH_METHOD, CString(path.c_str()));
    }

    static bool Save(CUI_TrivistaCtrl* control, const std::string& path)
    {
        vell::DispatchDriver driver(Dispatch(control), false);
        return driver.InvokeHelper<bool>(502, DISPATCH_METHOD, CString(path.c_str()));
    }

    // A control with two data sets (the first active), changed properties, a hidden info bar, a
    // moved camera and one scene object of every kind.
    CUI_TrivistaCtrl* FilledControl(ULONG size = 12)
    {
        CUI_TrivistaCtrl* control = Embed();
        if (!control)
            return nullptr;
        vell::DispatchDriver driver(Dispatch(control), false);
        // Before the sets, whose activation hands the control their objects' labels.
        control->PutYLabel("Depth");
        m_data.push_back(DataObject(size, "Plane"));
        // The second set is half the size: 6 for the default 12. The round-trip test checks that
        // it comes back with m_nX equal to 6.
        m_data.push_back(DataObject(size / 2, "Small"));
        for (const auto& data : m_data)
            driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
        control->GetGraphObjectList()->SetActive(0);
        control->Settings().m_BackgroundColor = RGB(10, 20, 30);
        control->Settings().m_ZMajorTicks = 7;
        control->Settings().m_bAutoHideLegend = TRUE;
        control->Settings().m_XCamRotation = 0.5;
        // The round-trip test expects these back as the camera's X position (4.5) and Z centre
        // (-2.0).
        driver.InvokeHelper(515, DISPATCH_METHOD, 4.5);
        driver.InvokeHelper(525, DISPATCH_METHOD, -2.0);

        CGD_ObjectManager* objects = control->GetObjectManager();
        auto* label = new CGD_Label;
        label->SetPosition(0.3, 0.4, 0.5);
        objects->AddObject(label, FALSE);
        auto* marker = new CGD_Marker;
        marker->SetPosition(1.0, 2.0, 3.0);
        objects->AddObject(marker, FALSE);
        objects->AddObject(new CGD_Region(0), FALSE);
        objects->AddObject(new CGD_Tracer, FALSE);
        objects->AddObject(new CGD_DiffTracer, FALSE);

        CUI_WindowSet windows;
        windows.title = TRUE;
        windows.infoWindow = TRUE;
        windows.legend = TRUE;
        windows.navigator = TRUE;
        // Shows title, info window, legend and navigator, so each of their records carries
        // non-default state.
        control->Commands().RestoreWindowSet(&windows);
        // Laid out as a loaded control is, so that the docked info window stands in its column.
        control->SetViewMode(0, 0, 0);
        return control;
    }

    std::string Path(const char* name) const { return (m_directory.Path() / name).string(); }

    // Declared first so it is constructed before SetUp registers into it and destroyed after
    // everything else.
    const vell::test::ScratchRegistry m_registry{"vell-trivista-archive"};
    const vell::test::TemporaryDirectory m_directory{"vell-trivista-files"};
    // Catches message boxes instead of showing them; tests read the captured texts to check what
    // the user would be told.
    vell::ScriptedMessageBoxes m_boxes;
    CWnd m_frame;
    std::vector<std::unique_ptr<CWnd>> m_controls;
    std::vector<vell::ComPtr<ITrivistaDataObject>> m_data;
};

CString ClassName(const CGD_Object* object)
{
    return object->GetRuntimeClass()->m_lpszClassName;
}

// Runtime class names in the object manager's list order, so two controls can be compared on kind
// and order at once.
std::vector<CString> Kinds(CUI_TrivistaCtrl* control)
{
    std::vector<CString> kinds;
    const CList<CGD_Object*>& list = control->GetObjectManager()->GetObjectList();
    for (POSITION pos = list.GetHeadPosition(); pos;)
        kinds.push_back(ClassName(list.GetNext(pos)));
    return kinds;
}

// The label after the one FilledControl adds.
CGD_Label* SecondLabel(CUI_TrivistaCtrl* control)
{
    CGD_ObjectManager* objects = control->GetObjectManager();
    return dynamic_cast<CGD_Label*>(objects->FindNextObject("CGD_Label", objects->FindObject("CGD_Label")));
}

// Where two byte strings first differ, for a failure message.
std::string FirstDifference(const Bytes& a, const Bytes& b)
{
    // `at` is the offset in `a`. When one string is a prefix of the other, it is the shorter
    // string's length.
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    const auto at = ia - a.begin();
    // The bytes from a little before the difference, as printable text where they are letters.
    auto around = [at](const Bytes& bytes) {
        std::string text;
        // Shows up to 24 bytes on each side, clamped to 0 at the start and to each string's own
        // size at the end.
        for (auto i = std::max<std::ptrdiff_t>(at - 24, 0); i < std::min<std::ptrdiff_t>(at + 24, bytes.size()); ++i) {
            const auto c = static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
            // Letters are kept as they are and every other byte becomes a space plus its decimal
            // value: 'A' followed by 0 prints as "A 0".
            text += std::isalpha(c) ? std::string(1, static_cast<char>(c)) : " " + std::to_string(c);
        }
        return text;
    };
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at "
           + std::to_string(at) + ":\n" + around(a) + "\n" + around(b);
}

} // namespace

TEST_F(ArchiveFileTest, AKnownControlWritesItsRecordByteForByte)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    // Every field a value of its own, where a member can be set.
    CUI_TrivistaSettings& settings = control->Settings();
    // Each member gets a value different from the others and from its default, so a field written
    // out of place shows up as a byte difference.
    settings.m_BackgroundColor = 0x010203;
    settings.m_strGraphEngine = "Fake";
    settings.m_bAutoHideLegend = FALSE;
    settings.m_bChildInfoWindow = TRUE;
    settings.m_bShowToolTips = FALSE;
    control->PutXLabel("Time");
    control->PutYLabel("Depth");
    control->PutZLabel("Level");
    // Pointers to each axis's members, so one loop can give all three axes distinct values.
    const struct {
        BOOL* major;
        BOOL* minor;
        COLORREF* colours[3];
        short* shorts[4];
    } axes[3] = {
        {&settings.m_ShowXMajorGrid, &settings.m_ShowXMinorGrid,
         {&settings.m_XAxisColor, &settings.m_XMajorGridColor, &settings.m_XMinorGridColor},
         {&settings.m_XMajorTicks, &settings.m_XMinorTicks, &settings.m_XScaleFormat, &settings.m_XDisplayMode}},
        {&settings.m_ShowYMajorGrid, &settings.m_ShowYMinorGrid,
         {&settings.m_YAxisColor, &settings.m_YMajorGridColor, &settings.m_YMinorGridColor},
         {&settings.m_YMajorTicks, &settings.m_YMinorTicks, &settings.m_YScaleFormat, &settings.m_YDisplayMode}},
        {&settings.m_ShowZMajorGrid, &settings.m_ShowZMinorGrid,
         {&settings.m_ZAxisColor, &settings.m_ZMajorGridColor, &settings.m_ZMinorGridColor},
         {&settings.m_ZMajorTicks, &settings.m_ZMinorTicks, &settings.m_ZScaleFormat, &settings.m_ZDisplayMode}},
    };
    for (int a = 0; a < 3; ++a) {
        *axes[a].major = TRUE;
        *axes[a].minor = FALSE;
        for (int c = 0; c < 3; ++c)
            *axes[a].colours[c] = static_cast<COLORREF>(0x100 * (a + 1) + c);
        for (int s = 0; s < 4; ++s)
            *axes[a].shorts[s] = static_cast<short>(10 * (a + 1) + s);
    }
    settings.m_InfoTextColor = 0xAA;
    settings.m_InfoBackColor = 0xBB;
    settings.m_ShowDiffTracerInfo = TRUE;
    settings.m_ShowRegionInfo = FALSE;
    settings.m_ShowTracerInfo = TRUE;
    settings.m_ShowMarkerInfo = FALSE;
    settings.m_ShowZoomInfo = TRUE;
    settings.m_bInfoTransparent = FALSE;
    settings.m_bInfoVisible = TRUE;
    settings.m_ShowPositionInfo = FALSE;
    settings.m_XCamTranslation = 1.5;
    settings.m_YCamTranslation = 2.5;
    settings.m_ZCamTranslation = 3.5;
    settings.m_XCamRotation = 0.25;
    settings.m_YCamRotation = 0.5;
    settings.m_ZCamRotation = 0.75;
    settings.m_Quality3D = 1;
    settings.m_bFastHideLegend = TRUE;
    settings.MoveDirection = 6;
    control->Legend().SetAutoHide(FALSE, FALSE);
    CUI_WindowSet windows;
    windows.title = TRUE;
    windows.infoWindow = TRUE;
    windows.legend = TRUE;
    control->Commands().RestoreWindowSet(&windows);
    // Dispatch id 515 sets the camera's X position; it appears as the first camera value at the
    // end of the expected record.
    driver.InvokeHelper(515, DISPATCH_METHOD, 4.5);

    ASSERT_TRUE(Save(control, Path("known.3do")));
    const Bytes file = ReadFile(Path("known.3do"));

    // The expected record holds standard palette 0, so the control must still be using that
    // palette when saved.
    CGD_Palette palette;
    palette.SetStandardPalette(0);

    // Builds the expected file by storing the same values with CArchive in the order the control
    // must write them.
    const Bytes expected = Written([&](CArchive& ar) {
        // The framework's records: version 1.0, the extent, the stock properties.
        ar << DWORD{0x00010000} << LONG{600} << LONG{400} << DWORD{0xFFFFFF} << DWORD{0} << LONG{1} << CString();
        // Background 0x010203, engine "Fake", then auto-hide legend off, child info window on and
        // tooltips off, each written as a LONG.
        ar << 1.053 << LONG{1} << DWORD{0x010203} << CString("Fake") << LONG{0} << LONG{1} << LONG{0};
        const char* labels[3] = {"Time", "Depth", "Level"};
        for (int a = 0; a < 3; ++a) {
            // Per axis: label, major grid on, minor grid off, the three colours and the four
            // shorts, all from the loop above.
            ar << CString(labels[a]) << LONG{1} << LONG{0};
            for (int c = 0; c < 3; ++c)
                ar << static_cast<DWORD>(0x100 * (a + 1) + c);
            for (int s = 0; s < 4; ++s)
                ar << static_cast<SHORT>(10 * (a + 1) + s);
        }
        ar << DWORD{0xAA} << DWORD{0xBB};
        // The eight info flags in the order they were set above, from DiffTracer info (1) through
        // position info (0), each written as a LONG.
        for (LONG flag : {1, 0, 1, 0, 1, 0, 1, 0})
            ar << flag;
        // The InfoFont text, empty until the property is set.
        ar << CString() << LONG{1};
        // Camera translations X, Y, Z, then rotations X, Y, Z.
        for (double step : {1.5, 2.5, 3.5, 0.25, 0.5, 0.75})
            ar << step;
        // Quality3D is the only SHORT here; MoveDirection's 6 appears among the LONGs that follow
        // it.
        ar << SHORT{1} << CString() << LONG{1} << LONG{1} << LONG{6} << LONG{0};
        // Info window, legend, Navigator, info bar, title strip.
        ar << LONG{1} << LONG{1} << LONG{0} << LONG{0} << LONG{1};
        palette.Serialize(ar);
        // No data sets, no active one.
        ar << WORD{0} << LONG{-1};
        // The scene, info window and window records come from the control's own writers. This test
        // therefore pins only their place in the file, not their contents.
        control->GetObjectManager()->Serialize(ar);
        CUIW_InfoWnd::WriteRecord(ar, control->GetInfoWindow()->GetRecord());
        // The windows' own records, each checked byte for byte by its window's tests.
        CUIW_LegendWindow::WriteRecord(ar, control->Legend().GetRecord());
        control->LegendStrip().GetRecord().Write(ar);
        control->MenuStrip().GetRecord().Write(ar);
        // The camera: position, centre of interest, roll.
        for (double value : {4.5, 2.0, 3.0, 0.5, 0.5, 0.5})
            ar << value;
        ar << 0.25f;
    });
    // On a mismatch, prints both sizes and the bytes around the first difference.
    EXPECT_EQ(file, expected) << FirstDifference(file, expected);
}

TEST_F(ArchiveFileTest, AGraphComesBackWholeInANewControl)
{
    CUI_TrivistaCtrl* original = FilledControl();
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(Save(original, Path("graph.3do")));

    CUI_TrivistaCtrl* copy = Embed();
    ASSERT_NE(copy, nullptr);
    const vell::ComPtr<IFakeEngineLog> log = Log(copy);
    log->Clear();
    // Comparing what each control stores checks every archived field at once; the checks after it
    // show what a difference would mean.
    ASSERT_TRUE(Load(copy, Path("graph.3do")));
    // Everything the archive holds: stored again, the copy writes the same bytes.
    EXPECT_EQ(control_archive::Stored(copy), control_archive::Stored(original)) << FirstDifference(control_archive::Stored(copy), control_archive::Stored(original));

    CGD_GraphObjectList* sets = copy->GetGraphObjectList();
    ASSERT_EQ(sets->GetCount(), 2);
    EXPECT_EQ(sets->GetActiveIndex(), 0);
    EXPECT_EQ(sets->GetAt(0)->GetName(), "Plane");
    EXPECT_EQ(sets->GetAt(1)->m_nX, 6);
    // Legend rows follow the data sets' order, so rebuilding the legend after loading must keep
    // that order.
    EXPECT_EQ(copy->Legend().Rows(), (std::vector<CGD_GraphObject*>{sets->GetAt(0), sets->GetAt(1)}));
    EXPECT_EQ(copy->Settings().m_BackgroundColor, RGB(10, 20, 30));
    EXPECT_EQ(copy->Settings().m_ZMajorTicks, 7);
    EXPECT_FALSE(CWnd::FromHandle(copy->GetHintTextHwnd())->IsWindowVisible());
    EXPECT_TRUE(CWnd::FromHandle(copy->GetPositionTextHwnd())->IsWindowVisible());
    EXPECT_DOUBLE_EQ(copy->GetCamXPosition(), 4.5);
    EXPECT_DOUBLE_EQ(copy->GetCamZCenter(), -2.0);

    // The objects in their layer order, one of every kind besides the three axes.
    std::vector<CString> kinds = Kinds(copy);
    EXPECT_EQ(kinds, Kinds(original));
    std::sort(kinds.begin(), kinds.end());
    // Sorted, the kinds must be the three axes plus exactly one of each object FilledControl adds.
    EXPECT_EQ(kinds, (std::vector<CString>{"CGD_Axis", "CGD_Axis", "CGD_Axis", "CGD_DiffTracer", "CGD_Label",
                                           "CGD_Marker", "CGD_Region", "CGD_Tracer"}));
    CGD_Object* label = copy->GetObjectManager()->FindObject("CGD_Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetX(), 0.3);
    EXPECT_EQ(label->GetZ(), 0.5);
}

TEST_F(ArchiveFileTest, LabelsComeBackWithWhatTheUserSetOnThem)
{
    CUI_TrivistaCtrl* original = FilledControl();
    ASSERT_NE(original, nullptr);
    constexpr DISPID kDispidLabels = 609;
    // Dispatch id 609 returns the control's labels collection; labels added through it join the
    // scene after FilledControl's own label.
    vell::DispatchDriver labels(vell::DispatchDriver(Dispatch(original), false).GetProperty<IDispatch*>(kDispidLabels));
    vell::DispatchDriver peak(
        labels.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, CString("Peak \\SUPx"), 4.0, 5.0, 6.0));
    peak.SetProperty(CoLabel::kDispidColor, LONG{0x123456});
    peak.SetProperty(CoLabel::kDispidDrawLine, vell::AsBool{false});
    peak.SetProperty(CoLabel::kDispidAppendCoordinates, vell::AsBool{false});
    peak.SetProperty(CoLabel::kDispidStyle, short{2});
    peak.InvokeHelper(CoLabel::kDispidMoveText, DISPATCH_METHOD, 7.0, 8.0, 9.0);
    vell::DispatchDriver(labels.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, CString("Dip"), 1.0,
                                                         2.0, 3.0));
    auto* peakLabel = SecondLabel(original);
    ASSERT_NE(peakLabel, nullptr);
    // The font is set on the object directly, so the saved file carries a non-default font for the
    // load to restore.
    peakLabel->CreateLabelFont("Courier New", 22, 700, 1, 0);
    ASSERT_TRUE(Save(original, Path("labels.3do")));

    CUI_TrivistaCtrl* copy = Embed();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(Load(copy, Path("labels.3do")));
    EXPECT_EQ(control_archive::Stored(copy), control_archive::Stored(original));

    // Read back through the copy's own collection, in the order the scene holds them.
    vell::DispatchDriver copies(vell::DispatchDriver(Dispatch(copy), false).GetProperty<IDispatch*>(kDispidLabels));
    ASSERT_EQ(copies.GetProperty<short>(kDispidCollectionCount), 3);
    struct Expected {
        const char* caption;
        LONG colour;
        bool drawLine, appendCoordinates;
        short style;
        double anchor[3];
    };
    // The first row is FilledControl's label, which keeps its default caption and colour; only its
    // anchor was set.
    const Expected rows[] = {
        {"Label Text Here", 0xFFFFFF, true, true, 0, {0.3, 0.4, 0.5}},
        {"Peak \\SUPx", 0x123456, false, false, 2, {4.0, 5.0, 6.0}},
        {"Dip", 0xFFFFFF, true, true, 0, {1.0, 2.0, 3.0}},
    };
    for (short i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        vell::DispatchDriver label(copies.InvokeHelper<IDispatch*>(kDispidCollectionItem, DISPATCH_PROPERTYGET, i));
        const Expected& row = rows[i];
        EXPECT_EQ(label.GetProperty<CString>(CoLabel::kDispidCaption), CString(row.caption));
        EXPECT_EQ(label.GetProperty<LONG>(CoLabel::kDispidColor), row.colour);
        EXPECT_EQ(label.GetProperty<bool>(CoLabel::kDispidDrawLine), row.drawLine);
        EXPECT_EQ(label.GetProperty<bool>(CoLabel::kDispidAppendCoordinates), row.appendCoordinates);
        EXPECT_EQ(label.GetProperty<short>(CoLabel::kDispidStyle), row.style);
        double anchor[3] = {};
        // Position returns the anchor through three output arguments and reports success as its
        // result.
        EXPECT_TRUE(
            label.InvokeHelper<bool>(CoLabel::kDispidPosition, DISPATCH_METHOD, &anchor[0], &anchor[1], &anchor[2]));
        EXPECT_EQ(std::vector<double>(anchor, anchor + 3), std::vector<double>(row.anchor, row.anchor + 3));
    }
    auto* copied = SecondLabel(copy);
    ASSERT_NE(copied, nullptr);
    // MoveText moved only the text, so it comes back apart from the anchor at 7, 8, 9.
    EXPECT_EQ((std::vector<double>{copied->m_TextX, copied->m_TextY, copied->m_TextZ}),
              (std::vector<double>{7.0, 8.0, 9.0}));
    LOGFONT font{};
    ASSERT_NE(copied->m_pFont->GetLogFont(&font), 0);
    EXPECT_STREQ(font.lfFaceName, "Courier New");
    EXPECT_EQ(font.lfHeight, 22);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    // Placed labels drag by their parts and draw rich text, as before they were saved.
    EXPECT_TRUE(copied->m_bPlaced);
    EXPECT_NE(copied->m_pFontCache, nullptr);
}

TEST_F(ArchiveFileTest, AFileWrittenBeforeLabelsKeptTheirSettingsGivesDefaultLabels)
{
    CUI_TrivistaCtrl* original = FilledControl();
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(Save(original, Path("new.3do")));
    // The older layout: the scene record straight followed by the info window's.
    Bytes older = ReadFile(Path("new.3do"));
    const std::size_t labelRecord = Find(older, "\x06Labels");
    const std::size_t infoWindow = Find(older, "\x07InfoWnd");
    ASSERT_LT(labelRecord, infoWindow);
    ASSERT_LT(infoWindow, older.size());
    older.erase(older.begin() + static_cast<std::ptrdiff_t>(labelRecord),
                older.begin() + static_cast<std::ptrdiff_t>(infoWindow));
    WriteFile(Path("older.3do"), older, older.size());

    CUI_TrivistaCtrl* copy = Embed();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(Load(copy, Path("older.3do")));
    // The labels still load, but without their record they keep default name and position and are
    // not placed. Background and camera after the cut still come back.
    EXPECT_EQ(Kinds(copy), Kinds(original));
    auto* label = dynamic_cast<CGD_Label*>(copy->GetObjectManager()->FindObject("CGD_Label"));
    ASSERT_NE(label, nullptr);
    const CGD_Label defaults;
    EXPECT_EQ(label->GetName(), defaults.m_strName);
    EXPECT_EQ((std::vector<double>{label->GetX(), label->GetY(), label->GetZ()}), (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_FALSE(label->m_bPlaced);
    EXPECT_EQ(copy->Settings().m_BackgroundColor, RGB(10, 20, 30));
    EXPECT_DOUBLE_EQ(copy->GetCamXPosition(), 4.5);
}

TEST_F(ArchiveFileTest, EveryCutFileIsRefusedAndLeavesTheControlAsItWas)
{
    // A small graph keeps the file short, since the loop below loads every prefix of it.
    CUI_TrivistaCtrl* writer = FilledControl(4);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(Save(writer, Path("whole.3do")));
    const Bytes whole = ReadFile(Path("whole.3do"));

    CUI_TrivistaCtrl* reader = Embed();
    ASSERT_NE(reader, nullptr);
    // The reader holds a different set, so a refused load that changed anything would show in the
    // stored bytes.
    const vell::ComPtr<ITrivistaDataObject> data = DataObject(5, "Kept");
    vell::DispatchDriver(Dispatch(reader), false).InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    const Bytes before = control_archive::Stored(reader);

    // Three cuts end where a shorter archive ends: one written before labels kept their settings
    // and without windows, one without windows, one without a 3D engine. Those load; every other
    // cut is refused.
    const std::size_t withoutLabels = Find(whole, "\x06Labels");
    const std::size_t withoutWindows = std::min(Find(whole, "\x07InfoWnd"), Find(whole, "\x09LegendWnd"));
    // The trailing camera is six doubles and one float: 6 * 8 + 4 = 52 bytes, so this cut ends
    // where a writer without 3D ends.
    const std::size_t without3D = whole.size() - 52;
    ASSERT_LT(withoutLabels, withoutWindows);
    ASSERT_LT(withoutWindows, without3D);
    const std::string cut = Path("cut.3do");
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        WriteFile(cut, whole, length);
        const bool loaded = Load(reader, cut);
        if (length == withoutLabels || length == withoutWindows || length == without3D) {
            EXPECT_TRUE(loaded);
            // Back to the state the other cuts are compared with.
            WriteFile(cut, before, before.size());
            ASSERT_TRUE(Load(reader, cut));
            continue;
        }
        ASSERT_FALSE(loaded);
        ASSERT_EQ(control_archive::Stored(reader), before);
    }
    // Loads through automation refuse without showing any message box.
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(ArchiveFileTest, SpecialFilesAreRefusedAtOnceNamingTheCause)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    // Each special file is created by the helper; the size argument is 1 << 30, one gibibyte.
    for (const vell::test::SpecialFile& special : vell::test::MakeSpecialFiles(m_directory.Path(), 1ULL << 30)) {
        SCOPED_TRACE(special.kind);
        // In a child: an open that waits for a writer, or a read without end, fails the test.
        const vell::test::ChildOutcome outcome = vell::test::RunInChild(
            [&](int report) {
                try {
                    Load(control, special.path);
                    return 1;
                } catch (const vell::DispatchException& refused) {
                    vell::test::WriteReport(report, refused.description.str());
                    return 0;
                }
            },
            vell::test::Deadline(std::chrono::milliseconds(20000)));
        ASSERT_TRUE(outcome.finished) << "hung";
        EXPECT_EQ(outcome.exitCode, 0) << "read";
        EXPECT_NE(outcome.output.find(special.cause), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find(special.path), std::string::npos) << outcome.output;
    }
}

TEST_F(ArchiveFileTest, ArchivesWithAndWithoutA3DEngineReadEitherWay)
{
    CUI_TrivistaCtrl* with3D = FilledControl();
    ASSERT_NE(with3D, nullptr);
    ASSERT_TRUE(Save(with3D, Path("3d.3do")));
    CUI_TrivistaCtrl* without3D = Embed("no3d");
    ASSERT_NE(without3D, nullptr);
    ASSERT_EQ(without3D->Draw3D(), nullptr);
    // Dispatch id 504 with 4 asks for another view mode; without a 3D engine the view stays at
    // mode 0.
    vell::DispatchDriver(Dispatch(without3D), false).InvokeHelper(504, DISPATCH_METHOD, 4L);
    ASSERT_EQ(without3D->ViewMode(), 0);
    ASSERT_TRUE(Save(without3D, Path("2d.3do")));
    // The writer without 3D ends with the menu button's record (60 bytes with its caption "M").
    const Bytes flat = ReadFile(Path("2d.3do"));
    const std::string lastTag = "\x09ToolsCtrl";
    // find_end takes the last ToolsCtrl tag, so the 60 bytes counted from it to the end are the
    // final record.
    const auto last = std::find_end(flat.begin(), flat.end(), lastTag.begin(), lastTag.end());
    EXPECT_EQ(flat.end() - last, 60);

    // A 3D archive into a reader without 3D: the 2D view stays, no camera is asked for.
    ASSERT_TRUE(Load(without3D, Path("3d.3do")));
    EXPECT_EQ(without3D->ViewMode(), 0);
    EXPECT_EQ(without3D->GetGraphObjectList()->GetCount(), 2);

    // An archive without the camera into a reader with 3D: the camera stays where it is.
    CUI_TrivistaCtrl* reader = Embed();
    ASSERT_NE(reader, nullptr);
    const vell::ComPtr<IFakeEngineLog> log = Log(reader);
    log->Clear();
    ASSERT_TRUE(Load(reader, Path("2d.3do")));
    const std::vector<std::string> calls = log->Calls();
    // No call starting "3D SetCam" may reach the engine when the archive has no camera.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("3D SetCam", 0) == 0; }),
              0);
    // 1.0 is the reader's own camera X before the load, left unchanged.
    EXPECT_DOUBLE_EQ(reader->GetCamXPosition(), 1.0);

    // And the 3D archive into it: the writer's camera.
    log->Clear();
    ASSERT_TRUE(Load(reader, Path("3d.3do")));
    const std::vector<std::string> after = log->Calls();
    EXPECT_NE(std::find(after.begin(), after.end(), "3D SetCamPos 4.500000 2.000000 3.000000 0"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "3D SetCamRoll 0.250000"), after.end());
    // With a camera in the archive, the reader switches to view mode 1.
    EXPECT_EQ(reader->ViewMode(), 1);
}

TEST_F(ArchiveFileTest, TheMenuCommandsSaveAGraphThatOpensUnchangedAndSayWhenAFileIsRefused)
{
    const std::string path = Path("menu.3do");
    ScriptedFileDialogs dialogs(path);
    CUI_TrivistaCtrl* empty = Embed();
    ASSERT_NE(empty, nullptr);
    // Saving is offered only while a data set is active.
    EXPECT_FALSE(empty->CanSaveGraph());
    // With no active data set the command does nothing: it asks for no dialog and writes no file.
    empty->SendMessage(WM_COMMAND, CUI_TrivistaCtrl::ID_SAVE_GRAPH);
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_FALSE(std::filesystem::exists(path));

    CUI_TrivistaCtrl* original = FilledControl();
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(original->CanSaveGraph());
    original->SendMessage(WM_COMMAND, CUI_TrivistaCtrl::ID_SAVE_GRAPH);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const vell::FileDialogRequest& save = dialogs.requests[0];
    EXPECT_FALSE(save.open);
    EXPECT_EQ(save.defaultExt, "3do");
    EXPECT_EQ(save.filter, "3DO file (*.3do)|*.3do|All Files (*.*)|*.*||");
    // Every bit of the mask must be set in the request; other bits may be set as well.
    EXPECT_EQ(save.flags & 0x00A8C002u, 0x00A8C002u);
    ASSERT_TRUE(std::filesystem::exists(path));

    CUI_TrivistaCtrl* opened = Embed();
    ASSERT_NE(opened, nullptr);
    // The scripted dialog answers the open with the same path the save wrote.
    opened->SendMessage(WM_COMMAND, CUI_TrivistaCtrl::ID_LOAD_GRAPH);
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_TRUE(dialogs.requests[1].open);
    EXPECT_EQ(control_archive::Stored(opened), control_archive::Stored(original));
    EXPECT_TRUE(m_boxes.Texts().empty());

    // A damaged file leaves the graph as it was and says so, naming the file and what is wrong.
    const Bytes whole = ReadFile(path);
    const Bytes before = control_archive::Stored(opened);
    const std::string text = "a text file, not a graph, long enough to be read as the start of one";
    struct Row {
        const char* name;
        Bytes bytes;
        const char* cause;
    };
    const Row rows[] = {
        {"cut in half", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)),
         "Unexpected end of the archive"},
        {"empty", {}, "Unexpected end of the archive"},
        {"text", Bytes(text.begin(), text.end()), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(path, row.bytes, row.bytes.size());
        const std::size_t shown = m_boxes.Texts().size();
        opened->SendMessage(WM_COMMAND, CUI_TrivistaCtrl::ID_LOAD_GRAPH);
        EXPECT_EQ(control_archive::Stored(opened), before);
        ASSERT_EQ(m_boxes.Texts().size(), shown + 1);
        const std::string said = m_boxes.Texts().back().str();
        // The message is the fixed text on its own line, followed by details that name the file in
        // single quotes.
        EXPECT_TRUE(said.starts_with(std::string(CUI_TrivistaCtrl::kGraphNotReadText) + "\n")) << said;
        EXPECT_NE(said.find("'" + path + "'"), std::string::npos) << said;
        EXPECT_NE(said.find(row.cause), std::string::npos) << said;
    }
}

TEST_F(ArchiveFileTest, AFileThatCannotBeOpenedIsAnAutomationErrorAndAFailedSaveKeepsTheOldFile)
{
    CUI_TrivistaCtrl* control = FilledControl();
    ASSERT_NE(control, nullptr);
    vell::DispatchDriver driver(Dispatch(control), false);
    // A missing file is raised as a DispatchException rather than returning false.
    EXPECT_THROW(driver.InvokeHelper<bool>(501, DISPATCH_METHOD, CString(Path("missing.3do").c_str())),
                 vell::DispatchException);

    // A folder where the file should go is refused before anything is written.
    std::filesystem::create_directory(Path("folder.3do"));
    EXPECT_THROW(driver.InvokeHelper<bool>(502, DISPATCH_METHOD, CString(Path("folder.3do").c_str())),
                 vell::DispatchException);
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder.3do")));
    // The folder is the only entry in the directory, so the refused save left no file of its own
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_directory.Path()),
                            std::filesystem::directory_iterator()),
              1);
}


TEST(DataSetRecordTest, ASetNamedTwiceIsRefusedAndTheSetsHeldStay)
{
    // One unbound set, then the list's form with its second entry a reference back to its first.
    CGD_GraphObject stored;
    // One stored set followed by -1 for no active set.
    const Bytes one = Written([&](CArchive& ar) {
        ar.WriteCount(1);
        ar.WriteObject(&stored);
        ar << LONG{-1};
    });
    const Bytes twice = Written([&](CArchive& ar) {
        ar.WriteCount(2);
        ar.WriteObject(&stored);
        // The second WriteObject of the same object writes a reference to the first, so the list
        // seems to hold one set twice.
        ar.WriteObject(&stored);
        ar << LONG{-1};
    });
    // Returns the CArchiveException cause, or -1 when the list read without throwing.
    auto load = [](CGD_GraphObjectList& list, Bytes bytes) {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        try {
            CArchive ar(&file, CArchive::load);
            list.Serialize(ar, nullptr);
        } catch (CArchiveException* e) {
            const int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return -1;
    };
    CGD_GraphObjectList list;
    ASSERT_EQ(load(list, one), -1);
    ASSERT_EQ(list.GetCount(), 1);
    CGD_GraphObject* held = list.GetAt(0);
    // The refused load leaves the list with the set it already held, the same object as before.
    EXPECT_EQ(load(list, twice), CArchiveException::badIndex);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), held);
}

TEST_F(ArchiveFileTest, AxisTickCountsFromAFileAreDrawnWithinTheirBounds)
{
    CUI_TrivistaCtrl* control = FilledControl();
    ASSERT_NE(control, nullptr);
    // Counts an axis record may hold: drawn as they stand they would ask for billions of ticks.
    for (CGD_Object* object = control->GetObjectManager()->FindObject("CGD_Axis"); object;
         object = control->GetObjectManager()->FindNextObject("CGD_Axis", object)) {
        // Largest int counts on every axis in the scene; the two redraws below and the
        // save-and-load must still finish.
        static_cast<CGD_Axis*>(object)->m_nMajorCount = 0x7FFFFFFF;
        static_cast<CGD_Axis*>(object)->m_nMinorCount = 0x7FFFFFFF;
    }
    // Mode 4 and then mode 1 draw the axes in both views with these counts.
    for (long mode : {4L, 1L}) {
        vell::DispatchDriver(Dispatch(control), false).InvokeHelper(504, DISPATCH_METHOD, mode);
        control->Redraw(TRUE);
    }
    ASSERT_TRUE(Save(control, Path("ticks.3do")));
    CUI_TrivistaCtrl* reader = Embed();
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(Load(reader, Path("ticks.3do")));
}

} // namespace trivista
