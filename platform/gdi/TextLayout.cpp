/*
 * Lays out text in the manner of DrawText. It strips & prefixes, splits the text into lines,
 * expands tabs, breaks words and adds end ellipses, in that order, and then places each line by
 * the alignment flags. A caller's TextMeasure supplies the widths, the average character width and
 * the line height. SimpleFontMetrics and SimpleTextExtent are a fixed-pitch font model derived
 * from the LOGFONT alone.
 */
#include "platform/gdi/TextLayout.h"

#include <algorithm>
#include <cstdlib>

namespace vell {

namespace {

constexpr int kTabStopChars = 8;
constexpr std::string_view kEllipsis = "...";

LONG CellHeight(const LOGFONT& font)
{
    // A negative lfHeight and a positive one are both taken by magnitude; 0 gives the default
    // height.
    return font.lfHeight == 0 ? kDefaultFontHeight : std::abs(font.lfHeight);
}

LONG CharWidth(const LOGFONT& font)
{
    // Example: lfHeight -16 with lfWidth 0 gives 8; a height of 1 gives 0, which is raised to 1.
    return font.lfWidth > 0 ? font.lfWidth : std::max<LONG>(1, CellHeight(font) / 2);
}

std::string StripPrefixes(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "&&" gives one "&", "&x" gives "x", and a trailing lone "&" is dropped.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        result += text[i];
    }
    return result;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // CRLF counts as one break, and a lone CR or LF counts as one each; text that ends
            // with a break gets an empty last line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
            continue;
        }
        lines.back() += text[i];
    }
    return lines;
}

// Pads each tab with spaces up to the next stop, so that any measure places the text after it.
std::string ExpandTabs(const std::string& line, const TextMeasure& measure)
{
    // A stop is eight average characters wide, and at least 1 so that the division below cannot be
    // by zero.
    const int stop = std::max(1, kTabStopChars * measure.averageCharWidth);
    std::string result;
    for (const char c : line) {
        if (c != '\t') {
            result += c;
            continue;
        }
        // Example: an average width of 7 gives stops of 56; text measuring 60 targets 112. Text
        // already on a stop, such as 56, still moves to the next one, so every tab adds at least
        // one space.
        const int target = (measure.width(result) / stop + 1) * stop;
        do {
            result += ' ';
        } while (measure.width(result) < target);
    }
    return result;
}

// Greedy breaking at spaces; a word wider than the line stays whole on a line of its own.
std::vector<std::string> BreakWords(const std::string& line, int maxWidth, const TextMeasure& measure)
{
    std::vector<std::string> broken;
    std::string current;
    std::size_t i = 0;
    while (i < line.size()) {
        // A line of spaces alone gives one empty string. The spaces before a word are kept only
        // when the word joins the current line; a line started by a break begins with the word.
        const std::size_t wordStart = line.find_first_not_of(' ', i);
        if (wordStart == std::string::npos)
            break;
        const std::size_t wordEnd = std::min(line.find(' ', wordStart), line.size());
        const std::string spaces = line.substr(i, wordStart - i);
        const std::string word = line.substr(wordStart, wordEnd - wordStart);
        const std::string candidate = current + spaces + word;
        // The current.empty() test lets the first word of each line stand whole, however wide.
        if (current.empty() || measure.width(candidate) <= maxWidth) {
            current = candidate;
        } else {
            broken.push_back(current);
            current = word;
        }
        i = wordEnd;
    }
    broken.push_back(current);
    return broken;
}

std::string WithEndEllipsis(const std::string& line, int maxWidth, const TextMeasure& measure)
{
    if (measure.width(line) <= maxWidth)
        return line;
    std::string prefix = line;
    // Characters are dropped from the end until the prefix plus "..." fits. If even "..." alone is
    // too wide, the result is "..." anyway.
    while (!prefix.empty() && measure.width(prefix + std::string(kEllipsis)) > maxWidth)
        prefix.pop_back();
    return prefix + std::string(kEllipsis);
}

} // namespace

TEXTMETRIC SimpleFontMetrics(const LOGFONT& font)
{
    const LONG height = CellHeight(font);
    const LONG width = CharWidth(font);
    TEXTMETRIC metrics{};
    metrics.tmHeight = height;
    // Example: a height of 20 gives a descent of 4 and an ascent of 16.
    metrics.tmDescent = height / 5;
    metrics.tmAscent = height - metrics.tmDescent;
    metrics.tmAveCharWidth = width;
    metrics.tmMaxCharWidth = width;
    metrics.tmWeight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : font.lfWeight;
    metrics.tmDigitizedAspectX = 96;
    metrics.tmDigitizedAspectY = 96;
    metrics.tmFirstChar = 0x20;
    metrics.tmLastChar = 0xFF;
    metrics.tmDefaultChar = '?';
    metrics.tmBreakChar = ' ';
    metrics.tmItalic = font.lfItalic;
    metrics.tmUnderlined = font.lfUnderline;
    metrics.tmStruckOut = font.lfStrikeOut;
    metrics.tmPitchAndFamily = font.lfPitchAndFamily;
    metrics.tmCharSet = font.lfCharSet;
    return metrics;
}

SIZE SimpleTextExtent(const LOGFONT& font, std::string_view text)
{
    const long long width = static_cast<long long>(text.size()) * CharWidth(font);
    // The width is capped at the largest LONG for very long text.
    return SIZE{static_cast<LONG>(std::min<long long>(width, 0x7FFFFFFF)), CellHeight(font)};
}

TextLayout LayoutText(std::string_view text, const RECT& rect, UINT format, const TextMeasure& measure)
{
    TextLayout layout;
    layout.extent = RECT{rect.left, rect.top, rect.left, rect.top};
    if (text.empty())
        return layout;

    const std::string visible = (format & DT_NOPREFIX) ? std::string(text) : StripPrefixes(text);
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    // An inverted rect gives a width of 0, so word breaking puts each word on its own line and an
    // ellipsis cuts every line down to "...".
    const int maxWidth = static_cast<int>(std::clamp<long long>(static_cast<long long>(rect.right) - rect.left, 0, 0x7FFFFFFF));
    // With DT_SINGLELINE, line breaks stay in the text as characters.
    std::vector<std::string> lines = singleLine ? std::vector<std::string>{visible} : SplitLines(visible);
    // Tabs are expanded before word breaking, so their widths count when lines are broken.
    if (format & DT_EXPANDTABS) {
        for (std::string& line : lines)
            line = ExpandTabs(line, measure);
    }
    if ((format & DT_WORDBREAK) && !singleLine) {
        std::vector<std::string> broken;
        for (const std::string& line : lines) {
            const std::vector<std::string> parts = BreakWords(line, maxWidth, measure);
            broken.insert(broken.end(), parts.begin(), parts.end());
        }
        lines = std::move(broken);
    }
    if (format & DT_END_ELLIPSIS) {
        for (std::string& line : lines)
            line = WithEndEllipsis(line, maxWidth, measure);
    }

    const int total = static_cast<int>(lines.size()) * measure.lineHeight;
    LONG top = rect.top;
    // Vertical placement applies only to a single line. Example: top 0, bottom 30 and a line
    // height of 10 give a top of 10 under DT_VCENTER and 20 under DT_BOTTOM.
    if (singleLine && (format & DT_VCENTER))
        top = rect.top + (rect.bottom - rect.top - measure.lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        top = rect.bottom - measure.lineHeight;

    int widest = 0;
    LONG y = top;
    for (std::string& line : lines) {
        const int width = measure.width(line);
        widest = std::max(widest, width);
        LONG x = rect.left;
        if (format & DT_CENTER)
            x = rect.left + (maxWidth - width) / 2;
        else if (format & DT_RIGHT)
            x = rect.right - width;
        layout.lines.push_back(TextLine{std::move(line), POINT{x, y}, width});
        y += measure.lineHeight;
    }
    // The extent starts at the rect's top-left whatever the alignment, and spans the widest line
    // and every line height.
    layout.extent = RECT{rect.left, rect.top, rect.left + widest, rect.top + total};
    // For a centred or bottom single line, the result runs from rect.top to the bottom of the
    // text: a top offset of 10 plus a total of 10 gives 20.
    layout.result = singleLine && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect.top + total : total;
    return layout;
}

} // namespace vell
