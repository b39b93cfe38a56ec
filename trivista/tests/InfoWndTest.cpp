// The info window as a real window under offscreen Qt: its rows in type order and their pixels, the
// show mask, the rules of SetLine, the transparent window's region, its settings, its archive
// record, scrolling, and the caption buttons and dragging by synthetic mouse input.
#include "trivista/CUIW_InfoWnd.h"

#include "trivista/CRegistryKey.h"
#include "trivista/WindowUtils.h"
#include "trivista/tests/RecordingHost.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/NonClient.h"
#include "platform/qt/ScrollBar.h"
#include "platform/qt/SysColors.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

namespace trivista {

namespace {

using trivista_test::Log;
using trivista_test::RecordingHost;

class InfoWndTest : public ::testing::Test {
protected:
    InfoWndTest()
    {
        // Deleting the stored settings first makes CreateChild start from an empty key, so a value
        // stored by an earlier test cannot change this test's window.
        RegDeleteTree(HKEY_CURRENT_USER, kTrivistaRootKey);
        // The host writes each window call it receives into calls, which the tests compare with
        // logs such as "SetViewMode".
        host.windowCalls = &calls;
    }
    ~InfoWndTest() override
    {
        // The child is destroyed while its parent still exists; the GetSafeHwnd checks cover tests
        // that already destroyed a window themselves.
        if (info.GetSafeHwnd())
            info.DestroyWindow();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
        // Deleting again removes what the window stored during the test, such as the place a drag
        // writes.
        RegDeleteTree(HKEY_CURRENT_USER, kTrivistaRootKey);
    }

    // A child info window at (100, 0) in a 400 x 300 parent, made as the control makes it.
    void CreateChild(const CRect& rect = CRect(100, 0, 300, 300))
    {
        // The parent is a 400 x 300 popup, so the default info rectangle from x 100 to 300 lies
        // inside it.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Control", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(info.CreateChild(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME, rect,
                                     &parent, 202));
        info.SetHost(&host);
        // Every bit is set so every section type shows; tests narrow the mask themselves.
        info.SetShowMask(0xFFFFFFFF);
        // The text colour 0x000001 and the background 0xC0C0C0 differ from the tracer's 0x0000FF,
        // so PixelsOfRow can tell which colour drew a row.
        info.m_TextColor = 0x000001;
        info.m_BackColor = 0xC0C0C0;
        // Floating, with its frame and caption.
        info.SetDocked(FALSE);
        // Clearing drops the calls made while creating and undocking, so each test sees only its
        // own.
        calls.clear();
    }

    // The texts of the rows that take a row on screen, top to bottom.
    std::vector<CString> ShownRows() const
    {
        std::vector<CString> rows;
        // Entries keep list order and hidden ones stay in the list, so only the visible flag
        // decides which texts are returned.
        for (POSITION pos = info.Entries().GetHeadPosition(); pos;) {
            const InfoEntry& entry = info.Entries().GetNext(pos);
            if (entry.visible)
                rows.push_back(entry.text);
        }
        return rows;
    }

    // How many pixels of row `row` of the bitmap have the colour.
    int PixelsOfRow(int row, COLORREF colour) const
    {
        // Row r covers bitmap rows r * height up to but not including (r + 1) * height; with a
        // height of 14, row 4 is y 56 to 69.
        const int height = info.GetRowHeight();
        int count = 0;
        for (int y = row * height; y < (row + 1) * height; ++y)
            for (int x = 0; x < info.GetBitmapSize().cx; ++x)
                if (info.GetMemoryDC().GetPixel(x, y) == colour)
                    ++count;
        return count;
    }

    // The window point of a client point.
    CPoint WindowPoint(CPoint client) const
    {
        // The window region and the button rectangles are in window coordinates, so a client point
        // is shifted by the client origin, the offset of the client area inside the frame.
        return CPoint(client.x + info.ClientOrigin().x, client.y + info.ClientOrigin().y);
    }

    // QTest takes widget coordinates, and the button rectangles are already relative to the
    // window, so their centre is used as it is.
    QPoint Centre(const CRect& rect) const { return QPoint(rect.CenterPoint().x, rect.CenterPoint().y); }

    Log engineLog;
    Log calls;
    RecordingHost host{engineLog, nullptr, nullptr};
    CWnd parent;
    CUIW_InfoWnd info;
};

TEST_F(InfoWndTest, SectionsTakeRowsInTypeOrderAndOnlyTheMaskedTypesShow)
{
    // Sections are added out of type order: 16, 2, 4, 1, 2.
    CreateChild();
    POSITION region = nullptr;
    POSITION markerA = nullptr;
    POSITION markerB = nullptr;
    POSITION tracer = nullptr;
    POSITION position = nullptr;
    // The first argument is the type, and it is also the mask bit that shows the section: mask ~2u
    // hides both marker sections, mask 4 leaves only the tracer.
    info.AddSection(16, "Region:", &region, 0);
    info.AddSection(2, "Marker A:", &markerA, 0);
    info.AddSection(4, "Tracer:", &tracer, 0x0000FF);
    info.AddSection(1, "Pos:\tX", &position, 0);
    info.AddSection(2, "Marker B:", &markerB, 0);
    // A line's leading tab is stored as three spaces, while the tab inside the title "Pos:\tX"
    // stays as given.
    info.AddLine(markerA, "\tX(1)", 0);
    info.AddLine(tracer, "\tZ", 0);

    struct Case {
        const char* name;
        UINT mask;
        std::vector<CString> rows;
    };
    // The expected rows run in ascending type order, and two sections of one type keep the order
    // they were added in: Marker A before Marker B.
    const std::vector<Case> cases{
        {"all", 0xFFFFFFFF, {"Pos:\tX", "Marker A:", "   X(1)", "Marker B:", "Tracer:", "   Z", "Region:"}},
        {"markers hidden", ~2u, {"Pos:\tX", "Tracer:", "   Z", "Region:"}},
        {"only tracers", 4, {"Tracer:", "   Z"}},
        {"none", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info.SetShowMask(c.mask);
        EXPECT_EQ(ShownRows(), c.rows);
        // Every entry counts for the content height, shown or not.
        EXPECT_EQ(info.GetContentHeight(), info.GetRowHeight() * 8);
        // Hiding only clears the visible flag, so the list keeps all seven entries under every
        // mask.
        EXPECT_EQ(info.Entries().GetCount(), 7);
    }

    // The rows are drawn in their colours: the tracer's own colour, the others the window's.
    info.SetShowMask(0xFFFFFFFF);
    // With everything shown the rows are Pos 0, Marker A 1, X(1) 2, Marker B 3, Tracer 4, Z 5,
    // Region 6, so row 4 is the tracer's title in its own colour 0x0000FF.
    EXPECT_GT(PixelsOfRow(4, 0x0000FF), 0);
    EXPECT_EQ(PixelsOfRow(4, 0x000001), 0);
    // Row 5 is the tracer's line, added with colour 0, which is drawn in the window's text colour.
    EXPECT_GT(PixelsOfRow(5, 0x000001), 0);
    // Row 7 is past the seven entries but still within the eight-row content, so it holds
    // background and no text.
    EXPECT_EQ(PixelsOfRow(7, 0x000001), 0);
    EXPECT_GT(PixelsOfRow(7, 0xC0C0C0), 0);
}

TEST_F(InfoWndTest, SetLineChangesOneRowAndRefusesWhatItCannotDo)
{
    CreateChild();
    POSITION section = nullptr;
    // Index 0 of a section is its title, and 1 and 2 are the two lines added next.
    info.AddSection(2, "Marker A:", &section, 0);
    info.AddLine(section, "one", 0);
    info.AddLine(section, "two", 0);

    struct Case {
        const char* name;
        int line;
        CString text;
        BOOL result;
    };
    const std::vector<Case> cases{
        {"title", 0, "Marker Z:", TRUE},      {"last line", 2, "\tdeux", TRUE}, {"same text", 2, "   deux", FALSE},
        {"past the lines", 3, "three", FALSE}, {"negative", -1, "x", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the update region first means GetUpdateRect reports only what this SetLine call
        // invalidated.
        info.ValidateRect(nullptr);
        EXPECT_EQ(info.SetLine(section, c.line, c.text, 0), c.result);
        // Only a change asks for a paint.
        EXPECT_EQ(info.GetUpdateRect(nullptr), c.result);
    }
    // Section returns the title and then the lines; "two" became "   deux" and the failed calls
    // left nothing behind.
    EXPECT_EQ(info.Section(section), (std::vector<CString>{"Marker Z:", "one", "   deux"}));
    EXPECT_FALSE(info.SetLine(nullptr, 0, "x", 0));
    POSITION removed = nullptr;
    info.AddSection(4, "Tracer:", &removed, 0);
    info.RemoveSection(removed);
    // A position whose section was removed is refused rather than written through.
    EXPECT_FALSE(info.SetLine(removed, 0, "x", 0));
}

TEST_F(InfoWndTest, ATransparentWindowLeavesTheRowAloneWhileAMouseMessageWaits)
{
    CreateChild();
    POSITION section = nullptr;
    info.AddSection(1, "Pos: X(-) Y(-) Z(-)", &section, 0);
    // A mouse move is posted, and not sent, so it waits in the queue while SetLine runs.
    ASSERT_TRUE(::PostMessage(info.GetSafeHwnd(), WM_MOUSEMOVE, 0, 0));

    // While the window is opaque, a waiting mouse message does not stop the change.
    EXPECT_TRUE(info.SetLine(section, 0, "opaque", 0));
    info.SetTransparent(TRUE);
    // Transparent, the window refuses the change while the mouse message waits, and the row keeps
    // its old text.
    EXPECT_FALSE(info.SetLine(section, 0, "transparent", 0));
    EXPECT_EQ(info.Section(section), (std::vector<CString>{"opaque"}));
    // The message stays for its owner.
    MSG message{};
    // The range from WM_MOUSEFIRST to WM_MBUTTONDBLCLK covers the posted move; finding it shows
    // SetLine did not take it from the queue.
    ASSERT_TRUE(::PeekMessage(&message, nullptr, WM_MOUSEFIRST, WM_MBUTTONDBLCLK, PM_REMOVE));
    // With the queue empty of mouse messages, the transparent window takes the change.
    EXPECT_TRUE(info.SetLine(section, 0, "transparent", 0));
}

TEST_F(InfoWndTest, ATransparentWindowShowsItsFrameAndTheGlyphsOnly)
{
    CreateChild();
    info.SetTransparent(TRUE);
    const CPoint origin = info.ClientOrigin();
    CRect client;
    info.GetClientRect(&client);
    // Only a transparent window has a region; an opaque one reports none.
    ASSERT_NE(info.GetWindowRegion(), nullptr);
    // No entries: the caption and the frame remain, the client area is gone.
    const HRGN empty = info.GetWindowRegion();
    // (50, 10) lies in the caption band and (1, 150) on the left edge of the sizing frame, both in
    // window coordinates.
    EXPECT_TRUE(PtInRegion(empty, 50, 10));
    EXPECT_TRUE(PtInRegion(empty, 1, 150));
    EXPECT_FALSE(PtInRegion(empty, origin.x + client.Width() / 2, origin.y + client.Height() / 2));

    POSITION section = nullptr;
    // Adding a section rebuilds the region, so the glyphs of "WWWW" now show through.
    info.AddSection(1, "WWWW", &section, 0);
    const HRGN withText = info.GetWindowRegion();
    // Some pixel of the glyphs shows, and the background beside them does not.
    int shown = 0;
    // The scan covers the first row and the first 60 client pixels, where the wide letters of
    // "WWWW" are drawn.
    for (int y = 0; y < info.GetRowHeight(); ++y)
        for (int x = 0; x < 60; ++x)
            if (PtInRegion(withText, origin.x + x, origin.y + y))
                ++shown;
    EXPECT_GT(shown, 10);
    // x 150 lies right of the text in the same row, so it is background and stays cut out.
    EXPECT_FALSE(PtInRegion(withText, origin.x + 150, origin.y + info.GetRowHeight() / 2));
    // Row 3 is below the only entry, so it has no glyphs.
    EXPECT_FALSE(PtInRegion(withText, origin.x + 2, origin.y + 3 * info.GetRowHeight()));

    // Opaque again: no region, and the whole client area shows the bitmap.
    info.SetTransparent(FALSE);
    EXPECT_EQ(info.GetWindowRegion(), nullptr);
    // An empty Qt mask means the widget is not clipped to any shape.
    EXPECT_TRUE(info.GetWidget()->mask().isEmpty());
}

TEST_F(InfoWndTest, AnEmptyKeyGivesTheDefaultsAndStoredValuesAreTaken)
{
    // This test makes the window itself, without the fixture's mask, colours and undocking, so the
    // values read from the empty key stay as they are.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Control", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(info.CreateChild(WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, CRect(0, 0, 100, 500), &parent,
                                 202));
    // An empty key gives no types shown, text colour 0xFAFAFA, the button face as background, and
    // a window that is opaque, visible, docked and a child.
    EXPECT_EQ(info.m_ShowMask, 0u);
    EXPECT_EQ(info.m_TextColor, 0xFAFAFAu);
    EXPECT_EQ(info.m_BackColor, ::GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(info.IsTransparent());
    EXPECT_TRUE(info.IsInfoVisible());
    EXPECT_TRUE(info.IsDocked());
    EXPECT_TRUE(info.IsChildWindow());
    const LOGFONT font = info.GetLogFont();
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(font.lfPitchAndFamily, 0x20);
    // The first window is destroyed before the key is written, so the next window reads the new
    // values when it is created.
    info.DestroyWindow();

    {
        // The values are written inside a block, so the key object is gone before the second
        // window reads the same key.
        CRegistryKey key;
        key.Open(CString());
        key.SetDWord("MarkerVisible", 1);
        // Marker 1 and Zoom 1 give the bits 0x02 and 0x20 checked below; Tracer's 2 gives none.
        key.SetDWord("TracerVisible", 2); // only exactly 1 switches a type on
        key.SetDWord("ZoomVisible", 1);
        key.SetDWord("TextColor", 0x123456);
        key.SetDWord("InfoLeft", 10);
        key.SetDWord("InfoTop", 20);
        key.SetDWord("InfoRight", 130);
        key.SetDWord("InfoBottom", 240);
    }
    CUIW_InfoWnd stored;
    ASSERT_TRUE(stored.CreateChild(WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, CRect(0, 0, 100, 500),
                                   &parent, 202));
    EXPECT_EQ(stored.m_ShowMask, 0x02u | 0x20u);
    EXPECT_EQ(stored.m_TextColor, 0x123456u);
    // Stored Info bounds make the window float, and it takes that place instead of the rectangle
    // passed to CreateChild.
    EXPECT_FALSE(stored.IsDocked());
    CRect rect;
    stored.GetWindowRect(&rect);
    // The stored bounds are in the parent's client coordinates, so the window rectangle is
    // converted before the comparison.
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(10, 20, 130, 240));
}

TEST_F(InfoWndTest, TheBitmapCoversContentAndClientAndScrollsByPages)
{
    // A 200 x 120 window leaves a short client area, so 32 rows need more than one page.
    CreateChild(CRect(100, 0, 300, 120));
    CRect client;
    info.GetClientRect(&client);
    // With no entries the bitmap is exactly the client size and there is nothing to scroll.
    EXPECT_EQ(info.GetBitmapSize(), client.Size());
    EXPECT_EQ(info.GetScrollMax(), 0);

    POSITION section = nullptr;
    info.AddSection(1, "A rather long title of the section", &section, 0);
    for (int i = 0; i < 30; ++i)
        info.AddLine(section, "line", 0);
    info.GetClientRect(&client);
    const int rowHeight = info.GetRowHeight();
    // One title and 30 lines are 31 entries, and the content counts 32 rows.
    EXPECT_EQ(info.GetContentHeight(), rowHeight * 32);
    EXPECT_EQ(info.GetBitmapSize().cy, rowHeight * 32);
    // The long title can make the bitmap wider than the client, never narrower.
    EXPECT_GE(info.GetBitmapSize().cx, client.Width());
    ASSERT_GT(info.GetScrollMax(), 0);
    int minimum = -1;
    int maximum = -1;
    info.GetScrollRange(SB_VERT, &minimum, &maximum);
    // The scroll bar's range ends at the window's own scroll maximum.
    EXPECT_EQ(maximum, info.GetScrollMax());

    struct Step {
        const char* name;
        UINT code;
        UINT pos;
        int expectedPos;
    };
    // Positions count whole pages of client height; "thumb past the end" asks for 99 and stays at
    // 0, and a thumb track does not move.
    const std::vector<Step> steps{
        {"line down", SB_LINEDOWN, 0, 1},       {"line up", SB_LINEUP, 0, 0},
        {"line up at the top", SB_LINEUP, 0, 0}, {"page down (one under ten pages)", SB_PAGEDOWN, 0, 1},
        {"thumb", SB_THUMBPOSITION, 0, 0},      {"thumb past the end", SB_THUMBPOSITION, 99, 0},
        {"track is not a move", SB_THUMBTRACK, 1, 0},
    };
    // The steps run in order, each starting from the position the step before left.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // WM_VSCROLL carries the scroll code in the low word of wParam and the thumb position in
        // the high word.
        info.SendMessage(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(step.code), static_cast<WORD>(step.pos)), 0);
        EXPECT_EQ(info.GetScrollPos(SB_VERT), step.expectedPos);
        const int lastOffset = info.GetContentHeight() - client.Height();
        // The offset is the position times the client height, capped where the content's bottom
        // meets the client's bottom: with a client 90 high and content 448 high, position 1 gives
        // 90 and the cap is 358.
        const int expectedOffset = step.expectedPos == 0 ? 0 : std::min(step.expectedPos * client.Height(), lastOffset);
        EXPECT_EQ(info.GetScrollOffset(), expectedOffset);
    }
}

// A saved record can ask for a font whose rows no bitmap could hold: the bitmap keeps within its
// limits, holds the top of the rows, and the transparent window still finds its region in it.
TEST_F(InfoWndTest, AFontFarTooLargeKeepsTheBitmapWithinItsLimits)
{
    CreateChild();
    POSITION section = nullptr;
    info.AddSection(1, "Pos:", &section, 0);
    for (int i = 0; i < 3; ++i)
        info.AddLine(section, "a rather long line of the section", 0);
    LOGFONT font = info.GetLogFont();
    // Both signs are tried, because a negative lfHeight asks for a character height and a positive
    // one for a cell height.
    for (const LONG height : {-200000, 200000}) {
        SCOPED_TRACE(height);
        font.lfHeight = height;
        font.lfWidth = 100000;
        info.SetFont(&font);
        // Switching to transparent and back builds the region from the bitmap and then drops it,
        // so both paths run with the huge font.
        info.SetTransparent(TRUE);
        info.SetTransparent(FALSE);
        const CSize size = info.GetBitmapSize();
        EXPECT_GT(size.cx, 0);
        EXPECT_GT(size.cy, 0);
        // The bitmap holds at most 2^24 pixels, whatever the font asks for.
        EXPECT_LE(static_cast<long long>(size.cx) * size.cy, 1LL << 24);
        EXPECT_LE(info.GetContentHeight(), size.cy);
        // GetPixel returns CLR_INVALID when there is no bitmap to read, so a real colour shows the
        // bitmap exists.
        EXPECT_NE(info.GetMemoryDC().GetPixel(0, 0), CLR_INVALID) << "the bitmap is there";
    }
}

TEST_F(InfoWndTest, AClientWithoutHeightHasNoPagesToScroll)
{
    CreateChild(CRect(100, 0, 300, 120));
    POSITION section = nullptr;
    info.AddSection(1, "Pos:", &section, 0);
    for (int i = 0; i < 10; ++i)
        info.AddLine(section, "line", 0);
    // Frame and caption only: the client area has no height.
    info.MoveWindow(100, 0, 200, info.ClientOrigin().y + 4);
    CRect client;
    info.GetClientRect(&client);
    ASSERT_EQ(client.Height(), 0);
    // Relayout recomputes the scroll range and the bitmap for the zero-high client.
    info.Relayout();
    EXPECT_EQ(info.GetScrollMax(), 0);
    // With no client height the bitmap still holds all of the content.
    EXPECT_EQ(info.GetBitmapSize().cy, info.GetContentHeight());
}

TEST_F(InfoWndTest, TheArchiveRecordKeepsTheSettingsAndCutsALongFace)
{
    CreateChild();
    info.m_TextColor = 0x102030;
    // Mask 0x15 and colour 0x102030 are set after creation, so only the archive can bring them
    // back after they are cleared below.
    info.m_ShowMask = 0x15;
    LOGFONT font = info.GetLogFont();
    const std::string face(40, 'F');
    CMemFile file;
    {
        // The storing archive lives in its own block, so it is closed before the file is read
        // back.
        CArchive ar(&file, CArchive::store);
        info.Serialize(ar);
    }
    // The face as stored is replaced by one of 40 characters before loading.
    file.SeekToBegin();
    CMemFile edited;
    {
        CArchive in(&file, CArchive::load);
        CArchive out(&edited, CArchive::store);
        CString tag;
        in >> tag;
        out << tag;
        for (int i = 0; i < 12; ++i) {
            DWORD value = 0;
            in >> value;
            out << value;
        }
        CString original;
        in >> original;
        EXPECT_EQ(original, CString(font.lfFaceName));
        out << CString(face.c_str());
        BYTE pitch = 0;
        LONG values[3] = {};
        BYTE flags[3] = {};
        LONG weight = 0;
        in >> pitch >> values[0] >> values[1] >> values[2] >> flags[0] >> flags[1] >> flags[2] >> weight;
        // The third LONG is replaced by 900 and the weight by 700; the checks below read them back
        // as lfEscapement and lfWeight.
        out << pitch << values[0] << values[1] << LONG{900} << flags[0] << flags[1] << flags[2] << LONG{700};
    }
    // Clearing the values means the checks after loading can only pass if Serialize restored them.
    info.m_TextColor = 0;
    info.m_ShowMask = 0;
    edited.SeekToBegin();
    {
        CArchive ar(&edited, CArchive::load);
        info.Serialize(ar);
    }
    EXPECT_EQ(info.m_TextColor, 0x102030u);
    EXPECT_EQ(info.m_ShowMask, 0x15u);
    const LOGFONT loaded = info.GetLogFont();
    // A 40-character face is cut to its first 31 characters, which fill LOGFONT's 32-character
    // face array with its terminator.
    EXPECT_EQ(std::string(loaded.lfFaceName), face.substr(0, 31));
    EXPECT_EQ(loaded.lfEscapement, 900);
    EXPECT_EQ(loaded.lfWeight, 700);
    EXPECT_EQ(loaded.lfHeight, font.lfHeight);
}

TEST_F(InfoWndTest, TheCaptionButtonsActOnARelease)
{
    CreateChild();
    QWidget* widget = info.GetWidget();
    ASSERT_NE(widget, nullptr);
    // The button rectangles are in window coordinates, which are the widget coordinates QTest
    // uses.
    const CRect close = info.GetButtonRect(CUIW_InfoWnd::kCloseButton);
    const CRect dock = info.GetButtonRect(CUIW_InfoWnd::kDockButton);
    const CRect transparency = info.GetButtonRect(CUIW_InfoWnd::kTransparencyButton);
    ASSERT_FALSE(close.IsRectEmpty());
    // Side by side at the right of the caption: transparency, dock, close.
    EXPECT_EQ(transparency.right, dock.left);
    EXPECT_EQ(dock.right, close.left);
    CRect window;
    info.GetWindowRect(&window);
    // All three buttons lie within the window's width.
    EXPECT_LE(close.right, window.Width());

    // A press only marks the button as pressed; the release over it is what switches transparency.
    QTest::mousePress(widget, Qt::LeftButton, {}, Centre(transparency));
    EXPECT_EQ(info.GetPressedButton(), CUIW_InfoWnd::kTransparencyButton);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, Centre(transparency));
    EXPECT_TRUE(info.IsTransparent());
    EXPECT_EQ(info.GetPressedButton(), CUIW_InfoWnd::kNoButton);
    // The toggle tells the host to set the view mode, and nothing else is logged.
    EXPECT_EQ(calls, (Log{"SetViewMode"}));
    QTest::mouseClick(widget, Qt::LeftButton, {}, Centre(transparency));
    EXPECT_FALSE(info.IsTransparent());

    calls.clear();
    QTest::mouseClick(widget, Qt::LeftButton, {}, Centre(dock));
    EXPECT_TRUE(info.IsDocked());
    EXPECT_EQ(calls, (Log{"SetInfoDocked 1"}));
    // Docked and opaque the window has no caption left.
    EXPECT_EQ(info.GetStyle() & WS_CAPTION, 0u);
    EXPECT_EQ(info.ClientOrigin(), CPoint(0, 0));
    // The window is undocked again so the close button is back in a caption.
    info.SetDocked(FALSE);

    calls.clear();
    QTest::mouseClick(widget, Qt::LeftButton, {}, Centre(close));
    EXPECT_FALSE(info.IsWindowVisible());
    EXPECT_FALSE(info.IsInfoVisible());
    // Close hides the window, reports ShowInfoWindow 0 to the host, and then sets the view mode.
    EXPECT_EQ(calls, (Log{"ShowInfoWindow 0", "SetViewMode"}));
}

TEST_F(InfoWndTest, ThePressedLookFollowsThePointerAndAReleaseWithoutButtonActsNot)
{
    CreateChild();
    QWidget* widget = info.GetWidget();
    const CRect close = info.GetButtonRect(CUIW_InfoWnd::kCloseButton);
    QTest::mousePress(widget, Qt::LeftButton, {}, Centre(close));
    // A press on a caption button captures the mouse to the window.
    EXPECT_EQ(CWnd::GetCapture(), &info);
    // Away from the button, with the button held: captured, so the move comes in client coordinates.
    info.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 100));
    EXPECT_EQ(info.GetPressedButton(), CUIW_InfoWnd::kCloseButton);
    // The button went up elsewhere: capture released, nothing done.
    info.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 100));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(info.GetPressedButton(), CUIW_InfoWnd::kNoButton);
    EXPECT_TRUE(info.IsWindowVisible());
    EXPECT_TRUE(calls.empty());
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(60, 100));
}

TEST_F(InfoWndTest, DraggingTheClientMovesTheWindowUndocksItAndStoresThePlace)
{
    CreateChild();
    // The window starts docked, so the drag has to undock it.
    info.SetDocked(TRUE);
    calls.clear();
    QWidget* widget = info.GetWidget();
    CRect before;
    info.GetWindowRect(&before);
    parent.ScreenToClient(&before);

    // A press in the client area undocks at once, before any move.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(50, 100));
    EXPECT_FALSE(info.IsDocked());
    // The pointer moves by (30, 20) and the window moves by the same amount.
    QTest::mouseMove(widget, QPoint(80, 120));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(80, 120));

    CRect after;
    info.GetWindowRect(&after);
    parent.ScreenToClient(&after);
    EXPECT_EQ(after, CRect(before.left + 30, before.top + 20, before.right + 30, before.bottom + 20));
    // The first call reports the undocking, and the last one comes after the move is done.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "SetInfoDocked 0");
    EXPECT_EQ(calls.back(), "SetLegendOffset");
    CRegistryKey key;
    key.Open(CString());
    // The new place is stored in the parent's client coordinates under the Info keys that
    // CreateChild reads.
    EXPECT_EQ(key.GetDWord("InfoLeft"), static_cast<DWORD>(after.left));
    EXPECT_EQ(key.GetDWord("InfoTop"), static_cast<DWORD>(after.top));
    EXPECT_EQ(key.GetDWord("InfoRight"), static_cast<DWORD>(after.right));
    EXPECT_EQ(key.GetDWord("InfoBottom"), static_cast<DWORD>(after.bottom));
}

TEST_F(InfoWndTest, SizingStopsAtTheMinimumTrackingSize)
{
    CreateChild(CRect(100, 0, 300, 300));
    QWidget* widget = info.GetWidget();
    CRect before;
    info.GetWindowRect(&before);
    // The bottom-right corner of the sizing frame, pulled far up and left.
    const QPoint corner(before.Width() - 2, before.Height() - 2);
    // WM_NCHITTEST takes screen coordinates, and a point two pixels inside the bottom-right corner
    // is on the sizing frame's corner.
    EXPECT_EQ(info.SendMessage(WM_NCHITTEST, 0,
                               MAKELPARAM(static_cast<WORD>(before.right - 2), static_cast<WORD>(before.bottom - 2))),
              HTBOTTOMRIGHT);
    QTest::mousePress(widget, Qt::LeftButton, {}, corner);
    // Pulling the 200 x 300 window 150 left and 250 up would leave 50 x 50; sizing stops at the
    // 100 x 200 minimum.
    QTest::mouseMove(widget, corner - QPoint(150, 250));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, corner - QPoint(150, 250));
    CRect after;
    info.GetWindowRect(&after);
    EXPECT_EQ(after.Size(), CSize(100, 200));
    // Sizing from the bottom-right corner keeps the top-left corner where it was.
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
}

TEST_F(InfoWndTest, CapturingPrintsTheWholeWindowAndHidesItAgain)
{
    CreateChild();
    // Relayout first, so the bitmap and the frame are up to date before the window is printed.
    info.Relayout();
    CBitmap bitmap;
    CaptureWindowBitmap(info.GetSafeHwnd(), &bitmap);
    // The window is hidden again once it has been captured.
    EXPECT_FALSE(info.IsWindowVisible());
    CRect window;
    info.GetWindowRect(&window);
    const std::shared_ptr<vell::BitmapData> bits = vell::BitmapOf(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    ASSERT_NE(bits, nullptr);
    // The capture is the whole window, frame included, not only its client area.
    ASSERT_EQ(CSize(bits->pixels.Width(), bits->pixels.Height()), window.Size());
    // The caption band of the frame, and the client area's background.
    EXPECT_EQ(vell::PixelToColor(bits->pixels.At(70, 8)), ::GetSysColor(COLOR_HIGHLIGHT));
    const CPoint origin = info.ClientOrigin();
    // A client pixel below the empty rows shows the background colour the fixture set.
    EXPECT_EQ(vell::PixelToColor(bits->pixels.At(origin.x + 100, origin.y + 200)), 0xC0C0C0u);
}

} // namespace

} // namespace trivista
