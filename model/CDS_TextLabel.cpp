#include "model/CDS_TextLabel.h"

#include "model/CDS_DrawingObjects_p.h"

#include "platform/base/CArchive.h"
#include "platform/base/TextEncoding.h"
#include "platform/gdi/CDC.h"

#include <cstring>
#include <string_view>

IMPLEMENT_DYNAMIC(CDS_TextLabel, CDS_LayoutObject)

namespace {

constexpr LONG kDefaultHeight = 14;
constexpr const char* kDefaultFace = "Arial";

// The text's extent in the label's own logical units: measured in a colour DC that draws like the
// screen, one unit a pixel (a monochrome one would measure the font unsmoothed, as the layout never
// draws it). The DC that draws the label may scale the font (the overview, a zoomed view, a printer)
// and round its glyphs to its own pixels; a rectangle taken from it would change the file with
// whichever view drew last.
CSize LogicalTextExtent(CFont& font, const CString& text)
{
    CBitmap colour;
    CDC measure; // goes before the bitmap it holds
    if (!colour.CreateBitmap(1, 1, 1, 32, nullptr) || !measure.CreateCompatibleDC(nullptr))
        return CSize(0, 0);
    measure.SelectObject(&colour);
    measure.SelectObject(&font);
    return measure.GetTextExtent(text);
}

} // namespace

LOGFONT CDS_TextLabel::DefaultLogFont()
{
    LOGFONT logFont{};
    logFont.lfHeight = kDefaultHeight;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfPitchAndFamily = FF_SWISS;
    std::strncpy(logFont.lfFaceName, kDefaultFace, LF_FACESIZE - 1);
    return logFont;
}

CDS_TextLabel::CDS_TextLabel()
{
    m_strLibraryName = KindName;
    m_strTypeName = KindName;
    SetRect(vell::drawing::kInitialRect, TRUE);
    const LOGFONT logFont = DefaultLogFont();
    m_font.CreateFontIndirect(&logFont);
}

void CDS_TextLabel::GetLogFont(LOGFONT* logFont) const
{
    if (logFont)
        m_font.GetLogFont(logFont);
}

void CDS_TextLabel::SetLogFont(const LOGFONT& logFont)
{
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&logFont);
}

COLORREF CDS_TextLabel::SetTextColor(COLORREF color)
{
    const COLORREF previous = m_textColor;
    m_textColor = color;
    return previous;
}

void CDS_TextLabel::Serialize(CArchive& ar)
{
    CDS_LayoutObject::Serialize(ar);
    if (ar.IsStoring()) {
        LOGFONT logFont{};
        GetLogFont(&logFont);
        ar << m_strText << m_textColor << CString(logFont.lfFaceName) << logFont.lfPitchAndFamily
           << logFont.lfHeight << logFont.lfWidth << logFont.lfEscapement << logFont.lfUnderline
           << logFont.lfItalic << logFont.lfCharSet << logFont.lfWeight;
        return;
    }
    LOGFONT logFont = DefaultLogFont();
    CString face;
    ar >> m_strText >> m_textColor >> face >> logFont.lfPitchAndFamily >> logFont.lfHeight >> logFont.lfWidth
        >> logFont.lfEscapement >> logFont.lfUnderline >> logFont.lfItalic >> logFont.lfCharSet >> logFont.lfWeight;
    std::memset(logFont.lfFaceName, 0, sizeof(logFont.lfFaceName));
    const std::string_view fitting = vell::CutToBytes(face.view(), LF_FACESIZE - 1);
    std::memcpy(logFont.lfFaceName, fitting.data(), fitting.size());
    SetLogFont(logFont);
}

IExtObject* CDS_TextLabel::Clone()
{
    auto* clone = new CDS_TextLabel;
    clone->CDS_LayoutObject::operator=(*this);
    clone->SetRect(m_rect, TRUE);
    LOGFONT logFont{};
    GetLogFont(&logFont);
    clone->SetLogFont(logFont);
    clone->m_textColor = m_textColor;
    clone->m_strText = m_strText;
    clone->AddRef();
    return clone;
}

BOOL CDS_TextLabel::EditProperties()
{
    return vell::drawing::RunPropertiesDialog(*this) != 0 ? TRUE : FALSE;
}

void CDS_TextLabel::Draw(CDC* dc)
{
    if (!dc)
        return;
    m_rect.NormalizeRect();
    dc->SetBkMode(TRANSPARENT);
    const COLORREF previousColor = dc->SetTextColor(m_textColor);
    CFont* previousFont = dc->SelectObject(&m_font);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->TextOut(m_rect.left, m_rect.top, m_strText);
    const CSize extent = LogicalTextExtent(m_font, m_strText);
    SetRect(CRect(m_rect.left, m_rect.top, m_rect.left + extent.cx, m_rect.top + extent.cy), TRUE);
    dc->SetTextColor(previousColor);
    dc->SelectObject(previousFont);
}
