// The up-down control (spin button): two arrows that step a position inside a range, usually beside
// a "buddy" edit whose text shows the position (UDS_SETBUDDYINT). Before each step the parent gets
// UDN_DELTAPOS (an NMUPDOWN with the position and the proposed change, which it may alter; a nonzero
// answer refuses the step); after it, whether refused or not, WM_VSCROLL (WM_HSCROLL with UDS_HORZ)
// with SB_THUMBPOSITION and the position, and SB_ENDSCROLL once the arrow or key is released. The
// program's own changes send nothing.
#pragma once

#include "platform/qt/ControlWnd.h"

#include <memory>

// Styles.
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

// Messages.
constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETACCEL = WM_USER + 107;
constexpr UINT UDM_GETACCEL = WM_USER + 108;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;

constexpr int UD_MAXVAL = 0x7FFF;
constexpr int UD_MINVAL = -UD_MAXVAL;

// The notification before a step.
constexpr UINT UDN_FIRST = 0u - 721u;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;

// An acceleration: after nSec seconds of holding an arrow, each step is nInc.
struct UDACCEL {
    UINT nSec;
    UINT nInc;
};

namespace vell {
struct SpinParts;
}

class CSpinButtonCtrl : public vell::ControlWnd {
public:
    CSpinButtonCtrl();
    ~CSpinButtonCtrl() override;

    // With UDS_AUTOBUDDY the window created just before this one becomes the buddy.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    using vell::ControlWnd::Create;

    // The up arrow moves towards nUpper (the range starts as 100 to 0, so up counts down); the
    // position is not moved into a new range.
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    // Upper in the low word, lower in the high word.
    DWORD GetRange() const;
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const;
    // The previous position; outside the range the position goes to the nearer end. With
    // UDS_SETBUDDYINT the buddy shows it.
    int SetPos(int nPos);
    int SetPos32(int nPos);
    // With UDS_SETBUDDYINT the position is read from the buddy's text first; a text that is no
    // number inside the range sets the high word (GetPos) or *lpbError (GetPos32) and keeps the
    // position.
    int GetPos() const;
    int GetPos32(BOOL* lpbError = nullptr) const;
    // The previous buddy.
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    BOOL SetAccel(int nAccel, UDACCEL* pAccel);
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const;
    // 10 or 16 (the buddy shows "0x" and four hexadecimal digits); the previous base, 0 for another.
    int SetBase(int nBase);
    UINT GetBase() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;

private:
    struct Messages;

    // One step of the user's: direction +1 for the up (right) arrow, -1 for the other.
    void Step(int direction);
    // A press of an arrow or key begins the steps (and the time the accelerations count from); its
    // release ends them with SB_ENDSCROLL.
    void BeginSteps();
    void StepsEnded();
    int Increment() const;
    int ClampToRange(long long pos) const;
    bool ReadBuddy();
    void ShowInBuddy();
    void AttachBuddy(HWND buddy);
    bool SendScrollCode(UINT code, int pos);

    std::unique_ptr<vell::SpinParts> m_parts;
};
