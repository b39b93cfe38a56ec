// Text measurement and the line layout of DrawText, shared by every back end so that DT_CALCRECT,
// word breaks and alignment come out the same whatever draws the glyphs.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vell {

// The deterministic metric of DCs without real fonts: every character is equally wide. The cell
// height h is |lfHeight| (kDefaultFontHeight when 0); the width is lfWidth when above 0, else h/2
// (at least 1). The ascent is h − h/5, the descent h/5, no leading.
constexpr LONG kDefaultFontHeight = 16;

TEXTMETRIC SimpleFontMetrics(const LOGFONT& font);
SIZE SimpleTextExtent(const LOGFONT& font, std::string_view text);

struct TextMeasure {
    std::function<int(std::string_view)> width;
    int lineHeight = 0;
    int averageCharWidth = 0; // tab stops are 8 of these apart
};

struct TextLine {
    std::string text;
    POINT origin; // top-left corner of the line
    int width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    // The rectangle DT_CALCRECT answers: left and top kept, as wide as the widest line, as high
    // as the lines.
    RECT extent{};
    // What DrawText returns: the text height, or with DT_VCENTER/DT_BOTTOM the offset of its
    // bottom from the rectangle's top.
    int result = 0;
};

// The DT_ formats that matter: DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/BOTTOM (single line only),
// DT_SINGLELINE, DT_WORDBREAK, DT_EXPANDTABS, DT_NOPREFIX ("&x" shows "x", "&&" shows "&"),
// DT_END_ELLIPSIS. Lines end at "\n" or "\r\n" unless DT_SINGLELINE.
TextLayout LayoutText(std::string_view text, const RECT& rect, UINT format, const TextMeasure& measure);

} // namespace vell
