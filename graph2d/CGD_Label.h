// One line of text anchored at its top centre, horizontal or turned by 90°, with a small escape
// language: "\SUP" and "\SUB" switch to the small font (raised by sharing the top, or lowered),
// "\SYM" to the symbol font and "\NOR" back to the main font. Modes do not nest.
//
// Fonts are made only by the constructor, SetFont and SetOrientation, never by Draw: the axes draw
// every scale number through one shared label.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <optional>
#include <string_view>

class CDC;

namespace graph2d {

// The modes of the escape language, shared by every text of the graph that uses it.
enum class LabelRunMode { Normal, Superscript, Subscript, Symbol };
constexpr size_t kLabelEscapeLength = 4;
// The mode that the escape word at the start of `text` ("\SUP", "\SUB", "\SYM", "\NOR") switches
// to; nothing when `text` does not begin with one.
std::optional<LabelRunMode> LabelEscapeAt(std::string_view text);
// A font description of normal weight with the face name cut to what it holds.
LOGFONT MakeLabelLogFont(LONG height, BYTE charSet, const char* faceName);
LOGFONT LogFontOf(const CFont& font);

struct LabelBlock {
    int width = 0;
    int ascent = 0;
};

class CGD_Label : public CObject {
public:
    enum Orientation { Horizontal = 0, Turned = 1 };

    CGD_Label();
    ~CGD_Label() override;
    CGD_Label(const CGD_Label&) = delete;
    CGD_Label& operator=(const CGD_Label&) = delete;

    void SetText(const CString& text) { m_text = text; }
    CString GetText() const { return m_text; }
    void SetPosition(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    void SetTextColour(COLORREF colour) { m_textColour = colour; }
    COLORREF GetTextColour() const { return m_textColour; }
    // 0 horizontal, 1 turned (escapement 900, reading upwards); the three fonts are made again.
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_orientation; }
    // Main font as given; small font at 0.6 of its height; symbol font of the same height.
    void SetFont(const LOGFONT* logFont);
    // The LOGFONT of the main font.
    void GetFont(LOGFONT* logFont) const;
    CFont* GetMainFont() const { return m_mainFont.get(); }
    CFont* GetSmallFont() { return &m_smallFont; }
    CFont* GetSymbolFont() { return &m_symbolFont; }
    // The extent of the whole raw text in the main font, as the last Draw measured it.
    int GetMeasuredWidth() const { return m_measuredWidth; }
    int GetMeasuredHeight() const { return m_measuredHeight; }
    // What the text takes in the main font on `dc`: the first run's advance (the run a label is
    // centred on) and the face's ascent, which is rarely the height the font was asked for.
    LabelBlock MeasureLeadBlock(CDC* dc) const;

    virtual void Draw(CDC* dc);

private:
    using Mode = LabelRunMode;

    void DrawSegment(CDC* dc, const CString& segment, Mode mode, int dx, int dy);
    void CreateFonts(const LOGFONT& main, const LOGFONT& small, const LOGFONT& symbol);

    int m_x = 0;
    int m_y = 0;
    COLORREF m_textColour = 0;
    CString m_text;
    std::unique_ptr<CFont> m_mainFont;
    int m_orientation = Horizontal;
    CFont m_smallFont;
    CFont m_symbolFont;
    int m_measuredWidth = 0;
    int m_measuredHeight = 0;
    // The orientation the three fonts were last turned to, -1 after fonts from elsewhere: the axes
    // set the orientation for every number they draw, and making the fonts again each time costs
    // more than drawing the number.
    int m_fontsTurnedTo = -1;
};

} // namespace graph2d
