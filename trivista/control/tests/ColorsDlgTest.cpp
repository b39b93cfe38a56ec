// The Colors dialog on its own: its standard palettes and colour table, the remembered palette, and
// editing a custom palette with the mouse and the context menus.
#include "trivista/control/CUID_ColorsDlg.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <vector>

namespace trivista {

namespace {

using Bases = std::vector<CBaseColor>;

// Collects each base colour's position in list order, so a test can check where the markers sit
// without restating their colours.
std::vector<int> Positions(const Bases& bases)
{
    std::vector<int> positions;
    for (const CBaseColor& base : bases)
        positions.push_back(base.position);
    return positions;
}

// Collects each base colour's COLORREF in list order, so a check can look at the colours alone.
std::vector<COLORREF> Colours(const Bases& bases)
{
    std::vector<COLORREF> colours;
    for (const CBaseColor& base : bases)
        colours.push_back(base.colour);
    return colours;
}

// Turns a pixel of a grabbed image into a COLORREF through RGB and drops alpha, so pixels compare
// directly with the dialog's colour constants such as CColorMarker::kGrey.
COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb pixel = image.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// The remembered palette is forgotten both before and after each test. An ended dialog leaves its
// palette for the next opening, so without this a test's first dialog would open as a custom
// palette left by an earlier test.
class ColorsDlgTest : public ::testing::Test {
protected:
    void SetUp() override { CUID_ColorsDlg::ForgetRememberedPalette(); }
    void TearDown() override { CUID_ColorsDlg::ForgetRememberedPalette(); }

    // Runs a fresh dialog with `act` done once it shows, then cancels it.
    INT_PTR Run(CUID_ColorsDlg& dialog, const std::function<void(CUID_ColorsDlg&)>& act)
    {
        // The dynamic_cast to a reference throws std::bad_cast if the shown dialog is not a
        // colours dialog. Cancel is sent only while the window still exists, so a command never
        // goes to a window that the action already ended.
        return vell::test::RunModal(dialog, [act](CDialog& shown) {
            auto& colors = dynamic_cast<CUID_ColorsDlg&>(shown);
            act(colors);
            if (colors.GetSafeHwnd())
                shown.SendMessage(WM_COMMAND, IDCANCEL);
        });
    }

    static void SelectType(CUID_ColorsDlg& dialog, int type)
    {
        // SetCurSel changes the selection without a notification, so CBN_SELCHANGE is sent by hand
        // with the combo's handle, the way a user's choice reaches the dialog's handler.
        dialog.m_PaletteTypeList.SetCurSel(type);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CUID_ColorsDlg::IDC_PALETTE_TYPE, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(dialog.m_PaletteTypeList.GetSafeHwnd()));
    }

    // A custom palette of these base colours, as if edited so far.
    static void MakeCustom(CUID_ColorsDlg& dialog, Bases bases)
    {
        // Custom is selected first so the dialog is editable. The given base colours then replace
        // the ones that selection took over, and Refresh brings the markers and the table in line
        // with them.
        SelectType(dialog, CUID_ColorsDlg::kCustom);
        dialog.m_BaseColors = std::move(bases);
        dialog.Refresh();
    }

    static CPoint MarkerPoint(const CUID_ColorsDlg& dialog, int index)
    {
        // at() throws for an index past the markers instead of reading beyond them. The point lies
        // five pixels below the marker's y, where the tests expect a click to hit it.
        const CColorMarker& marker = dialog.m_Markers.at(static_cast<std::size_t>(index));
        return {marker.x, marker.y + 5};
    }
    static CPoint BarPoint(const CUID_ColorsDlg& dialog, int percent)
    {
        // The arithmetic is integer: for a bar from 10 to 410, 50 percent gives x = 10 + 400 * 50
        // / 100 = 210. The y lies 30 below the top, and the first-opening test sees the bar run
        // from 10 to 80, so the point is inside it.
        return {dialog.m_rcBar.left + dialog.m_rcBar.Width() * percent / 100, dialog.m_rcBar.top + 30};
    }

    static void Send(CUID_ColorsDlg& dialog, UINT message, UINT flags, CPoint point)
    {
        // Mouse messages carry client coordinates as two 16-bit words in LPARAM, x low and y high.
        // The WORD casts keep one half from spilling into the other.
        dialog.SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
    }

    // Right-clicks at the point and, in the menu that opens, chooses the item of that text (none:
    // dismisses it); answers the texts the menu offered.
    static std::vector<CString> RightClick(CUID_ColorsDlg& dialog, CPoint point, const CString& choose = {})
    {
        // The zero-delay timer is queued before the click, so it runs inside the event loop of the
        // menu that the click opens, while that menu is the active popup. `offered` is captured by
        // reference and is filled either before the click returns or, at the latest, in the
        // processEvents below.
        std::vector<CString> offered;
        QTimer::singleShot(0, [&offered, choose] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) {
                // This failure is non-fatal: the test goes on with an empty answer, which the
                // caller's comparison then reports.
                ADD_FAILURE() << "no menu shows";
                return;
            }
            QAction* chosen = nullptr;
            for (QAction* action : popup->actions()) {
                // The texts keep their ampersands, so callers compare against strings such as
                // "&Delete".
                const CString text(action->text().toUtf8().constData());
                offered.push_back(text);
                // When `choose` is empty nothing matches, and the menu is only closed.
                if (!choose.IsEmpty() && text == choose)
                    chosen = action;
            }
            if (chosen)
                chosen->trigger();
            // Closing ends the menu's loop, which lets the right-button message return.
            popup->close();
        });
        Send(dialog, WM_RBUTTONDOWN, MK_RBUTTON, point);
        // The chosen command arrives posted.
        QApplication::processEvents();
        // The texts come back whether or not an item was chosen.
        return offered;
    }

    // Answers the colour dialog's requests in the order they were queued and records each request.
    // A test queues AnswerColor or CancelColor before the mouse action that asks.
    vell::ScriptedCommonDialogs m_dialogs;
    // Answers message boxes with queued results and keeps their texts, so a test can check which
    // messages showed, or that none did.
    vell::ScriptedMessageBoxes m_boxes;
};

// Each row fills a table prefilled with kUnwritten, so the entries the call leaves alone stay
// visible. The entries step from `from` towards `to` and round to nearest. Red to blue in four
// steps moves 255 / 4 = 63.75 each step: entry 1 is 191.25 → 191 red and 63.75 → 64 blue, and
// entry 2 is 127.5 → 128 in both. `to` itself is never written, writing stops after k entries or
// at the table's end, and a zero or negative k writes nothing.
TEST(ColorsDlgInterpolationTest, StepsEachComponentAndRoundsIntoTheTable)
{
    constexpr COLORREF kUnwritten = RGB(1, 2, 3);
    struct Row {
        const char* name;
        COLORREF from;
        COLORREF to;
        int k;
        std::size_t room;
        std::vector<COLORREF> expected;
    };
    const Row rows[] = {
        {"black to white in two", RGB(0, 0, 0), RGB(255, 255, 255), 2, 4,
         {RGB(0, 0, 0), RGB(128, 128, 128), kUnwritten, kUnwritten}},
        {"red to blue in four", RGB(255, 0, 0), RGB(0, 0, 255), 4, 4,
         {RGB(255, 0, 0), RGB(191, 0, 64), RGB(128, 0, 128), RGB(64, 0, 191)}},
        {"one entry is the first colour", RGB(10, 20, 30), RGB(200, 100, 0), 1, 2, {RGB(10, 20, 30), kUnwritten}},
        {"none for zero", RGB(10, 20, 30), RGB(200, 100, 0), 0, 1, {kUnwritten}},
        {"none for a negative count", RGB(10, 20, 30), RGB(200, 100, 0), -3, 1, {kUnwritten}},
        {"no further than the room", RGB(0, 0, 0), RGB(255, 255, 255), 4, 2, {RGB(0, 0, 0), RGB(64, 64, 64)}},
    };
    for (const Row& row : rows) {
        std::vector<COLORREF> out(row.room, kUnwritten);
        // InterpolateColors is static, so it is checked here without a dialog.
        CUID_ColorsDlg::InterpolateColors(row.from, row.to, row.k, out);
        EXPECT_EQ(out, row.expected) << row.name;
    }
}

// Each standard type's list must be sorted by position, and its first and last base colours must
// be as given. The banded lists run from 0 to 104, past the 100 where the plain lists end. The
// custom type has no standard list and yields an empty one.
TEST(ColorsDlgStandardPaletteTest, EachTypeHasItsBaseColours)
{
    struct Row {
        int type;
        std::size_t count;
        CBaseColor first;
        CBaseColor last;
    };
    const Row rows[] = {
        {CUID_ColorsDlg::kRainbow, 5, {RGB(0, 0, 0xFF), 0}, {RGB(0xFF, 0, 0), 100}},
        {CUID_ColorsDlg::kGrayScale, 2, {RGB(0, 0, 0), 0}, {RGB(0xFF, 0xFF, 0xFF), 100}},
        {CUID_ColorsDlg::kInverseRainbow, 5, {RGB(0xFF, 0, 0), 0}, {RGB(0, 0, 0xFF), 100}},
        {CUID_ColorsDlg::kInverseGrayScale, 2, {RGB(0xFF, 0xFF, 0xFF), 0}, {RGB(0, 0, 0), 100}},
        {CUID_ColorsDlg::kBandedGrayScale, 35, {RGB(0, 0, 0), 0}, {RGB(0xFF, 0xFF, 0xFF), 104}},
        {CUID_ColorsDlg::kBandedRainbow, 35, {RGB(0, 0, 0xFF), 0}, {RGB(0xFF, 0, 0), 104}},
    };
    for (const Row& row : rows) {
        const Bases bases = CUID_ColorsDlg::StandardBaseColors(row.type);
        // This ASSERT stops the test before front() and back() can be read on a list of the wrong
        // size, including an empty one.
        ASSERT_EQ(bases.size(), row.count) << row.type;
        EXPECT_EQ(bases.front(), row.first) << row.type;
        EXPECT_EQ(bases.back(), row.last) << row.type;
        EXPECT_TRUE(std::is_sorted(bases.begin(), bases.end(),
                                   [](const CBaseColor& a, const CBaseColor& b) { return a.position < b.position; }))
            << row.type;
    }
    EXPECT_TRUE(CUID_ColorsDlg::StandardBaseColors(CUID_ColorsDlg::kCustom).empty());
    // Entries from the middle of the banded lists.
    EXPECT_EQ(CUID_ColorsDlg::StandardBaseColors(CUID_ColorsDlg::kBandedRainbow)[7], (CBaseColor{RGB(0x32, 0x36, 0xC9), 21}));
    EXPECT_EQ(CUID_ColorsDlg::StandardBaseColors(CUID_ColorsDlg::kBandedGrayScale)[22], (CBaseColor{RGB(0x7A, 0x7A, 0x7A), 70}));
}

// Each row builds a table from a standard palette at a given colour count and checks that only the
// table changes. Whether the table was filled is read from its last entry being non-zero. That
// test works because a fresh dialog's table stays zero past the colours it built, as the grey
// check at the end shows with entry 2048.
TEST(ColorsDlgTableTest, PalettesPastTheEndAndLargeCountsStayInsideTheTable)
{
    struct Row {
        const char* name;
        int type;
        int count;
        bool fillsTable;
    };
    const Row rows[] = {
        {"banded rainbow at the usual count", CUID_ColorsDlg::kBandedRainbow, CUID_ColorsDlg::kDefaultColorCount, false},
        {"banded grey at the table's size", CUID_ColorsDlg::kBandedGrayScale, CUID_ColorsDlg::kTableSize, true},
        {"rainbow beyond the table", CUID_ColorsDlg::kRainbow, 100000, true},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh dialog, so a table filled by one row cannot make the next row's
        // last entry non-zero.
        auto dialog = std::make_unique<CUID_ColorsDlg>();
        dialog->m_BaseColors = CUID_ColorsDlg::StandardBaseColors(row.type);
        dialog->m_nColorCount = row.count;
        const Bases bases = dialog->m_BaseColors;
        dialog->BuildColorTable();
        // The members after the table are untouched; a palette larger than the table fills it.
        EXPECT_EQ(dialog->m_nColorCount, row.count) << row.name;
        EXPECT_EQ(dialog->m_BaseColors, bases) << row.name;
        // Banded rainbow at the default count leaves the last entry zero. A count equal to the
        // table's size and a count of 100000 both fill it, and the larger one does so without
        // writing past it.
        EXPECT_EQ(dialog->m_ColorTable.back() != 0, row.fillsTable) << row.name;
    }
    // A caller's palette larger than the table fills it and goes no further.
    auto prefilled = std::make_unique<CUID_ColorsDlg>();
    // The values run 1, 2, 3, … so every entry is non-zero and each entry equals its index plus
    // one. Finding kTableSize in the last table entry therefore means the first kTableSize values
    // were copied in order.
    std::vector<COLORREF> large(5000);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<COLORREF>(i + 1);
    prefilled->PrefillColors(large);
    EXPECT_EQ(prefilled->m_ColorTable.back(), static_cast<COLORREF>(CUID_ColorsDlg::kTableSize));
    // Prefilling writes only the table: the colour count keeps its default and no base colours are
    // made.
    EXPECT_EQ(prefilled->m_nColorCount, CUID_ColorsDlg::kDefaultColorCount);
    EXPECT_TRUE(prefilled->m_BaseColors.empty());

    // The grey scale runs from black to white over the usual count.
    CUID_ColorsDlg grey;
    // Here 2048 entries are built, rounded as in InterpolateColors. Entry 1024 is 255 * 1024 /
    // 2048 = 127.5 → 128, and entry 2047 is 255 * 2047 / 2048 ≈ 254.9 → 255, so the last built
    // entry reaches white. Entry 2048, just past them, stays zero.
    grey.m_BaseColors = CUID_ColorsDlg::StandardBaseColors(CUID_ColorsDlg::kGrayScale);
    grey.BuildColorTable();
    EXPECT_EQ(grey.m_ColorTable[0], RGB(0, 0, 0));
    EXPECT_EQ(grey.m_ColorTable[1024], RGB(128, 128, 128));
    EXPECT_EQ(grey.m_ColorTable[2047], RGB(255, 255, 255));
    EXPECT_EQ(grey.m_ColorTable[2048], 0u);
}

// A fresh dialog with no remembered palette opens on the rainbow, lists seven types and is not
// editable. Its markers are drawn grey, sampled 9 pixels below each marker's y in a grab of the
// widget. Mouse actions that would add, recolour or drag change nothing and ask for no colour.
TEST_F(ColorsDlgTest, FirstOpeningShowsTheRainbowWithGreyMarkersThatDoNotEdit)
{
    CUID_ColorsDlg dialog;
    Run(dialog, [this](CUID_ColorsDlg& shown) {
        CString selected;
        shown.m_PaletteTypeList.GetLBText(shown.m_PaletteTypeList.GetCurSel(), selected);
        EXPECT_EQ(selected, "Rainbow palette");
        EXPECT_EQ(shown.m_PaletteTypeList.GetCount(), 7);
        EXPECT_FALSE(shown.m_bEditable);
        EXPECT_EQ(shown.m_BaseColors, CUID_ColorsDlg::StandardBaseColors(CUID_ColorsDlg::kRainbow));
        // Only the bar's left, top and bottom are fixed; its right edge is taken from the dialog
        // itself.
        EXPECT_EQ(shown.m_rcBar, CRect(10, 10, shown.m_rcBar.right, 80));
        const QImage picture = vell::test::GrabWidget(*shown.GetWidget());
        for (const CColorMarker& marker : shown.m_Markers)
            EXPECT_EQ(PixelAt(picture, marker.x, marker.y + 9), CColorMarker::kGrey) << marker.position;
        // Neither the bar nor a marker takes the mouse.
        Send(shown, WM_LBUTTONDBLCLK, MK_LBUTTON, BarPoint(shown, 50));
        Send(shown, WM_MOUSEMOVE, MK_LBUTTON, MarkerPoint(shown, 2));
        Send(shown, WM_MOUSEMOVE, MK_LBUTTON, BarPoint(shown, 80));
        EXPECT_EQ(shown.m_BaseColors, CUID_ColorsDlg::StandardBaseColors(CUID_ColorsDlg::kRainbow));
        EXPECT_TRUE(m_dialogs.ColorRequests().empty());

        // Another standard type can still be chosen while the dialog is not editable, and the
        // type, the markers and the bar all follow it.
        SelectType(shown, CUID_ColorsDlg::kGrayScale);
        EXPECT_EQ(shown.m_nPaletteType, CUID_ColorsDlg::kGrayScale);
        ASSERT_EQ(shown.m_Markers.size(), 2u);
        const QImage grey = vell::test::GrabWidget(*shown.GetWidget());
        const CRect& bar = shown.m_rcBar;
        EXPECT_EQ(PixelAt(grey, bar.left, bar.top + 5), RGB(0, 0, 0));
        EXPECT_EQ(PixelAt(grey, bar.right - 1, bar.top + 5), RGB(255, 255, 255));
        // The centre pixel may be up to 3 off 128, because the table entry that the centre column
        // shows depends on the bar's width in pixels.
        EXPECT_NEAR(GetRValue(PixelAt(grey, bar.CenterPoint().x, bar.top + 5)), 128, 3);
        EXPECT_EQ(PixelAt(grey, shown.m_Markers[1].x, shown.m_Markers[1].y + 9), CColorMarker::kGrey);
    });
}

// The first dialog chooses inverse grey and is then only cancelled. The second still opens with
// that list of base colours as a custom, editable palette, and its table starts with white, the
// first colour of inverse grey.
TEST_F(ColorsDlgTest, TheNextOpeningContinuesTheLastPaletteAsACustomOne)
{
    CUID_ColorsDlg first;
    Run(first, [](CUID_ColorsDlg& shown) { SelectType(shown, CUID_ColorsDlg::kInverseGrayScale); });
    CUID_ColorsDlg second;
    Run(second, [](CUID_ColorsDlg& shown) {
        EXPECT_EQ(shown.m_PaletteTypeList.GetCurSel(), CUID_ColorsDlg::kCustom);
        EXPECT_EQ(shown.m_nPaletteType, CUID_ColorsDlg::kCustom);
        EXPECT_TRUE(shown.m_bEditable);
        EXPECT_EQ(shown.m_BaseColors, CUID_ColorsDlg::StandardBaseColors(CUID_ColorsDlg::kInverseGrayScale));
        EXPECT_EQ(shown.m_ColorTable[0], RGB(255, 255, 255));
    });
}

// Choosing custom after banded rainbow keeps the 35 base colours and makes them editable. A
// double-click on the bar then asks for a colour and inserts it, making 36, and no message box
// shows.
TEST_F(ColorsDlgTest, BandedRainbowTakenAsCustomEditsItsBaseColoursAndStillAdds)
{
    CUID_ColorsDlg dialog;
    Run(dialog, [this](CUID_ColorsDlg& shown) {
        SelectType(shown, CUID_ColorsDlg::kBandedRainbow);
        EXPECT_FALSE(shown.m_bEditable);
        SelectType(shown, CUID_ColorsDlg::kCustom);
        EXPECT_TRUE(shown.m_bEditable);
        ASSERT_EQ(shown.m_BaseColors.size(), 35u);
        // The limit is for exactly 33 base colours: 35 go on growing.
        m_dialogs.AnswerColor(RGB(1, 2, 3));
        // The double-click asks for the colour that was queued just above.
        Send(shown, WM_LBUTTONDBLCLK, MK_LBUTTON, BarPoint(shown, 50));
        EXPECT_EQ(shown.m_BaseColors.size(), 36u);
        EXPECT_TRUE(m_boxes.Texts().empty());
    });
}

// kMaxBaseColors base colours get integer positions i * 100 / (kMaxBaseColors - 1). With 33
// colours, entry 1 sits at 100 / 32 = 3 and entry 32 at 100. A double-click then shows the limit's
// message, never asks for a colour and changes no base colour.
TEST_F(ColorsDlgTest, ThirtyThreeBaseColoursRefuseAnotherWithAMessage)
{
    CUID_ColorsDlg dialog;
    Run(dialog, [this](CUID_ColorsDlg& shown) {
        Bases bases;
        for (int i = 0; i < CUID_ColorsDlg::kMaxBaseColors; ++i)
            bases.push_back({RGB(i, i, i), i * 100 / (CUID_ColorsDlg::kMaxBaseColors - 1)});
        MakeCustom(shown, bases);
        // Both answers are queued, but only the message box is expected to take its answer; the
        // colour answer stays unused.
        m_boxes.Answer(IDOK);
        m_dialogs.AnswerColor(RGB(1, 2, 3));
        Send(shown, WM_LBUTTONDBLCLK, MK_LBUTTON, BarPoint(shown, 50));
        EXPECT_EQ(m_boxes.Texts(), std::vector<CString>{CUID_ColorsDlg::kMaxBaseColorsText});
        EXPECT_TRUE(m_dialogs.ColorRequests().empty());
        EXPECT_EQ(shown.m_BaseColors, bases);
    });
}

// Over the grey palette, the colour under the middle of the bar is about 128. It is handed to the
// colour dialog, fully open, as its starting colour. The chosen red is inserted at the clicked
// position, 50, between the two ends, so the list stays sorted by position.
TEST_F(ColorsDlgTest, DoubleClickOnTheBarOffersTheColourUnderTheCursorAndInsertsIt)
{
    CUID_ColorsDlg dialog;
    Run(dialog, [this](CUID_ColorsDlg& shown) {
        MakeCustom(shown, CUID_ColorsDlg::StandardBaseColors(CUID_ColorsDlg::kGrayScale));
        const CPoint point = BarPoint(shown, 50);
        const COLORREF under = shown.ColorAt(point.x, point.y);
        EXPECT_NEAR(GetGValue(under), 128, 3);
        m_dialogs.AnswerColor(RGB(255, 0, 0));
        Send(shown, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
        ASSERT_EQ(m_dialogs.ColorRequests().size(), 1u);
        EXPECT_EQ(m_dialogs.ColorRequests()[0].color, under);
        EXPECT_TRUE(m_dialogs.ColorRequests()[0].flags & CC_FULLOPEN);
        EXPECT_EQ(shown.m_BaseColors, (Bases{{RGB(0, 0, 0), 0}, {RGB(255, 0, 0), 50}, {RGB(255, 255, 255), 100}}));

        // On a marker it recolours that base colour; a cancelled colour dialog changes nothing.
        m_dialogs.CancelColor();
        // After the insertion, marker 2 is the white end at 100. The cancelled request leaves it
        // white, which the next request's starting colour shows. The answered request then
        // recolours it and keeps its position.
        Send(shown, WM_LBUTTONDBLCLK, MK_LBUTTON, MarkerPoint(shown, 2));
        m_dialogs.AnswerColor(RGB(0, 0, 200));
        Send(shown, WM_LBUTTONDBLCLK, MK_LBUTTON, MarkerPoint(shown, 2));
        EXPECT_EQ(m_dialogs.ColorRequests().back().color, RGB(255, 255, 255));
        EXPECT_EQ(Colours(shown.m_BaseColors), (std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 200)}));
    });
}

// A marker's menu offers Delete only when there are more than two base colours. Deleting an end
// moves the neighbour that becomes the new end to that end's position, 0 or 100, so the palette
// still spans the bar.
TEST_F(ColorsDlgTest, MenusOfMarkersAndBar)
{
    CUID_ColorsDlg dialog;
    Run(dialog, [this](CUID_ColorsDlg& shown) {
        // With two base colours there is nothing to delete.
        MakeCustom(shown, CUID_ColorsDlg::StandardBaseColors(CUID_ColorsDlg::kGrayScale));
        EXPECT_EQ(RightClick(shown, MarkerPoint(shown, 0)), std::vector<CString>{"&Modify Color ..."});

        // Deleting the first moves the new first one to 0.
        MakeCustom(shown, {{RGB(10, 0, 0), 0}, {RGB(20, 0, 0), 40}, {RGB(30, 0, 0), 100}});
        EXPECT_EQ(RightClick(shown, MarkerPoint(shown, 0), "&Delete"),
                  (std::vector<CString>{"&Modify Color ...", "&Delete"}));
        EXPECT_EQ(shown.m_BaseColors, (Bases{{RGB(20, 0, 0), 0}, {RGB(30, 0, 0), 100}}));

        // Deleting the last moves the new last one to 100.
        MakeCustom(shown, {{RGB(10, 0, 0), 0}, {RGB(20, 0, 0), 40}, {RGB(30, 0, 0), 100}});
        RightClick(shown, MarkerPoint(shown, 2), "&Delete");
        EXPECT_EQ(shown.m_BaseColors, (Bases{{RGB(10, 0, 0), 0}, {RGB(20, 0, 0), 100}}));

        // Modify from the marker's menu.
        m_dialogs.AnswerColor(RGB(7, 7, 7));
        // After the last deletion only two base colours remain, so marker 1 is the end at 100.
        RightClick(shown, MarkerPoint(shown, 1), "&Modify Color ...");
        EXPECT_EQ(shown.m_BaseColors[1].colour, RGB(7, 7, 7));

        // The bar's menu spaces the base colours evenly.
        MakeCustom(shown, {{RGB(1, 0, 0), 0}, {RGB(2, 0, 0), 10}, {RGB(3, 0, 0), 20}, {RGB(4, 0, 0), 100}});
        // Equal Color Distance spreads the four base colours over 0 to 100 in thirds, with 33.3
        // and 66.7 rounding to 33 and 67. Their order and the ends stay in place.
        EXPECT_EQ(RightClick(shown, BarPoint(shown, 60), "&Equal Color Distance"),
                  (std::vector<CString>{"&Add New Color ...", "&Equal Color Distance"}));
        EXPECT_EQ(Positions(shown.m_BaseColors), (std::vector<int>{0, 33, 67, 100}));

        // Add New Color puts the chosen colour where the menu was opened.
        m_dialogs.AnswerColor(RGB(9, 9, 9));
        // The position comes from where the menu was opened, 50. The new colour lands between 33
        // and 67 as entry 2.
        RightClick(shown, BarPoint(shown, 50), "&Add New Color ...");
        EXPECT_EQ(Positions(shown.m_BaseColors), (std::vector<int>{0, 33, 50, 67, 100}));
        EXPECT_EQ(shown.m_BaseColors[2].colour, RGB(9, 9, 9));
    });
}

// A drag must follow the base colour it started on, even when it passes a neighbour and the list
// re-sorts. The second row gives that neighbour the dragged colour, so a drag that followed
// colours instead of entries would be caught.
TEST_F(ColorsDlgTest, DragFollowsItsOwnBaseColourPastNeighboursOfTheSameColour)
{
    struct Row {
        const char* name;
        COLORREF neighbour;
    };
    const COLORREF dragged = RGB(9, 9, 9);
    const Row rows[] = {{"distinct colours", RGB(200, 0, 0)}, {"the same colour", dragged}};
    for (const Row& row : rows) {
        // Each row starts from a first opening. The previous row's dialog leaves its palette
        // remembered, and the fixture clears it only once per test.
        CUID_ColorsDlg::ForgetRememberedPalette();
        CUID_ColorsDlg dialog;
        Run(dialog, [&](CUID_ColorsDlg& shown) {
            MakeCustom(shown, {{RGB(0, 0, 255), 0}, {dragged, 30}, {row.neighbour, 60}, {RGB(255, 0, 0), 100}});
            // The ends do not move.
            Send(shown, WM_MOUSEMOVE, MK_LBUTTON, MarkerPoint(shown, 0));
            EXPECT_EQ(shown.DraggedIndex(), -1) << row.name;
            // Moving on across the bar with the button still held leaves every position as it was.
            Send(shown, WM_MOUSEMOVE, MK_LBUTTON, BarPoint(shown, 20));
            EXPECT_EQ(Positions(shown.m_BaseColors), (std::vector<int>{0, 30, 60, 100})) << row.name;
            // A move without the button ends whatever the held moves began.
            Send(shown, WM_MOUSEMOVE, 0, BarPoint(shown, 20));

            Send(shown, WM_MOUSEMOVE, MK_LBUTTON, MarkerPoint(shown, 1));
            // Dragged from 30 to 80 past the neighbour at 60, the entry is re-sorted to index 2
            // and the drag index follows it there. Its marker is drawn at the new place, within a
            // pixel.
            Send(shown, WM_MOUSEMOVE, MK_LBUTTON, BarPoint(shown, 80));
            EXPECT_EQ(Positions(shown.m_BaseColors), (std::vector<int>{0, 60, 80, 100})) << row.name;
            EXPECT_EQ(shown.DraggedIndex(), 2) << row.name;
            EXPECT_NEAR(shown.m_Markers[2].x, BarPoint(shown, 80).x, 1) << row.name;
            // Dragged back to 10, the entry returns to index 1. The neighbour, unmoved at 60, is
            // index 2 again and keeps its own colour.
            Send(shown, WM_MOUSEMOVE, MK_LBUTTON, BarPoint(shown, 10));
            EXPECT_EQ(Positions(shown.m_BaseColors), (std::vector<int>{0, 10, 60, 100})) << row.name;
            EXPECT_EQ(Colours(shown.m_BaseColors)[2], row.neighbour) << row.name;
            // Releasing the button ends the drag.
            Send(shown, WM_MOUSEMOVE, 0, BarPoint(shown, 50));
            EXPECT_EQ(shown.DraggedIndex(), -1) << row.name;
            // With no marker under the point, a move with the button held starts no new drag.
            Send(shown, WM_MOUSEMOVE, MK_LBUTTON, BarPoint(shown, 50));
            EXPECT_EQ(Positions(shown.m_BaseColors), (std::vector<int>{0, 10, 60, 100})) << row.name;
        });
    }
}

// A modeless dialog is created with an owner window that records each changed and closed
// notification together with its wParam. Creating the dialog sends neither. Choosing grey scale
// sends one change with 2048 as wParam, and OK ends the dialog with a close whose wParam is 0.
TEST_F(ColorsDlgTest, ModelessDialogTellsItsOwnerOfChangesAndOfItsEnd)
{
    struct Owner : CWnd {
        std::vector<std::pair<UINT, WPARAM>> heard;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == CUID_ColorsDlg::WM_COLORS_CHANGED || message == CUID_ColorsDlg::WM_COLORS_CLOSED)
                heard.emplace_back(message, wParam);
            // Every message, recorded or not, still goes to the base window procedure, so the
            // owner keeps its default handling.
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    auto* dialog = new CUID_ColorsDlg(&owner);
    ASSERT_TRUE(dialog->Create(IDD_COLORS, &owner));
    EXPECT_TRUE(owner.heard.empty());
    SelectType(*dialog, CUID_ColorsDlg::kGrayScale);
    EXPECT_EQ(owner.heard, (std::vector<std::pair<UINT, WPARAM>>{{CUID_ColorsDlg::WM_COLORS_CHANGED, 2048}}));
    // OK ends the dialog, which deletes itself.
    dialog->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(owner.heard.back(), (std::pair<UINT, WPARAM>{CUID_ColorsDlg::WM_COLORS_CLOSED, 0}));
    // The owner is destroyed only after the dialog has ended, so the close notification reached a
    // live window.
    owner.DestroyWindow();
}

// The grabbed dialog is compared with the stored reference named "colors_dialog_custom". When they
// differ, the result's message says why.
TEST_F(ColorsDlgTest, CustomPaletteWithItsMarkersLooksRight)
{
    CUID_ColorsDlg dialog;
    Run(dialog, [](CUID_ColorsDlg& shown) {
        MakeCustom(shown, {{RGB(0, 0, 128), 0}, {RGB(0, 200, 255), 20}, {RGB(255, 255, 255), 45},
                           {RGB(255, 200, 0), 70}, {RGB(160, 0, 0), 100}});
        const auto result = vell::test::CheckScreenshot(vell::test::GrabWidget(*shown.GetWidget()),
                                                        QString::fromUtf8(vell::test::paths::TrivistaScreenshots()),
                                                        vell::test::ScreenshotOutputDir(), "colors_dialog_custom",
                                                        {40, 300});
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    });
}

} // namespace

} // namespace trivista
