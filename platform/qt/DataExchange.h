// Data exchange between a window's members and its controls. DoDataExchange lists one DDX_ call per
// control and the DDV_ checks after it; UpdateData(FALSE) fills the controls, UpdateData(TRUE) reads
// them back. A text that is no number, or a value out of range, shows the class library's message
// (with the exclamation icon), puts the focus on the control (an edit with all its text selected)
// and fails: UpdateData answers FALSE and a dialog's OnOK stays open.
//
// The functions talk to the controls by message (WM_GETTEXT, BM_GETCHECK, CB_GETCURSEL, LB_GETCURSEL,
// TBM_GETPOS, ...), so any control class that answers them takes part. Numbers are shown and read in
// the C locale, whatever the user's.
#pragma once

#include "platform/base/CException.h"
#include "platform/base/CString.h"
#include "platform/qt/Wnd.h"

// The failure of a check the user was already told about.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};
[[noreturn]] void AfxThrowUserException();

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    // The control `nIDC` of the window, remembered as the one a failure points at; a missing control
    // is a programming error (CNotSupportedException).
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Gives the last prepared control the focus (selecting an edit's text) and throws CUserException.
    [[noreturn]] void Fail();
};

// Texts and numbers of edits (and any control with a window text).
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);

// Check boxes (BST_ states) and radio groups: `nIDC` is the group's first radio button (WS_GROUP);
// the value is the index of the checked button in the group, -1 for none.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

// Combo boxes and list boxes: the selected index (-1 none) or the text.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);

// The position of a slider (trackbar).
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);

// Makes `rControl` the window of control `nIDC` (SubclassDlgItem) the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Range checks of the value the DDX_ call before read; they check only when saving.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxULong(CDataExchange* pDX, unsigned long value, unsigned long minVal, unsigned long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
// Loading, limits the edit to nChars; saving, refuses a longer text.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
