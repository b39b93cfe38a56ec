// The info window's record in the control's archive.
#include "trivista/CUIW_InfoWnd.h"

#include "platform/base/CArchive.h"

namespace {

// Face names hold at most 31 characters and their terminator.
constexpr int kFaceLength = 31;

} // namespace

void CUIW_InfoWnd::Serialize(CArchive& ar)
{
    if (!GetSafeHwnd())
        return;
    if (ar.IsStoring()) {
        WriteRecord(ar, GetRecord());
        return;
    }
    CString tag;
    ar >> tag;
    ApplyRecord(ReadRecordBody(ar));
}

InfoWndRecord CUIW_InfoWnd::GetRecord() const
{
    InfoWndRecord record = m_fontRecord;
    record.docked = m_bDocked;
    record.visible = GetSafeHwnd() && IsWindowVisible();
    record.textColor = m_TextColor;
    record.backColor = m_BackColor;
    record.showMask = m_ShowMask;
    record.transparent = m_bTransparent;
    record.createdAsChild = IsChildWindow();
    record.visibleAgain = record.visible;
    if (GetSafeHwnd()) {
        CRect rect;
        GetWindowRect(&rect);
        if (IsChildWindow() && GetParent())
            GetParent()->ScreenToClient(&rect);
        record.normal = rect;
    }
    return record;
}

void CUIW_InfoWnd::WriteRecord(CArchive& ar, const InfoWndRecord& record)
{
    ar << CString(kRecordTag);
    ar << LONG{record.docked} << LONG{record.visible} << DWORD{record.textColor} << DWORD{record.backColor};
    ar << DWORD{record.showMask} << LONG{record.transparent} << LONG{record.createdAsChild}
       << LONG{record.visibleAgain};
    ar << LONG{record.normal.top} << LONG{record.normal.left} << LONG{record.normal.bottom}
       << LONG{record.normal.right};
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
    ar >> record.docked >> record.visible >> textColor >> backColor >> mask;
    record.textColor = textColor;
    record.backColor = backColor;
    record.showMask = mask;
    ar >> record.transparent >> record.createdAsChild >> record.visibleAgain;
    ar >> record.normal.top >> record.normal.left >> record.normal.bottom >> record.normal.right;
    ar >> record.faceName >> record.pitchAndFamily;
    ar >> record.height >> record.width >> record.escapement;
    ar >> record.underline >> record.italic >> record.charSet >> record.weight;
    record.faceName = record.faceName.Left(kFaceLength);
    return record;
}

void CUIW_InfoWnd::ApplyRecord(const InfoWndRecord& record)
{
    m_bDocked = record.docked;
    m_TextColor = record.textColor;
    m_BackColor = record.backColor;
    m_ShowMask = record.showMask;
    m_bTransparent = record.transparent;
    m_fontRecord = record;
    m_fontRecord.faceName = record.faceName.Left(kFaceLength);
    if (!GetSafeHwnd())
        return;
    const RECT& r = record.normal;
    MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    ShowWindow(record.visible ? SW_SHOW : SW_HIDE);
}
