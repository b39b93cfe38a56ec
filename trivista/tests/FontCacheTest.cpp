// The split of tagged texts into runs with their kind and font.
#include "trivista/CUI_FontCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trivista {

namespace {

// Names the four fonts of the cache without an orientation, so one table of expected runs serves
// both the horizontal and the upright set; FontOf turns a name into a handle.
enum class Font { Normal, Small, Symbol, Wingdings };

// One run the split must produce, given as its text, the kind number the cache stores and the font
// it must carry.
struct ExpectedRun {
    std::string text;
    int kind;
    Font font;
};

// An input text with all of its expected runs in order; the number of runs is checked as well as
// each run.
struct SplitCase {
    const char* text;
    std::vector<ExpectedRun> runs;
};

// Returns the cache's handle for the named font in the requested orientation; the nullptr after
// the switch is reached only for a value outside the four enumerators.
HFONT FontOf(const CUI_FontCache& cache, Font font, BOOL horizontal)
{
    switch (font) {
    case Font::Normal:
        return cache.NormalFont(horizontal);
    case Font::Small:
        return cache.SmallFont(horizontal);
    case Font::Symbol:
        return cache.SymbolFont(horizontal);
    case Font::Wingdings:
        return cache.WingdingsFont(horizontal);
    }
    return nullptr;
}

TEST(FontCacheTest, TaggedTextsSplitIntoRunsInTheStateBeforeEachTag)
{
    // In the source text a tag is two backslashes followed by three capitals. The text before a
    // tag takes the state that was in force before it: "x\\SUP2\\NOR" gives "x" (normal, kind 0),
    // then "2" (small, kind 1), then an empty normal run after the closing tag. Lower-case "sup2"
    // is not a tag and stays as text.
    const std::vector<SplitCase> cases{
        {"x\\\\SUP2\\\\NOR", {{"x", 0, Font::Normal}, {"2", 1, Font::Small}, {"", 0, Font::Normal}}},
        {"abc", {{"abc", 0, Font::Normal}}},
        {"", {{"", 0, Font::Normal}}},
        // One backslash: it and the S go, and what is left is no tag.
        {"a\\SUP2", {{"a", 0, Font::Normal}, {"UP2", 0, Font::Normal}}},
        {"\\\\SYMp", {{"", 0, Font::Normal}, {"p", 3, Font::Symbol}}},
        {"a\\\\WINJ", {{"a", 0, Font::Normal}, {"J", 0, Font::Wingdings}}},
        {"a\\\\sup2", {{"a", 0, Font::Normal}, {"sup2", 0, Font::Normal}}},
        {"H\\\\SUB2\\\\NORO", {{"H", 0, Font::Normal}, {"2", 2, Font::Small}, {"O", 0, Font::Normal}}},
        {"1.234x10\\\\SUP3.0\\\\NOR", {{"1.234x10", 0, Font::Normal}, {"3.0", 1, Font::Small}, {"", 0, Font::Normal}}},
        // A backslash as the last character: nothing past the end is asked for and the last run is empty.
        {"ab\\", {{"ab", 0, Font::Normal}, {"", 0, Font::Normal}}},
        {"\\", {{"", 0, Font::Normal}, {"", 0, Font::Normal}}},
        {"x\\\\SUPy\\", {{"x", 0, Font::Normal}, {"y", 1, Font::Small}, {"", 0, Font::Normal}}},
    };
    // A single cache serves every case in both orientations, so each SplitRichText call must
    // replace m_Runs rather than add to it; the count check catches any runs left over.
    CUI_FontCache cache;
    for (const BOOL horizontal : {TRUE, FALSE}) {
        for (const SplitCase& split : cases) {
            SCOPED_TRACE(std::string(split.text) + (horizontal ? " horizontal" : " upright"));
            cache.SplitRichText(split.text, horizontal);
            // ASSERT ends the case on a count mismatch, so the loop below never calls GetNext past
            // the last run.
            ASSERT_EQ(cache.m_Runs.GetCount(), static_cast<INT_PTR>(split.runs.size()));
            POSITION pos = cache.m_Runs.GetHeadPosition();
            for (const ExpectedRun& expected : split.runs) {
                const CUI_TextRun& run = cache.m_Runs.GetNext(pos);
                EXPECT_EQ(std::string(static_cast<const char*>(run.text)), expected.text);
                EXPECT_EQ(run.kind, expected.kind);
                // Handles are compared, so each run must hold the exact cached font object for
                // this orientation.
                EXPECT_EQ(run.font, FontOf(cache, expected.font, horizontal));
            }
        }
    }
}

TEST(FontCacheTest, EveryFontExistsTwiceAndTheUprightSetTurnsTheText)
{
    CUI_FontCache cache;
    std::vector<HFONT> fonts;
    for (const BOOL horizontal : {TRUE, FALSE})
        for (const Font font : {Font::Normal, Font::Small, Font::Symbol, Font::Wingdings})
            fonts.push_back(FontOf(cache, font, horizontal));
    // All eight handles, four fonts in two orientations, must be non-null and must differ from one
    // another.
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        ASSERT_NE(fonts[i], nullptr) << i;
        for (std::size_t j = i + 1; j < fonts.size(); ++j)
            EXPECT_NE(fonts[i], fonts[j]);
    }
    LOGFONT normal{};
    LOGFONT upright{};
    CFont::FromHandle(cache.NormalFont(TRUE))->GetLogFont(&normal);
    CFont::FromHandle(cache.NormalFont(FALSE))->GetLogFont(&upright);
    // The horizontal normal font is 14 high and unrotated. The upright one is 12 high, with an
    // escapement of 900 tenths of a degree, so its text is turned by 90 degrees.
    EXPECT_EQ(normal.lfHeight, 14);
    EXPECT_EQ(normal.lfEscapement, 0);
    EXPECT_EQ(upright.lfHeight, 12);
    EXPECT_EQ(upright.lfEscapement, 900);
    EXPECT_STREQ(normal.lfFaceName, "Arial");

    // Only the height is changed. SetNormalFont must swap the cached horizontal font so that
    // NormalFont(TRUE) now reports 20.
    LOGFONT bigger = normal;
    bigger.lfHeight = 20;
    cache.SetNormalFont(bigger, TRUE);
    CFont::FromHandle(cache.NormalFont(TRUE))->GetLogFont(&normal);
    EXPECT_EQ(normal.lfHeight, 20);
}

} // namespace

} // namespace trivista
