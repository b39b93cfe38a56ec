// The property frame over the test gauge: pages made by class id in the given order, bound to the
// gauge's named properties, opening on the page of an initial property, writing only what the user
// changed and keeping a page whose entry is not valid.
#include "platform/qt/OlePropertyFrame.h"

#include "platform/base/Registry.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"
#include "platform/qt/tests/TestControl.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

namespace {

// The module to which both page templates and the caption string are attached.
vell::ResourceModule g_frameResources("vell-frame-test");

constexpr UINT kLevelPageDialog = 300;
constexpr UINT kLabelPageDialog = 301;
constexpr UINT kLabelCaption = 400;
constexpr UINT kLevelEdit = 1101;
constexpr UINT kLabelEdit = 1102;

// The level page's dialog holds edits for both the level and the label.
const vell::DialogResource kLevelPageTemplate(g_frameResources, kLevelPageDialog,
                                              {"Level", 200, 60, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8,
                                               {
                                                   {"STATIC", "&Level:", IDC_STATIC, SS_LEFT, 7, 9, 40, 8},
                                                   {"EDIT", "", kLevelEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50,
                                                    7, 60, 14},
                                                   {"STATIC", "L&abel:", IDC_STATIC, SS_LEFT, 7, 29, 40, 8},
                                                   {"EDIT", "", kLabelEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50,
                                                    27, 100, 14},
                                               }});
// The label page's dialog holds only the label edit.
const vell::DialogResource kLabelPageTemplate(g_frameResources, kLabelPageDialog,
                                              {"Label", 200, 60, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8,
                                               {
                                                   {"EDIT", "", kLabelEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7,
                                                    7, 100, 14},
                                               }});

// The third id is never registered, so a frame asked for it leaves it out.
constexpr CLSID kLevelPageId{0x51A0C7E2, 0x0D4B, 0x4E61, {0x8F, 0x2A, 0x10, 0x33, 0x5C, 0x7D, 0x90, 0x01}};
constexpr CLSID kLabelPageId{0x51A0C7E2, 0x0D4B, 0x4E61, {0x8F, 0x2A, 0x10, 0x33, 0x5C, 0x7D, 0x90, 0x02}};
constexpr CLSID kUnknownPageId{0x51A0C7E2, 0x0D4B, 0x4E61, {0x8F, 0x2A, 0x10, 0x33, 0x5C, 0x7D, 0x90, 0x03}};

// The gauge's level (0 to 100) and label.
class LevelPage final : public COlePropertyPage {
public:
    // A caption id of 0 keeps the template's own caption, "Level".
    LevelPage() : COlePropertyPage(kLevelPageDialog, 0) {}

    // -1 until the first exchange fills it from the gauge.
    int m_level = -1;
    CString m_label;

protected:
    // Each control is bound to a named gauge property before its value is exchanged; the range
    // check comes after the exchange so it sees the typed value, and a value outside 0 to 100
    // shows a message and stops the exchange.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDP_Text(pDX, kLevelEdit, m_level, "Level");
        DDX_Text(pDX, kLevelEdit, m_level);
        DDV_MinMaxInt(pDX, m_level, 0, 100);
        DDP_Text(pDX, kLabelEdit, m_label, "Label");
        DDX_Text(pDX, kLabelEdit, m_label);
        DDP_PostProcessing(pDX);
    }
    // Claims the level property, so a frame opened with the level as initial property shows this
    // page.
    BOOL OnEditProperty(DISPID dispid) override { return dispid == kGaugeLevel; }
};

class LabelPage final : public COlePropertyPage {
public:
    // The caption is a string of the pages' library, not the template's.
    LabelPage() : COlePropertyPage(kLabelPageDialog, kLabelCaption) {}

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDP_Text(pDX, kLabelEdit, m_label, "Label");
        DDX_Text(pDX, kLabelEdit, m_label);
        DDP_PostProcessing(pDX);
    }
    BOOL OnEditProperty(DISPID dispid) override { return dispid == kGaugeLabel; }

private:
    CString m_label;
};

class OlePropertyFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(vell::test::RunRegsvr(vell::test::paths::Vregsvr(), vell::test::paths::QtTestControl()), 0);
        // SetUp runs for every test but the caption string must be added only once, so a
        // function-local static runs it on first use.
        static const bool strings = [] {
            g_frameResources.AddStrings({{kLabelCaption, "Gauge Label"}});
            return true;
        }();
        ASSERT_TRUE(strings);
        // Pages are made on demand from these factories, keyed by class id.
        RegisterPropertyPage(kLevelPageId, [] { return new LevelPage; }, g_frameResources.Handle());
        RegisterPropertyPage(kLabelPageId, [] { return new LabelPage; }, g_frameResources.Handle());
        m_gauge = vell::test::CreateByClassId(CLSID_TestGauge);
        ASSERT_TRUE(m_gauge);
        m_driver.AttachDispatch(m_gauge.get(), false);
        // Known starting values: level 7 and label "abc", which the pages must show.
        m_driver.SetProperty(kGaugeLevel, LONG{7});
        m_driver.SetProperty(kGaugeLabel, "abc");
    }
    void TearDown() override
    {
        UnregisterPropertyPage(kLevelPageId);
        UnregisterPropertyPage(kLabelPageId);
    }

    // Opens a frame over the gauge; `act` runs on the page it shows first.
    HRESULT OpenFrame(std::vector<CLSID> pages, DISPID initial, const std::function<void(vell::PropertyFrame&)>& act)
    {
        // One object, so each page is bound to the gauge alone.
        IUnknown* objects[] = {m_gauge.get()};
        OCPFIPARAMS params;
        params.x = 500;
        params.y = 500;
        params.lpszCaption = u"Gauge Properties";
        params.cObjects = 1;
        params.lplpUnk = objects;
        params.cPages = static_cast<ULONG>(pages.size());
        params.lpPages = pages.data();
        params.dispidInitialProperty = initial;
        HRESULT hr = E_UNEXPECTED;
        // The first function runs the modal frame; the second runs once a page is shown and
        // cancels the frame if the action left it open, so the call returns.
        vell::test::WhileShown(
            [&] {
                hr = OleCreatePropertyFrameIndirect(&params);
                return INT_PTR{0};
            },
            [&](CDialog& page) {
                auto* frame = dynamic_cast<vell::PropertyFrame*>(page.GetParent());
                ASSERT_NE(frame, nullptr);
                act(*frame);
                if (frame->GetSafeHwnd())
                    frame->EndDialog(IDCANCEL);
            });
        return hr;
    }

    // Registry changes stay within a scratch area named for this test.
    const vell::test::ScratchRegistry m_registry{"vell-frame-test"};
    vell::ComPtr<IDispatch> m_gauge;
    vell::DispatchDriver m_driver;
};

} // namespace

TEST_F(OlePropertyFrameTest, PagesComeByClassIdInOrderWithTheGaugesValues)
{
    // The unknown id comes first yet is skipped, so the level page has index 0 and the label page
    // index 1.
    const HRESULT hr = OpenFrame({kUnknownPageId, kLevelPageId, kLabelPageId}, 0, [&](vell::PropertyFrame& frame) {
        ASSERT_EQ(frame.GetPageCount(), 2);
        EXPECT_EQ(frame.GetPage(0)->GetCaption(), "Level");
        EXPECT_EQ(frame.GetPage(1)->GetCaption(), "Gauge Label");
        EXPECT_EQ(frame.GetActiveIndex(), 0);
        CString caption;
        frame.GetWindowText(caption);
        EXPECT_EQ(caption, "Gauge Properties");
        CRect rect;
        frame.GetWindowRect(&rect);
        EXPECT_EQ(rect.TopLeft(), CPoint(500, 500));
        // The level page shows the gauge's values from SetUp: level 7 as "7" and the label "abc".
        EXPECT_EQ(vell::test::Text(*static_cast<CDialog*>(frame.GetPage(0)), kLevelEdit), "7");
        EXPECT_EQ(vell::test::Text(*static_cast<CDialog*>(frame.GetPage(0)), kLabelEdit), "abc");
        EXPECT_FALSE(frame.GetPage(0)->IsModified());
    });
    EXPECT_EQ(hr, S_OK);
}

TEST_F(OlePropertyFrameTest, TheInitialPropertyChoosesThePage)
{
    // The label property is claimed only by the label page, so that page, at index 1, opens
    // active.
    OpenFrame({kLevelPageId, kLabelPageId}, kGaugeLabel, [](vell::PropertyFrame& frame) {
        EXPECT_EQ(frame.InitialProperty(), kGaugeLabel);
        EXPECT_EQ(frame.GetActiveIndex(), 1);
    });
    OpenFrame({kLevelPageId, kLabelPageId}, kGaugeLevel,
              [](vell::PropertyFrame& frame) { EXPECT_EQ(frame.GetActiveIndex(), 0); });
}

TEST_F(OlePropertyFrameTest, NoPageOrNoObjectIsRefused)
{
    IUnknown* objects[] = {m_gauge.get()};
    const CLSID unknown[] = {kUnknownPageId};
    // The only page id is unknown, so no page can be made and the frame is refused.
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"x", 1, objects, 1, unknown, 0, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(OleCreatePropertyFrameIndirect(nullptr), E_POINTER);
    // A page count with no objects and no page array is refused as a null pointer.
    OCPFIPARAMS missing;
    missing.cPages = 1;
    EXPECT_EQ(OleCreatePropertyFrameIndirect(&missing), E_POINTER);
}

TEST_F(OlePropertyFrameTest, ApplyWritesOnlyChangedControlsAfterTheyAreValid)
{
    vell::ScriptedMessageBoxes boxes;
    OpenFrame({kLevelPageId}, 0, [&](vell::PropertyFrame& frame) {
        CPropertyPage& page = *frame.GetPage(0);
        // 150 is outside 0 to 100, so Apply shows the range message and the gauge keeps 7.
        vell::test::Type(page, kLevelEdit, "150");
        EXPECT_TRUE(page.IsModified());
        frame.PressButton(PSBTN_APPLYNOW);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], "Please enter an integer between 0 and 100.");
        EXPECT_EQ(m_driver.GetProperty<LONG>(kGaugeLevel), 7);

        // The label changes behind the page: the page, whose label field nobody touched, keeps it.
        m_driver.SetProperty(kGaugeLabel, "xyz");
        vell::test::Type(page, kLevelEdit, "42");
        // OK writes the level, now valid at 42, without a second message.
        frame.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(m_driver.GetProperty<LONG>(kGaugeLevel), 42);
    BSTR label = m_driver.GetProperty<BSTR>(kGaugeLabel);
    EXPECT_EQ(vell::StringFromBstr(label), "xyz");
    SysFreeString(label);
}

TEST_F(OlePropertyFrameTest, TheControlsSheetShowsItsPagesOverItsDispatch)
{
    // The gauge's own page is bound to it like any other: its sheet still opens by the control.
    const auto control = vell::test::ControlOf(m_gauge.get());
    const INT_PTR result = vell::test::WhileShown(
        [&] { return ShowControlPropertySheet(control.get(), nullptr, "TestGauge Properties"); },
        [](CDialog& page) {
            auto* frame = dynamic_cast<vell::PropertyFrame*>(page.GetParent());
            ASSERT_NE(frame, nullptr);
            ULONG count = 0;
            static_cast<COlePropertyPage&>(page).GetObjectArray(&count);
            EXPECT_EQ(count, 1u);
            frame->EndDialog(IDCANCEL);
        });
    EXPECT_EQ(result, IDCANCEL);
}
