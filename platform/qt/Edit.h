// Edit controls ("EDIT"): one line or several, password, read-only, digits only, upper case. The
// parent hears EN_SETFOCUS, EN_KILLFOCUS and, for every change the user makes, EN_UPDATE then
// EN_CHANGE; selection, limits and the modified flag go by EM_ messages.
#pragma once

#include "platform/qt/ControlWnd.h"

// The Qt widgets are only pointed to here, so a forward declaration is enough and users of this
// header need no Qt widget headers.
class QLineEdit;
class QPlainTextEdit;

// Style bits, combined in the dwStyle given to Create, that choose the kind of control and how it
// treats its text.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// Message ids that DefWindowProc answers for this control, with the clipboard and undo messages
// after them.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLL = 0x00B5;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// One message under two names, so both spellings reach the same handler.
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;

// An edit control shown by one of two Qt widgets, a single-line or a multi-line one, behind the
// desktop's message interface.
class CEdit : public vell::ControlWnd {
public:
    CEdit();
    ~CEdit() override;

    // Declaring this Create hides the base class's overloads, so the using declaration after it
    // brings them back.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    using vell::ControlWnd::Create;

    // Character positions; nEndChar -1 (or nStartChar -1 to remove the selection) as the desktop's.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // Takes the selection as one DWORD, in the form GetSel() returns.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(int nChars = 0);
    // Forwards to LimitText, converting the count to int.
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    int GetLineCount() const;
    void LineScroll(int nLines, int nChars = 0);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL Undo();

    // Handles the EM_ and clipboard messages before anything else reaches the control.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Hooks the base control class calls to build the widget and to read and write its text.
    QWidget* MakeControl(QWidget* parent) override;
    CString ControlText() const override;
    void SetControlText(const CString& text) override;

private:
    struct Messages;

    // The control is multi-line exactly when the plain-text widget was made.
    bool IsMultiLine() const { return m_multi != nullptr; }
    void UserChanged();
    LRESULT SelectionAnswer() const;
    void Select(int start, int end);

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    // Kept by the control itself and read back through GetModify and EM_GETMODIFY.
    bool m_modified = false;
    // The length limit last set, zero until LimitText or EM_LIMITTEXT changes it.
    UINT m_limit = 0;
};

namespace vell {
// Makes the "EDIT" class known so that controls can be created by that name.
void RegisterEditClass();
} // namespace vell
