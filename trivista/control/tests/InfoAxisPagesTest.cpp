// The Info-Window page and the three axis pages: the font text and the stored "Font" record, the
// default colours, the Z page's note, the grid check boxes greying their controls, the checks on
// apply and the colours the registry gives, first in a sheet of their own under the control's
// resources, then in a property frame over an embedded control, whose properties they show and
// write. Pictures of the Info-Window and Z-Axis pages in the frame are written as screenshots.
#include "trivista/control/CUID_AxisPropPage.h"
#include "trivista/control/CUID_InfoPropPage.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "platform/base/TextEncoding.h"
#include "platform/com/DispatchDriver.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/OlePropertyFrame.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trivista {

namespace {

using trivista_control_test::EmbeddedControlTest;

// All other fields stay zero. The face is copied at most one short of the buffer, so the zeroed
// last byte keeps it terminated. Heights are negative character heights in pixels: at 96 dpi, -16
// is 12 points and -20 is 15 points, as the expectations below use.
LOGFONT Font(const char* face, LONG height, LONG weight, bool italic = false, bool underline = false,
             bool strikeOut = false)
{
    LOGFONT font{};
    std::strncpy(font.lfFaceName, face, sizeof(font.lfFaceName) - 1);
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    font.lfUnderline = underline ? 1 : 0;
    font.lfStrikeOut = strikeOut ? 1 : 0;
    return font;
}

// Reads through the settings reader. If no record can be read, the expectation fails and a zeroed
// LOGFONT is returned.
LOGFONT StoredFont()
{
    CRegistryKey key;
    key.Open(CString());
    LOGFONT font{};
    EXPECT_TRUE(CUI_TrivistaSettings::ReadStoredInfoFont(key, font));
    return font;
}

// Writes the raw LOGFONT bytes under "Font", the record StoredFont and the page read.
void StoreFont(const LOGFONT& font)
{
    CRegistryKey key;
    key.Open(CString());
    key.SetBinary("Font", &font, sizeof(font));
}

void StoreColor(const CString& name, COLORREF colour)
{
    CRegistryKey key;
    key.Open(CString());
    key.SetDWord(name, colour);
}

// A byte comparison, so bytes after the face name's terminator count too. Fonts built by Font
// start zeroed.
bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0;
}

// The folder is created first because saving an image does not create it. A width over 100 catches
// a grab of a window that never laid out.
void SaveScreenshot(CWnd& window, const char* name)
{
    QDir().mkpath(vell::test::ScreenshotOutputDir());
    const QImage picture = vell::test::GrabWidget(*window.GetWidget());
    EXPECT_GT(picture.width(), 100);
    picture.save(vell::test::ScreenshotOutputDir() + "/" + name);
}

// Sends BM_CLICK to the item, so the page's own click handler runs as it would for a user.
void Click(CPropertyPage& page, UINT id)
{
    page.SendDlgItemMessage(static_cast<int>(id), BM_CLICK);
}

// Pages in a modeless sheet of their own, made with the control's templates, over a registry of
// the test's own.
class PagesTest : public ::testing::Test {
protected:
    // Each call makes a new sheet and drops the previous one. Tests that show several pages
    // destroy the previous window first.
    void Show(CPropertyPage& page)
    {
        m_sheet = std::make_unique<CPropertySheet>("Properties");
        m_sheet->AddPage(&page);
        ASSERT_TRUE(m_sheet->Create());
        ASSERT_NE(page.GetSafeHwnd(), nullptr);
    }

    void TearDown() override
    {
        if (m_sheet && m_sheet->GetSafeHwnd())
            m_sheet->DestroyWindow();
        m_sheet.reset();
    }

    // The scratch registry, the message-box capture and the control's resources are set up before
    // any page is made. Pages read this registry, and refusals are counted in m_boxes.Requests()
    // instead of shown.
    const vell::test::ScratchRegistry m_registry{"vell-trivista-pages-test"};
    vell::ScriptedMessageBoxes m_boxes;
    const ControlResourceScope m_resources;
    std::unique_ptr<CPropertySheet> m_sheet;
};

// The point size shown comes from the argument, not the height. Weight 450 has no name, which
// leaves a trailing ", " after the size.
TEST(InfoFontTextTest, FaceSizeWeightAndEffects)
{
    struct Case {
        const char* name;
        LOGFONT font;
        int points;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"bold italic", Font("Times New Roman", -16, 700, true), 12, "Times New Roman, 12, Bold, Italic"},
        {"unnamed weight", Font("Arial", -13, 450), 10, "Arial, 10, "},
        {"default", CUI_TrivistaSettings::DefaultInfoFont(), 8, "Arial, 8, Normal"},
        {"every effect", Font("Courier New", -13, 100, true, true, true), 10, "Courier New, 10, Thin, Italic, Underline, StrikeOut"},
        {"underline alone", Font("Arial", -13, 900, false, true), 10, "Arial, 10, Heavy, Underline"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUID_InfoPropPage::FontText(c.font, c.points), CString(c.text)) << c.name;

    // Names exist only for exact hundreds from 100 to 900. 0, 1000 and 399 give an empty name.
    const std::vector<std::pair<LONG, const char*>> weights = {
        {0, ""}, {100, "Thin"}, {200, "UltraLight"}, {300, "Light"}, {400, "Normal"}, {500, "Medium"},
        {600, "SemiBold"}, {700, "Bold"}, {800, "ExtraBOLD"}, {900, "Heavy"}, {1000, ""}, {399, ""}};
    for (const auto& [weight, name] : weights)
        EXPECT_EQ(CUID_InfoPropPage::WeightName(weight), CString(name)) << weight;
}

// The scratch registry starts empty, so the first page opens on the default. The stored Verdana
// then shows 15 points and SemiBold for weight 600. Italic and underline are off, so only
// StrikeOut is listed.
TEST_F(PagesTest, InfoPageOpensOnTheStoredFontOrTheDefault)
{
    {
        CUID_InfoPropPage page;
        Show(page);
        CString shown;
        page.GetDlgItemText(CUID_InfoPropPage::IDC_FONT_TEXT, shown);
        EXPECT_EQ(shown, "Arial, 8, Normal");
        EXPECT_TRUE(SameFont(page.m_LogFont, CUI_TrivistaSettings::DefaultInfoFont()));
        m_sheet->DestroyWindow();
    }
    StoreFont(Font("Verdana", -20, 600, false, false, true));
    CUID_InfoPropPage page;
    Show(page);
    CString shown;
    page.GetDlgItemText(CUID_InfoPropPage::IDC_FONT_TEXT, shown);
    EXPECT_EQ(shown, "Verdana, 15, SemiBold, StrikeOut");
    EXPECT_EQ(page.m_nPointSize, 15);
    EXPECT_EQ(page.m_strInfoFont, shown);
}

// The cancelled request is counted too, so the accepted one is index 1. The dialog opens on the
// page's text colour and its current font. The colour it answers replaces the text colour.
TEST_F(PagesTest, ChosenFontIsStoredAtOnceAndTakesTheDialogsColour)
{
    CUID_InfoPropPage page;
    page.m_InfoTextColor = RGB(10, 20, 30);
    Show(page);
    vell::ScriptedCommonDialogs dialogs;

    // A cancelled dialog changes nothing.
    dialogs.CancelFont();
    Click(page, CUID_InfoPropPage::IDC_CHANGE_FONT);
    EXPECT_EQ(page.m_strInfoFont, "Arial, 8, Normal");
    // A cancelled choice leaves the font control unmarked and writes no record.
    EXPECT_FALSE(page.GetControlStatus(CUID_InfoPropPage::IDC_FONT_TEXT));
    CRegistryKey key;
    key.Open(CString());
    LOGFONT none{};
    EXPECT_FALSE(CUI_TrivistaSettings::ReadStoredInfoFont(key, none));
    key.Close();

    const LOGFONT chosen = Font("Times New Roman", -16, 700, true);
    dialogs.AnswerFont(chosen, RGB(200, 0, 0));
    Click(page, CUID_InfoPropPage::IDC_CHANGE_FONT);
    ASSERT_EQ(dialogs.FontRequests().size(), 2u);
    EXPECT_EQ(dialogs.FontRequests()[1].color, RGB(10, 20, 30));
    EXPECT_TRUE(SameFont(dialogs.FontRequests()[1].font, CUI_TrivistaSettings::DefaultInfoFont()));
    EXPECT_TRUE(dialogs.FontRequests()[1].flags & CF_EFFECTS);

    CString shown;
    page.GetDlgItemText(CUID_InfoPropPage::IDC_FONT_TEXT, shown);
    EXPECT_EQ(shown, "Times New Roman, 12, Bold, Italic");
    EXPECT_EQ(page.m_nPointSize, 12);
    EXPECT_EQ(page.m_TextSwatch.GetColor(), RGB(200, 0, 0));
    EXPECT_EQ(page.m_InfoTextColor, RGB(200, 0, 0));
    EXPECT_TRUE(page.IsModified());
    EXPECT_TRUE(page.GetControlStatus(CUID_InfoPropPage::IDC_FONT_TEXT));
    EXPECT_TRUE(page.GetControlStatus(CUID_InfoPropPage::IDC_TEXT_COLOR));
    // Stored before anything is applied.
    EXPECT_TRUE(SameFont(StoredFont(), chosen));
}

// Default replaces the stored Verdana record with the default font and sets both colours, even
// though the page started from other values.
TEST_F(PagesTest, InfoDefaultIsBlackOnButtonFaceInArialEight)
{
    StoreFont(Font("Verdana", -20, 700));
    CUID_InfoPropPage page;
    page.m_InfoTextColor = RGB(255, 255, 255);
    page.m_InfoBackColor = RGB(0, 0, 128);
    Show(page);
    Click(page, CUID_InfoPropPage::IDC_DEFAULT);
    EXPECT_EQ(page.m_TextSwatch.GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(page.m_BackSwatch.GetColor(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(page.m_InfoTextColor, RGB(0, 0, 0));
    EXPECT_EQ(page.m_InfoBackColor, GetSysColor(COLOR_BTNFACE));
    CString shown;
    page.GetDlgItemText(CUID_InfoPropPage::IDC_FONT_TEXT, shown);
    EXPECT_EQ(shown, "Arial, 8, Normal");
    EXPECT_TRUE(page.IsModified());
    // The font shown is the font stored: the info window reads the record, not the text.
    EXPECT_TRUE(SameFont(StoredFont(), CUI_TrivistaSettings::DefaultInfoFont()));
}

// An unknown id marks the page but changes no colour. Only a swatch's own id copies its colour
// into the member.
TEST_F(PagesTest, InfoSwatchNotificationsTakeTheirColour)
{
    CUID_InfoPropPage page;
    page.m_InfoBackColor = RGB(0, 0, 128);
    Show(page);
    // Another id only marks the page.
    page.SendMessage(kColorStaticNotify, 999);
    EXPECT_TRUE(page.IsModified());
    EXPECT_EQ(page.m_InfoBackColor, RGB(0, 0, 128));

    page.m_BackSwatch.SetColor(RGB(1, 2, 3));
    page.SendMessage(kColorStaticNotify, CUID_InfoPropPage::IDC_BACK_COLOR);
    EXPECT_EQ(page.m_InfoBackColor, RGB(1, 2, 3));
    EXPECT_EQ(page.m_BackSwatch.m_nNotifyId, static_cast<UINT>(CUID_InfoPropPage::IDC_BACK_COLOR));
    EXPECT_EQ(page.m_TextSwatch.m_nNotifyId, static_cast<UINT>(CUID_InfoPropPage::IDC_TEXT_COLOR));
}

// A text counts as noted only if it is longer than the note and ends with it. The geometry check
// compares right edges in screen coordinates.
TEST_F(PagesTest, OnlyTheZPageSaysItsGridLinesShowIn3D)
{
    const CString note = " (Valid for 3D Mode Only)";
    std::unique_ptr<CUID_AxisPropPage> pages[] = {std::make_unique<CUID_XAxisPropPage>(),
                                                  std::make_unique<CUID_YAxisPropPage>(),
                                                  std::make_unique<CUID_ZAxisPropPage>()};
    for (auto& page : pages) {
        Show(*page);
        for (const UINT id : {CUID_AxisPropPage::IDC_MAJOR_GRID, CUID_AxisPropPage::IDC_MINOR_GRID}) {
            CString text;
            page->GetDlgItemText(static_cast<int>(id), text);
            const bool noted = text.GetLength() > note.GetLength() && text.Right(note.GetLength()) == note;
            EXPECT_EQ(noted, page->Axis() == 'Z') << page->Axis() << " " << text.GetString();
        }
        CRect check;
        page->GetDlgItem(CUID_AxisPropPage::IDC_MINOR_GRID)->GetWindowRect(&check);
        CRect label;
        page->GetDlgItem(CUID_AxisPropPage::IDC_MAJOR_TICKS)->GetWindowRect(&label);
        // The widened box reaches past the count edit; the plain ones stop before it.
        EXPECT_EQ(check.right > label.right, page->Axis() == 'Z') << page->Axis();
        m_sheet->DestroyWindow();
    }
}

// The lambda walks the four windows after each check box in z-order. It relies on the template
// placing the controls each box greys directly after it.
TEST_F(PagesTest, GridCheckBoxesGreyTheirFourControls)
{
    CUID_YAxisPropPage page;
    page.m_bMajorGrid = 1;
    page.m_bMinorGrid = 0;
    Show(page);
    auto enabled = [&page](UINT gridId) {
        std::vector<bool> states;
        CWnd* next = page.GetDlgItem(static_cast<int>(gridId));
        for (int i = 0; i < 4; ++i) {
            next = next->GetNextWindow(GW_HWNDNEXT);
            states.push_back(next->IsWindowEnabled() != FALSE);
        }
        return states;
    };
    const std::vector<bool> on(4, true);
    const std::vector<bool> off(4, false);
    EXPECT_EQ(enabled(CUID_AxisPropPage::IDC_MAJOR_GRID), on);
    EXPECT_EQ(enabled(CUID_AxisPropPage::IDC_MINOR_GRID), off);

    // Clicking twice returns the minor controls to disabled, and m_bMinorGrid follows each click.
    Click(page, CUID_AxisPropPage::IDC_MINOR_GRID);
    EXPECT_EQ(enabled(CUID_AxisPropPage::IDC_MINOR_GRID), on);
    EXPECT_EQ(page.m_bMinorGrid, 1);
    Click(page, CUID_AxisPropPage::IDC_MINOR_GRID);
    EXPECT_EQ(enabled(CUID_AxisPropPage::IDC_MINOR_GRID), off);
    EXPECT_FALSE(page.GetDlgItem(CUID_AxisPropPage::IDC_MINOR_TICKS)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(CUID_AxisPropPage::IDC_MINOR_COLOR)->IsWindowEnabled());
    Click(page, CUID_AxisPropPage::IDC_MAJOR_GRID);
    EXPECT_EQ(enabled(CUID_AxisPropPage::IDC_MAJOR_GRID), off);
    // The check boxes themselves and the number colour stay.
    EXPECT_TRUE(page.GetDlgItem(CUID_AxisPropPage::IDC_MINOR_GRID)->IsWindowEnabled());
    EXPECT_TRUE(page.GetDlgItem(CUID_AxisPropPage::IDC_NUMBER_COLOR)->IsWindowEnabled());
}

// Each case uses a fresh page so earlier text cannot carry over. Each refused value raises exactly
// one message box; an accepted value raises none. Refused: major 0 and 11, minor "many", decimals
// 0 and 16. Accepted: major 10, minor 1, decimals 15 and a 255-character label.
TEST_F(PagesTest, AxisValuesOutOfRangeAreRefused)
{
    struct Case {
        const char* name;
        UINT id;
        const char* text;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"major 11", CUID_AxisPropPage::IDC_MAJOR_TICKS, "11", false},
        {"major 10", CUID_AxisPropPage::IDC_MAJOR_TICKS, "10", true},
        {"major 0", CUID_AxisPropPage::IDC_MAJOR_TICKS, "0", false},
        {"minor text", CUID_AxisPropPage::IDC_MINOR_TICKS, "many", false},
        {"minor 1", CUID_AxisPropPage::IDC_MINOR_TICKS, "1", true},
        {"decimals 0", CUID_AxisPropPage::IDC_DECIMAL_COUNT, "0", false},
        {"decimals 15", CUID_AxisPropPage::IDC_DECIMAL_COUNT, "15", true},
        {"decimals 16", CUID_AxisPropPage::IDC_DECIMAL_COUNT, "16", false},
        {"label 255", CUID_AxisPropPage::IDC_LABEL, nullptr, true},
    };
    for (const Case& c : cases) {
        CUID_XAxisPropPage page;
        Show(page);
        // A null text stands for the 255-character label, built at the call.
        page.SetDlgItemText(static_cast<int>(c.id), c.text ? c.text : CString('L', 255).GetString());
        const size_t boxes = m_boxes.Requests().size();
        EXPECT_EQ(page.UpdateData(TRUE) != FALSE, c.accepted) << c.name;
        EXPECT_EQ(m_boxes.Requests().size(), boxes + (c.accepted ? 0 : 1)) << c.name;
        m_sheet->DestroyWindow();
    }

}

// Registry colours are named per axis. A stored value overrides the member set before Show: major
// 0,100,0 replaces 1,1,1. With no value, the number swatch falls to black although the member was
// white, while the minor swatch keeps its member.
TEST_F(PagesTest, AxisColoursComeFromTheRegistry)
{
    StoreColor("X-Axis Number color", RGB(0, 0, 200));
    StoreColor("Y-Axis Major Grid color", RGB(0, 100, 0));
    CUID_YAxisPropPage y;
    y.m_NumberColor = RGB(255, 255, 255);
    y.m_MajorGridColor = RGB(1, 1, 1);
    y.m_MinorGridColor = RGB(2, 2, 2);
    Show(y);
    // No "Y-Axis Number color": black numbers; the X page's value is not the Y page's.
    EXPECT_EQ(y.m_NumberSwatch.GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(y.m_MajorSwatch.GetColor(), RGB(0, 100, 0));
    EXPECT_EQ(y.m_MinorSwatch.GetColor(), RGB(2, 2, 2));
    m_sheet->DestroyWindow();

    CUID_XAxisPropPage x;
    Show(x);
    EXPECT_EQ(x.m_NumberSwatch.GetColor(), RGB(0, 0, 200));
    // The '#' in the pattern is replaced by the page's axis letter.
    EXPECT_EQ(x.AxisName("Show#MajorGrid"), "ShowXMajorGrid");

    // A pick in a swatch becomes its member and marks the page.
    x.m_MinorSwatch.SetColor(RGB(9, 8, 7));
    x.SendMessage(kColorStaticNotify, CUID_AxisPropPage::IDC_MINOR_COLOR);
    EXPECT_EQ(x.m_MinorGridColor, RGB(9, 8, 7));
    EXPECT_TRUE(x.IsModified());
}

// The pages under class ids of this test's own, bound by the frame to an embedded control.
constexpr CLSID kInfoPageId{0x6C1D2E90, 0x3A5B, 0x4F17, {0x9B, 0x0E, 0x51, 0x7A, 0x22, 0x84, 0xC3, 0x01}};
constexpr CLSID kXAxisPageId{0x6C1D2E90, 0x3A5B, 0x4F17, {0x9B, 0x0E, 0x51, 0x7A, 0x22, 0x84, 0xC3, 0x02}};
constexpr CLSID kYAxisPageId{0x6C1D2E90, 0x3A5B, 0x4F17, {0x9B, 0x0E, 0x51, 0x7A, 0x22, 0x84, 0xC3, 0x03}};
constexpr CLSID kZAxisPageId{0x6C1D2E90, 0x3A5B, 0x4F17, {0x9B, 0x0E, 0x51, 0x7A, 0x22, 0x84, 0xC3, 0x04}};

// Registers the four page factories with the control's resource instance, then embeds a control
// and drives its dispatch interface. TearDown unregisters them before the base tears the control
// down.
class BoundPagesTest : public EmbeddedControlTest {
protected:
    void SetUp() override
    {
        EmbeddedControlTest::SetUp();
        const HINSTANCE resources = CTrivistaCtrlApp::Instance().Resources().Handle();
        RegisterPropertyPage(kInfoPageId, &NewInfoPropPage, resources);
        RegisterPropertyPage(kXAxisPageId, &NewXAxisPropPage, resources);
        RegisterPropertyPage(kYAxisPageId, &NewYAxisPropPage, resources);
        RegisterPropertyPage(kZAxisPageId, &NewZAxisPropPage, resources);
        m_control = Embed();
        ASSERT_NE(m_control, nullptr);
        m_driver.AttachDispatch(Dispatch(m_control), false);
    }

    void TearDown() override
    {
        for (const CLSID& id : {kInfoPageId, kXAxisPageId, kYAxisPageId, kZAxisPageId})
            UnregisterPropertyPage(id);
        EmbeddedControlTest::TearDown();
    }

    // Looks the id up by name on every call, so tests use property names. An unknown name fails
    // the expectation and yields DISPID_UNKNOWN.
    DISPID IdOf(const char* name) const
    {
        std::u16string wide = vell::Utf16FromUtf8(name);
        LPOLESTR names[] = {wide.data()};
        DISPID dispid = DISPID_UNKNOWN;
        EXPECT_EQ(Dispatch(m_control)->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid), S_OK) << name;
        return dispid;
    }
    template <class T>
    T Get(const char* name) const
    {
        return m_driver.GetProperty<T>(IdOf(name));
    }
    // The caller owns the BSTR the driver returns, so it is freed after copying.
    CString GetText(const char* name) const
    {
        BSTR text = m_driver.GetProperty<BSTR>(IdOf(name));
        const CString result = vell::StringFromBstr(text);
        SysFreeString(text);
        return result;
    }
    template <class T>
    void Set(const char* name, const T& value)
    {
        m_driver.SetProperty(IdOf(name), value);
    }

    // Opens a frame with the one page over the control; `act` runs on the page, then presses `button`.
    template <class Page>
    void WithPage(const CLSID& pageId, int button, const std::function<void(Page&, vell::PropertyFrame&)>& act)
    {
        // The frame runs modally while the second lambda acts on it. After act, the button is
        // pressed only if the frame is still open. Cancel follows only if that button left it
        // open, as Apply does, so the modal loop always ends.
        vell::test::WhileShown(
            [&] {
                return vell::RunPropertyFrame(&m_frame, std::nullopt, "Trivista Properties",
                                              {Dispatch(m_control)}, {pageId}, 0, 0);
            },
            [&](CDialog& shown) {
                auto* frame = dynamic_cast<vell::PropertyFrame*>(shown.GetParent());
                ASSERT_NE(frame, nullptr);
                auto* page = dynamic_cast<Page*>(frame->GetPage(0));
                ASSERT_NE(page, nullptr);
                act(*page, *frame);
                if (frame->GetSafeHwnd())
                    frame->PressButton(button);
                if (frame->GetSafeHwnd())
                    frame->EndDialog(IDCANCEL);
            });
    }

    CUI_TrivistaCtrl* m_control = nullptr;
    vell::DispatchDriver m_driver;
};

// Zoom starts unchecked and is clicked on, tracer starts checked, and the background is set before
// opening. On OK the chosen font's text, the dialog's yellow and the zoom flag are written. The
// info window takes the face and weight.
TEST_F(BoundPagesTest, InfoPageShowsTheControlsValuesAndWritesTheChosenFont)
{
    Set("ShowZoomInfo", false);
    Set("ShowTracerInfo", true);
    Set("InfoBackColor", LONG{RGB(0, 64, 0)});
    const LOGFONT chosen = Font("Times New Roman", -16, 700, true);
    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerFont(chosen, RGB(255, 255, 0));
    WithPage<CUID_InfoPropPage>(kInfoPageId, PSBTN_OK, [&](CUID_InfoPropPage& page, vell::PropertyFrame& frame) {
        SaveScreenshot(frame, "trivista_info_page.png");
        EXPECT_EQ(page.IsDlgButtonChecked(CUID_InfoPropPage::IDC_SHOW_ZOOM), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(page.IsDlgButtonChecked(CUID_InfoPropPage::IDC_SHOW_TRACER), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(page.m_BackSwatch.GetColor(), RGB(0, 64, 0));
        EXPECT_EQ(page.m_TextSwatch.m_nNotifyId, static_cast<UINT>(CUID_InfoPropPage::IDC_TEXT_COLOR));
        EXPECT_EQ(page.m_psp.dwFlags & PSP_HASHELP, 0u);
        EXPECT_EQ(page.HelpDocString(), "Names to appear in the control");
        EXPECT_EQ(page.HelpFile(), "TRIVISTA CONTROL.HLP");
        vell::test::Click(page, CUID_InfoPropPage::IDC_CHANGE_FONT);
        vell::test::Click(page, CUID_InfoPropPage::IDC_SHOW_ZOOM);
    });
    EXPECT_EQ(GetText("InfoFont"), "Times New Roman, 12, Bold, Italic");
    EXPECT_EQ(static_cast<COLORREF>(Get<LONG>("InfoTextColor")), RGB(255, 255, 0));
    EXPECT_TRUE(Get<bool>("ShowZoomInfo"));
    // Untouched: the background stays what the control had.
    EXPECT_EQ(static_cast<COLORREF>(Get<LONG>("InfoBackColor")), RGB(0, 64, 0));
    const LOGFONT shown = m_control->InfoWnd().GetLogFont();
    EXPECT_STREQ(shown.lfFaceName, "Times New Roman");
    EXPECT_EQ(shown.lfWeight, 700);
}

TEST_F(BoundPagesTest, UnnamedWeightWritesAnEmptyStyleName)
{
    // 10 points chosen in the dialog: no whole pixel height gives exactly that at 96 dpi.
    const vell::FontDialogService previous = vell::SetFontDialogService([](const vell::FontDialogRequest& request) {
        return vell::FontDialogAnswer{IDOK, Font("Arial", -13, 450), request.color, 100};
    });
    // Apply writes the font; WithPage then cancels the still-open frame. The previous dialog
    // service is restored afterwards so later tests get the scripted one.
    WithPage<CUID_InfoPropPage>(kInfoPageId, PSBTN_APPLYNOW, [&](CUID_InfoPropPage& page, vell::PropertyFrame&) {
        vell::test::Click(page, CUID_InfoPropPage::IDC_CHANGE_FONT);
    });
    vell::SetFontDialogService(previous);
    EXPECT_EQ(GetText("InfoFont"), "Arial, 10, ");
}

// Cancel leaves the property as it was, yet the registry record written when the font was chosen
// remains.
TEST_F(BoundPagesTest, ChosenFontStaysStoredWhenTheFrameIsCancelled)
{
    const CString before = GetText("InfoFont");
    const LOGFONT chosen = Font("Courier New", -13, 400);
    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerFont(chosen, RGB(0, 0, 0));
    WithPage<CUID_InfoPropPage>(kInfoPageId, PSBTN_CANCEL, [&](CUID_InfoPropPage& page, vell::PropertyFrame&) {
        vell::test::Click(page, CUID_InfoPropPage::IDC_CHANGE_FONT);
    });
    EXPECT_EQ(GetText("InfoFont"), before);
    EXPECT_TRUE(SameFont(StoredFont(), chosen));
}

TEST_F(BoundPagesTest, DefaultAppliesBlackOnButtonFace)
{
    Set("InfoTextColor", LONG{RGB(255, 255, 255)});
    Set("InfoBackColor", LONG{RGB(0, 0, 128)});
    // Default sets black text on button face. OK then writes all three values to the control.
    WithPage<CUID_InfoPropPage>(kInfoPageId, PSBTN_OK, [&](CUID_InfoPropPage& page, vell::PropertyFrame&) {
        vell::test::Click(page, CUID_InfoPropPage::IDC_DEFAULT);
    });
    // The control keeps its text clear of the transparent window's key colour, pure black.
    EXPECT_EQ(static_cast<COLORREF>(Get<LONG>("InfoTextColor")), RGB(1, 0, 0));
    EXPECT_EQ(static_cast<COLORREF>(Get<LONG>("InfoBackColor")), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetText("InfoFont"), "Arial, 8, Normal");
}

// Scale format 2 is shown as "Engineering". 11 is refused with one box and the property stays 4.
// Major 6 is valid, but decimals 0 raises a second box and still nothing is written. On OK, with
// decimals 7, no further box appears. The click clears the minor grid, and the number swatch
// writes YAxisColor. XLabel stays untouched.
TEST_F(BoundPagesTest, AxisPageShowsItsAxisAndRefusesCountsOutOfRange)
{
    Set("YLabel", CString("Volts"));
    Set("XLabel", CString("Seconds"));
    Set("YMajorTicks", short{4});
    Set("YDecimalCount", short{3});
    Set("YScaleFormat", short{2});
    Set("ShowYMinorGrid", true);
    WithPage<CUID_YAxisPropPage>(kYAxisPageId, PSBTN_OK, [&](CUID_YAxisPropPage& page, vell::PropertyFrame& frame) {
        EXPECT_EQ(vell::test::Text(page, CUID_AxisPropPage::IDC_LABEL), "Volts");
        EXPECT_EQ(vell::test::Text(page, CUID_AxisPropPage::IDC_MAJOR_TICKS), "4");
        EXPECT_EQ(vell::test::Text(page, CUID_AxisPropPage::IDC_DECIMAL_COUNT), "3");
        EXPECT_EQ(vell::test::Text(page, CUID_AxisPropPage::IDC_SCALE_FORMAT), "Engineering");
        EXPECT_TRUE(page.GetDlgItem(CUID_AxisPropPage::IDC_MINOR_TICKS)->IsWindowEnabled());

        vell::test::Type(page, CUID_AxisPropPage::IDC_MAJOR_TICKS, "11");
        frame.PressButton(PSBTN_APPLYNOW);
        EXPECT_EQ(m_boxes.Requests().size(), 1u);
        EXPECT_EQ(Get<short>("YMajorTicks"), 4);
        vell::test::Type(page, CUID_AxisPropPage::IDC_MAJOR_TICKS, "6");
        vell::test::Type(page, CUID_AxisPropPage::IDC_DECIMAL_COUNT, "0");
        frame.PressButton(PSBTN_APPLYNOW);
        EXPECT_EQ(m_boxes.Requests().size(), 2u);
        EXPECT_EQ(Get<short>("YMajorTicks"), 4);
        vell::test::Type(page, CUID_AxisPropPage::IDC_DECIMAL_COUNT, "7");
        vell::test::Click(page, CUID_AxisPropPage::IDC_MINOR_GRID);
        page.m_NumberSwatch.SetColor(RGB(0, 0, 255));
        page.SendMessage(kColorStaticNotify, CUID_AxisPropPage::IDC_NUMBER_COLOR);
    });
    EXPECT_EQ(m_boxes.Requests().size(), 2u);
    EXPECT_EQ(Get<short>("YMajorTicks"), 6);
    EXPECT_EQ(Get<short>("YDecimalCount"), 7);
    EXPECT_FALSE(Get<bool>("ShowYMinorGrid"));
    EXPECT_EQ(static_cast<COLORREF>(Get<LONG>("YAxisColor")), RGB(0, 0, 255));
    EXPECT_EQ(GetText("YLabel"), "Volts");
    EXPECT_EQ(GetText("XLabel"), "Seconds");
}

TEST_F(BoundPagesTest, ZPageWritesTheZAxis)
{
    Set("ZLabel", CString("Height"));
    Set("ZDecimalCount", short{2});
    Set("ShowZMajorGrid", true);
    Set("ZMajorTicks", short{5});
    Set("ZMajorGridColor", LONG{RGB(160, 160, 160)});
    Set("ZScaleFormat", short{1});
    // The up key in the decimal edit steps 2 to 3, and OK writes that value along with the new
    // label and major grid colour.
    WithPage<CUID_ZAxisPropPage>(kZAxisPageId, PSBTN_OK, [&](CUID_ZAxisPropPage& page, vell::PropertyFrame& frame) {
        SaveScreenshot(frame, "trivista_z_axis_page.png");
        EXPECT_EQ(vell::test::Text(page, CUID_AxisPropPage::IDC_LABEL), "Height");
        vell::test::Type(page, CUID_AxisPropPage::IDC_LABEL, "Depth");
        // A step of the spin, by the arrow key in its edit, counts as the user's change.
        auto* decimals = dynamic_cast<vell::ControlWnd*>(page.GetDlgItem(CUID_AxisPropPage::IDC_DECIMAL_COUNT));
        ASSERT_NE(decimals, nullptr);
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(decimals->ControlWidget(), &up);
        QKeyEvent released(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(decimals->ControlWidget(), &released);
        EXPECT_EQ(vell::test::Text(page, CUID_AxisPropPage::IDC_DECIMAL_COUNT), "3");
        page.m_MajorSwatch.SetColor(RGB(0, 200, 0));
        page.SendMessage(kColorStaticNotify, CUID_AxisPropPage::IDC_MAJOR_COLOR);
    });
    EXPECT_EQ(GetText("ZLabel"), "Depth");
    EXPECT_EQ(Get<short>("ZDecimalCount"), 3);
    EXPECT_EQ(static_cast<COLORREF>(Get<LONG>("ZMajorGridColor")), RGB(0, 200, 0));
}

} // namespace

} // namespace trivista
