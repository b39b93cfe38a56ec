// The combo box: an edit field or a fixed text over a list of strings, each with a data value. The
// program drives it with CB_ messages (the member functions send them); the parent learns of what
// the user does through WM_COMMAND with CBN_ codes. A user's pick from the open list sends
// CBN_SELCHANGE (when the selection changed), CBN_SELENDOK and CBN_CLOSEUP; a list closed without
// a pick sends CBN_SELENDCANCEL and CBN_CLOSEUP. The program's own changes send nothing, except
// CBN_DROPDOWN and the closing notices when it opens or closes the list itself, as the desktop does.
#pragma once

#include "platform/qt/ControlWnd.h"

#include <memory>

// Styles. CBS_DROPDOWN and CBS_DROPDOWNLIST show the list on demand, CBS_SIMPLE always; only
// CBS_DROPDOWNLIST has no edit field.
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_OEMCONVERT = 0x0080;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;

// Messages.
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;

// Answers.
constexpr int CB_OKAY = 0;
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;

namespace vell {
struct ComboParts;
}

class CComboBox : public vell::ControlWnd {
public:
    CComboBox();
    ~CComboBox() override;

    using vell::ControlWnd::Create;

    int GetCount() const;
    // CB_ERR when nothing is selected.
    int GetCurSel() const;
    // -1 clears the selection and the edit field (and answers CB_ERR).
    int SetCurSel(int nSelect);
    // The text of an item: its length, or CB_ERR for an index outside the list. The buffer must hold
    // GetLBTextLen + 1 characters.
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;

    // With CBS_SORT the item goes to its sorted place; the index it took.
    int AddString(LPCTSTR lpszString);
    // At nIndex (-1: at the end), sorted or not; CB_ERR beyond the end.
    int InsertString(int nIndex, LPCTSTR lpszString);
    // The number of items left, or CB_ERR.
    int DeleteString(UINT nIndex);
    void ResetContent();

    // Searches of the desktop's kind: after nStartAfter, wrapping around, ignoring case; the first
    // item that starts with the text (FindString, SelectString) or equals it (FindStringExact).
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    // Selects what FindString finds; CB_ERR and the selection unchanged when nothing matches.
    int SelectString(int nStartAfter, LPCTSTR lpszString);

    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);

    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    // The open list is at least this wide; CB_ERR on failure.
    int SetDroppedWidth(UINT nWidth);
    int GetDroppedWidth() const;

    // The edit field; CB_ERR for a drop-down list, which has none. A start of -1 removes the
    // selection, an end of -1 selects to the end.
    BOOL LimitText(int nMaxChars);
    BOOL SetEditSel(int nStartChar, int nEndChar);
    // Start in the low word, end (the first character after the selection) in the high word.
    DWORD GetEditSel() const;

    // CB_ messages; WM_SETTEXT sets the edit field (CB_ERR for a drop-down list); WM_GETTEXT reads the
    // edit field or the selected item.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;
    CString ControlText() const override;
    void SetControlText(const CString& text) override;

private:
    struct Messages;

    int Count() const;
    int CurrentRow() const;
    void SelectRow(int row);
    int InsertItem(int row, const CString& text);
    int RemoveItem(int row);
    void ShowList(bool show);
    // Notifies the parent; false when the handler destroyed this window (touch nothing then).
    bool Notify(UINT code);
    bool ListShown();
    void ListHidden();
    void FinishClosing();
    void UserPicked();

    std::unique_ptr<vell::ComboParts> m_parts;
};
