/*
 * A text label tied to a point in the data: the anchor point, a text corner in data coordinates
 * and an optional leader line between them, drawn through the 2D or the 3D engine depending on
 * whether the host shows a 3D view. RecalcLayout turns the data positions into a cached screen
 * anchor and text rectangle, and the hit tests and the 2D move work on those cached values, so
 * they hold only after a draw or a layout. HitTest records which part was hit, and the following
 * Move drags that part. Until FinishPlacement the whole label follows the cursor instead.
 * WriteRecord and ReadRecord keep the fields in one fixed order.
 */
#include "trivista/CGD_Label.h"

#include "trivista/CGD_Axis.h"
#include "trivista/IGraphHost.h"
#include "trivista/SceneGeometry_p.h"
#include "platform/gdi/HandleValues.h"
#include "platform/base/CArchive.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/CFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace trivista {

// Registers the class for archive creation with schema 1.
IMPLEMENT_SERIAL(CGD_Label, CObject, 1)

namespace {

// Bits tested in Move's flags: the 2D move needs the left one, and the 3D move lifts along z with
// the right one.
constexpr UINT kLeftButton = 1;
constexpr UINT kRightButton = 2;

} // namespace

// Layer 5, placeholder text, and a normal-weight 16-high Times New Roman font with no italic or
// underline.
CGD_Label::CGD_Label()
{
    m_nLayer = 5;
    m_strName = "Label Text Here";
    CreateLabelFont("Times New Roman", 16, 400, 0, 0);
}

// The label owns its font object; SetFont replaces it.
CGD_Label::~CGD_Label()
{
    delete m_pFont;
}

// From here on, Move drags the hit part instead of the whole label. The cached font cache also
// chooses the superscript format in FormatNumber's style 3.
void CGD_Label::FinishPlacement()
{
    m_bPlaced = TRUE;
    RecalcLayout();
    m_pFontCache = m_pHost ? m_pHost->GetFontCache() : nullptr;
}

// 0 when there is no font object or its creation was refused; otherwise the font handle as a LONG
// for the engine's text calls.
LONG CGD_Label::FontValue() const
{
    if (!m_pFont || !m_pFont->GetSafeHandle())
        return 0;
    return vell::handles::HandleToLong(static_cast<HFONT>(m_pFont->GetSafeHandle()));
}

// Order: name, anchor xyz, text xyz, the four flags and colour as 32-bit values, then the raw
// LOGFONT bytes. With no font handle the LOGFONT is written all zero. ReadRecord reads in the same
// order.
void CGD_Label::WriteRecord(CArchive& ar) const
{
    LOGFONT logFont{};
    if (m_pFont && m_pFont->GetSafeHandle())
        m_pFont->GetLogFont(&logFont);
    ar << m_strName << m_x << m_y << m_z << m_TextX << m_TextY << m_TextZ;
    ar << LONG{m_bAppendCoords} << DWORD{m_Color} << LONG{m_bDrawLine} << LONG{m_nStyle} << LONG{m_bPlaced};
    ar.Write(&logFont, sizeof logFont);
}

void CGD_Label::ReadRecord(CArchive& ar)
{
    // Colour and style are read through locals of the widths WriteRecord used.
    DWORD colour = 0;
    LONG style = 0;
    ar >> m_strName >> m_x >> m_y >> m_z >> m_TextX >> m_TextY >> m_TextZ;
    ar >> m_bAppendCoords >> colour >> m_bDrawLine >> style >> m_bPlaced;
    LOGFONT logFont{};
    // A short font record throws endOfFile.
    if (ar.Read(&logFont, sizeof logFont) != sizeof logFont)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    // Forces a terminator, so a face name stored without one stays inside the array.
    logFont.lfFaceName[sizeof logFont.lfFaceName - 1] = '\0';
    m_Color = colour;
    m_nStyle = style;
    SetFont(logFont);
}

// Once this has run, m_pFont is never null, even when CreateFontIndirect refuses the LOGFONT.
void CGD_Label::SetFont(LOGFONT logFont)
{
    delete m_pFont;
    m_pFont = new CFont;
    // A refused font leaves an object without a handle: text is then measured and drawn with handle 0.
    m_pFont->CreateFontIndirect(&logFont);
}

void CGD_Label::CreateLabelFont(CString face, int height, int weight, BYTE italic, BYTE underline)
{
    LOGFONT logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    logFont.lfItalic = italic;
    logFont.lfUnderline = underline;
    logFont.lfCharSet = 1;
    logFont.lfOutPrecision = 2;
    logFont.lfClipPrecision = 1;
    // The zeroed LOGFONT and the copy limit of one less than the array keep the face name
    // terminated; longer names are cut.
    std::strncpy(logFont.lfFaceName, face, sizeof logFont.lfFaceName - 1);
    SetFont(logFont);
}

// Style 0 gives up to 12 significant digits. Style 1 gives a mantissa with 3 decimals and an
// exponent with none. Style 3 gives "x10" and the exponent with one decimal. Style 2 gives an
// engineering prefix letter. Any other style gives 4 decimals. If GetPowerOfTen gives 1000 for
// 2500, style 1 writes "2.500e3".
CString CGD_Label::FormatNumber(double value)
{
    CString text;
    switch (m_nStyle) {
    case 0:
        text.Format("%.12lg", value);
        return text;
    case 1:
    case 3: {
        // Zero has no power of ten: it is written as mantissa 0 with exponent 0.
        double power = 1.0;
        CGD_Axis::GetPowerOfTen(value, &power);
        const char* format = m_nStyle == 1 ? "%.3lfe%.lf"
                             : m_pFontCache ? "%.3lfx10\\\\SUP%.1f\\\\NOR"
                                            : "%.3lfx10 %.1f";
        text.Format(format, value / power, std::log10(power));
        return text;
    }
    case 2: {
        double divisor = 1.0;
        char letter = ' ';
        CGD_Axis::GetEngineeringPrefix(value, &divisor, &letter);
        text.Format("%.12lg %c", value / divisor, letter);
        return text;
    }
    default:
        text.Format("%.4lf", value);
        return text;
    }
}

// With style 0 and the anchor at (1, 2.5, 0), this gives "Label Text Here (1, 2.5, 0)".
CString CGD_Label::GetDisplayText()
{
    if (!m_bAppendCoords)
        return m_strName;
    CString text;
    text.Format("%s (%s, %s, %s)", static_cast<const char*>(m_strName), static_cast<const char*>(FormatNumber(m_x)),
                static_cast<const char*>(FormatNumber(m_y)), static_cast<const char*>(FormatNumber(m_z)));
    return text;
}

// Only the 2D engine is used, and the in-range flag is ignored. The text rectangle starts at the
// text corner's screen point and takes the extent of the current display text in the current font.
// With no 2D engine the cached values stay as they were.
void CGD_Label::RecalcLayout()
{
    if (!m_pVellDraw2D)
        return;
    int inRange = 0;
    tagPOINT anchor{};
    m_pVellDraw2D->DataToScreen(&anchor, Vertex(m_x, m_y, m_z), &inRange);
    m_AnchorPoint = POINT{anchor.x, anchor.y};
    tagPOINT corner{};
    m_pVellDraw2D->DataToScreen(&corner, Vertex(m_TextX, m_TextY, m_TextZ), &inRange);
    tagSIZE size{};
    const vell::Bstr text(GetDisplayText());
    m_pVellDraw2D->GetTextExtent(text, FontValue(), &size);
    m_TextRect = RECT{corner.x, corner.y, corner.x + size.cx, corner.y + size.cy};
}

// With no host the label is drawn in 2D.
void CGD_Label::Draw()
{
    const ULONG colour = m_bSelected ? m_SelectedColor : m_Color;
    RecalcLayout();
    if (m_pHost && m_pHost->Is3DView())
        Draw3D(colour);
    else
        Draw2D(colour);
}

// Leader first, then the anchor circle, then the text, so the text lies on top.
void CGD_Label::Draw2D(ULONG colour)
{
    if (!m_pVellDraw2D)
        return;
    const tagVertex anchor = Vertex(m_x, m_y, m_z, colour);
    const tagVertex text = Vertex(m_TextX, m_TextY, m_TextZ, colour);
    if (m_bDrawLine)
        m_pVellDraw2D->DrawLine(anchor, text, 1);
    m_pVellDraw2D->DrawCircle(anchor, 6.0);
    const vell::Bstr shown(GetDisplayText());
    m_pVellDraw2D->DrawString2(shown, text, FontValue(), 1);
}

// In 3D the circle has radius 5 and comes before the leader.
void CGD_Label::Draw3D(ULONG colour)
{
    if (!m_pVellDraw3D)
        return;
    const tagVertex anchor = Vertex(m_x, m_y, m_z, colour);
    const tagVertex text = Vertex(m_TextX, m_TextY, m_TextZ, colour);
    m_pVellDraw3D->DrawCircle(anchor, 5.0);
    if (m_bDrawLine)
        m_pVellDraw3D->DrawLine(anchor, text, 0);
    const vell::Bstr shown(GetDisplayText());
    m_pVellDraw3D->DrawString(shown, text, static_cast<ULONG>(FontValue()), 0);
}

// Only a hit overwrites m_nHitPart, so a miss leaves the part the last hit chose for Move.
int CGD_Label::HitTest(int x, int y)
{
    const int part = m_pHost && m_pHost->Is3DView() ? HitTest3D(x, y) : HitTest2D(x, y);
    if (part != kNoPart)
        m_nHitPart = part;
    return part;
}

// Computes the line's y at x, then accepts the point within 3 pixels of it, strictly between the
// endpoints' y. A vertical or horizontal leader never hits. Anchor (0,0), corner (100,50), x 40:
// the line's y is 0.5*40 = 20, so y 21 hits.
bool CGD_Label::HitsLeader(int x, int y) const
{
    const int ax = m_AnchorPoint.x;
    const int ay = m_AnchorPoint.y;
    const int tx = m_TextRect.left;
    const int ty = m_TextRect.top;
    if (ax == tx)
        return false;
    const int yl = static_cast<int>(static_cast<double>(ay - ty) / (ax - tx) * (x - ax)) + ay;
    return std::abs(yl - y) < 3 && std::min(ay, ty) < yl && yl < std::max(ay, ty);
}

// Tested in order, so the anchor wins over the leader and the leader over the text. The anchor box
// runs 6 pixels right and down from the anchor point instead of around it.
int CGD_Label::HitTest2D(int x, int y)
{
    if (!m_pVellDraw2D)
        return kNoPart;
    int inRange = 0;
    tagPOINT p{};
    m_pVellDraw2D->DataToScreen(&p, Vertex(m_x, m_y, m_z), &inRange);
    if (Holds(p.x, p.y, p.x + 6, p.y + 6, x, y))
        return kAnchorPart;
    if (m_bDrawLine && HitsLeader(x, y))
        return kLeaderPart;
    if (Holds(m_TextRect.left, m_TextRect.top, m_TextRect.right, m_TextRect.bottom, x, y))
        return kTextPart;
    return kNoPart;
}

// The anchor box lies 5 pixels around the projected anchor. The text box is centred on the
// projected text corner and is twice the cached text size each way. There is no leader test in 3D.
int CGD_Label::HitTest3D(int x, int y)
{
    if (!m_pVellDraw3D)
        return kNoPart;
    int inRange = 0;
    tagPOINT p{};
    m_pVellDraw3D->DataToScreen(&p, Vertex(m_x, m_y, m_z), &inRange, 0);
    if (Holds(p.x - 5, p.y - 5, p.x + 5, p.y + 5, x, y))
        return kAnchorPart;
    tagPOINT q{};
    m_pVellDraw3D->DataToScreen(&q, Vertex(m_TextX, m_TextY, m_TextZ), &inRange, 0);
    const int w = m_TextRect.right - m_TextRect.left;
    const int h = m_TextRect.bottom - m_TextRect.top;
    if (Holds(q.x - w, q.y - h, q.x + w, q.y + h, x, y))
        return kTextPart;
    return kNoPart;
}

// The last argument is ignored; x0 and y0 are used only by the 2D move.
void CGD_Label::Move(int x0, int y0, int x, int y, UINT flags, BOOL)
{
    if (!m_pHost)
        return;
    if (m_pHost->Is3DView())
        Move3D(x, y, flags);
    else
        Move2D(x0, y0, x, y, flags);
}

// Before placement the whole label jumps to the cursor, unclamped, with the layout redone only
// when the cursor is in range. After placement a cursor outside the range does nothing. The text
// and leader parts move by the drag delta, and the text corner keeps its z.
void CGD_Label::Move2D(int x0, int y0, int x, int y, UINT flags)
{
    if (!m_pVellDraw2D || !(flags & kLeftButton))
        return;
    tagVertex low{};
    tagVertex high{};
    m_pHost->GetDataRange(&low, &high);
    tagVertex v{};
    const int inRange = m_pHost->ScreenToData(x, y, &v, TRUE, FALSE);
    if (!m_bPlaced) {
        SetPosition(v.x, v.y, v.z);
        if (inRange) {
            UpdateInfoText();
            RecalcLayout();
        }
        return;
    }
    if (!inRange)
        return;
    const int dx = x - x0;
    const int dy = y - y0;
    switch (m_nHitPart) {
    case kTextPart: {
        OffsetRect(&m_TextRect, dx, dy);
        tagVertex corner{};
        m_pHost->ScreenToData(m_TextRect.left, m_TextRect.top, &corner, TRUE, FALSE);
        m_TextX = corner.x;
        m_TextY = corner.y;
        break;
    }
    case kAnchorPart:
        m_x = Clamp(v.x, low.x, high.x);
        m_y = Clamp(v.y, low.y, high.y);
        break;
    case kLeaderPart: {
        m_AnchorPoint.x += dx;
        m_AnchorPoint.y += dy;
        OffsetRect(&m_TextRect, dx, dy);
        tagVertex anchor{};
        m_pHost->ScreenToData(m_AnchorPoint.x, m_AnchorPoint.y, &anchor, TRUE, FALSE);
        SetPosition(anchor.x, anchor.y, anchor.z);
        tagVertex corner{};
        m_pHost->ScreenToData(m_TextRect.left, m_TextRect.top, &corner, TRUE, FALSE);
        m_TextX = corner.x;
        m_TextY = corner.y;
        break;
    }
    default:
        break;
    }
    UpdateInfoText();
    RecalcLayout();
}

// No button is required here. Before placement the label goes to the cursor, clamped to the data
// range on all three axes. After placement only the text or anchor part moves. A leader hit or no
// part only refreshes the info text and the layout.
void CGD_Label::Move3D(int x, int y, UINT flags)
{
    if (!m_pVellDraw3D)
        return;
    tagVertex low{};
    tagVertex high{};
    m_pHost->GetDataRange(&low, &high);
    if (!m_bPlaced) {
        tagVertex v{};
        m_pHost->ScreenToData(x, y, &v, TRUE, TRUE);
        SetPosition(Clamp(v.x, low.x, high.x), Clamp(v.y, low.y, high.y), Clamp(v.z, low.z, high.z));
        UpdateInfoText();
        RecalcLayout();
        return;
    }
    double* px = nullptr;
    double* py = nullptr;
    double* pz = nullptr;
    if (m_nHitPart == kTextPart) {
        px = &m_TextX;
        py = &m_TextY;
        pz = &m_TextZ;
    } else if (m_nHitPart == kAnchorPart) {
        px = &m_x;
        py = &m_y;
        pz = &m_z;
    }
    if (px) {
        if (flags & kRightButton) {
            // The right button lifts the part along its vertical through the data range.
            tagVertex nearest{};
            m_pVellDraw3D->NearestPoint(tagPOINT{x, y}, Vertex(*px, *py, low.z), Vertex(*px, *py, high.z), &nearest);
            *pz = Clamp(nearest.z, low.z, high.z);
        } else {
            // The part's current z goes in with the vertex, and only x and y are taken back.
            tagVertex v = Vertex(0.0, 0.0, *pz);
            m_pHost->ScreenToData(x, y, &v, FALSE, FALSE);
            *px = Clamp(v.x, low.x, high.x);
            *py = Clamp(v.y, low.y, high.y);
        }
    }
    UpdateInfoText();
    RecalcLayout();
}

// Always FALSE: the label has no properties dialog.
BOOL CGD_Label::Properties()
{
    return FALSE;
}

} // namespace trivista
