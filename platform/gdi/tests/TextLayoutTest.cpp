/*
 * Checks text measurement and DrawText layout on a RecordingDC whose font is 10 units high, with
 * each character 5 wide. The fixture selects the font and then clears the recorded calls, so each
 * test sees only its own calls. Lines runs LayoutDrawText on the device and keeps each line's text
 * and origin. The cases cover measuring with DT_CALCRECT, single-line alignment, word breaking,
 * tab expansion and end ellipses.
 */
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/TextLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace vell {
namespace {

// A 10-unit font: characters 5 wide, lines 10 high.
class TextLayoutTest : public ::testing::Test {
protected:
    TextLayoutTest()
    {
        LOGFONT logFont{};
        // A negative height asks for a character height of 10.
        logFont.lfHeight = -10;
        font.CreateFontIndirect(&logFont);
        dc.SelectObject(&font);
        // Selecting the font is itself recorded, and clearing keeps it out of the tests' call
        // lists.
        dc.ClearCalls();
    }

    std::vector<std::pair<std::string, POINT>> Lines(const char* text, RECT rect, UINT format) const
    {
        std::vector<std::pair<std::string, POINT>> lines;
        for (const TextLine& line : dc.Device().LayoutDrawText(text, rect, format).lines)
            lines.emplace_back(line.text, line.origin);
        return lines;
    }

    CFont font;
    RecordingDC dc;
};

TEST_F(TextLayoutTest, SimpleMetricIsHalfTheHeightPerCharacter)
{
    TEXTMETRIC metrics{};
    ASSERT_TRUE(dc.GetTextMetrics(&metrics));
    EXPECT_EQ(metrics.tmHeight, 10);
    EXPECT_EQ(metrics.tmAveCharWidth, 5);
    EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, 10);
    EXPECT_EQ(dc.GetTextExtent("abcd"), CSize(20, 10));
    // Even empty text is one line high.
    EXPECT_EQ(dc.GetTextExtent(""), CSize(0, 10));
}

TEST_F(TextLayoutTest, CalcRectMeasuresWithoutDrawing)
{
    struct Case {
        const char* name;
        const char* text;
        UINT format;
        CRect expected;
        int height;
    };
    // With 5-unit characters, "abcd" is 20 wide, so the right edge moves from 50 to 30. Both \r\n
    // and \n end a line, and the widest line, "abcdef", is 30. "aaa bbb" is exactly the 35 units
    // that fit in 40, so "ccc" wraps. A 16-character word stays whole at 80. The & prefix is
    // dropped unless DT_NOPREFIX keeps it. The return value is the text height.
    const Case rows[] = {
        {"single line", "abcd", DT_SINGLELINE | DT_CALCRECT, {10, 20, 30, 30}, 10},
        {"lines", "ab\r\nabcdef\nx", DT_CALCRECT, {10, 20, 40, 50}, 30},
        {"word break", "aaa bbb ccc", DT_WORDBREAK | DT_CALCRECT, {10, 20, 45, 40}, 20},
        {"long word stays whole", "aaaaaaaaaaaaaaaa b", DT_WORDBREAK | DT_CALCRECT, {10, 20, 90, 40}, 20},
        {"prefix removed", "&File", DT_SINGLELINE | DT_CALCRECT, {10, 20, 30, 30}, 10},
        {"prefix kept", "&File", DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT, {10, 20, 35, 30}, 10},
        {"empty", "", DT_CALCRECT, {10, 20, 10, 20}, 0},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        CRect rect(10, 20, 50, 100);
        EXPECT_EQ(dc.DrawText(row.text, &rect, row.format), row.height);
        EXPECT_EQ(rect, row.expected);
    }
    // Each call is recorded as made, with the rectangle it was given.
    EXPECT_EQ(dc.Calls().front(),
              (DrawCall{"DrawText", {10, 20, 50, 100, DT_SINGLELINE | DT_CALCRECT}, {CString("abcd")}}));
}

TEST_F(TextLayoutTest, AlignsSingleLinesInTheRectangle)
{
    const RECT rect{0, 0, 100, 40};
    struct Case {
        const char* name;
        UINT format;
        POINT origin;
        int result;
    };
    // "abcd" is 20 by 10 in a 100 by 40 box. Centred, it starts at (100 − 20) / 2 = 40, and
    // vertically centred at (40 − 10) / 2 = 15. The result is the line's top plus its height.
    const Case rows[] = {
        {"top left", DT_SINGLELINE, {0, 0}, 10},
        {"centre", DT_SINGLELINE | DT_CENTER, {40, 0}, 10},
        {"right", DT_SINGLELINE | DT_RIGHT, {80, 0}, 10},
        {"vertical centre", DT_SINGLELINE | DT_VCENTER, {0, 15}, 25},
        {"bottom", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, {80, 30}, 40},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        const TextLayout layout = dc.Device().LayoutDrawText("abcd", rect, row.format);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines[0].origin, row.origin);
        EXPECT_EQ(layout.result, row.result);
    }
}

TEST_F(TextLayoutTest, BreaksTabsAndEllipsesFitTheWidth)
{
    using Lines = std::vector<std::pair<std::string, POINT>>;
    EXPECT_EQ(this->Lines("aaa bbb ccc", RECT{0, 0, 35, 100}, DT_WORDBREAK),
              (Lines{{"aaa bbb", {0, 0}}, {"ccc", {0, 10}}}));
    // Text exactly as wide as the box is centred with no margin, at 0.
    EXPECT_EQ(this->Lines("aaa bbb", RECT{0, 0, 35, 100}, DT_WORDBREAK | DT_CENTER),
              (Lines{{"aaa bbb", {0, 0}}}));
    // Tab stops every eight average characters: 40 units.
    EXPECT_EQ(this->Lines("a\tb", RECT{0, 0, 200, 100}, DT_EXPANDTABS),
              (Lines{{"a       b", {0, 0}}}));
    // 30 units hold 6 characters, so three letters and the three dots. Text that already fits gets
    // no ellipsis.
    EXPECT_EQ(this->Lines("abcdefghij", RECT{0, 0, 30, 100}, DT_SINGLELINE | DT_END_ELLIPSIS),
              (Lines{{"abc...", {0, 0}}}));
    EXPECT_EQ(this->Lines("ab", RECT{0, 0, 30, 100}, DT_SINGLELINE | DT_END_ELLIPSIS), (Lines{{"ab", {0, 0}}}));
}

} // namespace
} // namespace vell
