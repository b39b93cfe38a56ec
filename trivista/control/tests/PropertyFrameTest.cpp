// The control's property frame (all pages from Alt+Enter, one page for a property, the page map for
// containers, no second frame while one shows) and its General and 3DView pages over the control's
// properties.
#include "trivista/CColorStatic.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/CUID_3DPropPage.h"
#include "trivista/control/CUID_TrivistaPropPage.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/OlePropertyFrame.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>

#include <filesystem>
#include <functional>
#include <memory>

namespace trivista {

namespace {

using trivista_control_test::EmbeddedControlTest;

// Kept in the same order as kPages; the Alt+Enter test pairs the two lists by index.
const char* const kPageCaptions[] = {"General", "X-Axis", "Y-Axis", "Z-Axis", "Info-Window", "3DView"};
const CLSID kPages[] = {CLSID_TrivistaGeneralPage, CLSID_TrivistaXAxisPage, CLSID_TrivistaYAxisPage,
                        CLSID_TrivistaZAxisPage,   CLSID_TrivistaInfoPage,  CLSID_Trivista3DViewPage};

// A page counts as registered when it can be created; the unique_ptr deletes the trial page at
// once.
bool PageIsRegistered(REFCLSID clsid)
{
    const std::unique_ptr<COlePropertyPage> page(MakePropertyPage(clsid, nullptr));
    return page != nullptr;
}

// Captions in sheet order, so comparing them checks both which pages are shown and their order.
std::vector<CString> Captions(const CPropertySheet& sheet)
{
    std::vector<CString> captions;
    for (int index = 0; index < sheet.GetPageCount(); ++index)
        captions.push_back(sheet.GetPage(index)->GetCaption());
    return captions;
}

// Every test starts with a control embedded by SetUp and held in `control`.
class PropertyFrameTest : public EmbeddedControlTest {
protected:
    void SetUp() override
    {
        EmbeddedControlTest::SetUp();
        control = Embed();
        ASSERT_NE(control, nullptr);
    }

    // Runs `open`, which shows the frame, with `act` on the frame once it shows; false when none showed.
    static bool WithFrame(const std::function<void()>& open, const std::function<void(vell::PropertyFrame&)>& act)
    {
        // Set only when a page appears, so an open call that shows nothing returns false instead
        // of hanging the test.
        bool shown = false;
        vell::test::WhileShown(
            [&] {
                // Runs as the modal part; returning 0 stands in for the dialog's result.
                open();
                return INT_PTR{0};
            },
            [&](CDialog& page) {
                // Each page's parent is the frame, which is how the test reaches it from the page
                // it is given.
                auto* frame = dynamic_cast<vell::PropertyFrame*>(page.GetParent());
                ASSERT_NE(frame, nullptr);
                shown = true;
                act(*frame);
                // `act` may already have closed the frame, for example by pressing OK, so cancel
                // is sent only to a frame that is still visible.
                if (frame->GetSafeHwnd() && frame->IsWindowVisible())
                    frame->EndDialog(IDCANCEL);
            });
        return shown;
    }

    // Looks up the property's dispid by name, so the tests go by property names; a failed lookup
    // leaves DISPID_UNKNOWN and the failure names the property.
    template <class R>
    R Property(const char* name) const
    {
        // GetIDsOfNames takes wide OLE strings, so the UTF-8 name is converted first and the
        // buffer is kept alive for the call.
        std::u16string wide = vell::Utf16FromUtf8(name);
        LPOLESTR names[] = {wide.data()};
        DISPID dispid = DISPID_UNKNOWN;
        EXPECT_EQ(Dispatch(control)->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid), S_OK) << name;
        return vell::DispatchDriver(Dispatch(control), false).GetProperty<R>(dispid);
    }

    CString EngineProperty() const
    {
        // The caller owns the returned BSTR, so it is copied into a CString and then freed.
        BSTR text = Property<BSTR>("Engine");
        const CString engine = vell::StringFromBstr(text);
        SysFreeString(text);
        return engine;
    }

    CUI_TrivistaCtrl* control = nullptr;
};

} // namespace

// Every property dispid must map to exactly one page. Dispids without a page must give FALSE and
// leave the outputs as they were, and dispid 0 must ask for all pages.
TEST_F(PropertyFrameTest, EachPropertyMapsToItsPageAndOthersToTheFrameworksAnswer)
{
    struct Case {
        DISPID dispid;
        const CLSID* page; // null: the framework's answer (no page)
    };
    const Case cases[] = {
        {1, &CLSID_TrivistaXAxisPage},   {2, &CLSID_TrivistaXAxisPage},   {3, &CLSID_TrivistaGeneralPage},
        {7, &CLSID_TrivistaGeneralPage}, {8, &CLSID_TrivistaXAxisPage},   {14, &CLSID_TrivistaXAxisPage},
        {15, &CLSID_TrivistaYAxisPage},  {23, &CLSID_TrivistaYAxisPage},  {24, &CLSID_TrivistaZAxisPage},
        {32, &CLSID_TrivistaZAxisPage},  {33, &CLSID_TrivistaXAxisPage},  {34, &CLSID_TrivistaYAxisPage},
        {35, &CLSID_TrivistaZAxisPage},  {36, &CLSID_TrivistaInfoPage},   {40, &CLSID_TrivistaInfoPage},
        {45, &CLSID_TrivistaInfoPage},   {46, &CLSID_Trivista3DViewPage}, {52, &CLSID_Trivista3DViewPage},
        {0, nullptr},                    {53, nullptr},                   {600, nullptr},
        {-501, nullptr},
    };
    for (const Case& c : cases) {
        // Pre-filled with CLSID_Trivista and 7 as sentinels, so the checks show that unmapped
        // dispids leave the CLSID untouched and that no dispid writes the optional flag.
        CLSID page = CLSID_Trivista;
        BOOL optional = 7;
        const BOOL mapped = control->OnMapPropertyToPage(c.dispid, &page, &optional);
        EXPECT_EQ(mapped, c.page ? TRUE : FALSE) << c.dispid;
        EXPECT_EQ(page, c.page ? *c.page : CLSID_Trivista) << c.dispid;
        EXPECT_EQ(optional, 7) << c.dispid;
        // Dispid 0 is left out here because PropertyFramePages(0) means every page, which is
        // checked after the loop.
        if (c.dispid != 0) {
            EXPECT_EQ(control->PropertyFramePages(c.dispid), c.page ? std::vector<CLSID>{*c.page} : std::vector<CLSID>{})
                << c.dispid;
        }
    }
    // The order is General, X, Y, Z, Info, 3DView: the order the frame shows them in.
    const std::vector<CLSID> all(std::begin(kPages), std::end(kPages));
    EXPECT_EQ(control->PropertyFramePages(0), all);
    EXPECT_EQ(control->GetPropertyPages(), all);
}

TEST_F(PropertyFrameTest, AltEnterOpensEveryPageInOrderAndASecondFrameIsIgnored)
{
    std::vector<CString> expected;
    // Only pages that can be created are expected, and at least two are needed so the order of the
    // pages is actually tested.
    for (size_t index = 0; index < std::size(kPages); ++index) {
        if (PageIsRegistered(kPages[index]))
            expected.push_back(kPageCaptions[index]);
    }
    ASSERT_GE(expected.size(), 2u);
    const bool shown = WithFrame(
        [this] {
            // Bit 29 of a WM_SYSKEYDOWN lParam is the context code, set when Alt is held, so this
            // message is Alt+Enter.
            MSG key{control->GetSafeHwnd(), WM_SYSKEYDOWN, VK_RETURN, static_cast<LPARAM>(1u << 29), 0, {}};
            static_cast<CWnd*>(control)->PreTranslateMessage(&key);
        },
        [&](vell::PropertyFrame& frame) {
            EXPECT_EQ(Captions(frame), expected);
            // Opened for all pages, so no property is preselected.
            EXPECT_EQ(frame.InitialProperty(), 0);
            EXPECT_EQ(frame.GetActiveIndex(), 0);
            CString caption;
            frame.GetWindowText(caption);
            EXPECT_EQ(caption, "Trivista Control Properties");
            CRect rect;
            frame.GetWindowRect(&rect);
            EXPECT_EQ(rect.TopLeft(), CPoint(500, 500));
            ULONG count = 0;
            // The page's object array holds just the control's IDispatch, so the page edits this
            // control and no other.
            LPDISPATCH* objects = static_cast<COlePropertyPage*>(frame.GetPage(0))->GetObjectArray(&count);
            ASSERT_EQ(count, 1u);
            EXPECT_EQ(objects[0], Dispatch(control));
            auto* page = static_cast<COlePropertyPage*>(frame.GetPage(0));
            EXPECT_EQ(page->HelpDocString(), "Names to appear in the control");
            EXPECT_EQ(page->HelpFile(), "TRIVISTA CONTROL.HLP");

            // A page asking for the properties again while the frame shows: nothing opens.
            EXPECT_TRUE(control->m_bPropertyFrameOpen);
            // While the frame shows, a second request returns S_OK but opens nothing, and so does
            // the Y-axis shortcut: the shown dialog is still this frame's active page.
            EXPECT_EQ(control->ShowPropertyFrame(control, 0), S_OK);
            control->ShowYAxisProperties();
            EXPECT_EQ(vell::test::ShownDialog(), static_cast<CDialog*>(frame.GetActivePage()));

            // The output directory may not exist yet; mkpath creates it before the picture is
            // saved.
            QDir().mkpath(vell::test::ScreenshotOutputDir());
            vell::test::GrabWidget(*frame.GetWidget())
                .save(vell::test::ScreenshotOutputDir() + "/trivista_property_frame_general.png");
        });
    EXPECT_TRUE(shown);
    // The open flag is cleared once the frame closes, so a later request can open it again.
    EXPECT_FALSE(control->m_bPropertyFrameOpen);
}

// Run again on the X display (VELL_TEST_PLATFORM=xcb under a virtual X server): pictures of what the X
// server shows of the General page and an axis page, whose drop-down lists' rooms lie over labels and
// frames.
class XDisplayPropertyFrameTest : public PropertyFrameTest {
protected:
    void SetUp() override
    {
        // Skipped everywhere but the X display, since the pictures are compared with what the X
        // server shows.
        if (!vell::test::OnXDisplay())
            GTEST_SKIP() << "runs on the X display only";
        PropertyFrameTest::SetUp();
    }
};

TEST_F(XDisplayPropertyFrameTest, GeneralAndAxisPagesShowTheirLabelsAndFramesWhole)
{
    // Dispid 0 opens every page, so indices 0 and 1 are General and X-Axis, matching the two
    // picture names.
    const bool shown = WithFrame([this] { control->ShowPropertyFrame(control, 0); },
                                 [](vell::PropertyFrame& frame) {
                                     const char* names[] = {"trivista_property_frame_general",
                                                            "trivista_property_frame_x_axis"};
                                     for (int index = 0; index < 2; ++index) {
                                         frame.SetActivePage(index);
                                         const auto result = vell::test::CheckShownOnXDisplay(
                                             *frame.GetWidget(),
                                             QString::fromUtf8(vell::test::paths::TrivistaScreenshots()), names[index]);
                                         EXPECT_TRUE(result.matches) << names[index] << ": "
                                                                     << result.message.toStdString();
                                     }
                                 });
    EXPECT_TRUE(shown);
}

TEST_F(PropertyFrameTest, OnePropertyOpensItsOnePageWithThatPropertySelected)
{
    struct Case {
        std::function<void(CUI_TrivistaCtrl*)> open;
        const CLSID* page;
        const char* caption;
        DISPID property;
    };
    // The Y axis is reached through its axis object's own Properties. Each property is the dispid
    // the frame must preselect: 15 is the first Y-axis dispid, 1 the first X-axis one, and 24 the
    // first Z-axis one.
    const Case cases[] = {
        {[](CUI_TrivistaCtrl* c) { AxisOf(c, 1)->Properties(); }, &CLSID_TrivistaYAxisPage, "Y-Axis", 15},
        {[](CUI_TrivistaCtrl* c) { c->ShowXAxisProperties(); }, &CLSID_TrivistaXAxisPage, "X-Axis", 1},
        {[](CUI_TrivistaCtrl* c) { c->ShowZAxisProperties(); }, &CLSID_TrivistaZAxisPage, "Z-Axis", 24},
        {[](CUI_TrivistaCtrl* c) { c->ShowInfoProperties(); }, &CLSID_TrivistaInfoPage, "Info-Window", 44},
        {[](CUI_TrivistaCtrl* c) { c->ShowPropertyFrame(c, 48); }, &CLSID_Trivista3DViewPage, "3DView", 48},
        {[](CUI_TrivistaCtrl* c) { c->ShowPropertyFrame(c, 4); }, &CLSID_TrivistaGeneralPage, "General", 4},
    };
    for (const Case& c : cases) {
        // The axis and info pages come with their own work; the frame asks for them all the same.
        EXPECT_EQ(control->PropertyFramePages(c.property), std::vector<CLSID>{*c.page}) << c.caption;
        // The page mapping above is checked for every case, but the frame is opened only for pages
        // that can be created.
        if (!PageIsRegistered(*c.page))
            continue;
        const bool shown = WithFrame([&] { c.open(control); }, [&](vell::PropertyFrame& frame) {
            EXPECT_EQ(Captions(frame), std::vector<CString>{c.caption});
            // The frame carries the dispid it was opened for, so the page can select that
            // property.
            EXPECT_EQ(frame.InitialProperty(), c.property) << c.caption;
        });
        EXPECT_TRUE(shown) << c.caption;
        EXPECT_FALSE(control->m_bPropertyFrameOpen) << c.caption;
    }
}

TEST_F(PropertyFrameTest, RefreshAxisTakesTheAxisOfANamedDirectionAndStopsAfterOneRound)
{
    for (const char* name : {"X", "Y", "Z"}) {
        control->SetModifiedFlag(FALSE);
        // Each named axis is refreshed, which marks the control modified and asks for a redraw.
        control->RefreshAxis(name);
        EXPECT_TRUE(control->IsModified()) << name;
        EXPECT_TRUE(control->IsRedrawNeeded()) << name;
    }
    control->SetModifiedFlag(FALSE);
    // "W" names no axis, so nothing is refreshed or marked.
    control->RefreshAxis("W");
    EXPECT_FALSE(control->IsModified());

    // With nothing standing off the plane x = 0 the walk comes round to its start and gives up.
    CGD_Axis* xAxis = AxisOf(control, 0);
    ASSERT_NE(xAxis, nullptr);
    xAxis->SetPosition(0.0, 0.0, 0.0);
    control->RefreshAxis("X");
    // Only the X walk gives up; the Y refresh right after still marks the control modified.
    EXPECT_FALSE(control->IsModified());
    control->RefreshAxis("Y");
    EXPECT_TRUE(control->IsModified());
}

// ---- the General page ----------------------------------------------------------------------

namespace {

class GeneralPageTest : public PropertyFrameTest {
protected:
    // Opens the frame on the General page; `act` runs on it.
    void OnGeneralPage(const std::function<void(vell::PropertyFrame&, CUID_TrivistaPropPage&)>& act)
    {
        // Dispid 3 is the background colour, which maps to the General page, so page 0 of the
        // frame is the General page.
        const bool shown = WithFrame([this] { control->ShowPropertyFrame(control, 3); },
                                     [&](vell::PropertyFrame& frame) {
                                         auto* page = dynamic_cast<CUID_TrivistaPropPage*>(frame.GetPage(0));
                                         ASSERT_NE(page, nullptr);
                                         act(frame, *page);
                                     });
        EXPECT_TRUE(shown);
    }

    // Lists the value names under the "Engine" key in index order and stops at the first index
    // RegEnumValue does not return.
    static std::vector<CString> RegisteredEngines()
    {
        std::vector<CString> names;
        CRegistryKey key;
        key.Open(CString("Engine"));
        for (DWORD index = 0;; ++index) {
            char name[50] = {};
            // Reset every round because RegEnumValue writes the name's length back into size.
            DWORD size = sizeof(name);
            if (RegEnumValue(key.GetKey(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.push_back(name);
        }
        return names;
    }
};

} // namespace

TEST_F(GeneralPageTest, AnUnknownEngineNameShowsTheFirstEngineAndApplyLeavesTheEngine)
{
    const std::vector<CString> engines = RegisteredEngines();
    ASSERT_GE(engines.size(), 2u);
    const CString before = EngineProperty();
    // The stored name matches no registered engine, so the page falls back to the first list
    // entry.
    Store("", "EngineName", "No Such Engine");
    // Read before the page opens, so the check after OK can show the tooltip setting was flipped.
    const BOOL tips = Property<VARIANT_BOOL>("ShowToolTips") != VARIANT_FALSE;
    OnGeneralPage([&](vell::PropertyFrame& frame, CUID_TrivistaPropPage& page) {
        auto* list = static_cast<CComboBox*>(page.GetDlgItem(CUID_TrivistaPropPage::IDC_ENGINE));
        ASSERT_EQ(list->GetCount(), static_cast<int>(engines.size()));
        EXPECT_EQ(list->GetCurSel(), 0);
        CString shown;
        list->GetLBText(0, shown);
        EXPECT_EQ(shown, engines[0]);
        // Another setting changes, so the page does apply.
        vell::test::Click(page, CUID_TrivistaPropPage::IDC_SHOW_TOOLTIPS);
        EXPECT_TRUE(page.IsModified());
        frame.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(EngineProperty(), before);
    EXPECT_EQ(Property<VARIANT_BOOL>("ShowToolTips") != VARIANT_FALSE, !tips);
}

TEST_F(GeneralPageTest, ThePageShowsThePropertiesAndTheRegisteredEngineName)
{
    // The last registered engine, so a page that always showed the first entry would fail.
    UseEngine(RegisteredEngines().back());
    control->Settings().m_bAutoHideLegend = TRUE;
    control->Settings().m_bChildInfoWindow = FALSE;
    OnGeneralPage([&](vell::PropertyFrame&, CUID_TrivistaPropPage& page) {
        CString selected;
        page.GetDlgItemText(CUID_TrivistaPropPage::IDC_ENGINE, selected);
        EXPECT_EQ(selected, RegisteredEngines().back());
        EXPECT_EQ(page.IsDlgButtonChecked(CUID_TrivistaPropPage::IDC_AUTOHIDE_LEGEND), BST_CHECKED);
        EXPECT_EQ(page.IsDlgButtonChecked(CUID_TrivistaPropPage::IDC_CHILD_INFO), BST_UNCHECKED);
        EXPECT_EQ(page.m_Swatch.GetColor(), control->GetBackgroundColor());
        auto* animations = static_cast<CComboBox*>(page.GetDlgItem(CUID_TrivistaPropPage::IDC_ANIMATION));
        // Eight animation entries, the last being "Randomize".
        ASSERT_EQ(animations->GetCount(), 8);
        CString last;
        animations->GetLBText(7, last);
        EXPECT_EQ(last, "Randomize");
        // A page that has just loaded its values is not modified.
        EXPECT_FALSE(page.IsModified());
    });
}

TEST_F(GeneralPageTest, DontAnimateGreysTheAnimationLabelAndList)
{
    control->Settings().m_bFastHideLegend = FALSE;
    OnGeneralPage([&](vell::PropertyFrame&, CUID_TrivistaPropPage& page) {
        CWnd* list = page.GetDlgItem(CUID_TrivistaPropPage::IDC_ANIMATION);
        // The label is the window after the "don't animate" check box; the ASSERT_NE makes sure
        // that window is not the list itself.
        CWnd* label = page.GetDlgItem(CUID_TrivistaPropPage::IDC_DONT_ANIMATE)->GetWindow(GW_HWNDNEXT);
        ASSERT_NE(label, list);
        EXPECT_TRUE(list->IsWindowEnabled());
        EXPECT_TRUE(label->IsWindowEnabled());
        vell::test::Click(page, CUID_TrivistaPropPage::IDC_DONT_ANIMATE);
        EXPECT_FALSE(list->IsWindowEnabled());
        EXPECT_FALSE(label->IsWindowEnabled());
        // Only the animation label and list follow the check box; the fixed-aspect control stays
        // enabled.
        EXPECT_TRUE(page.GetDlgItem(CUID_TrivistaPropPage::IDC_FIXED_ASPECT)->IsWindowEnabled());
        vell::test::Click(page, CUID_TrivistaPropPage::IDC_DONT_ANIMATE);
        EXPECT_TRUE(list->IsWindowEnabled());
        EXPECT_TRUE(label->IsWindowEnabled());
    });
    // With fast hide already set in the settings, the page opens with the list greyed.
    control->Settings().m_bFastHideLegend = TRUE;
    OnGeneralPage([&](vell::PropertyFrame&, CUID_TrivistaPropPage& page) {
        EXPECT_FALSE(page.GetDlgItem(CUID_TrivistaPropPage::IDC_ANIMATION)->IsWindowEnabled());
    });
}

TEST_F(GeneralPageTest, APickedBackgroundColourMarksThePageAndApplyWritesIt)
{
    const COLORREF picked = RGB(12, 140, 200);
    ASSERT_NE(control->GetBackgroundColor(), picked);
    OnGeneralPage([&](vell::PropertyFrame& frame, CUID_TrivistaPropPage& page) {
        // Another field's notice changes nothing.
        page.SendMessage(kColorStaticNotify, 999, 0);
        EXPECT_FALSE(page.IsModified());
        page.m_Swatch.SetColor(picked);
        // The notice for the background swatch marks both the page and that control as changed.
        page.SendMessage(kColorStaticNotify, CUID_TrivistaPropPage::IDC_BACKGROUND, 0);
        EXPECT_TRUE(page.IsModified());
        EXPECT_TRUE(page.GetControlStatus(CUID_TrivistaPropPage::IDC_BACKGROUND));
        // Apply writes while the frame stays open, so the property can be read from inside `act`.
        frame.PressButton(PSBTN_APPLYNOW);
        EXPECT_EQ(static_cast<COLORREF>(Property<LONG>("BackgroundColor")), picked);
    });
}

TEST_F(GeneralPageTest, PickingAnAnimationWritesOnlyTheMoveDirection)
{
    control->Settings().m_bFastHideLegend = FALSE;
    const LONG direction = Property<LONG>("MoveDirection");
    // Below 7, one Down key moves to direction + 1 within the eight entries (0 to 7); for example,
    // 3 becomes 4.
    ASSERT_LT(direction, 7);
    const CString engine = EngineProperty();
    OnGeneralPage([&](vell::PropertyFrame& frame, CUID_TrivistaPropPage& page) {
        auto* list = dynamic_cast<vell::ControlWnd*>(page.GetDlgItem(CUID_TrivistaPropPage::IDC_ANIMATION));
        ASSERT_NE(list, nullptr);
        QWidget* widget = list->ControlWidget();
        // The list's Qt widget may wrap a QComboBox child, and the key has to reach the combo box
        // itself.
        if (auto* combo = widget->findChild<QComboBox*>())
            widget = combo;
        // A key on the closed list picks the next entry, as the user does.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(widget, &down);
        EXPECT_TRUE(page.GetControlStatus(CUID_TrivistaPropPage::IDC_ANIMATION));
        // Only the animation control is marked, so OK writes MoveDirection and leaves the engine
        // alone.
        EXPECT_FALSE(page.GetControlStatus(CUID_TrivistaPropPage::IDC_ENGINE));
        EXPECT_TRUE(page.IsModified());
        frame.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Property<LONG>("MoveDirection"), direction + 1);
    EXPECT_EQ(EngineProperty(), engine);
}

// ---- the 3DView page -----------------------------------------------------------------------

TEST_F(PropertyFrameTest, ThreeDViewStepsOutsideMinusOneToOneAreRefused)
{
    CUI_TrivistaSettings& settings = control->Settings();
    // Quality 0 is not 1, so the page opens with the solid option checked, and the field shows
    // 0.2.
    settings.m_XCamTranslation = 0.2;
    settings.m_Quality3D = 0;
    const bool shown = WithFrame([this] { control->ShowPropertyFrame(control, 46); }, [&](vell::PropertyFrame& frame) {
        auto* page = dynamic_cast<CUID_3DPropPage*>(frame.GetPage(0));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(vell::test::Text(*page, CUID_3DPropPage::IDC_XTRANSLATION), "0.2");
        EXPECT_EQ(page->IsDlgButtonChecked(CUID_3DPropPage::IDC_SOLID), BST_CHECKED);
        QDir().mkpath(vell::test::ScreenshotOutputDir());
        vell::test::GrabWidget(*frame.GetWidget())
            .save(vell::test::ScreenshotOutputDir() + "/trivista_property_frame_3dview.png");
        // Two values outside −1 to 1 and one that is not a number: each OK must raise exactly one
        // box, keep the frame open, and leave the setting at 0.2.
        for (const char* refused : {"1.5", "-1.01", "abc"}) {
            const size_t before = m_boxes.Requests().size();
            vell::test::Type(*page, CUID_3DPropPage::IDC_XTRANSLATION, refused);
            frame.PressButton(PSBTN_OK);
            ASSERT_EQ(m_boxes.Requests().size(), before + 1) << refused;
            EXPECT_TRUE(frame.IsWindowVisible()) << refused;
            EXPECT_DOUBLE_EQ(settings.m_XCamTranslation, 0.2) << refused;
        }
        EXPECT_STREQ(m_boxes.Requests()[0].text, "Please enter a number between -1 and 1.");
        // −0.75 lies within the range and wireframe is quality 1, so this OK closes the frame and
        // writes both values.
        vell::test::Type(*page, CUID_3DPropPage::IDC_XTRANSLATION, "-0.75");
        vell::test::Click(*page, CUID_3DPropPage::IDC_WIREFRAME);
        frame.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(shown);
    EXPECT_DOUBLE_EQ(settings.m_XCamTranslation, -0.75);
    EXPECT_EQ(settings.m_Quality3D, 1);
}

// ---- the page servers ----------------------------------------------------------------------

TEST_F(PropertyFrameTest, RegisteringTheModuleRegistersThePageServersAndUnregisteringRemovesThem)
{
    using namespace vell::test::paths;
    // The canonical path, because InprocServer32 is expected to hold exactly this path.
    const std::string module = std::filesystem::canonical(TrivistaControl()).string();
    struct Page {
        const CLSID* clsid;
        const char* name;
        const char* progId;
    };
    const Page pages[] = {
        {&CLSID_TrivistaGeneralPage, "CtrlTrivista Property Page", "GRAPHCONTROL.TrivistaPropPage.1"},
        {&CLSID_Trivista3DViewPage, "CtrlTrivista 3DView Property Page", "Trivista Control.CUID_3DPropPage"},
        {&CLSID_TrivistaInfoPage, "CtrlTrivista Info Window Property Page", "Trivista Control.CUID_InfoPropPage"},
        {&CLSID_TrivistaXAxisPage, "CtrlTrivista X-Axis Property Page", "Trivista Control.CUID_XAxisPropPage"},
        {&CLSID_TrivistaYAxisPage, "CtrlTrivista Y-Axis Property Page", "Trivista Control.CUID_YAxisPropPage"},
        {&CLSID_TrivistaZAxisPage, "CtrlTrivista Z-Axis Property Page", "Trivista Control.CUID_ZAxisPropPage"},
    };
    // Four rows per page: the class key's name, the server path, the ProgID, and the ProgID's link
    // back to the class.
    std::vector<vell::test::RegistryRow> rows;
    for (const Page& page : pages) {
        const std::string classKey = "CLSID\\" + vell::test::GuidText(*page.clsid);
        rows.push_back({page.name, classKey, nullptr, page.name});
        rows.push_back({page.name, classKey + "\\InprocServer32", nullptr, module});
        rows.push_back({page.name, classKey + "\\ProgID", nullptr, page.progId});
        rows.push_back({page.name, std::string(page.progId) + "\\CLSID", nullptr, vell::test::GuidText(*page.clsid)});
    }
    // The rows must be present while the module is registered.
    vell::test::ExpectRegistryRows(rows);
    // Run with true, which unregisters the module; after that every row listed must be gone.
    ASSERT_EQ(vell::test::RunRegsvr(Vregsvr(), TrivistaControl(), true), 0);
    vell::test::ExpectRegistryRowsGone(rows);
}

} // namespace trivista
