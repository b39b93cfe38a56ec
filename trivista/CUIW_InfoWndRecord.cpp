// The info window's record in the control's archive.
#include "trivista/CUIW_InfoWnd.h"

#include "trivista/WindowUtils.h"
#include "platform/base/CArchive.h"

#include <cstring>

namespace trivista {

namespace {

// Face names hold at most 31 characters and their terminator.
constexpr int kFaceLength = 31;

// The font fields the record keeps besides the face, each named once with the font's field:
// link(kept, field) for every pair.
template <class Record, class Font, class Link>
void LinkFontFields(Record& record, Font& font, Link link)
{
    // GetRecord passes a lambda that copies each font field into the record, and ApplyRecord
    // passes one that copies it back. Both directions therefore use this same eight-field list,
    // and a field added here is both recorded and applied.
    link(record.pitchAndFamily, font.lfPitchAndFamily);
    link(record.height, font.lfHeight);
    link(record.width, font.lfWidth);
    link(record.escapement, font.lfEscapement);
    link(record.underline, font.lfUnderline);
    link(record.italic, font.lfItalic);
    link(record.charSet, font.lfCharSet);
    link(record.weight, font.lfWeight);
}

} // namespace

void CUIW_InfoWnd::Serialize(CArchive& ar)
{
    // With no window handle, nothing is written to or read from the archive.
    if (GetSafeHwnd())
        SerializeWindowRecord(*this, ar);
}

InfoWndRecord CUIW_InfoWnd::GetRecord() const
{
    InfoWndRecord record;
    record.docked = m_bDocked;
    // What shows, also where the control hid the window before its own flag could follow.
    record.visible = GetSafeHwnd() ? static_cast<BOOL>((GetStyle() & WS_VISIBLE) != 0) : m_bVisible;
    record.textColor = m_TextColor;
    record.backColor = m_BackColor;
    record.showMask = m_ShowMask;
    record.transparent = m_bTransparent;
    record.createdAsChild = m_bCreatedAsChild;
    // Both visibility slots get the same value, so a record built here always writes them equal.
    record.visibleAgain = record.visible;
    record.normal = NormalRect();
    const LOGFONT font = GetLogFont();
    // The face is copied up to the terminator of lfFaceName.
    record.faceName = CString(font.lfFaceName);
    LinkFontFields(record, font, [](auto& kept, const auto& field) { kept = field; });
    return record;
}

void CUIW_InfoWnd::WriteRecord(CArchive& ar, const InfoWndRecord& record)
{
    // ReadRecordBody reads no tag and starts at the docked flag, so the archive must already be
    // past this tag when it is called.
    ar << CString(kRecordTag);
    // This order and these widths must stay the same as ReadRecordBody's. Flags are written as
    // LONG, and colours and the mask as DWORD.
    ar << LONG{record.docked} << LONG{record.visible} << DWORD{record.textColor} << DWORD{record.backColor};
    ar << DWORD{record.showMask} << LONG{record.transparent} << LONG{record.createdAsChild}
       << LONG{record.visibleAgain};
    ar << LONG{record.normal.top} << LONG{record.normal.left} << LONG{record.normal.bottom}
       << LONG{record.normal.right};
    // The font fields follow the same order as LinkFontFields, each written in its own field type.
    ar << record.faceName << record.pitchAndFamily;
    ar << record.height << record.width << record.escapement;
    ar << record.underline << record.italic << record.charSet << record.weight;
}

InfoWndRecord CUIW_InfoWnd::ReadRecordBody(CArchive& ar)
{
    InfoWndRecord record;
    DWORD textColor = 0;
    DWORD backColor = 0;
    DWORD mask = 0;
    // The colours and the mask go through DWORD locals, matching the DWORD values WriteRecord put
    // out, and are then copied into the record.
    ar >> record.docked >> record.visible >> textColor >> backColor >> mask;
    record.textColor = textColor;
    record.backColor = backColor;
    record.showMask = mask;
    ar >> record.transparent >> record.createdAsChild >> record.visibleAgain;
    ar >> record.normal.top >> record.normal.left >> record.normal.bottom >> record.normal.right;
    ar >> record.faceName >> record.pitchAndFamily;
    ar >> record.height >> record.width >> record.escapement;
    ar >> record.underline >> record.italic >> record.charSet >> record.weight;
    // A face longer than 31 characters in the archive keeps only its first 31, so it still fits
    // lfFaceName with a terminator.
    record.faceName = record.faceName.Left(kFaceLength);
    return record;
}

void CUIW_InfoWnd::ApplyRecord(const InfoWndRecord& record)
{
    m_bDocked = record.docked;
    m_bVisible = record.visible;
    m_TextColor = record.textColor;
    m_BackColor = record.backColor;
    m_ShowMask = record.showMask;
    m_bTransparent = record.transparent;
    m_bCreatedAsChild = record.createdAsChild;
    LOGFONT font = GetLogFont();
    // Clearing the array first keeps the new face terminated and drops the old name's tail. For
    // example, copying "Arial" over "Courier New" without this step would leave "Arialer New".
    std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
    const CString face = record.faceName.Left(kFaceLength);
    // The copied length excludes the terminator; the cleared array supplies it.
    std::memcpy(font.lfFaceName, face.GetString(), static_cast<size_t>(face.GetLength()));
    LinkFontFields(record, font, [](const auto& kept, auto& field) { field = kept; });
    SetFont(&font);
    // Without a window, only the members and the font change; the rectangle and visibility are not
    // applied.
    if (!GetSafeHwnd())
        return;
    const RECT& r = record.normal;
    // The size is taken from the rectangle's corners. For example, left 10, top 20, right 110,
    // bottom 70 gives a 100×50 window at (10, 20), shown or hidden by the visible flag.
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (record.visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

} // namespace trivista
