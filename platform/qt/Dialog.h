// A dialog: a window made from a template (DialogTemplate.h), modal through DoModal or modeless
// through Create. Its controls are the template's, found by id; data goes between them and the
// members through DoDataExchange (DataExchange.h).
//
// Keys work as on the desktop: Enter presses the focused push button, else the default button
// (DM_GETDEFID: the template's BS_DEFPUSHBUTTON, else IDOK); Escape and the close box are IDCANCEL.
// IDOK and IDCANCEL arrive at OnOK and OnCancel, which end a modal dialog.
#pragma once

#include "platform/base/UiServices.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Wnd.h"

class QEventLoop;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// The high word of DM_GETDEFID's answer when the dialog has a default button.
constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers: what a control wants of the dialog's keys, and what kind it is.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog until EndDialog, with its owner (the parent given, else the main window)
    // disabled meanwhile; the answer is what EndDialog was given, -1 when the template is missing or
    // the dialog could not be made. The window is gone again afterwards.
    virtual INT_PTR DoModal();
    // Makes the dialog modeless; it shows when its template has WS_VISIBLE. A child template
    // (WS_CHILD) needs the parent.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const vell::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
    using CWnd::Create;

    // Ends a modal dialog with the answer DoModal gives; a modeless one is only hidden.
    void EndDialog(int nResult);

    // After the controls are made, before the dialog shows. The default fills the controls
    // (UpdateData(FALSE)); TRUE asks for the focus on the first tab-stop control.
    virtual BOOL OnInitDialog();
    // UpdateData(TRUE), then EndDialog(IDOK) only when that succeeded.
    virtual void OnOK();
    virtual void OnCancel();
    // The Help button (ID_HELP): the dialog's page of the program's help.
    void OnHelp();

    DWORD GetDefID() const;
    void SetDefID(UINT nID);
    // Focus to the control (an edit gets its whole text selected), to the next or previous tab stop.
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    // Dialog units of this dialog's font to pixels.
    void MapDialogRect(LPRECT lpRect) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    // Whether the modal loop runs; a modeless dialog is never modal.
    bool IsModal() const { return m_modalLoop != nullptr; }
    // Makes the window and its controls from the template and sends WM_INITDIALOG. Property pages
    // make themselves as children of their sheet through it.
    BOOL CreateFromTemplate(const vell::DialogTemplate& dialogTemplate, CWnd* pParentWnd, bool modal);

    DECLARE_MESSAGE_MAP()

private:
    struct OwnMessages;
    struct DefaultHandlers;

    void PressButton(UINT nID);
    CWnd* FocusedControl() const;

    CSize m_baseUnits{0, 0};
    UINT m_nDefID = IDOK;
    int m_nModalResult = -1;
    bool m_bEnded = false;
    QEventLoop* m_modalLoop = nullptr;
};
