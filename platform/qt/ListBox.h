// The list box: a list of strings, each with a data value, with one selected item or (LBS_MULTIPLESEL,
// LBS_EXTENDEDSEL) any number of them. The program drives it with LB_ messages (the member functions
// send them). With LBS_NOTIFY the parent learns of the user's selection changes and double clicks
// (LBN_SELCHANGE, LBN_DBLCLK); LBN_SETFOCUS and LBN_KILLFOCUS come always. The program's own changes
// send nothing.
#pragma once

#include "platform/qt/ControlWnd.h"

#include <memory>

// Styles.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_MULTICOLUMN = 0x0200;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NOSEL = 0x4000;
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// Messages.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_SELITEMRANGEEX = 0x0183;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SELITEMRANGE = 0x019B;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;

// Answers.
constexpr int LB_OKAY = 0;
constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;

namespace vell {
struct ListParts;
}

class CListBox : public vell::ControlWnd {
public:
    CListBox();
    ~CListBox() override;

    using vell::ControlWnd::Create;

    int GetCount() const;
    // The selected item of a single-selection list (LB_ERR when none); in a multiple-selection list
    // the item with the focus.
    int GetCurSel() const;
    // Single selection only: selects the item and scrolls it into view; -1 clears the selection (and
    // answers LB_ERR).
    int SetCurSel(int nSelect);
    // The text of an item: its length, or LB_ERR. The buffer must hold GetTextLen + 1 characters.
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;

    // With LBS_SORT the item goes to its sorted place; the index it took.
    int AddString(LPCTSTR lpszItem);
    // At nIndex (-1: at the end), sorted or not; LB_ERR beyond the end.
    int InsertString(int nIndex, LPCTSTR lpszItem);
    // The number of items left, or LB_ERR.
    int DeleteString(UINT nIndex);
    void ResetContent();

    // Searches of the desktop's kind: after nStartAfter, wrapping around, ignoring case; the first
    // item that starts with the text (FindString, SelectString) or equals it (FindStringExact).
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    // Single selection only: selects and shows what FindString finds; LB_ERR (selection unchanged)
    // when nothing matches.
    int SelectString(int nStartAfter, LPCTSTR lpszItem);

    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);

    // Selection of any list: positive when the item is selected, 0 when not, LB_ERR.
    int GetSel(int nIndex) const;
    // Multiple selection only (LB_ERR otherwise); nIndex -1 means every item.
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    // The selected items in list order, at most nMaxItems; their number.
    int GetSelItems(int nMaxItems, int* rgIndex) const;
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);

    // The item with the focus rectangle; setting it scrolls it into view.
    int GetCaretIndex() const;
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);

    // The first item shown; SetTopIndex scrolls as far as the list allows.
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    // The item's rectangle in client coordinates, also for an item scrolled out of view.
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    // The item nearest to the point (client coordinates); bOutside when the point lies outside the
    // client area.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    // The width the list scrolls over horizontally (with WS_HSCROLL).
    void SetHorizontalExtent(int cxExtent);
    int GetHorizontalExtent() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;

private:
    struct Messages;

    bool MultipleSelection() const;
    int Count() const;
    void SelectSingle(int row);
    void SelectRange(int first, int last, bool select);
    bool Notify(UINT code);

    std::unique_ptr<vell::ListParts> m_parts;
};
