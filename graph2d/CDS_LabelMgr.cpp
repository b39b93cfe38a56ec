/*
 * Labels are text anchored at a data position of one display, which they find through the
 * control's plot and the display id. Drawing converts that position to pixels, splits the text
 * into runs at its escapes and draws each run in its own font, left to right. The box that hit
 * tests and drag feedback use comes from the size the last drawing measured. A drag moves the
 * label by the value difference between its two ends. Records store the position, text, colour,
 * display id and normal font, and loading rebuilds all three fonts from that font. The manager
 * gives each added label the next id.
 */
#include "graph2d/CDS_LabelMgr.h"

#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/GraphDialogs.h"

#include "platform/base/CArchive.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace graph2d {

namespace {

constexpr char kEscapeLead = '\\';
constexpr LONG kFontHeight = 14;
constexpr LONG kSmallFontHeight = 10;
// A new label's font and a loaded one's start alike, so that both store the same bytes.
constexpr BYTE kPitchAndFamily = 32;
// How far a subscript run is lowered, as a fraction of the whole text's height.
constexpr double kSubscriptDrop = 10.0 / 17.0;
// Highlighting draws in blue, or in red when the label itself is blue, so the highlight always
// differs from the normal look.
constexpr COLORREF kHighlightColour = RGB(0, 0, 255);
constexpr COLORREF kHighlightOnBlue = RGB(255, 0, 0);
constexpr int kArrowCursor = 32512;

// The old GDI font is deleted first so the same CFont object can take the new one.
void Recreate(CFont& font, const LOGFONT& logFont)
{
    font.DeleteObject();
    font.CreateFontIndirect(&logFont);
}

} // namespace

// Example: with a backslash that LabelEscapeAt does not accept, the text before it becomes one
// run, and scanning resumes two characters past the backslash in the same mode.
std::vector<CDS_Label::Run> CDS_Label::SplitRuns(std::string_view text)
{
    std::vector<Run> runs;
    LabelRunMode mode = LabelRunMode::Normal;
    size_t start = 0;
    for (;;) {
        const size_t lead = text.find(kEscapeLead, start);
        // With npos as the count, substr takes the rest of the text.
        const std::string_view piece = text.substr(start, lead == std::string_view::npos ? lead : lead - start);
        if (!piece.empty())
            runs.push_back({CString(piece), mode});
        if (lead == std::string_view::npos)
            return runs;
        // LabelEscapeAt looks at the text from the backslash on; on a match the mode changes and
        // the whole escape is skipped.
        if (const std::optional<LabelRunMode> next = LabelEscapeAt(text.substr(lead))) {
            mode = *next;
            start = lead + kLabelEscapeLength;
            continue;
        }
        // The backslash quotes the one character after it away; at the very end there is none.
        start = std::min(lead + 2, text.size());
    }
}

// Example: "Peak" with 1.5 and 2 gives "Peak (1.5, 2)", because %G drops trailing zeros and keeps
// up to 12 significant digits.
CString CDS_Label::ComposeText(const CString& text, BOOL appendCoordinates, double x, double y)
{
    if (!appendCoordinates)
        return text;
    CString result;
    result.Format("%s (%.12lG, %.12lG)", text.GetString(), x, y);
    return result;
}

// All three fonts exist from construction on, so drawing never selects an empty font.
CDS_Label::CDS_Label()
{
    LOGFONT normal = MakeLabelLogFont(kFontHeight, ANSI_CHARSET, "Arial");
    normal.lfPitchAndFamily = kPitchAndFamily;
    const LOGFONT small = MakeLabelLogFont(kSmallFontHeight, ANSI_CHARSET, "Arial");
    const LOGFONT symbol = MakeLabelLogFont(kFontHeight, SYMBOL_CHARSET, "Symbol");
    m_normalFont.CreateFontIndirect(&normal);
    m_smallFont.CreateFontIndirect(&small);
    m_symbolFont.CreateFontIndirect(&symbol);
}

BOOL CDS_Label::SetPosition(double x, double y)
{
    m_x = x;
    m_y = y;
    return TRUE;
}

void CDS_Label::MoveBy(double dx, double dy)
{
    m_x += dx;
    m_y += dy;
}

void CDS_Label::SetFont(const LOGFONT& font)
{
    Recreate(m_normalFont, font);
    LOGFONT small = font;
    // Example: height 14 gives trunc(14 - 7.78) = 6, and -18 gives -8; trunc rounds toward zero,
    // so both signs shrink alike.
    small.lfHeight = static_cast<LONG>(std::trunc(font.lfHeight - font.lfHeight * 5.0 / 9.0));
    Recreate(m_smallFont, small);
    // The symbol font keeps its own face and charset; only its height follows the new normal font.
    LOGFONT symbol = LogFontOf(m_symbolFont);
    symbol.lfHeight = font.lfHeight;
    Recreate(m_symbolFont, symbol);
}

LOGFONT CDS_Label::GetLogFont() const
{
    return LogFontOf(m_normalFont);
}

LOGFONT CDS_Label::GetSmallLogFont() const
{
    return LogFontOf(m_smallFont);
}

COLORREF CDS_Label::SetColor(COLORREF colour)
{
    return std::exchange(m_colour, colour);
}

// Null when there is no control, no plot, or no display with this id.
CGD_2DGraphDisplay* CDS_Label::Display() const
{
    CGD_2DGraph* graph = GetControl() ? GetControl()->GetPlot() : nullptr;
    return graph ? graph->FindDisplayById(m_displayId) : nullptr;
}

BOOL CDS_Label::PixelPosition(int* px, int* py) const
{
    CGD_2DGraphDisplay* display = Display();
    return display && display->ValueToPixel(m_x, m_y, px, py);
}

// The size is the one DrawIn last measured, or 5 by 5 before any drawing.
BOOL CDS_Label::Box(CRect* box) const
{
    int px = 0;
    int py = 0;
    if (!PixelPosition(&px, &py))
        return FALSE;
    *box = CRect(px, py, px + m_width, py + m_height);
    return TRUE;
}

void CDS_Label::DrawIn(CDC* dc, COLORREF colour)
{
    int px = 0;
    int py = 0;
    if (!dc || !PixelPosition(&px, &py))
        return;
    dc->SetBkMode(TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&m_normalFont);
    const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->SetTextColor(colour);
    const CSize extent = dc->GetTextExtent(m_text);
    // Measured over the raw text, escape characters included, in the normal font, not over the
    // runs as they are drawn.
    m_width = extent.cx;
    m_height = extent.cy;

    int x = px;
    // Each run starts where the previous one ended, as measured in that run's own font.
    for (const Run& run : SplitRuns(std::string_view(m_text.GetString(), static_cast<size_t>(m_text.GetLength())))) {
        int y = py;
        switch (run.mode) {
        case LabelRunMode::Normal: dc->SelectObject(&m_normalFont); break;
        case LabelRunMode::Superscript: dc->SelectObject(&m_smallFont); break;
        case LabelRunMode::Subscript:
            dc->SelectObject(&m_smallFont);
            // Example: a height of 16 lowers the run by trunc(16 × 10/17) = 9 pixels; a
            // superscript only shrinks and keeps the top.
            y = py + static_cast<int>(std::trunc(m_height * kSubscriptDrop));
            break;
        case LabelRunMode::Symbol: dc->SelectObject(&m_symbolFont); break;
        }
        dc->TextOut(x, y, run.text);
        x += dc->GetTextExtent(run.text).cx;
    }
    dc->SelectObject(oldFont);
    dc->SetTextAlign(oldAlign);
}

BOOL CDS_Label::Draw(CDC* dc)
{
    DrawIn(dc, m_colour);
    return TRUE;
}

BOOL CDS_Label::Highlight(CDC* dc, BOOL highlight)
{
    CGD_2DGraph* graph = GetControl() ? GetControl()->GetPlot() : nullptr;
    if (!dc || !graph)
        return FALSE;
    // SaveDC/RestoreDC keeps the clip to the plot rectangle from outlasting this call, and the
    // clip hides any part of the label outside the plot.
    const int saved = dc->SaveDC();
    const CRect plot = graph->GetPlotRect();
    dc->IntersectClipRect(&plot);
    if (highlight)
        DrawIn(dc, m_colour == kHighlightColour ? kHighlightOnBlue : kHighlightColour);
    else
        Draw(dc);
    dc->RestoreDC(saved);
    return TRUE;
}

BOOL CDS_Label::HitTest(int x, int y)
{
    CRect box;
    return Box(&box) && box.PtInRect(CPoint(x, y));
}

int CDS_Label::GetCursorId() const
{
    return kArrowCursor;
}

CString CDS_Label::GetInfoText() const
{
    CString text;
    text.Format("Label: (%.12lG, %.12lG)", m_x, m_y);
    return text;
}

// The focus rectangle is drawn by inverting, so drawing it again at the same offset erases it.
BOOL CDS_Label::DrawDragFeedback(CDC* dc, int x, int y, int startX, int startY)
{
    CRect box;
    if (!dc || !Box(&box))
        return FALSE;
    box.OffsetRect(x - startX, y - startY);
    const int oldMode = dc->SetROP2(R2_NOT);
    dc->DrawFocusRect(&box);
    dc->SetROP2(oldMode);
    return TRUE;
}

// The label moves by the value difference between the two ends rather than jumping to the end
// point, so the spot where it was grabbed stays under the mouse. Example: if the ends convert to
// (1, 2) and (3, 5), the label moves by (2, 3). If either conversion fails, the label stays where
// it is.
BOOL CDS_Label::OnEndDrag(int startX, int startY, int endX, int endY)
{
    CGD_2DGraphDisplay* display = Display();
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    if (!display || !display->PixelToValue(startX, startY, &x1, &y1) || !display->PixelToValue(endX, endY, &x2, &y2))
        return FALSE;
    MoveBy(x2 - x1, y2 - y1);
    return TRUE;
}

void CDS_Label::ShowProperties()
{
    CVELL2dGraphControlCtrl* control = GetControl();
    if (!control)
        return;
    CUID_LabelPropertiesDlg dialog;
    dialog.m_dX = m_x;
    dialog.m_dY = m_y;
    dialog.m_strText = m_text;
    dialog.m_logFont = GetLogFont();
    dialog.m_clrColor = m_colour;
    if (control->GetDialogs()->DoLabelProperties(control, dialog) == IDOK) {
        SetPosition(dialog.m_dX, dialog.m_dY);
        // The coordinates appended are those of the position just set from the dialog.
        m_text = ComposeText(dialog.m_strText, dialog.m_bAppendCoordinates, m_x, m_y);
        SetFont(dialog.m_logFont);
        SetColor(dialog.m_clrColor);
    }
    // The delete flag is read whatever the dialog returned.
    if (dialog.m_bDelete)
        SetDeleteRequest(TRUE);
}

void CDS_Label::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const LOGFONT font = GetLogFont();
        // Loading reads these fields in exactly this order; the label id is not stored.
        ar << m_x << m_y << m_text << static_cast<DWORD>(m_colour) << static_cast<LONG>(m_displayId);
        // strnlen bounds the face name to LF_FACESIZE in case lfFaceName has no terminator.
        const CString face(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)));
        ar << face << font.lfPitchAndFamily << font.lfHeight << font.lfWidth << font.lfEscapement << font.lfUnderline
           << font.lfItalic << font.lfCharSet << font.lfWeight;
        return;
    }
    DWORD colour = 0;
    LONG display = -1;
    CString face;
    // Starts from a default font so that any field not in the record keeps a defined value.
    LOGFONT font = MakeLabelLogFont(kFontHeight, 0, "Arial");
    font.lfPitchAndFamily = kPitchAndFamily;
    ar >> m_x >> m_y >> m_text >> colour >> display;
    ar >> face >> font.lfPitchAndFamily >> font.lfHeight >> font.lfWidth >> font.lfEscapement >> font.lfUnderline
       >> font.lfItalic >> font.lfCharSet >> font.lfWeight;
    m_colour = colour;
    m_displayId = display;
    // Zero-filling and copying at most LF_FACESIZE - 1 characters always leave the face name
    // terminated.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    SetFont(font);
}

// Ids only grow and are never reused, even after removals.
BOOL CDS_LabelMgr::AddLabel(CDS_Label* label)
{
    if (!label)
        return FALSE;
    label->SetId(m_nextId++);
    m_items.emplace_back(label);
    return TRUE;
}

// Linear search; the first label with the id wins, and null comes back when there is none.
CDS_Label* CDS_LabelMgr::FindLabel(int id) const
{
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [id](const auto& label) { return label->GetId() == id; });
    return found == m_items.end() ? nullptr : found->get();
}

BOOL CDS_LabelMgr::RemoveLabel(int id)
{
    return RemoveFirst([id](const auto& label) { return label->GetId() == id; });
}

void CDS_LabelMgr::Serialize(CArchive& ar)
{
    // Loaded labels go through AddLabel and so get fresh ids, since a record carries no id.
    SerializeItems(ar, [this] { return CreateLabel(); }, [this](CDS_Label* label) { return AddLabel(label); });
}

} // namespace graph2d
