/*
 * Parses and draws labels written in the escape language. Draw splits m_text at each recognised
 * escape word and draws each segment with the font of the mode in force. Each segment starts 5/7
 * of the previous segment's width further on: along x when horizontal, upwards when turned.
 * CreateFonts builds the three fonts from LOGFONTs. SetOrientation reads them back, sets their
 * escapement and rebuilds them only when the orientation changes. MeasureLeadBlock measures the
 * text up to the first real escape.
 */
#include "graph2d/CGD_Label.h"

#include "platform/gdi/CDC.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace graph2d {

namespace {

constexpr char kEscapeLead = '\\';
// Each segment starts 5/7 of the previous one's width further on: the texts are centred on their
// points, so this leaves the segments close without overlapping.
constexpr double kAdvance = 5.0 / 7.0;
// How far a subscript is lowered, as a fraction of the whole text's extent.
constexpr double kSubscriptDrop = 10.0 / 17.0;
constexpr LONG kTurnedEscapement = 900;

} // namespace

LOGFONT MakeLabelLogFont(LONG height, BYTE charSet, const char* faceName)
{
    // The zero-filled struct and the copy limit of LF_FACESIZE - 1 keep the face name terminated
    // even when a long name is cut.
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charSet;
    std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return font;
}

LOGFONT LogFontOf(const CFont& font)
{
    LOGFONT logFont{};
    font.GetLogFont(&logFont);
    return logFont;
}

std::optional<LabelRunMode> LabelEscapeAt(std::string_view text)
{
    // substr clamps to the text's length, so a short tail such as "\SU" fails every comparison.
    // The match is case-sensitive, so "\sup" is plain text.
    const std::string_view escape = text.substr(0, kLabelEscapeLength);
    if (escape == "\\SUP")
        return LabelRunMode::Superscript;
    if (escape == "\\SUB")
        return LabelRunMode::Subscript;
    if (escape == "\\SYM")
        return LabelRunMode::Symbol;
    if (escape == "\\NOR")
        return LabelRunMode::Normal;
    return std::nullopt;
}

CGD_Label::CGD_Label() : m_mainFont(std::make_unique<CFont>())
{
    // A negative lfHeight asks GDI for a character height and a positive one for a cell height.
    // The main font is therefore set by character height, and the small and symbol fonts by cell
    // height.
    LOGFONT main = MakeLabelLogFont(-11, ANSI_CHARSET, "Arial");
    main.lfQuality = ANTIALIASED_QUALITY;
    main.lfPitchAndFamily = FF_SWISS;
    CreateFonts(main, MakeLabelLogFont(10, ANSI_CHARSET, "Arial"), MakeLabelLogFont(14, SYMBOL_CHARSET, "Symbol"));
}

CGD_Label::~CGD_Label() = default;

void CGD_Label::CreateFonts(const LOGFONT& main, const LOGFONT& small, const LOGFONT& symbol)
{
    // CreateFonts clears the cache, so the next SetOrientation rebuilds the fonts even when the
    // orientation is unchanged. SetOrientation itself restores the cache after its own rebuild.
    m_fontsTurnedTo = -1;
    m_mainFont->DeleteObject();
    m_smallFont.DeleteObject();
    m_symbolFont.DeleteObject();
    m_mainFont->CreateFontIndirect(&main);
    m_smallFont.CreateFontIndirect(&small);
    m_symbolFont.CreateFontIndirect(&symbol);
}

void CGD_Label::SetOrientation(int orientation)
{
    if (orientation == m_fontsTurnedTo)
        return;
    LOGFONT main = LogFontOf(*m_mainFont);
    LOGFONT small = LogFontOf(m_smallFont);
    LOGFONT symbol = LogFontOf(m_symbolFont);
    // Any value other than the two orientations keeps the old escapement and m_orientation. The
    // fonts are still rebuilt, though, and the cache stays cleared.
    if (orientation == Horizontal || orientation == Turned) {
        const LONG escapement = orientation == Turned ? kTurnedEscapement : 0;
        for (LOGFONT* font : {&main, &small, &symbol}) {
            font->lfEscapement = escapement;
            font->lfOrientation = escapement;
        }
        m_orientation = orientation;
    }
    CreateFonts(main, small, symbol);
    if (orientation == Horizontal || orientation == Turned)
        m_fontsTurnedTo = orientation;
}

void CGD_Label::SetFont(const LOGFONT* logFont)
{
    LOGFONT small = *logFont;
    // std::trunc rounds toward zero. For example, -20 gives -12 and -11 gives -6.6, which becomes
    // -6.
    small.lfHeight = static_cast<LONG>(std::trunc(0.6 * logFont->lfHeight));
    // The symbol font is made without escapement. Because the cache is cleared, the next
    // SetOrientation turns all three fonts again.
    CreateFonts(*logFont, small, MakeLabelLogFont(logFont->lfHeight, SYMBOL_CHARSET, "Symbol"));
}

void CGD_Label::GetFont(LOGFONT* logFont) const
{
    m_mainFont->GetLogFont(logFont);
}

LabelBlock CGD_Label::MeasureLeadBlock(CDC* dc) const
{
    CFont* previousFont = dc->SelectObject(m_mainFont.get());
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    const std::string_view text(m_text.GetString(), static_cast<size_t>(m_text.GetLength()));
    size_t end = text.find(kEscapeLead);
    // Backslashes that do not begin an escape belong to the first run. For example, "a\b\SUBc"
    // measures "a\b". When there is no escape, npos makes the substring the whole text.
    while (end != std::string_view::npos && !LabelEscapeAt(text.substr(end)))
        end = text.find(kEscapeLead, end + 1);
    const int width = dc->GetTextExtent(CString(text.substr(0, end))).cx;
    dc->SelectObject(previousFont);
    return LabelBlock{width, static_cast<int>(metrics.tmAscent)};
}

void CGD_Label::Draw(CDC* dc)
{
    const COLORREF previousColour = dc->SetTextColor(m_textColour);
    dc->SetBkMode(TRANSPARENT);
    CFont* previousFont = dc->SelectObject(m_mainFont.get());
    // TA_CENTER | TA_TOP makes each segment's point its top centre. A superscript therefore shares
    // the main text's top without any shift.
    const UINT previousAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);

    // This is the raw text, escape words included, measured in the main font. The subscript drop
    // is a fraction of it.
    const CSize extent = dc->GetTextExtent(m_text);
    m_measuredWidth = extent.cx;
    m_measuredHeight = extent.cy;

    const std::string_view text(m_text.GetString(), static_cast<size_t>(m_text.GetLength()));
    Mode mode = Mode::Normal;
    int dx = 0;
    int dy = 0;
    size_t segmentStart = 0;
    size_t searchFrom = 0;
    // searchFrom steps past backslashes that are not escapes. segmentStart moves only after a real
    // escape, so a skipped backslash stays in the segment.
    for (size_t lead = text.find(kEscapeLead); lead != std::string_view::npos;
         lead = text.find(kEscapeLead, searchFrom)) {
        const std::optional<Mode> next = LabelEscapeAt(text.substr(lead));
        if (!next) {
            // Not an escape: the backslash is text of the segment, and the scan goes on past it.
            searchFrom = lead + 1;
            continue;
        }
        const CString segment(text.substr(segmentStart, lead - segmentStart));
        DrawSegment(dc, segment, mode, dx, dy);
        const int width = dc->GetTextExtent(segment).cx;
        // For example, a segment 8 pixels wide gives 5/7 × 8 = 5.71. The next offset is then dx =
        // 5 when horizontal, or dy = -5 when turned, so the text moves up the screen.
        if (m_orientation == Turned)
            dy = static_cast<int>(std::trunc(dy - kAdvance * width));
        else
            dx = static_cast<int>(std::trunc(dx + kAdvance * width));
        mode = *next;
        segmentStart = lead + kLabelEscapeLength;
        searchFrom = segmentStart;
    }
    // The tail after the last escape, or the whole text when there is none, is drawn in the last
    // mode set.
    DrawSegment(dc, CString(text.substr(segmentStart)), mode, dx, dy);

    dc->SelectObject(previousFont);
    dc->SetTextAlign(previousAlign);
    dc->SetTextColor(previousColour);
}

// The offsets from Draw apply to every mode. A subscript replaces only the coordinate across the
// text direction.
void CGD_Label::DrawSegment(CDC* dc, const CString& segment, Mode mode, int dx, int dy)
{
    int x = m_x + dx;
    int y = m_y + dy;
    switch (mode) {
    case Mode::Normal:
        dc->SelectObject(m_mainFont.get());
        break;
    case Mode::Superscript:
        dc->SelectObject(&m_smallFont);
        break;
    case Mode::Subscript:
        dc->SelectObject(&m_smallFont);
        if (m_orientation == Turned)
            x = static_cast<int>(std::trunc(m_x + kSubscriptDrop * m_measuredWidth));
        else
            y = static_cast<int>(std::trunc(m_y + kSubscriptDrop * m_measuredHeight));
        break;
    case Mode::Symbol:
        dc->SelectObject(&m_symbolFont);
        break;
    }
    // The font selected here stays selected until Draw restores the caller's font.
    dc->TextOut(x, y, segment);
}

} // namespace graph2d
