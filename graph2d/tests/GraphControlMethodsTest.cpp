// The control's dispatch methods and its state buffer, called as a container calls them: through
// IDispatch::Invoke with VARIANT arguments on the registered control embedded under offscreen Qt.
#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CDS_GraphObject.h"
#include "graph2d/CDS_LabelMgr.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_PolygonMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CGD_Axis.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CVELL2dGraphControlApp.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/tests/ScriptedGraphDialogs.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/com/EventSink.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/RegisteredServers.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace graph2d {

namespace {

// Records the dispid of each event the control raises on its events interface, in arrival order,
// so a check can see which events a call fired; the zoom-out row empties `heard` first and then
// expects exactly one entry.
class ScaleResetSink final : public vell::EventSink {
public:
    ScaleResetSink() : vell::EventSink(DIID__DVELL2dGraphControlEvents) {}
    std::vector<DISPID> heard;

protected:
    // Answers S_OK to every event and ignores its arguments; only the dispid is kept.
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS*) override
    {
        heard.push_back(dispid);
        return S_OK;
    }
};

// Each VARIANT builder starts from VariantInit so no stale type or value reaches the argument,
// then sets one type and its matching field.
VARIANT I4(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT I2(short value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT R8(double value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

VARIANT Bool(bool value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    // VARIANT_TRUE has every bit set and VARIANT_FALSE none; ExpectAnswer compares against these
    // exact values, so an answer of plain 1 would not match true.
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// The BSTR is allocated here and belongs to the VARIANT; Invoke frees it with VariantClear after
// the call, so a Str built and never passed through Invoke would have to be cleared by hand.
VARIANT Str(const char* value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = vell::AllocSysString(value);
    return v;
}

// Points the VARIANT at the caller's storage, which must outlive the call; clearing a by-reference
// VARIANT frees nothing it points at. Null pointers pass through as they are, which the null-data
// rows rely on.
template <class T>
VARIANT Ref(VARTYPE vt, T* pointer)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = static_cast<VARTYPE>(vt | VT_BYREF);
    v.byref = pointer;
    return v;
}

VARIANT RefR8(double* p)
{
    return Ref(VT_R8, p);
}
VARIANT RefI4(LONG* p)
{
    return Ref(VT_I4, p);
}
VARIANT RefI2(short* p)
{
    return Ref(VT_I2, p);
}
VARIANT RefBool(VARIANT_BOOL* p)
{
    return Ref(VT_BOOL, p);
}
// The state methods take the address of the caller's byte block where a BSTR* stands.
VARIANT RefBlock(BYTE* block)
{
    // Typed as a by-reference BSTR though it points at plain bytes; because it is by reference,
    // VariantClear never treats the bytes as a string to free.
    return Ref(VT_BSTR, block);
}

// A long whose value the row's check looks at.
struct AnyLong {};

// What a call answers: nothing, a long, a VARIANT_BOOL, a double, a text or some long.
using Answer = std::variant<std::monostate, LONG, bool, double, std::string, AnyLong>;

struct Call {
    // E_FAIL until Invoke fills it, so a Call that was never made does not read as success.
    HRESULT hr = E_FAIL;
    // Owned by the caller: Invoke does not clear it, so a BSTR answer stays alive until the step
    // loop or the caller clears it.
    VARIANT result{};
};

// Arguments in call order; Invoke wants them last first.
Call Invoke(IDispatch* dispatch, DISPID dispid, std::vector<VARIANT> args)
{
    // DISPPARAMS lists positional arguments last first, so `{a, b, c}` is sent as `c, b, a`; the
    // copy is shallow and the BSTRs still belong to `args`.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // An empty list sends a null array with a count of zero; no named arguments are given, so
    // every argument is positional.
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    Call call;
    VariantInit(&call.result);
    // Called as a method with no exception or argument-error outputs, so the HRESULT alone reports
    // a failure; the step loop asserts it is S_OK.
    call.hr = dispatch->Invoke(dispid, GUID_NULL, 0, DISPATCH_METHOD, &params, &call.result, nullptr, nullptr);
    // Frees each BSTR once, through the originals rather than the reversed copies that share the
    // same pointers; by-reference arguments only lose their type and the caller's storage is left
    // as it is.
    for (VARIANT& arg : args)
        VariantClear(&arg);
    return call;
}

// Checks the answer's type and then its value for the chosen alternative; AnyLong checks only that
// a long came back, and monostate demands VT_EMPTY, so a method that answers something where
// nothing is expected fails. `what` names the row in every message.
void ExpectAnswer(const VARIANT& got, const Answer& expected, const std::string& what)
{
    if (std::holds_alternative<LONG>(expected)) {
        EXPECT_EQ(got.vt, VT_I4) << what;
        EXPECT_EQ(got.lVal, std::get<LONG>(expected)) << what;
    } else if (std::holds_alternative<bool>(expected)) {
        EXPECT_EQ(got.vt, VT_BOOL) << what;
        EXPECT_EQ(got.boolVal, std::get<bool>(expected) ? VARIANT_TRUE : VARIANT_FALSE) << what;
    } else if (std::holds_alternative<double>(expected)) {
        EXPECT_EQ(got.vt, VT_R8) << what;
        EXPECT_EQ(got.dblVal, std::get<double>(expected)) << what;
    } else if (std::holds_alternative<std::string>(expected)) {
        EXPECT_EQ(got.vt, VT_BSTR) << what;
        // The text is read only when the type matched, since bstrVal of any other type is not a
        // string.
        if (got.vt == VT_BSTR) {
            EXPECT_EQ(std::string(vell::StringFromBstr(got.bstrVal).GetString()), std::get<std::string>(expected))
                << what;
        }
    } else if (std::holds_alternative<AnyLong>(expected)) {
        EXPECT_EQ(got.vt, VT_I4) << what;
    } else {
        EXPECT_EQ(got.vt, VT_EMPTY) << what;
    }
}

// Each test registers the control's server in SetUp and embeds its controls in one shared popup
// frame, which TearDown destroys together with every control inside it.
class GraphMethodsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RegisterServers answers an empty string on success and a message otherwise, so a failure
        // shows its text; the assertion stops the test before any control is made.
        ASSERT_EQ(vell::test::RegisterServers(vell::test::paths::Vregsvr(), {vell::test::paths::Graph2dControl()}), "");
    }

    void TearDown() override
    {
        // A test that stopped before embedding has no frame window, and then there is nothing to
        // destroy.
        if (m_frame.GetSafeHwnd())
            m_frame.DestroyWindow();
    }

    // The frame is made on first use, 700 by 300 pixels, and every later control goes into the
    // same frame with the next child id. The default rectangle is 300 by 200, which the
    // size-in-pixels row reads back. Answers null when the frame or the control cannot be made, or
    // when the control window is not of this control's class.
    CVELL2dGraphControlCtrl* embed(CWnd& wrapper, const CRect& rect = CRect(10, 10, 310, 210))
    {
        if (!m_frame.GetSafeHwnd()
            && !m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 300), nullptr, 0))
            return nullptr;
        if (!wrapper.CreateControl(CLSID_VELL2dGraphControl, "Graph", WS_VISIBLE, rect, &m_frame, m_nextId++))
            return nullptr;
        return dynamic_cast<CVELL2dGraphControlCtrl*>(wrapper.GetControlWnd());
    }

    // The control's state block, through PrepareMemBuffer and SerializeToBSTR.
    static std::vector<BYTE> state(IDispatch* dispatch)
    {
        // PrepareMemBuffer answers the block's size as a long; the vector is sized from it and
        // SerializeToBSTR copies exactly that many bytes into it. A failed prepare or copy is
        // reported but the test goes on with whatever the vector holds.
        Call prepared = Invoke(dispatch, dispidPrepareMemBuffer, {});
        EXPECT_EQ(prepared.hr, S_OK);
        std::vector<BYTE> block(static_cast<size_t>(prepared.result.lVal));
        Call copied = Invoke(dispatch, dispidSerializeToBSTR, {RefBlock(block.data()), I4(prepared.result.lVal)});
        EXPECT_EQ(copied.result.boolVal, VARIANT_TRUE);
        return block;
    }

    // Takes the block by value so a caller can pass a mutated copy without touching its own; only
    // a VT_BOOL answer of VARIANT_TRUE counts as loaded, so an empty or wrongly typed answer reads
    // as a refusal.
    static bool load(IDispatch* dispatch, std::vector<BYTE> block)
    {
        Call call = Invoke(dispatch, dispidSerializeFromBSTR,
                           {RefBlock(block.data()), I4(static_cast<LONG>(block.size()))});
        EXPECT_EQ(call.hr, S_OK);
        return call.result.vt == VT_BOOL && call.result.boolVal == VARIANT_TRUE;
    }

    // Where the fuzz target finds states to start from. The corpus is in the source tree, where the
    // fuzz target's replay may be reading it meanwhile: a seed is written only when the state
    // changed, and then whole, into a file of its own that is renamed over the seed.
    static void writeSeed(const char* name, const std::vector<BYTE>& block)
    {
        // A missing seed reads as an empty vector, which differs from any non-empty block, so a
        // seed that is not there yet is always written.
        const std::filesystem::path folder = vell::test::paths::Graph2dStateCorpus();
        const std::filesystem::path seed = folder / name;
        std::ifstream in(seed, std::ios::binary);
        if (std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == block)
            return;
        std::filesystem::create_directories(folder);
        // The temporary file starts with a dot and sits in the seed's own folder, so the rename
        // stays on one filesystem and replaces the seed in one step; a reader sees the old seed or
        // the new one whole, never a part.
        std::string pattern = (folder / ("." + std::string(name) + "-XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return;
        // A short write counts as failure; the temporary file is then removed and the old seed
        // stays in place.
        const bool written = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
        ::close(fd);
        if (!written || std::rename(pattern.c_str(), seed.c_str()) != 0)
            std::remove(pattern.c_str());
    }

    // Members are built before SetUp runs, so this scratch registry is in place before the servers
    // are registered and lasts until after TearDown.
    const vell::test::ScratchRegistry m_registry{"vell-graphmethods-test"};
    CWnd m_frame;
    // Child id for the next embedded control, raised by each embed.
    UINT m_nextId = 7;
};

} // namespace

// Drives one control through a list of dispatch calls, each with the answer it must give and an
// optional check of the control's objects afterwards; rows build on what earlier rows left behind,
// so their order matters.
TEST_F(GraphMethodsTest, EveryMethodAnswersAndActsThroughInvoke)
{
    // The help page goes to the temporary folder under a name of its own, which other runs write too.
    const vell::test::ScopedTemporaryFolder temporary;
    CWnd wrapper;
    CVELL2dGraphControlCtrl* control = embed(wrapper);
    ASSERT_NE(control, nullptr);
    IDispatch* dispatch = wrapper.GetControlDispatch();
    ScaleResetSink sink;
    // The connection lasts the whole test, so the sink hears every event any row provokes.
    const vell::test::EventConnection connection(dispatch, &sink, DIID__DVELL2dGraphControlEvents);

    CGD_2DGraph* plot = control->GetPlot();
    CDS_CurveMgr* curves = control->GetCurveMgr();
    // curve() and display() look up by id, not by position: ids stay put after a removal while
    // positions close up.
    const auto curve = [curves](int id) { return curves->FindById(id); };
    const auto display = [plot](int id) { return plot->FindDisplayById(id); };
    const auto signatures = [curves] {
        std::vector<std::string> found;
        for (int i = 0; i < curves->GetCount(); ++i)
            found.emplace_back(curves->GetAt(i)->GetSignature().GetString());
        return found;
    };
    const auto sizes = [curves] {
        std::vector<int> found;
        for (int i = 0; i < curves->GetCount(); ++i)
            found.push_back(curves->GetAt(i)->GetCount());
        return found;
    };
    // The tool checks expect index 0 after selecting or switching a tool off, 1 while zooming in,
    // 4 while tracing and 5 while difference tracing.
    const auto activeTool = [control] { return control->GetToolMgr()->GetActiveToolIndex(); };
    // The control takes ownership, and the raw pointer stays usable while the control lives; the
    // label row swaps in its own label script through it.
    auto* dialogs = new ScriptedGraphDialogs;
    control->SetDialogs(std::unique_ptr<IGraphDialogs>(dialogs));

    double x[5] = {1, 2, 3, 4, 5};
    double y[5] = {10, 20, 30, 40, 50};
    double x2[5] = {1, 2, 3, 4, 5};
    double y2[5] = {-1, -2, -3, -4, -5};
    // Split sizes for the multi-curve rows: 3 + 0 + 2 covers all five points exactly, 3 + 3 needs
    // six of five, and 6, -1 sums to five but holds a negative size.
    LONG split[3] = {3, 0, 2};
    LONG tooMuch[2] = {3, 3};
    LONG negative[2] = {6, -1};
    // Outputs the read rows pass by reference; some rows seed them in `before` so that a check can
    // tell a written value from an untouched one.
    VARIANT_BOOL hidden = VARIANT_FALSE;
    short style = 0;
    LONG colour = 0;
    LONG outLong[4] = {0, 0, 0, 0};
    double outDouble[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    short cx = 0;
    short cy = 0;
    // The 0xCD fill lets the state rows show that a refused copy wrote nothing into the block.
    std::vector<BYTE> block(4096, 0xCD);
    LONG prepared = 0;
    LONG bitmap = 0;
    // The sheet the Display...Properties methods show is cancelled as soon as it shows.
    int sheetsShown = 0;
    // The sheet is modal, so Invoke does not return while it shows; the zero-delay timer fires
    // inside the sheet's own event loop. processEvents lets the sheet finish showing, and the
    // climb over WS_CHILD parents goes from the window ShownDialog gives up to the top-level
    // dialog, which is then cancelled and counted.
    const std::function<void()> cancelNextSheet = [&] {
        QTimer::singleShot(0, [&] {
            QApplication::processEvents();
            CWnd* window = vell::test::ShownDialog();
            while (window && window->GetParent() && (window->GetStyle() & WS_CHILD))
                window = window->GetParent();
            auto* sheet = dynamic_cast<CDialog*>(window);
            ASSERT_NE(sheet, nullptr);
            ++sheetsShown;
            sheet->EndDialog(IDCANCEL);
        });
    };

    // `before` runs ahead of `args`, so arguments can read what `before` set, as the
    // copy-more-than-prepared row does with `prepared`; `check` runs after the answer is compared
    // and cleared.
    struct Step {
        std::string what;
        DISPID dispid;
        // Built fresh at each call, so every call gets its own BSTRs and its by-reference
        // arguments point at the current storage.
        std::function<std::vector<VARIANT>()> args;
        Answer expected;
        std::function<void()> check;
        std::function<void()> before;
    };
    // Empty action for rows with no check or no preparation; the loop calls it like any other.
    const auto none = [] {};
    const std::vector<Step> steps{
        // Adding curves: default displays are made on demand and locked to their sibling.
        {"first curve on default display 0", dispidAddCurveData,
         [&] { return std::vector{Str("A"), RefR8(x), RefR8(y), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(0xFF)}; },
         true, [&] {
             // The first curve makes display 0 on demand, starts in group -1 with a line plot
             // style, and keeps the colour exactly as passed.
             EXPECT_EQ(plot->GetDisplayCount(), 1);
             EXPECT_EQ(curve(0)->GetDisplayId(), 0);
             EXPECT_EQ(curve(0)->GetColour(), 0xFFu);
             EXPECT_EQ(curve(0)->GetGroup(), -1);
             EXPECT_EQ(curve(0)->GetPlotStyle(), CDS_CurveObject::PlotLine);
         }, none},
        {"no points", dispidAddCurveData,
         [&] { return std::vector{Str("B"), RefR8(x), RefR8(y), I4(0), Bool(false), Bool(true), Bool(true), I2(0), I4(0)}; },
         false, [&] { EXPECT_EQ(curves->GetCount(), 1); }, none},
        {"null data", dispidAddCurveData,
         [&] { return std::vector{Str("B"), RefR8(static_cast<double*>(nullptr)), RefR8(y), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(0)}; },
         false, [&] { EXPECT_EQ(curves->GetCount(), 1); }, none},
        {"second curve, display 0 exists", dispidAddCurveData,
         [&] { return std::vector{Str("A"), RefR8(x), RefR8(y), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(0)}; },
         true, [&] { EXPECT_EQ(plot->GetDisplayCount(), 1); }, none},
        {"bottom/right creates display 1 locked to display 0", dispidAddCurveData,
         [&] { return std::vector{Str("C"), RefR8(x), RefR8(y), I4(5), Bool(false), Bool(false), Bool(true), I2(0), I4(0)}; },
         true, [&] {
             // The bottom/right flags pick default entry 1, which has no display yet, so display 1
             // is made with a bottom X axis and a right Y axis and its X locked to display 0; the
             // new curve C gets id 2.
             ASSERT_EQ(plot->GetDisplayCount(), 2);
             EXPECT_EQ(control->GetDefaultDisplay(1), 1);
             EXPECT_EQ(display(1)->GetXLock(), 0);
             EXPECT_EQ(display(1)->GetXAxis()->GetPosition(), CGD_Axis::Bottom);
             EXPECT_EQ(display(1)->GetYAxis()->GetPosition(), CGD_Axis::Right);
             EXPECT_EQ(curve(2)->GetDisplayId(), 1);
         }, none},
        // Lookups.
        {"curve count", dispidGetCurveCount, [] { return std::vector<VARIANT>{}; }, LONG{3}, none, none},
        {"size by id", dispidGetCurveDataSizeFromOrder, [] { return std::vector{I4(2)}; }, LONG{5}, none, none},
        {"size by missing id", dispidGetCurveDataSizeFromOrder, [] { return std::vector{I4(99)}; }, LONG{-1}, none, none},
        {"valid size by id", dispidGetValidCurveDataSizeFromOrder, [] { return std::vector{I4(0)}; }, LONG{5}, none, none},
        {"size by signature", dispidGetCurveDataSizeFromSign, [] { return std::vector{Str("C")}; }, LONG{5}, none, none},
        {"size by missing signature", dispidGetCurveDataSizeFromSign, [] { return std::vector{Str("none")}; }, LONG{-1}, none, none},
        {"valid size by signature", dispidGetValidCurveDataSizeFromSign, [] { return std::vector{Str("A")}; }, LONG{5}, none, none},
        {"point style 4.9 truncates to crosses", dispidSetCurvePolygons, [] { return std::vector{Str("C"), R8(4.9)}; }, true,
         [&] { EXPECT_EQ(curve(2)->GetPointStyle(), CDS_CurveObject::MarkerCross); }, none},
        {"point style not a number", dispidSetCurvePolygons,
         [] { return std::vector{Str("C"), R8(std::numeric_limits<double>::quiet_NaN())}; }, false,
         [&] { EXPECT_EQ(curve(2)->GetPointStyle(), CDS_CurveObject::MarkerCross); }, none},
        {"point style beyond int", dispidSetCurvePolygons, [] { return std::vector{Str("C"), R8(1e12)}; }, false, none, none},
        {"point style of a missing curve", dispidSetCurvePolygons, [] { return std::vector{Str("none"), R8(1)}; }, false, none, none},
        {"point style read back", dispidGetCurvePolygons, [] { return std::vector{Str("C")}; }, 4.0, none, none},
        {"point style of a missing curve read", dispidGetCurvePolygons, [] { return std::vector{Str("none")}; }, -1.0, none, none},
        {"property by id", dispidSetCurvePropertyFromOrder, [] { return std::vector{I4(1), Bool(true), I2(2), I4(0x123)}; }, true,
         [&] { EXPECT_TRUE(curve(1)->IsHidden()); }, none},
        {"property by missing id", dispidSetCurvePropertyFromOrder, [] { return std::vector{I4(99), Bool(true), I2(2), I4(0)}; }, false, none, none},
        {"property read by id", dispidGetCurvePropertyFromOrder,
         [&] { return std::vector{I4(1), RefBool(&hidden), RefI2(&style), RefI4(&colour)}; }, true,
         [&] {
             // The values set for id 1 one row up come back through the references: hidden TRUE,
             // style 2, colour 0x123.
             EXPECT_EQ(hidden, VARIANT_TRUE);
             EXPECT_EQ(style, 2);
             EXPECT_EQ(colour, 0x123);
         }, none},
        {"property by signature", dispidSetCurvePropertyFromSign, [] { return std::vector{Str("C"), Bool(false), I2(3), I4(0x456)}; }, true, none, none},
        {"property by missing signature", dispidSetCurvePropertyFromSign, [] { return std::vector{Str("none"), Bool(false), I2(3), I4(0)}; }, false, none, none},
        {"property read by signature", dispidGetCurvePropertyFromSign,
         [&] { return std::vector{Str("C"), RefBool(&hidden), RefI2(&style), RefI4(&colour)}; }, true,
         [&] {
             // Signature C was given FALSE, style 3 and colour 0x456 two rows up.
             EXPECT_EQ(hidden, VARIANT_FALSE);
             EXPECT_EQ(style, 3);
             EXPECT_EQ(colour, 0x456);
         }, none},
        {"property read by missing signature leaves the outputs", dispidGetCurvePropertyFromSign,
         [&] { return std::vector{Str("none"), RefBool(&hidden), RefI2(&style), RefI4(&colour)}; }, false,
         [&] { EXPECT_EQ(colour, 0x456); }, none},
        {"tag the older A", dispidSetCurveDWORD, [] { return std::vector{Str("A"), I4(7)}; }, true,
         [&] {
             // Two curves carry signature A; the tag goes to the one with id 0 and the other A
             // keeps 0.
             EXPECT_EQ(curve(0)->GetDWORD(), 7u);
             EXPECT_EQ(curve(1)->GetDWORD(), 0u);
         }, none},
        {"tag the older A again", dispidSetCurveDWORD, [] { return std::vector{Str("A"), I4(7)}; }, true, none, none},
        {"tag C with the 0 it has", dispidSetCurveDWORD, [] { return std::vector{Str("C"), I4(0)}; }, true, none, none},
        {"tag a missing curve", dispidSetCurveDWORD, [] { return std::vector{Str("none"), I4(7)}; }, false, none, none},
        {"signature by tag", dispidGetCurveSignFromDWORD, [] { return std::vector{I4(7)}; }, std::string("A"), none, none},
        {"signature by missing tag", dispidGetCurveSignFromDWORD, [] { return std::vector{I4(8)}; }, std::string(), none, none},
        {"title by position is the signature", dispidGetCurveTitleFromOrder, [] { return std::vector{I4(2)}; }, std::string("C"), none, none},
        {"title by missing position", dispidGetCurveTitleFromOrder, [] { return std::vector{I4(5)}; }, std::string(), none, none},
        {"title by signature", dispidGetCurveTitleFromSign, [] { return std::vector{Str("C")}; }, std::string("C"), none, none},
        {"title by missing signature", dispidGetCurveTitleFromSign, [] { return std::vector{Str("none")}; }, std::string(), none, none},
        {"title by id is not kept", dispidSetCurveTitleByID, [] { return std::vector{I4(0), Str("T")}; }, std::monostate{},
         [&] { EXPECT_EQ(curve(0)->GetTitle(), "A"); }, none},
        {"title by id answers empty", dispidGetCurveTitleByID, [] { return std::vector{I4(0)}; }, std::string(), none, none},
        {"graph range", dispidGetGraphRange,
         [&] {
             // All eight outputs go by reference; the row expects FALSE and checks nothing else.
             std::vector<VARIANT> args;
             for (double& out : outDouble)
                 args.push_back(RefR8(&out));
             return args;
         },
         false, none, none},
        // Grid and groups.
        {"grid off", dispidSetGridProperty, [] { return std::vector{I4(0), Bool(false), I4(0), I4(0), I4(0)}; }, true,
         [&] {
             // The check expects the major grid off on the Y axis of every display, not only on
             // the display named in the call.
             for (int i = 0; i < plot->GetDisplayCount(); ++i)
                 EXPECT_FALSE(plot->GetDisplayAt(i)->GetYAxis()->GetMajorGrid());
         }, none},
        {"grid read", dispidGetGridProperty,
         [&] { return std::vector{I4(0), RefBool(&hidden), RefI4(&outLong[0]), RefI4(&outLong[1]), RefI4(&outLong[2])}; }, true,
         [&] {
             // `before` set hidden TRUE and the third long to 77, so this read shows the call
             // wrote FALSE and left the tick output untouched.
             EXPECT_EQ(hidden, VARIANT_FALSE);
             EXPECT_EQ(outLong[2], 77) << "the tick is not written";
         },
         [&] {
             hidden = VARIANT_TRUE;
             outLong[2] = 77;
         }},
        {"group by signature", dispidSetCurveGroupBySign, [] { return std::vector{Str("C"), I4(9)}; }, std::monostate{},
         [&] { EXPECT_EQ(curve(2)->GetGroup(), 9); }, none},
        {"group by id", dispidSetCurveGroupByID, [] { return std::vector{I4(0), I4(9)}; }, std::monostate{},
         [&] { EXPECT_EQ(curve(0)->GetGroup(), 9); }, none},
        {"group by missing id", dispidSetCurveGroupByID, [] { return std::vector{I4(99), I4(9)}; }, std::monostate{}, none, none},
        {"property by group", dispidSetCurvePropertyByGroup, [] { return std::vector{I4(9), Bool(true), I2(1), I4(0x789)}; },
         std::monostate{},
         [&] {
             // Curves 0 and 2 were put in group 9 just above; setting properties by group hides
             // both and recolours them.
             EXPECT_TRUE(curve(0)->IsHidden());
             EXPECT_TRUE(curve(2)->IsHidden());
             EXPECT_EQ(curve(2)->GetColour(), 0x789u);
         }, none},
        {"style of every C", dispidModifyCurvePropertiesBySign,
         [] { return std::vector{Str("C"), I4(2), I4(3), I4(0), I4(5), I4(0xABC)}; }, true,
         [&] {
             // One call by signature restyles C: the check expects it shown again after the group
             // row hid it, with thickness 3, plot style 0, point style 5 and colour 0xABC.
             EXPECT_FALSE(curve(2)->IsHidden());
             EXPECT_EQ(curve(2)->GetThickness(), 3);
             EXPECT_EQ(curve(2)->GetPlotStyle(), 0);
             EXPECT_EQ(curve(2)->GetPointStyle(), 5);
             EXPECT_EQ(curve(2)->GetColour(), 0xABCu);
         }, none},
        {"group mode on", dispidSetGroupMode, [] { return std::vector{Bool(true)}; }, std::monostate{}, none, none},
        {"group mode read", dispidGetGroupMode, [] { return std::vector<VARIANT>{}; }, true, none, none},
        // Changing data.
        {"new data for the first A", dispidSetCurveData,
         [&] { return std::vector{Str("A"), RefR8(x2), RefR8(y2), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(1)}; },
         true, [&] { EXPECT_EQ(curve(0)->PointY(0), -1.0); }, none},
        {"new data for a missing curve", dispidSetCurveData,
         [&] { return std::vector{Str("none"), RefR8(x2), RefR8(y2), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(1)}; },
         false, none, none},
        {"update moves A to default display 1", dispidUpdateCurveData,
         [&] { return std::vector{Str("A"), RefR8(x), RefR8(y), Bool(false), Bool(false), Bool(true), I2(0), I4(2)}; },
         true, [&] { EXPECT_EQ(curve(0)->GetDisplayId(), 1); }, none},
        // Removal.
        {"remove id 1", dispidRemoveCurveFromOrder, [] { return std::vector{I4(1)}; }, true, none, none},
        {"remove id 1 again", dispidRemoveCurveFromOrder, [] { return std::vector{I4(1)}; }, false, none, none},
        {"position 1 after removal names id 2", dispidGetCurveTitleFromOrder, [] { return std::vector{I4(1)}; },
         std::string("C"), none, none},
        {"remove by tag answers TRUE when it removed", dispidRemoveCurveFromDWORD, [] { return std::vector{I4(7)}; }, true,
         [&] { EXPECT_EQ(signatures(), (std::vector<std::string>{"C"})); }, none},
        {"remove by tag that names nothing", dispidRemoveCurveFromDWORD, [] { return std::vector{I4(7)}; }, false, none, none},
        {"remove by signature", dispidRemoveCurveFromSign, [] { return std::vector{Str("C")}; }, true,
         [&] { EXPECT_EQ(curves->GetCount(), 0); }, none},
        {"remove by missing signature", dispidRemoveCurveFromSign, [] { return std::vector{Str("C")}; }, false, none, none},
        // Split curves.
        {"an older M", dispidAddCurveData,
         [&] { return std::vector{Str("M"), RefR8(x), RefR8(y), I4(2), Bool(false), Bool(true), Bool(true), I2(0), I4(0)}; },
         true, none, none},
        {"3, 0, 2 split over 5 points", dispidAddMultiCurveData,
         [&] { return std::vector{Str("M"), RefR8(x), RefR8(y), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(0), RefI4(split), I4(3), I4(4)}; },
         true, [&] {
             // The older M keeps its 2 points, while the 3, 0, 2 split adds pieces of 3 and 2
             // points and drops the empty one. The last piece starts at x[3] = 4 because the first
             // piece took x[0] to x[2]. Every curve, the older M included, is expected in group 4,
             // which the group removal below relies on when it answers 1.
             EXPECT_EQ(sizes(), (std::vector<int>{2, 3, 2}));
             for (int i = 0; i < curves->GetCount(); ++i)
                 EXPECT_EQ(curves->GetAt(i)->GetGroup(), 4) << i;
             EXPECT_EQ(curves->GetAt(2)->PointX(0), 4.0);
         }, none},
        {"split sizes beyond the block", dispidAddMultiCurveData,
         [&] { return std::vector{Str("N"), RefR8(x), RefR8(y), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(0), RefI4(tooMuch), I4(2), I4(4)}; },
         false, [&] { EXPECT_EQ(curves->GetCount(), 3); }, none},
        {"negative split size", dispidAddMultiCurveData,
         [&] { return std::vector{Str("N"), RefR8(x), RefR8(y), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(0), RefI4(negative), I4(2), I4(4)}; },
         false, [&] { EXPECT_EQ(curves->GetCount(), 3); }, none},
        {"null split sizes", dispidAddMultiCurveData,
         [&] { return std::vector{Str("N"), RefR8(x), RefR8(y), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(0), RefI4(static_cast<LONG*>(nullptr)), I4(2), I4(4)}; },
         false, [&] { EXPECT_EQ(curves->GetCount(), 3); }, none},
        {"negative split count", dispidAddMultiCurveData,
         [&] { return std::vector{Str("N"), RefR8(x), RefR8(y), I4(5), Bool(false), Bool(true), Bool(true), I2(0), I4(0), RefI4(split), I4(-1), I4(4)}; },
         false, [&] { EXPECT_EQ(curves->GetCount(), 3); }, none},
        {"tag M tags the pieces just added, not the older M", dispidSetCurveDWORD,
         [] { return std::vector{Str("M"), I4(11)}; }, true,
         [&] {
             // Signature M now names the older curve at position 0 and the two pieces; only the
             // pieces take tag 11.
             EXPECT_EQ(curves->GetAt(0)->GetDWORD(), 0u);
             EXPECT_EQ(curves->GetAt(1)->GetDWORD(), 11u);
             EXPECT_EQ(curves->GetAt(2)->GetDWORD(), 11u);
         }, none},
        {"remove the tagged pieces", dispidRemoveCurveFromDWORD, [] { return std::vector{I4(11)}; }, true,
         [&] { EXPECT_EQ(sizes(), (std::vector<int>{2})); }, none},
        {"remove the group", dispidRemoveCurvesByGroup, [] { return std::vector{I4(4)}; }, LONG{1}, none, none},
        // Displays.
        {"display with top and right axes", dispidAddDisplay, [] { return std::vector{Bool(false), Bool(false)}; }, LONG{2},
         [&] {
             // AddDisplay answers 2, the next id after displays 0 and 1; the two false flags put X
             // on top and Y on the right. Default entry 3 stays -1, so adding a display fills no
             // default entry.
             EXPECT_EQ(display(2)->GetXAxis()->GetPosition(), CGD_Axis::Top);
             EXPECT_EQ(display(2)->GetYAxis()->GetPosition(), CGD_Axis::Right);
             EXPECT_EQ(control->GetDefaultDisplay(3), -1);
         }, none},
        {"curve to display 2", dispidAddCurveToDisplay,
         [&] { return std::vector{I4(2), Str("D"), RefR8(x), RefR8(y), I4(5), Bool(false), I2(0), I4(0)}; }, true,
         [&] { EXPECT_EQ(curves->GetAt(0)->GetDisplayId(), 2); }, none},
        {"curve to a missing display", dispidAddCurveToDisplay,
         [&] { return std::vector{I4(77), Str("D"), RefR8(x), RefR8(y), I4(5), Bool(false), I2(0), I4(0)}; }, false,
         [&] { EXPECT_EQ(curves->GetCount(), 1); }, none},
        {"split onto display 2 keeps empty pieces", dispidAddMultiCurveDataToDisplay,
         [&] { return std::vector{I4(2), Str("E"), RefR8(x), RefR8(y), I4(5), Bool(false), I2(0), I4(0), RefI4(split), I4(3), I4(6)}; },
         true, [&] { EXPECT_EQ(sizes(), (std::vector<int>{5, 3, 0, 2})); }, none},
        {"split onto a missing display", dispidAddMultiCurveDataToDisplay,
         [&] { return std::vector{I4(77), Str("E"), RefR8(x), RefR8(y), I4(5), Bool(false), I2(0), I4(0), RefI4(split), I4(3), I4(6)}; },
         false, [&] { EXPECT_EQ(curves->GetCount(), 4); }, none},
        {"split beyond the block onto display 2", dispidAddMultiCurveDataToDisplay,
         [&] { return std::vector{I4(2), Str("E"), RefR8(x), RefR8(y), I4(5), Bool(false), I2(0), I4(0), RefI4(tooMuch), I4(2), I4(6)}; },
         false, [&] { EXPECT_EQ(curves->GetCount(), 4); }, none},
        {"remove all", dispidRemoveAllCurves, [] { return std::vector<VARIANT>{}; }, true,
         [&] { EXPECT_EQ(curves->GetCount(), 0); }, none},
        // Axes.
        {"axis range", dispidSetAxisRange, [] { return std::vector{I4(2), Bool(true), R8(-5), R8(5)}; }, true,
         [&] { EXPECT_FALSE(display(2)->GetXAxis()->GetAutoRangeFlag()); }, none},
        {"axis range of a missing display", dispidSetAxisRange, [] { return std::vector{I4(77), Bool(true), R8(-5), R8(5)}; }, false, none, none},
        {"axis range read", dispidGetAxisRange, [&] { return std::vector{I4(2), Bool(true), RefR8(&outDouble[0]), RefR8(&outDouble[1])}; }, true,
         [&] { EXPECT_EQ((std::vector<double>{outDouble[0], outDouble[1]}), (std::vector<double>{-5, 5})); }, none},
        {"axis range read of a missing display", dispidGetAxisRange,
         [&] { return std::vector{I4(77), Bool(true), RefR8(&outDouble[0]), RefR8(&outDouble[1])}; }, false, none, none},
        {"scale type of the Y axis", dispidSetAxisScaleType, [] { return std::vector{I4(2), Bool(false), I4(1)}; }, true, none, none},
        {"scale type read", dispidGetAxisScaleType, [] { return std::vector{I4(2), Bool(false)}; }, LONG{1}, none, none},
        {"scale type of a missing display", dispidGetAxisScaleType, [] { return std::vector{I4(77), Bool(false)}; }, LONG{-1}, none, none},
        {"scale format", dispidSetAxisScaleFormat, [] { return std::vector{I4(2), Bool(true), I4(2)}; }, true, none, none},
        {"scale format read", dispidGetAxisScaleFormat, [] { return std::vector{I4(2), Bool(true)}; }, LONG{2}, none, none},
        {"scale format of a missing display", dispidGetAxisScaleFormat, [] { return std::vector{I4(77), Bool(true)}; }, LONG{-1}, none, none},
        {"automatic range", dispidSetAxisAutoRange, [] { return std::vector{I4(2), Bool(true), Bool(true)}; }, true,
         [&] { EXPECT_TRUE(display(2)->GetXAxis()->GetAutoRangeFlag()); }, none},
        {"axis properties", dispidModifyAxisProperties,
         [] { return std::vector{I4(2), Bool(false), I4(0), I4(3), Str("p"), Str("s")}; }, true,
         [&] {
             const CGD_Axis* axis = display(2)->GetYAxis();
             EXPECT_EQ(axis->GetScaleType(), 0);
             EXPECT_EQ(axis->GetScaleFormat(), 3);
             EXPECT_EQ(axis->GetPrefix(), "p");
             EXPECT_EQ(axis->GetSuffix(), "s");
         }, none},
        {"cross hair", dispidSetCrossHairPosition, [] { return std::vector{I4(2), R8(1.5), R8(-2.5)}; }, true, none, none},
        {"cross hair read", dispidGetCrossHairPosition, [&] { return std::vector{I4(2), RefR8(&outDouble[2]), RefR8(&outDouble[3])}; }, true,
         [&] { EXPECT_EQ((std::vector<double>{outDouble[2], outDouble[3]}), (std::vector<double>{1.5, -2.5})); }, none},
        {"cross hair of a missing display", dispidSetCrossHairPosition, [] { return std::vector{I4(77), R8(1), R8(1)}; }, false, none, none},
        {"lock X", dispidLockDisplayXAxis, [] { return std::vector{I4(0), I4(2)}; }, true,
         [&] { EXPECT_EQ(display(2)->GetXLock(), 0); }, none},
        {"lock X to a missing display", dispidLockDisplayXAxis, [] { return std::vector{I4(77), I4(2)}; }, false, none, none},
        {"lock Y", dispidLockDisplayYAxis, [] { return std::vector{I4(0), I4(2)}; }, true,
         [&] { EXPECT_EQ(display(2)->GetYLock(), 0); }, none},
        {"lock Y of a missing display", dispidLockDisplayYAxis, [] { return std::vector{I4(0), I4(77)}; }, false, none, none},
        {"unlock all", dispidUnlockAllDisplays, [] { return std::vector<VARIANT>{}; }, std::monostate{},
         [&] {
             // Display 1's X lock on display 0, set when it was made, is cleared as well.
             EXPECT_EQ(display(2)->GetXLock(), -1);
             EXPECT_EQ(display(1)->GetXLock(), -1);
         }, none},
        {"remove display 1 clears its default entry", dispidRemoveDisplayById, [] { return std::vector{I4(1)}; }, true,
         [&] {
             // Display 1 was default entry 1; removing it sets that entry back to -1 and leaves
             // displays 0 and 2.
             EXPECT_EQ(control->GetDefaultDisplay(1), -1);
             EXPECT_EQ(plot->GetDisplayCount(), 2);
         }, none},
        {"remove a missing display", dispidRemoveDisplayById, [] { return std::vector{I4(77)}; }, true,
         [&] { EXPECT_EQ(plot->GetDisplayCount(), 2); }, none},
        {"remove the active display leaves a valid active index", dispidRemoveDisplayById, [] { return std::vector{I4(2)}; }, true,
         [&] {
             // `before` makes display 1 by index active, so the removal hits the active display;
             // the active index then falls back to 0, the only display left.
             ASSERT_EQ(plot->GetDisplayCount(), 1);
             EXPECT_EQ(plot->GetActiveDisplayIndex(), 0);
         },
         [&] { plot->SetActiveDisplay(1); }},
        {"the last display stays", dispidRemoveDisplayById, [] { return std::vector{I4(0)}; }, false,
         [&] { EXPECT_EQ(plot->GetDisplayCount(), 1); }, none},
        // Tools.
        {"zoom in", dispidZoomIn, [] { return std::vector<VARIANT>{}; }, std::monostate{}, [&] { EXPECT_EQ(activeTool(), 1); }, none},
        {"zooming in", dispidGetZoomingInStatus, [] { return std::vector<VARIANT>{}; }, true, none, none},
        {"tracing without curves leaves the select tool", dispidEnableTracing, [] { return std::vector<VARIANT>{}; },
         std::monostate{}, [&] { EXPECT_EQ(activeTool(), 0); }, none},
        {"tracing", dispidEnableTracing, [] { return std::vector<VARIANT>{}; }, std::monostate{}, [&] { EXPECT_EQ(activeTool(), 4); },
         [&] { control->AddCurveData("T", x, y, 5, FALSE, TRUE, TRUE, 0, 0); }},
        {"trace status", dispidGetTraceStatus, [] { return std::vector<VARIANT>{}; }, true, none, none},
        {"not zooming in while tracing", dispidGetZoomingInStatus, [] { return std::vector<VARIANT>{}; }, false, none, none},
        {"zoom status always", dispidGetZoomStatus, [] { return std::vector<VARIANT>{}; }, true, none, none},
        {"difference tracing", dispidEnableDiffTracing, [] { return std::vector<VARIANT>{}; }, std::monostate{}, [&] { EXPECT_EQ(activeTool(), 5); }, none},
        {"difference trace status", dispidGetDiffTraceStatus, [] { return std::vector<VARIANT>{}; }, true, none, none},
        {"difference tracing off", dispidDisableDiffTracing, [] { return std::vector<VARIANT>{}; }, std::monostate{}, [&] { EXPECT_EQ(activeTool(), 0); }, none},
        {"tracing off", dispidDisableTracing, [] { return std::vector<VARIANT>{}; }, std::monostate{}, [&] { EXPECT_EQ(activeTool(), 0); },
         [&] { control->GetToolMgr()->SelectTool(4); }},
        {"zoom out resets the scales and fires ScaleReset before it returns", dispidZoomOut, [] { return std::vector<VARIANT>{}; },
         std::monostate{},
         [&] {
             // `before` chose the zoom tool and emptied the sink; the check finds exactly one
             // ScaleReset already heard when Invoke returned, and display 0's X minimum back at
             // its reset value.
             EXPECT_EQ(activeTool(), 0);
             EXPECT_EQ(sink.heard, std::vector<DISPID>{eventidScaleReset});
             EXPECT_EQ(plot->GetDisplayAt(0)->GetXAxis()->GetMinimum(), plot->GetDisplayAt(0)->GetXAxis()->GetResetMinimum());
         },
         [&] {
             control->GetToolMgr()->SelectTool(1);
             sink.heard.clear();
         }},
        // Annotations.
        {"polygon without points", dispidAddPolygon, [&] { return std::vector{Str("P"), RefR8(x), RefR8(y), I4(0), Bool(true)}; }, false, none, none},
        {"polygon on the left axis", dispidAddPolygon, [&] { return std::vector{Str("P"), RefR8(x), RefR8(y), I4(5), Bool(true)}; }, true,
         [&] {
             // With the left flag set the polygon goes to the display held in default entry 0.
             const CDS_Polygon* polygon = control->GetPolygonMgr()->FindPolygon("P");
             ASSERT_NE(polygon, nullptr);
             EXPECT_EQ(polygon->GetPointCount(), 5);
             EXPECT_EQ(polygon->GetDisplayId(), control->GetDefaultDisplay(0));
         }, none},
        {"a signature already held is refused", dispidAddPolygon,
         [&] { return std::vector{Str("P"), RefR8(x2), RefR8(y2), I4(2), Bool(true)}; }, false,
         [&] {
             // The duplicate P is refused whole: there is still one polygon, with the first five
             // points.
             EXPECT_EQ(control->GetPolygonMgr()->GetPolygonCount(), 1);
             EXPECT_EQ(control->GetPolygonMgr()->FindPolygon("P")->GetPointCount(), 5);
         }, none},
        {"label dialog cancelled", dispidAddLabel, [] { return std::vector<VARIANT>{}; }, std::monostate{},
         [&] { EXPECT_EQ(control->GetLabelMgr()->GetLabelCount(), 0); }, none},
        {"label dialog at the centre of the ranges", dispidAddLabel, [] { return std::vector<VARIANT>{}; }, std::monostate{},
         [&] {
             // The X range 10 to 20 and Y range -1 to 1 set in `before` give a centre of (15, 0);
             // the script's text "Peak" with the coordinates appended becomes "Peak (15, 0)".
             ASSERT_EQ(control->GetLabelMgr()->GetLabelCount(), 1);
             const CDS_Label* label = control->GetLabelMgr()->GetLabel(0);
             EXPECT_EQ((std::vector<double>{label->GetX(), label->GetY()}), (std::vector<double>{15, 0}));
             EXPECT_EQ(label->GetText(), "Peak (15, 0)");
             EXPECT_EQ(label->GetDisplayId(), plot->GetActiveDisplay()->GetId());
         },
         [&] {
             plot->GetActiveDisplay()->GetXAxis()->SetRange(10, 20);
             plot->GetActiveDisplay()->GetYAxis()->SetRange(-1, 1);
             // Replaces the label script for this and any later AddLabel call; the row before ran
             // with the dialogs' own script and found no label added.
             dialogs->label = [](CUID_LabelDlg& dialog) {
                 dialog.m_strText = "Peak";
                 dialog.m_bAppendCoordinates = TRUE;
                 return IDOK;
             };
         }},
        {"label at a position", dispidAddLabelAtPosition, [] { return std::vector{Str("L"), R8(1), R8(2), I4(0)}; }, true,
         [&] {
             // Index 1 is the label after the one the dialog row added.
             const CDS_Label* label = control->GetLabelMgr()->GetLabel(1);
             ASSERT_NE(label, nullptr);
             EXPECT_EQ((std::vector<double>{label->GetX(), label->GetY()}), (std::vector<double>{1, 2}));
             EXPECT_EQ(label->GetDisplayId(), 0);
         }, none},
        {"label on a missing display goes to the active one", dispidAddLabelAtPosition,
         [] { return std::vector{Str("M"), R8(1), R8(2), I4(77)}; }, true,
         [&] { EXPECT_EQ(control->GetLabelMgr()->GetLabel(2)->GetDisplayId(), plot->GetActiveDisplay()->GetId()); }, none},
        {"labels removed", dispidRemoveLabel, [] { return std::vector<VARIANT>{}; }, std::monostate{},
         [&] { EXPECT_EQ(control->GetLabelMgr()->GetLabelCount(), 0); }, none},
        // View commands.
        {"info window", dispidSetVisibleInfoWnd, [] { return std::vector{Bool(true)}; }, true,
         [&] { EXPECT_TRUE(control->GetView()->IsInfoWindowVisible()); }, none},
        {"refresh", dispidRefreshDisplay, [] { return std::vector<VARIANT>{}; }, std::monostate{}, none, none},
        {"copy bitmap", dispidCopyBitmap, [] { return std::vector<VARIANT>{}; }, std::monostate{}, none, none},
        {"axis properties sheet", dispidDisplayAxisProperties, [] { return std::vector<VARIANT>{}; }, std::monostate{},
         [&] { EXPECT_EQ(sheetsShown, 1); }, cancelNextSheet},
        {"curve properties sheet", dispidDisplayCurveProperties, [] { return std::vector<VARIANT>{}; }, std::monostate{},
         [&] { EXPECT_EQ(sheetsShown, 2); }, cancelNextSheet},
        {"graph properties sheet", dispidDisplayGraphProperties, [] { return std::vector<VARIANT>{}; }, std::monostate{},
         [&] { EXPECT_EQ(sheetsShown, 3); }, cancelNextSheet},
        {"grid properties sheet", dispidDisplayGridProperties, [] { return std::vector<VARIANT>{}; }, std::monostate{},
         [&] { EXPECT_EQ(sheetsShown, 4); }, cancelNextSheet},
        {"print to BMP", dispidPrintToFileBMP, [] { return std::vector{Str("graph.bmp")}; }, std::monostate{}, none, none},
        {"print to EMF", dispidPrintToFileEMF, [] { return std::vector{Str("graph.emf")}; }, std::monostate{}, none, none},
        {"print", dispidPrint, [] { return std::vector<VARIANT>{}; }, std::monostate{}, none, none},
        {"bitmap", dispidRetreiveBitmap, [] { return std::vector<VARIANT>{}; }, AnyLong{},
         [&] { EXPECT_TRUE(DeleteObject(vell::HandleTable<vell::BitmapData>::HandleOf<HBITMAP>(static_cast<std::uint32_t>(bitmap)))); },
         none},
        {"help", dispidLaunchHelp, [] { return std::vector<VARIANT>{}; }, true, none, none},
        // Control and window.
        {"size in pixels", dispidGetCtrlSizeInPixel, [&] { return std::vector{RefI2(&cx), RefI2(&cy)}; }, std::monostate{},
         [&] { EXPECT_EQ((std::vector<short>{cx, cy}), (std::vector<short>{300, 200})); }, none},
        {"resize", dispidSetCtrlSizeInPixel, [] { return std::vector{I2(250), I2(150)}; }, true,
         [&] {
             // The client area takes the new size with its origin at 0, 0.
             CRect client;
             control->GetClientRect(client);
             EXPECT_EQ(client, CRect(0, 0, 250, 150));
         }, none},
        {"rectangle in the container", dispidSetRectInContainer, [] { return std::vector{I4(20), I4(30), I4(220), I4(130)}; }, true, none, none},
        {"rectangle read", dispidGetRectInContainer,
         [&] { return std::vector{RefI4(&outLong[0]), RefI4(&outLong[1]), RefI4(&outLong[2]), RefI4(&outLong[3])}; }, true,
         [&] { EXPECT_EQ((std::vector<LONG>(outLong, outLong + 4)), (std::vector<LONG>{20, 30, 220, 130})); }, none},
        {"identifier", dispidSetID, [] { return std::vector{I4(42)}; }, std::monostate{}, [&] { EXPECT_EQ(control->GetID(), 42); }, none},
        {"preview", dispidSetPreviewMode, [] { return std::vector{Bool(true)}; }, std::monostate{}, none, none},
        {"preview read", dispidIsPreviewMode, [] { return std::vector<VARIANT>{}; }, true, none, none},
        {"advanced user", dispidSetAdvancedUserMode, [] { return std::vector{Bool(true)}; }, std::monostate{},
         [&] { EXPECT_FALSE(control->IsPreviewMode()); }, none},
        // The state buffer.
        {"nothing prepared to copy", dispidSerializeToBSTR, [&] { return std::vector{RefBlock(block.data()), I4(4)}; }, false,
         [&] { EXPECT_EQ(block[0], 0xCD); }, none},
        {"prepare", dispidPrepareMemBuffer, [] { return std::vector<VARIANT>{}; }, AnyLong{},
         [&] { EXPECT_GT(prepared, 0); }, none},
        {"copy more than prepared", dispidSerializeToBSTR, [&] { return std::vector{RefBlock(block.data()), I4(prepared + 1)}; }, false,
         [&] { EXPECT_EQ(block[0], 0xCD); },
         [&] {
             // Prepares again and keeps the size, so the arguments can ask for one byte more; this
             // prepared buffer is the one the following copy rows read.
             Call call = Invoke(dispatch, dispidPrepareMemBuffer, {});
             prepared = call.result.lVal;
         }},
        {"copy", dispidSerializeToBSTR, [&] { return std::vector{RefBlock(block.data()), I4(prepared)}; }, true,
         [&] { EXPECT_EQ(block[7], 0x3F); }, none},
        {"copy twice", dispidSerializeToBSTR, [&] { return std::vector{RefBlock(block.data()), I4(prepared)}; }, false,
         [&] { EXPECT_EQ(block[7], 0); },
         [&] { block[7] = 0; }},
        {"load", dispidSerializeFromBSTR, [&] { return std::vector{RefBlock(block.data()), I4(prepared)}; }, true, none,
         [&] { block[7] = 0x3F; }},
        {"reset", dispidResetControl, [] { return std::vector<VARIANT>{}; }, std::monostate{},
         [&] {
             // Reset leaves a single display with id 0, whichever ids the earlier rows removed.
             EXPECT_EQ(plot->GetDisplayCount(), 1);
             EXPECT_EQ(plot->GetDisplayAt(0)->GetId(), 0);
         }, none},
    };

    std::set<DISPID> covered;
    for (const Step& step : steps) {
        if (step.before)
            step.before();
        // The assertion stops the walk at the first failed Invoke, since every later row depends
        // on the earlier rows' effects.
        Call call = Invoke(dispatch, step.dispid, step.args());
        ASSERT_EQ(call.hr, S_OK) << step.what;
        ExpectAnswer(call.result, step.expected, step.what);
        // The answer is cleared before the check runs, so the loop keeps the prepared size and the
        // bitmap handle; the bitmap row's check turns the long back into an HBITMAP through the
        // handle table and deletes it, which succeeds only for a live bitmap.
        if (call.result.vt == VT_I4 && step.dispid == dispidPrepareMemBuffer)
            prepared = call.result.lVal;
        if (call.result.vt == VT_I4 && step.dispid == dispidRetreiveBitmap)
            bitmap = call.result.lVal;
        // Frees any BSTR answer before the check, so checks rely only on the control's state and
        // the saved longs.
        VariantClear(&call.result);
        if (step.check)
            step.check();
        covered.insert(step.dispid);
    }
    std::set<DISPID> all;
    // Every dispid from 11 through 100 must be called by some row; a method in that range with no
    // row makes the sets differ.
    for (DISPID dispid = 11; dispid <= 100; ++dispid)
        all.insert(dispid);
    EXPECT_EQ(covered, all);
}

namespace {

// Curve `signature` on default display 0 (or 1: bottom and right), through AddCurveData.
void addCurve(IDispatch* dispatch, const char* signature, bool right = false, LONG colour = 0)
{
    // Three points; `right` clears the left flag so the curve lands on default entry 1, whose
    // display is made if missing.
    double x[3] = {1, 2, 3};
    double y[3] = {4, 5, 6};
    Call call = Invoke(dispatch, dispidAddCurveData,
                       {Str(signature), RefR8(x), RefR8(y), I4(3), Bool(false), Bool(!right), Bool(true), I2(0), I4(colour)});
    // Only the boolean is checked; a failed Invoke leaves it empty and so fails too.
    EXPECT_EQ(call.result.boolVal, VARIANT_TRUE) << signature;
}

void putLong(std::vector<BYTE>& block, size_t offset, DWORD value)
{
    // Writes the DWORD's bytes in host order at `offset`; the caller keeps the four bytes within
    // the block.
    std::memcpy(block.data() + offset, &value, sizeof value);
}

} // namespace

// A fresh control with only its two colours set gives a state whose first 25 bytes are fixed; the
// same state becomes the corpus seed "fresh".
TEST_F(GraphMethodsTest, AFreshStateBeginsWithVersionEmptyTitlesFlagAndColours)
{
    CWnd wrapper;
    ASSERT_NE(embed(wrapper), nullptr);
    wrapper.SetProperty(dispidAxisColor, static_cast<LONG>(0x00112233));
    wrapper.SetProperty(dispidBackgroundColor, static_cast<LONG>(0x00445566));
    const std::vector<BYTE> block = state(wrapper.GetControlDispatch());
    writeSeed("fresh", block);
    ASSERT_GE(block.size(), 25u);
    const std::vector<BYTE> head(block.begin(), block.begin() + 25);
    // The last eight bytes compared are the axis and background colours set above, each written
    // low byte first: 0x00112233 becomes 33 22 11 00.
    EXPECT_EQ(head, (std::vector<BYTE>{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                        0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x00}));
}

TEST_F(GraphMethodsTest, StatesRoundTripByteForByteAndRestyleOnlyCurvesOfTheirSignature)
{
    CWnd source;
    CWnd target;
    CWnd twin;
    // Three controls side by side in one frame: the source builds the state, the twin takes it
    // back whole, and the target differs from it in known ways.
    ASSERT_NE(embed(source, CRect(0, 0, 200, 150)), nullptr);
    CVELL2dGraphControlCtrl* targetControl = embed(target, CRect(220, 0, 420, 150));
    ASSERT_NE(targetControl, nullptr);
    ASSERT_NE(embed(twin, CRect(440, 0, 640, 150)), nullptr);
    IDispatch* from = source.GetControlDispatch();
    IDispatch* to = target.GetControlDispatch();

    source.SetProperty(dispidTitle, "Spectrum");
    source.SetProperty(dispidAxisXBottomTitle, "Hz");
    source.SetProperty(dispidAxisColor, static_cast<LONG>(0x00010203));
    addCurve(from, "A");
    // B goes bottom/right onto display 1 in green, is then restyled and has display 1's Y range
    // fixed, so the state carries a non-default curve and axis.
    addCurve(from, "B", true, 0x00FF00);
    Invoke(from, dispidModifyCurvePropertiesBySign, {Str("B"), I4(2), I4(3), I4(0), I4(4), I4(0x00ABCDEF)});
    Invoke(from, dispidSetAxisRange, {I4(1), Bool(false), R8(-7), R8(7)});
    const std::vector<BYTE> block = state(from);
    writeSeed("two_curves", block);

    // The same curves elsewhere take the whole state back byte for byte.
    addCurve(twin.GetControlDispatch(), "A");
    // The same signatures in the same order as the source, so each curve record finds its curve.
    addCurve(twin.GetControlDispatch(), "B");
    ASSERT_TRUE(load(twin.GetControlDispatch(), block));
    // Serializing right after the load gives back the very bytes that were loaded.
    EXPECT_EQ(state(twin.GetControlDispatch()), block);

    // A control with only B, a tag on it, a Signature and a default display the state lacks.
    addCurve(to, "B");
    // A tag, a Signature property and extra displays that the state does not carry, so the load
    // can be seen to keep or drop each.
    Invoke(to, dispidSetCurveDWORD, {Str("B"), I4(5)});
    target.SetProperty(dispidSignature, "kept");
    Invoke(to, dispidAddDisplay, {Bool(true), Bool(true)});
    Invoke(to, dispidAddDisplay, {Bool(true), Bool(true)});
    Invoke(to, dispidAddCurveData,
           {Str("T"), RefR8(std::array<double, 1>{1}.data()), RefR8(std::array<double, 1>{1}.data()), I4(1), Bool(false),
            Bool(false), Bool(false), I2(0), I4(0)});
    // Displays 1 and 2 already exist, so curve T's default entry 3 makes display 3; T is removed
    // again so only B remains.
    ASSERT_EQ(targetControl->GetDefaultDisplay(3), 3);
    Invoke(to, dispidRemoveCurveFromSign, {Str("T")});

    ASSERT_TRUE(load(to, block));
    CDS_CurveMgr* curves = targetControl->GetCurveMgr();
    // Only signature B matches; A exists only in the state and no curve is made for it.
    ASSERT_EQ(curves->GetCount(), 1) << "a curve only in the state is not made";
    const CDS_CurveObject* b = curves->GetAt(0);
    EXPECT_EQ(b->GetSignature(), "B");
    EXPECT_EQ(b->GetColour(), 0x00ABCDEFu);
    EXPECT_EQ(b->GetThickness(), 3);
    EXPECT_EQ(b->GetPointStyle(), 4);
    EXPECT_EQ(b->GetDWORD(), 5u) << "tags are not in the state";
    EXPECT_EQ(target.GetProperty<CString>(dispidSignature), "kept");
    EXPECT_EQ(target.GetProperty<CString>(dispidTitle), "Spectrum");
    EXPECT_EQ(target.GetProperty<CString>(dispidAxisXBottomTitle), "Hz");
    EXPECT_EQ(target.GetProperty<LONG>(dispidAxisColor), 0x00010203);
    // Displays follow the state: two, as in the source, with the target's displays 2 and 3 gone.
    EXPECT_EQ(targetControl->GetPlot()->GetDisplayCount(), 2);
    EXPECT_EQ((std::vector<LONG>{targetControl->GetDefaultDisplay(0), targetControl->GetDefaultDisplay(1),
                                 targetControl->GetDefaultDisplay(2), targetControl->GetDefaultDisplay(3)}),
              (std::vector<LONG>{0, -1, -1, -1}))
        << "entries naming displays the state does not hold are cleared";
}

TEST_F(GraphMethodsTest, TruncatedAndCorruptStatesAreRefusedWithTheControlAsItWas)
{
    CWnd source;
    CWnd target;
    ASSERT_NE(embed(source, CRect(0, 0, 200, 150)), nullptr);
    CVELL2dGraphControlCtrl* targetControl = embed(target, CRect(220, 0, 420, 150));
    ASSERT_NE(targetControl, nullptr);
    IDispatch* from = source.GetControlDispatch();
    IDispatch* to = target.GetControlDispatch();

    // An empty-titled source without curves, so that the offsets below are fixed: the plot
    // record starts at 25, and the four annotation and curve counts end the block.
    addCurve(from, "A", true);
    // Adding A on the right makes display 1 before all curves are removed, so `bare` holds two
    // displays and no curves.
    Invoke(from, dispidRemoveAllCurves, {});
    source.SetProperty(dispidBackgroundColor, static_cast<LONG>(0x00FFFFFF));
    const std::vector<BYTE> bare = state(from);
    writeSeed("two_displays", bare);
    // `withCurve` is the same setup plus a blue curve A on display 0, used for the prefix loads
    // and the final load.
    addCurve(from, "A", false, 0x0000FF);
    const std::vector<BYTE> withCurve = state(from);

    addCurve(to, "A", false, 0x00FF00);
    target.SetProperty(dispidTitle, "keep");
    // The target's state before any load; `unchanged` compares against it after each refusal and
    // also checks that the target's one curve remains.
    const std::vector<BYTE> before = state(to);
    const auto unchanged = [&](const std::string& what) {
        EXPECT_EQ(state(to), before) << what;
        EXPECT_EQ(targetControl->GetCurveMgr()->GetCount(), 1) << what;
    };

    // Every prefix, from empty up to one byte short, must be refused; the control's state is
    // compared once after all of them.
    for (size_t length = 0; length < withCurve.size(); ++length) {
        EXPECT_FALSE(load(to, std::vector<BYTE>(withCurve.begin(), withCurve.begin() + static_cast<long>(length))))
            << "prefix of " << length;
    }
    unchanged("after every prefix");

    // The last sixteen bytes of `bare` are the marker, label, region and curve counts, four bytes
    // each, at n - 16, n - 12, n - 8 and n - 4.
    const size_t n = bare.size();
    struct Corruption {
        const char* what;
        std::function<void(std::vector<BYTE>&)> apply;
    };
    const std::vector<Corruption> corruptions{
        {"title longer than the block", [](auto& b) { b[8] = 0xFE; }},
        {"title with a 32-bit length", [](auto& b) { putLong(b, 8, 0xFFFFFFFF); }},
        {"active display outside the displays", [](auto& b) { putLong(b, 33, 9); }},
        {"negative active display", [](auto& b) { putLong(b, 33, 0xFFFFFFFF); }},
        {"no displays", [](auto& b) { putLong(b, 37, 0); }},
        {"more displays than bytes", [](auto& b) { putLong(b, 37, 0x7FFFFFFF); }},
        {"a marker", [n](auto& b) { putLong(b, n - 16, 1); }},
        {"a label", [n](auto& b) { putLong(b, n - 12, 1); }},
        {"regions", [n](auto& b) { putLong(b, n - 8, 2); }},
        {"a curve without its record", [n](auto& b) { putLong(b, n - 4, 1); }},
        {"more curves than bytes", [n](auto& b) { putLong(b, n - 4, 0x7FFFFFFF); }},
    };
    // Each corruption starts from a fresh copy of `bare`, so only one field is wrong at a time; as
    // written here, offset 8 holds the title length, 33 the active display and 37 the display
    // count.
    for (const Corruption& corruption : corruptions) {
        std::vector<BYTE> block = bare;
        corruption.apply(block);
        EXPECT_FALSE(load(to, block)) << corruption.what;
        unchanged(corruption.what);
    }

    // A null block with a positive size and a real block with a negative size are both refused,
    // and neither changes the target.
    Call nothing = Invoke(to, dispidSerializeFromBSTR, {RefBlock(static_cast<BYTE*>(nullptr)), I4(10)});
    EXPECT_EQ(nothing.result.boolVal, VARIANT_FALSE);
    std::vector<BYTE> copy = bare;
    Call negative = Invoke(to, dispidSerializeFromBSTR, {RefBlock(copy.data()), I4(-1)});
    EXPECT_EQ(negative.result.boolVal, VARIANT_FALSE);
    unchanged("null and negative sizes");

    // After every refusal the full block still loads: curve A takes the blue from the state and
    // the background takes the white set on the source.
    EXPECT_TRUE(load(to, withCurve)) << "the block itself loads";
    EXPECT_EQ(targetControl->GetCurveMgr()->GetAt(0)->GetColour(), 0x0000FFu);
    EXPECT_EQ(target.GetProperty<LONG>(dispidBackgroundColor), 0x00FFFFFF);
}

TEST_F(GraphMethodsTest, AnnotationsTravelInTheStateMarkersWithoutTheirStyle)
{
    CWnd source;
    CWnd twin;
    CVELL2dGraphControlCtrl* from = embed(source, CRect(0, 0, 200, 150));
    ASSERT_NE(from, nullptr);
    CVELL2dGraphControlCtrl* to = embed(twin, CRect(220, 0, 420, 150));
    ASSERT_NE(to, nullptr);
    // Each marker goes to the active display and is added before its position and style are set.
    for (int i = 0; i < 2; ++i) {
        CDS_Marker* marker = from->GetMarkerMgr()->CreateMarker();
        marker->SetDisplayId(from->GetPlot()->GetActiveDisplay()->GetId());
        from->GetMarkerMgr()->AddMarker(marker);
        marker->SetPosition(0.25 + i, 0.75 - i);
        marker->SetStyle(2);
    }
    LOGFONT font{};
    font.lfHeight = 18;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    font.lfPitchAndFamily = 34;
    std::strcpy(font.lfFaceName, "Times New Roman");
    // The loaded texts must match these exactly, backslash sequence included.
    const char* texts[2] = {"x\\SUPn", "plain"};
    for (const char* text : texts) {
        CDS_Label* label = from->GetLabelMgr()->CreateLabel();
        label->SetDisplayId(0);
        label->SetText(text);
        label->SetPosition(-1.5, 2.5);
        label->SetColor(0x00123456);
        label->SetFont(font);
        from->GetLabelMgr()->AddLabel(label);
    }
    CDS_Region* region = from->GetRegionMgr()->CreateRegion();
    region->SetDisplayId(0);
    region->SetType(2);
    region->SetRegion(0.1, 0.2, 0.3, 0.4);
    // The region must be accepted, or the region checks below would test nothing.
    ASSERT_TRUE(from->GetRegionMgr()->AddRegion(region));
    const std::vector<BYTE> block = state(source.GetControlDispatch());
    writeSeed("annotations", block);
    ASSERT_TRUE(load(twin.GetControlDispatch(), block));
    // The annotations come back byte for byte when the loaded state is serialized again.
    EXPECT_EQ(state(twin.GetControlDispatch()), block);
    CDS_MarkerMgr& markers = *to->GetMarkerMgr();
    ASSERT_EQ(markers.GetMarkerCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(markers.GetMarker(i)->GetX(), 0.25 + i);
        EXPECT_DOUBLE_EQ(markers.GetMarker(i)->GetY(), 0.75 - i);
        EXPECT_EQ(markers.GetMarker(i)->GetStyle(), 0) << "the style is not stored";
        // Loaded markers refer to the control that loaded them, not to the source.
        EXPECT_EQ(markers.GetMarker(i)->GetControl(), to);
    }
    CDS_LabelMgr& labels = *to->GetLabelMgr();
    ASSERT_EQ(labels.GetLabelCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CDS_Label& label = *labels.GetLabel(i);
        EXPECT_EQ(label.GetText(), texts[i]);
        // Label ids follow load order, 0 then 1.
        EXPECT_EQ(label.GetId(), i);
        EXPECT_EQ((std::vector<double>{label.GetX(), label.GetY()}), (std::vector<double>{-1.5, 2.5}));
        EXPECT_EQ(label.GetColor(), 0x00123456u);
        const LOGFONT loaded = label.GetLogFont();
        EXPECT_STREQ(loaded.lfFaceName, "Times New Roman");
        EXPECT_EQ((std::vector<LONG>{loaded.lfHeight, loaded.lfWeight, loaded.lfItalic, loaded.lfPitchAndFamily}),
                  (std::vector<LONG>{18, FW_BOLD, 1, 34}));
        EXPECT_EQ(label.GetSmallLogFont().lfHeight, 8) << "18 - 18 * 5/9, truncated";
    }
    ASSERT_EQ(to->GetRegionMgr()->GetRegionCount(), 1);
    const CDS_Region& loaded = *to->GetRegionMgr()->GetRegionAt(0);
    EXPECT_EQ(loaded.GetType(), 2);
    EXPECT_EQ(std::vector<double>({loaded.GetX(), loaded.GetY(), loaded.GetX2(), loaded.GetY2()}),
              std::vector<double>({0.1, 0.2, 0.3, 0.4}));

    // A second region record loads, and only the first region is kept. The region record (four
    // doubles, type, display) comes last before the curve count.
    constexpr size_t kRegionRecord = 4 * 8 + 4 + 4;
    const size_t n = block.size();
    // `twoRegions` is the block without its final curve count, then a copy of the 40-byte region
    // record that sits just before that count, then the count again.
    std::vector<BYTE> twoRegions(block.begin(), block.end() - 4);
    std::vector<BYTE> second(block.end() - 4 - kRegionRecord, block.end() - 4);
    // Flipping one bit of the copy's first byte makes the second region differ from the first.
    second[0] ^= 0x40;
    twoRegions.insert(twoRegions.end(), second.begin(), second.end());
    twoRegions.insert(twoRegions.end(), block.end() - 4, block.end());
    // The region count lies just before the single region record in the original block, at n - 4 -
    // 40 - 4 = n - 48, and the insertion came after it, so the offset is the same in the new
    // block.
    putLong(twoRegions, n - 4 - kRegionRecord - 4, 2);
    ASSERT_TRUE(load(twin.GetControlDispatch(), twoRegions));
    ASSERT_EQ(to->GetRegionMgr()->GetRegionCount(), 1);
    // The kept region is the first one, still at X 0.1, not the altered copy.
    EXPECT_EQ(to->GetRegionMgr()->GetRegionAt(0)->GetX(), 0.1);
}

} // namespace graph2d
