// The date and time picker ("SysDateTimePick32") over a QDateTimeEdit: a date (short or long form),
// or a time, with a calendar to drop down unless DTS_UPDOWN asks for arrows, and with DTS_SHOWNONE a
// check box that says whether there is a date at all. What the user changes reaches the parent as
// DTN_DATETIMECHANGE (NMDATETIMECHANGE); what the program sets does not.
//
// SECDateTimeCtrl is the same control under the name the toolkit dialogs use, with the toolkit's way
// of taking the place of a dialog control and its COleDateTime accessors.
#pragma once

#include "platform/base/COleDateTime.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/NotifyCodes.h"

#include <memory>

constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0x000C;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr DWORD DTS_APPCANPARSE = 0x0010;
constexpr DWORD DTS_RIGHTALIGN = 0x0020;

// GetTime answers and the flags of DTN_DATETIMECHANGE.
constexpr DWORD GDT_ERROR = static_cast<DWORD>(-1);
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

// Which limits GetRange found set.
constexpr DWORD GDTR_MIN = 0x0001;
constexpr DWORD GDTR_MAX = 0x0002;

constexpr UINT DTN_FIRST2 = 0U - 753U;
constexpr UINT DTN_CLOSEUP = DTN_FIRST2 - 0;
constexpr UINT DTN_DROPDOWN = DTN_FIRST2 - 1;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST2 - 6;

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags; // GDT_VALID, or GDT_NONE when the check box was cleared
    SYSTEMTIME st;
};
using LPNMDATETIMECHANGE = NMDATETIMECHANGE*;

namespace vell {
class DateTimeWidgets;
}

class CDateTimeCtrl : public vell::ControlWnd {
public:
    CDateTimeCtrl();
    ~CDateTimeCtrl() override;

    using vell::ControlWnd::Create;

    // GDT_VALID with the time, GDT_NONE when the check box says there is none.
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
    // The status is null when there is no date.
    BOOL GetTime(COleDateTime& timeDest) const;
    // Null clears the check box (DTS_SHOWNONE only). FALSE for a time out of range or invalid.
    BOOL SetTime(const SYSTEMTIME* pTimeNew);
    // A null status clears the check box; an invalid one is refused.
    BOOL SetTime(const COleDateTime& timeNew);

    // The desktop's format pictures: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH, m mm, s ss,
    // t tt, and 'quoted' text. Null goes back to the style's format.
    BOOL SetFormat(LPCTSTR pstrFormat);
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
    // GDTR_MIN and GDTR_MAX for the limits that are set.
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;

protected:
    QWidget* MakeControl(QWidget* parent) override;
    void OnDestroy() override;
    CString ControlText() const override;

private:
    friend class vell::DateTimeWidgets;
    struct State;

    void UserChanged();

    std::unique_ptr<State> m_state;
};

class SECDateTimeCtrl : public CDateTimeCtrl {
public:
    // Takes the place, size and id of the dialog control nID of pParent, which is destroyed.
    BOOL AttachDateTimeCtrl(UINT nID, CWnd* pParent, DWORD dwDTStyle = 0,
                            DWORD dwWinStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP, DWORD dwExStyle = 0);
    BOOL GetDateTime(COleDateTime& datetime) const { return GetTime(datetime); }
    BOOL SetDateTime(const COleDateTime& datetime) { return SetTime(datetime); }
};
