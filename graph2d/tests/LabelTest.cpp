/*
 * Tests how CGD_Label splits its text at upper-case escapes such as \SUP, \SUB, \SYM and \NOR into
 * separately placed TextOut calls, each drawn in the main, small or Symbol font, and how SetFont
 * and SetOrientation rebuild those three fonts. Each drawing goes to a vell::RecordingDC, and
 * SegmentsOf folds that DC's call log into (position, text, font height, face) tuples that the
 * tests compare against worked tables. Draw has to leave the DC's font, colour and alignment as it
 * found them. The last test checks that a new CDS_Label's font and its serialized record come back
 * byte for byte after a store, a load and a second store.
 */
#include "graph2d/CGD_Label.h"

#include "graph2d/CDS_LabelMgr.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace graph2d {

namespace {

// One text output with the font that was selected for it.
struct Segment {
    int x;
    int y;
    std::string text;
    // Height as the selected LOGFONT carries it: negative for the main font (-11), but positive
    // for the default small (10) and Symbol (14) fonts in the tables below.
    long long fontHeight;
    std::string face;

    // Defaulted equality compares all five fields, so a table row must match position, text and
    // font at once.
    friend bool operator==(const Segment&, const Segment&) = default;
    // Lets gtest print a mismatching segment in a failure message, for example (100, 40) "Volts"
    // Arial -11.
    friend std::ostream& operator<<(std::ostream& stream, const Segment& s)
    {
        return stream << "(" << s.x << ", " << s.y << ") \"" << s.text << "\" " << s.face << " " << s.fontHeight;
    }
};

std::vector<Segment> SegmentsOf(const vell::RecordingDC& dc)
{
    std::vector<Segment> segments;
    // Height and face of the font most recently selected; a TextOut before any font selection is
    // recorded with height 0 and an empty face.
    long long height = 0;
    std::string face;
    for (const vell::DrawCall& call : dc.Calls()) {
        // Only font selections are followed: a SelectObject with five ints starting with OBJ_FONT
        // carries the height in ints[1] and the face, if any, in texts[0]. Other selections and
        // calls are skipped.
        if (call.op == "SelectObject" && call.ints.size() == 5 && call.ints[0] == OBJ_FONT) {
            height = call.ints[1];
            face = call.texts.empty() ? std::string() : std::string(call.texts[0].GetString());
        } else if (call.op == "TextOut") {
            // Each TextOut becomes one segment at its recorded x and y, tagged with whichever font
            // was current; empty strings drawn at an escape still count as segments.
            segments.push_back({static_cast<int>(call.ints[0]), static_cast<int>(call.ints[1]),
                                call.texts[0].GetString(), height, face});
        }
    }
    return segments;
}

LOGFONT LogFontOf(const CFont* font)
{
    LOGFONT logFont{};
    font->GetLogFont(&logFont);
    return logFont;
}

// The recording DC measures every character of a font of height h as h / 2 wide (5 pixels for the
// main font of height -11) and the text as |h| high.
struct Drawn {
    std::vector<Segment> segments;
    int width;
    int height;
};

// Draws on a fresh recording DC and returns the segments, plus the width and height the label
// reports after Draw; the defaults 100, 40 are the anchor every table below starts from.
Drawn DrawLabel(CGD_Label& label, const char* text, int x = 100, int y = 40)
{
    vell::RecordingDC dc;
    label.SetText(text);
    label.SetPosition(x, y);
    label.Draw(&dc);
    return {SegmentsOf(dc), label.GetMeasuredWidth(), label.GetMeasuredHeight()};
}

TEST(LabelTest, SegmentsAndTheirFonts)
{
    struct Row {
        const char* name;
        const char* text;
        std::vector<Segment> segments;
    };
    // Offsets along the text are a run's width times 5/7, truncated. "a" is 5 wide, so the Symbol
    // "p" starts 3 further, at 103; "p" is 7 wide in the height-14 Symbol font, so "b" starts at
    // 108. "a\b" is 3 characters, 15 wide, so 15 × 5/7 = 10.7 puts "c" at 110. "ab" gives 7, so
    // the empty small run at the end sits at 107.
    const Row rows[] = {
        {"plain text once, centred on the anchor", "Volts", {{100, 40, "Volts", -11, "Arial"}}},
        // "1.234x10" is 40 wide: the exponent starts 5/7 of that further right, top-aligned.
        {"scientific number",
         "1.234x10\\SUP3.0",
         {{100, 40, "1.234x10", -11, "Arial"}, {128, 40, "3.0", 10, "Arial"}}},
        // 10/17 of the whole text's height 11 lower.
        {"subscript at the start", "\\SUBab", {{100, 40, "", -11, "Arial"}, {100, 46, "ab", 10, "Arial"}}},
        {"symbol and back to normal",
         "a\\SYMp\\NORb",
         {{100, 40, "a", -11, "Arial"}, {103, 40, "p", 14, "Symbol"}, {108, 40, "b", -11, "Arial"}}},
        // The second escape's offset is measured in the small font of the superscript: 2 × 5 × 5/7.
        {"modes do not nest",
         "x\\SUP12\\SUB3",
         {{100, 40, "x", -11, "Arial"}, {103, 40, "12", 10, "Arial"}, {110, 46, "3", 10, "Arial"}}},
        {"backslash without escape is text", "a\\b\\SUPc", {{100, 40, "a\\b", -11, "Arial"}, {110, 40, "c", 10, "Arial"}}},
        {"trailing incomplete escape", "x\\SU", {{100, 40, "x\\SU", -11, "Arial"}}},
        {"trailing backslash", "C:\\", {{100, 40, "C:\\", -11, "Arial"}}},
        {"lower-case escape is text", "\\sup2", {{100, 40, "\\sup2", -11, "Arial"}}},
        {"escape at the very end", "ab\\SUP", {{100, 40, "ab", -11, "Arial"}, {107, 40, "", 10, "Arial"}}},
    };
    // A fresh label per row keeps one row's font or mode from carrying into the next; the row name
    // tags any failure.
    for (const Row& row : rows) {
        CGD_Label label;
        EXPECT_EQ(DrawLabel(label, row.text).segments, row.segments) << row.name;
    }
}

TEST(LabelTest, MeasuresTheRawTextWithItsEscapes)
{
    CGD_Label label;
    // The measured width counts the escape characters too: 8 + 4 + 3 = 15 characters at 5 pixels
    // each gives 75. The height is |-11| = 11 even though part of the text is small.
    const Drawn drawn = DrawLabel(label, "1.234x10\\SUP3.0");
    EXPECT_EQ(drawn.width, 15 * 5);
    EXPECT_EQ(drawn.height, 11);
}

TEST(LabelTest, TurnedLabelAdvancesUpwardsAndPlacesSubscriptsToTheRight)
{
    CGD_Label label;
    // After the subscript "cd", which is 10 wide in the small font, the superscript "e" advances
    // another trunc(-50/7) = -7 to y 26 and returns to the anchor's x of 100.
    label.SetOrientation(CGD_Label::Turned);
    // "ab" is 10 wide: dy = trunc(-50/7) = -7; the subscript sits 10/17 of the measured width 65 to
    // the right of the anchor, at the advanced y.
    EXPECT_EQ(DrawLabel(label, "ab\\SUBcd\\SUPe").segments,
              (std::vector<Segment>{{100, 40, "ab", -11, "Arial"}, {138, 33, "cd", 10, "Arial"},
                                    {100, 33 - 7, "e", 10, "Arial"}}));
}

TEST(LabelTest, FontsFollowSetFontAndOrientation)
{
    // Defaults: the main font is -11 high with antialiased quality, and the Symbol font uses
    // SYMBOL_CHARSET.
    CGD_Label label;
    EXPECT_EQ(LogFontOf(label.GetMainFont()).lfHeight, -11);
    EXPECT_EQ(LogFontOf(label.GetMainFont()).lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(LogFontOf(label.GetSymbolFont()).lfCharSet, SYMBOL_CHARSET);

    LOGFONT requested{};
    requested.lfHeight = -20;
    requested.lfWeight = FW_BOLD;
    std::strcpy(requested.lfFaceName, "Courier New");
    // From a -20 bold Courier New font, the small font is derived at -12 with the same weight and
    // face, while the Symbol font keeps the full height but uses its own weight, face and charset.
    label.SetFont(&requested);
    const LOGFONT small = LogFontOf(label.GetSmallFont());
    const LOGFONT symbol = LogFontOf(label.GetSymbolFont());
    EXPECT_EQ(LogFontOf(label.GetMainFont()).lfHeight, -20);
    EXPECT_EQ(small.lfHeight, -12);
    EXPECT_EQ(small.lfWeight, FW_BOLD);
    EXPECT_STREQ(small.lfFaceName, "Courier New");
    EXPECT_EQ(symbol.lfHeight, -20);
    EXPECT_EQ(symbol.lfWeight, FW_NORMAL);
    EXPECT_EQ(symbol.lfCharSet, SYMBOL_CHARSET);
    // In the drawing that follows, "a" at height -20 is 10 wide, so "b" starts 10 × 5/7 → 7
    // further, at 107. "b" at -12 is 6 wide, so the Symbol "c" starts 4 further, at 111.
    EXPECT_STREQ(symbol.lfFaceName, "Symbol");

    // The heights reach the DC as selected.
    EXPECT_EQ(DrawLabel(label, "a\\SUPb\\SYMc").segments,
              (std::vector<Segment>{{100, 40, "a", -20, "Courier New"}, {107, 40, "b", -12, "Courier New"},
                                    {111, 40, "c", -20, "Symbol"}}));

    // Turning gives all three fonts escapement and orientation 900.
    label.SetOrientation(CGD_Label::Turned);
    for (const CFont* font : {label.GetMainFont(), label.GetSmallFont(), label.GetSymbolFont()}) {
        EXPECT_EQ(LogFontOf(font).lfEscapement, 900);
        EXPECT_EQ(LogFontOf(font).lfOrientation, 900);
    }
    // An orientation value of 5 reads back as Turned and keeps the turned fonts. Going back to
    // Horizontal resets the escapement to 0 without losing the height set by SetFont.
    label.SetOrientation(5);
    EXPECT_EQ(label.GetOrientation(), CGD_Label::Turned);
    EXPECT_EQ(LogFontOf(label.GetSmallFont()).lfEscapement, 900);
    label.SetOrientation(CGD_Label::Horizontal);
    EXPECT_EQ(LogFontOf(label.GetSymbolFont()).lfEscapement, 0);
    EXPECT_EQ(LogFontOf(label.GetMainFont()).lfHeight, -20);
}

TEST(LabelTest, DrawRestoresTheDeviceContext)
{
    // The DC starts with its own -30 font, colour and baseline alignment, so that Draw's settings
    // can be told apart from them and checked to be undone.
    vell::RecordingDC dc;
    CFont font;
    LOGFONT logFont{};
    logFont.lfHeight = -30;
    font.CreateFontIndirect(&logFont);
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);

    CGD_Label label;
    label.SetTextColour(RGB(200, 0, 0));
    label.SetText("x\\SUP2");
    label.Draw(&dc);

    // After drawing, the font handle, colour and alignment are the ones set before Draw, while the
    // background mode is left TRANSPARENT.
    EXPECT_EQ(dc.GetCurrentFont()->GetSafeHandle(), font.GetSafeHandle());
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetTextAlign(), static_cast<UINT>(TA_LEFT | TA_BASELINE));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    // Index 1 skips the test's own SetTextColor and SetTextAlign at index 0, so it picks the first
    // calls Draw made: the label colour and TA_CENTER | TA_TOP.
    EXPECT_EQ(dc.CallsNamed("SetTextColor").at(1).ints, (std::vector<long long>{RGB(200, 0, 0)}));
    EXPECT_EQ(dc.CallsNamed("SetTextAlign").at(1).ints, (std::vector<long long>{TA_CENTER | TA_TOP}));
}

// The bytes of a label's record.
std::vector<BYTE> RecordOf(CDS_Label& label)
{
    // The archive lives in its own scope so that its destructor flushes the buffered bytes into
    // the memory file before the length is read.
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        label.Serialize(store);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// A new label's font is the one a loaded label's font starts from; its record reads back whole.
TEST(LabelTest, ANewLabelHasTheFontLoadingStartsFromAndItsRecordReadsBack)
{
    CDS_Label label;
    const LOGFONT font = label.GetLogFont();
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(std::vector<long>({font.lfHeight, font.lfWeight, font.lfPitchAndFamily, font.lfCharSet}),
              std::vector<long>({14, 400, 32, 0}));
    // Store, load into a second label, then store again: equal bytes mean every stored field is
    // read back into the same field.
    const std::vector<BYTE> stored = RecordOf(label);
    CMemFile file;
    file.Write(stored.data(), static_cast<UINT>(stored.size()));
    file.SeekToBegin();
    CDS_Label loaded;
    {
        CArchive load(&file, CArchive::load);
        loaded.Serialize(load);
    }
    EXPECT_EQ(RecordOf(loaded), stored);
}

} // namespace

} // namespace graph2d
