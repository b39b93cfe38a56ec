/*
 * Builds dialogs from templates and runs them. CreateFromTemplate maps the template from dialog
 * units, makes the "#32770" window, applies the template font, centers top-level and modal
 * dialogs, creates every item, then sends WM_INITDIALOG and may move the focus. DoModal hands
 * creation to RunModal, which disables the owner and runs a nested QEventLoop through m_modalLoop
 * until EndDialog, the destructor or WM_NCDESTROY exits it; it then restores the owner and
 * destroys the window. PreTranslateMessage turns Escape, Enter and Tab into button presses and
 * focus moves unless the focused control's WM_GETDLGCODE claims them. Dialog messages go through
 * two static tables: one ahead of CWnd::WindowProc, one for default handling.
 */
#include "platform/qt/Dialog.h"

#include "platform/qt/Button.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/Dialog_p.h"
#include "platform/qt/Edit.h"
#include "platform/qt/HandlerTable_p.h"
#include "platform/qt/Help.h"
#include "platform/qt/ModalLoop_p.h"
#include "platform/qt/OleControl.h"
#include "platform/qt/PaneFocus.h"
#include "platform/qt/QtText.h"
#include "platform/qt/Static.h"
#include "platform/qt/WinApp.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace vell {
namespace {

// Stands in for an item whose class has no maker, so the item still gets a window with its id,
// place and style.
class PlaceholderControl : public CWnd {
protected:
    // MakeTemplateItem allocates it with new and keeps no pointer, so the window deletes its own
    // object once it is gone.
    void PostNcDestroy() override { delete this; }
};

} // namespace

namespace {

// Items naming a class id ("{...}") are in-process controls, created through the registry.
bool IsControlClassId(const CString& className)
{
    // "{...}" gives true, "BUTTON" false; the empty check comes first so an empty name is never
    // indexed.
    return !className.IsEmpty() && className[0] == '{';
}

} // namespace

// Tries the class-id route first; when the id does not parse or that control cannot be made, it
// falls back to the class-name maker, then to a placeholder. The extended style is added after
// creation because Create takes none.
void MakeTemplateItem(CWnd& parent, const DialogItem& item, CSize baseUnits, CPoint offset)
{
    CRect rect(item.x, item.y, item.x + item.cx, item.y + item.cy);
    MapDialogUnits(baseUnits, &rect);
    rect.OffsetRect(offset);
    DWORD style = item.style | WS_CHILD;
    if (!item.hidden)
        style |= WS_VISIBLE;
    if (IsControlClassId(item.className)) {
        CLSID clsid{};
        if (SUCCEEDED(CLSIDFromString(item.className.GetString(), &clsid))) {
            if (CWnd* made = CreateControlWindowIn(clsid, item.text, style, rect, &parent, item.id, nullptr)) {
                made->ModifyStyleEx(0, item.exStyle);
                return;
            }
        }
    }
    CWnd* control = MakeControlOfClass(item.className);
    if (!control)
        control = new PlaceholderControl;
    // Create, not CreateEx: controls make their widget there.
    if (control->Create(item.className, item.text, style, rect, &parent, item.id)) {
        control->ModifyStyleEx(0, item.exStyle);
        return;
    }
    // A control that never got a window is deleted here; one that has a window is left alone.
    if (!control->GetSafeHwnd())
        delete control;
}

// Starts from the application font so only the family, and a positive point size, change; a size
// of 0 keeps the application's size.
void ApplyTemplateFont(QWidget& widget, const DialogTemplate& dialogTemplate)
{
    if (!(dialogTemplate.style & DS_SETFONT))
        return;
    QFont font = QApplication::font();
    font.setFamily(ToQString(dialogTemplate.fontFace));
    font.setStyleHint(QFont::SansSerif);
    if (dialogTemplate.fontPointSize > 0)
        font.setPointSize(dialogTemplate.fontPointSize);
    widget.setFont(font);
}

// A control in a page inside a top-level sheet climbs to the sheet; a window without WS_CHILD, or
// without a parent, is returned as is, and null gives null.
CWnd* TopLevelOf(CWnd* window)
{
    while (window && (window->GetStyle() & WS_CHILD) && window->GetParent())
        window = window->GetParent();
    return window;
}

// With an owner frame centered at (500,400) and a size of 200x100, the widget moves to (400,350);
// with neither an owner nor a screen it stays where it is.
void CenterOnOwner(QWidget& widget, CWnd* parent, CSize size)
{
    QRect area;
    if (CWnd* owner = TopLevelOf(parent); owner && owner->GetWidget())
        area = owner->GetWidget()->frameGeometry();
    else if (QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        widget.move(area.center() - QPoint(size.cx / 2, size.cy / 2));
}

INT_PTR RunModal(CWnd& dialog, CWnd* parent, const std::function<bool(CWnd* owner)>& make, const bool& ended,
                 QEventLoop*& modalLoop, const int& modalResult, bool leaveOwnerEnabled)
{
    // The owner is always a top-level window: the parent's, else the application's main window.
    CWnd* owner = parent ? TopLevelOf(parent) : AfxGetMainWnd();
    // The handle is kept so that, after the loop, FromHandle can show whether the owner still
    // exists.
    const HWND ownerHandle = owner ? owner->GetSafeHwnd() : nullptr;
    // An owner left enabled still waits: its keys are not its commands while the dialog runs.
    ModalLoopScope loopScope(leaveOwnerEnabled && owner ? owner->GetWidget() : nullptr);
    // Only an owner that was enabled is disabled, so only that one is enabled again afterwards.
    const bool disableOwner = owner && owner->IsWindowEnabled() && !leaveOwnerEnabled;
    if (disableOwner)
        owner->EnableWindow(FALSE);

    // Stays -1 when make fails, because the loop never runs.
    INT_PTR result = -1;
    if (make(owner)) {
        QWidget* widget = dialog.GetWidget();
        // The owner's widget is the dialog's Qt parent, so disabling the owner disabled it too.
        widget->setEnabled(true);
        widget->setWindowModality(leaveOwnerEnabled ? Qt::NonModal : Qt::ApplicationModal);
        // EndDialog may already have run during WM_INITDIALOG (OnInitDialog failing ends with -1),
        // and then the loop is skipped.
        if (!ended) {
            widget->show();
            widget->activateWindow();
            QEventLoop loop;
            // modalLoop refers to the dialog's m_modalLoop, so EndDialog, the destructor and
            // WM_NCDESTROY can exit this local loop; it is cleared before the loop goes out of
            // scope.
            modalLoop = &loop;
            loop.exec(QEventLoop::DialogExec);
            modalLoop = nullptr;
        }
        result = modalResult;
        // The widget is checked again because the window may have been destroyed while the loop
        // ran.
        if (dialog.GetWidget())
            dialog.GetWidget()->hide();
    }
    const bool ownerLives = owner && CWnd::FromHandle(ownerHandle) == owner;
    if (disableOwner && ownerLives)
        owner->EnableWindow(TRUE);
    // The activation goes back to the owner, as the system would pick it; without one to the window
    // active before.
    if (ownerLives)
        loopScope.ReturnTo(owner->GetWidget());
    loopScope.End();
    // The window is destroyed before returning, so DoModal leaves no window behind.
    if (dialog.GetSafeHwnd())
        dialog.DestroyWindow();
    return result;
}

// Climbs from the key's target through child windows; only when the first non-child is this dialog
// is the key its own. code is the target control's WM_GETDLGCODE, and 0 when the dialog itself has
// the key.
bool IsOwnKey(CWnd& dialog, const MSG& msg, CWnd*& target, UINT& code)
{
    target = CWnd::FromHandle(msg.hwnd);
    // Keys of a nested dialog or of another window are none of ours.
    CWnd* window = target;
    while (window && window != &dialog && (window->GetStyle() & WS_CHILD))
        window = window->GetParent();
    if (window != &dialog)
        return false;
    code = target && target != &dialog ? static_cast<UINT>(target->SendMessage(WM_GETDLGCODE, 0, 0)) : 0;
    return true;
}

// Needs Ctrl down (GetKeyState is negative while the key is held) and a control without
// DLGC_WANTMESSAGE: Ctrl+Tab and Ctrl+PgDn give 1, Ctrl+Shift+Tab and Ctrl+PgUp give -1, anything
// else 0.
int PageKeyStep(WPARAM key, UINT code)
{
    if (GetKeyState(VK_CONTROL) >= 0 || (code & DLGC_WANTMESSAGE))
        return 0;
    switch (key) {
    case VK_TAB:
        return GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    case VK_NEXT:
        return 1;
    case VK_PRIOR:
        return -1;
    default:
        return 0;
    }
}

namespace {

// The toolkit's own controls (a combo box, a line edit) take some keys before the window around
// them sees any: a combo box keeps Ctrl+Tab and moves its selection on Ctrl+PgDn. The page keys go
// through the windows' filters first, as the desktop's message loop passes every key, so that a
// sheet changes its page wherever in it the focus is.
class PageKeysFirst : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the delivery to the focus widget counts, so a key that Qt passes on to parents is
        // not filtered twice.
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier))
            return false;
        WPARAM vk = 0;
        switch (key->key()) {
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab; both become VK_TAB, and the Shift state is read later
        // through GetKeyState.
        case Qt::Key_Backtab:
            vk = VK_TAB;
            break;
        case Qt::Key_PageDown:
            vk = VK_NEXT;
            break;
        case Qt::Key_PageUp:
            vk = VK_PRIOR;
            break;
        default:
            return false;
        }
        // A window's own widget passes its keys through the filters itself.
        CWnd* target = CWnd::GetFocus();
        if (!target || !target->GetSafeHwnd() || target->GetWidget() == watched)
            return false;
        // A WM_KEYDOWN with a repeat count of 1; returning FilterInputMessage's answer stops Qt's
        // delivery whenever a window took the key.
        MSG msg{target->GetSafeHwnd(), WM_KEYDOWN, vk, MAKELPARAM(1, 0), 0, POINT{0, 0}};
        return FilterInputMessage(msg);
    }
};

} // namespace

// The static QPointer makes the install happen once; since the filter is parented to qApp, the
// pointer turns null when the application deletes it. Without an application object nothing
// happens.
void PassPageKeysFirst()
{
    static QPointer<PageKeysFirst> filter;
    if (filter || !qApp)
        return;
    filter = new PageKeysFirst;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

// For a dialog GotoDlgCtrl is used so an edit gets its text selected; without any tab stop the
// page itself takes the focus.
void FocusFirstControl(CWnd& page)
{
    auto* dialog = dynamic_cast<CDialog*>(&page);
    CWnd* first = page.GetNextDlgTabItem(nullptr);
    if (dialog && first)
        dialog->GotoDlgCtrl(first);
    else if (first)
        first->SetFocus();
    else
        page.SetFocus();
}

} // namespace vell


IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// The help id defaults to the template id.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    // Exiting a running loop lets RunModal return instead of waiting on a dialog that is going
    // away.
    if (m_modalLoop)
        m_modalLoop->exit();
    // Destroyed here rather than by CWnd, so that the dialog's own handling still runs.
    if (m_hWnd)
        DestroyWindow();
}

// Registers the control classes, builds the window and items, then sends WM_INITDIALOG and returns
// FALSE if that destroyed the dialog.
BOOL CDialog::CreateFromTemplate(const vell::DialogTemplate& dialogTemplate, CWnd* pParentWnd, bool modal)
{
    // The control classes of this layer are there for every template.
    vell::RegisterButtonClass();
    vell::RegisterEditClass();
    vell::RegisterStaticClass();

    m_baseUnits = vell::DialogBaseUnits(dialogTemplate);
    // IDOK stays the default button unless a template item below is a default push button.
    m_nDefID = IDOK;
    // Cleared so that an earlier EndDialog does not make RunModal skip the new loop.
    m_bEnded = false;
    CRect client(dialogTemplate.x, dialogTemplate.y, dialogTemplate.x + dialogTemplate.cx,
                 dialogTemplate.y + dialogTemplate.cy);
    vell::MapDialogUnits(m_baseUnits, &client);
    const bool child = (dialogTemplate.style & WS_CHILD) != 0;
    // WS_VISIBLE is dropped so the dialog shows only after initialization; a modal dialog also
    // loses WS_CHILD, so even a child template becomes top-level.
    const DWORD style = dialogTemplate.style & ~(WS_VISIBLE | (modal ? WS_CHILD : 0));
    // Top-level and modal dialogs start at 0,0 and are centered below; a modeless child keeps its
    // template position inside the parent.
    if (!child || modal)
        client.OffsetRect(-client.left, -client.top);
    if (!CWnd::CreateEx(dialogTemplate.exStyle, "#32770", dialogTemplate.caption, style, client.left, client.top,
                        client.Width(), client.Height(), pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, 0))
        return FALSE;
    QWidget* widget = GetWidget();
    vell::ApplyTemplateFont(*widget, dialogTemplate);
    if (!child || modal)
        vell::CenterOnOwner(*widget, pParentWnd, client.Size());
    // The handle lets the check after WM_INITDIALOG see whether OnInitDialog destroyed the window.
    const HWND self = GetSafeHwnd();
    for (const vell::DialogItem& item : dialogTemplate.items) {
        vell::MakeTemplateItem(*this, item, m_baseUnits);
        // Each later default push button overwrites the earlier one, so the last one in the
        // template wins; the class name is compared without case.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.className.CompareNoCase("BUTTON") == 0)
            m_nDefID = item.id;
    }

    CWnd* firstTabStop = GetNextDlgTabItem(nullptr);
    const LRESULT focusFirst =
        SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop ? firstTabStop->GetSafeHwnd() : nullptr), 0);
    if (CWnd::FromHandle(self) != this)
        return FALSE;
    // The first tab stop is looked up again because OnInitDialog may have changed the controls.
    if (focusFirst) {
        if (CWnd* first = GetNextDlgTabItem(nullptr))
            GotoDlgCtrl(first);
    }
    // Modal dialogs are shown by RunModal instead.
    if ((dialogTemplate.style & WS_VISIBLE) && !modal && GetWidget())
        ShowWindow(SW_SHOW);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    const vell::DialogResource* resource = vell::DialogResource::Find(m_nIDTemplate);
    // Refuses while a window exists, so one object cannot run two loops.
    if (!resource || m_hWnd)
        return -1;
    // Reset so that a loop ended by destruction without EndDialog returns -1.
    m_nModalResult = -1;
    return vell::RunModal(
        *this, m_pParentWnd,
        [this, resource](CWnd* owner) { return CreateFromTemplate(resource->Template(), owner, true) != FALSE; },
        m_bEnded, m_modalLoop, m_nModalResult);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    // A help id already set, by the constructor or the caller, is kept.
    if (m_nIDHelp == 0)
        m_nIDHelp = nIDTemplate;
    const vell::DialogResource* resource = vell::DialogResource::Find(nIDTemplate);
    if (!resource)
        return FALSE;
    return CreateIndirect(resource->Template(), pParentWnd);
}

BOOL CDialog::CreateIndirect(const vell::DialogTemplate& dialogTemplate, CWnd* pParentWnd)
{
    if (m_hWnd)
        return FALSE;
    // Only a given parent replaces the stored one; the constructor's stays otherwise.
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return CreateFromTemplate(dialogTemplate, pParentWnd, false);
}

void CDialog::EndDialog(int nResult)
{
    // Stored before the loop check, so an EndDialog during WM_INITDIALOG, before any loop exists,
    // still makes RunModal skip the loop and return nResult.
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_modalLoop) {
        m_modalLoop->exit();
        return;
    }
    // A modeless dialog is only hidden; its owner destroys it.
    if (m_hWnd)
        ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    // When filling the controls fails, the dialog ends with -1 and FALSE asks for no focus move.
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed UpdateData leaves the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnHelp()
{
    vell::ShowHelpTopic(vell::HelpTopicOf(*this));
}

DWORD CDialog::GetDefID() const
{
    // Goes through DM_GETDEFID so any handler for it answers; the low word is the button id.
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl || !pWndCtrl->GetSafeHwnd())
        return;
    pWndCtrl->SetFocus();
    // Controls that report DLGC_HASSETSEL get all their text selected (0 to -1).
    if (pWndCtrl->SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        pWndCtrl->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
}

void CDialog::NextDlgCtrl() const
{
    if (CWnd* next = GetNextDlgTabItem(FocusedControl(), FALSE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(next);
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* previous = GetNextDlgTabItem(FocusedControl(), TRUE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(previous);
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    // Before the template sets base units (cx is 0) the default units are used.
    const CSize units = m_baseUnits.cx > 0 ? m_baseUnits : vell::DialogBaseUnits(CString(), 0);
    vell::MapDialogUnits(units, lpRect);
}

// Maps Qt's focus widget back to the direct child whose widget is or contains it; only direct
// children are searched, and null means the focus is elsewhere.
CWnd* CDialog::FocusedControl() const
{
    QWidget* widget = GetWidget();
    QWidget* focus = widget ? widget->focusWidget() : nullptr;
    if (!focus)
        return nullptr;
    for (CWnd* control = GetWindow(GW_CHILD); control; control = control->GetWindow(GW_HWNDNEXT)) {
        QWidget* host = control->GetWidget();
        if (host && (host == focus || host->isAncestorOf(focus)))
            return control;
    }
    return nullptr;
}

void CDialog::PressButton(UINT nID)
{
    CWnd* control = GetDlgItem(static_cast<int>(nID));
    // A disabled button cannot be pressed by a key; a missing one still sends WM_COMMAND with a
    // null lParam, so IDCANCEL reaches OnCancel without a Cancel button.
    if (control && !control->IsWindowEnabled())
        return;
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), static_cast<WORD>(BN_CLICKED)),
                reinterpret_cast<LPARAM>(control ? control->GetSafeHwnd() : nullptr));
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // A dialog inside another window (a page, a form) leaves the dialog keys to that window.
    if (pMsg->message != WM_KEYDOWN || !m_hWnd || (GetStyle() & WS_CHILD))
        return CWnd::PreTranslateMessage(pMsg);
    CWnd* target = nullptr;
    UINT code = 0;
    // A control asking for all keys gets Enter, Escape and Tab unchanged.
    if (!vell::IsOwnKey(*this, *pMsg, target, code) || (code & DLGC_WANTALLKEYS))
        return CWnd::PreTranslateMessage(pMsg);
    switch (pMsg->wParam) {
    case VK_ESCAPE:
        PressButton(IDCANCEL);
        return TRUE;
    case VK_RETURN:
        // A focused push button takes Enter itself rather than the default button.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            PressButton(static_cast<UINT>(target->GetDlgCtrlID()));
            return TRUE;
        }
        // For a default id of IDOK, GetDefID gives 0x534B0001, whose low word presses IDOK.
        PressButton(LOWORD(GetDefID()));
        return TRUE;
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            break;
        // The way Qt's own controls pass Tab on, so that the order is one whatever has the focus:
        // into the controls of a tab window or a group, each once, and round the end.
        if (const bool back = GetKeyState(VK_SHIFT) < 0;
            QWidget* next = vell::NextTabStop(GetWidget(), QApplication::focusWidget(), back))
            next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // Tab is consumed even when no next stop is found.
        return TRUE;
    default:
        break;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// The dialog's own messages, ahead of the handlers every window has.
struct CDialog::OwnMessages {
    using Handler = LRESULT (*)(CDialog&, UINT, WPARAM, LPARAM);

    static Handler Find(UINT message);

    // A message-map entry for WM_INITDIALOG wins; otherwise the virtual OnInitDialog answers,
    // nonzero asking for the first tab stop's focus.
    static LRESULT InitDialog(CDialog& dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        LRESULT result = 0;
        if (dialog.OnWndMsgTable(message, wParam, lParam, &result))
            return result;
        return dialog.OnInitDialog();
    }
    // A dialog destroyed while it runs modal ends its loop; the object may be gone afterwards.
    static LRESULT NcDestroy(CDialog& dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (dialog.m_modalLoop)
            dialog.m_modalLoop->exit();
        // Passes on to CWnd so the usual teardown still runs after the loop is told to exit.
        return dialog.CWnd::WindowProc(message, wParam, lParam);
    }
    static LRESULT NextDlgCtl(CDialog& dialog, UINT, WPARAM wParam, LPARAM lParam)
    {
        // With lParam set, wParam is the handle of the control to focus; otherwise a nonzero
        // wParam means the previous tab stop and zero the next.
        if (lParam)
            dialog.GotoDlgCtrl(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        else if (wParam)
            dialog.PrevDlgCtrl();
        else
            dialog.NextDlgCtrl();
        return 0;
    }
};

CDialog::OwnMessages::Handler CDialog::OwnMessages::Find(UINT message)
{
    // Built once; Find gives null for any other message, which falls through to CWnd.
    static constexpr auto table = vell::MakeHandlerTable<UINT, Handler>({
        {WM_INITDIALOG, &InitDialog},
        {WM_NCDESTROY, &NcDestroy},
        {WM_NEXTDLGCTL, &NextDlgCtl},
    });
    return table.Find(message);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const OwnMessages::Handler handler = OwnMessages::Find(message);
    return handler ? handler(*this, message, wParam, lParam) : CWnd::WindowProc(message, wParam, lParam);
}

// What a dialog does by default with the messages a window does otherwise, one handler each.
struct CDialog::DefaultHandlers {
    using Handler = LRESULT (*)(CDialog&, WPARAM, LPARAM);

    static Handler Find(UINT message);

    // The close box is the Cancel button, pressed even where the dialog has none.
    static LRESULT Close(CDialog& dialog, WPARAM, LPARAM)
    {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, static_cast<WORD>(BN_CLICKED)), 0);
        return 0;
    }
    static LRESULT GetDefId(CDialog& dialog, WPARAM, LPARAM)
    {
        // With m_nDefID at IDOK (1) the answer is 0x534B0001: DC_HASDEFID above the id.
        return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(dialog.m_nDefID), DC_HASDEFID)));
    }
    static LRESULT SetDefId(CDialog& dialog, WPARAM wParam, LPARAM)
    {
        // The old id is taken as the new one is stored, so both buttons can be restyled.
        const UINT previous = std::exchange(dialog.m_nDefID, static_cast<UINT>(wParam));
        // The buttons show which one Enter presses.
        if (CWnd* old = dialog.GetDlgItem(static_cast<int>(previous));
            old && (old->SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            old->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // The new button gets the default look only when it is now a plain push button.
        if (CWnd* button = dialog.GetDlgItem(static_cast<int>(dialog.m_nDefID));
            button && (button->SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
            button->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    // Answering TRUE asks for the focus on the first tab stop.
    static LRESULT InitDialog(CDialog&, WPARAM, LPARAM) { return TRUE; }
    static LRESULT EraseBkgnd(CDialog& dialog, WPARAM, LPARAM)
    {
        // Paints into the back buffer; an empty paint rectangle means the whole client area, in
        // the palette's window color, or light gray without a widget.
        QPainter painter(&dialog.BackBuffer());
        CRect area(dialog.GetPaintRect());
        if (area.IsRectEmpty())
            dialog.GetClientRect(&area);
        QWidget* widget = dialog.GetWidget();
        const QColor face = widget ? widget->palette().color(QPalette::Window) : QColor(Qt::lightGray);
        painter.fillRect(QRect(area.left, area.top, area.Width(), area.Height()), face);
        return TRUE;
    }
};

CDialog::DefaultHandlers::Handler CDialog::DefaultHandlers::Find(UINT message)
{
    static constexpr auto table = vell::MakeHandlerTable<UINT, Handler>({
        {WM_CLOSE, &Close},
        {DM_GETDEFID, &GetDefId},
        {DM_SETDEFID, &SetDefId},
        {WM_INITDIALOG, &InitDialog},
        {WM_ERASEBKGND, &EraseBkgnd},
    });
    return table.Find(message);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages without an entry get the window's default handling.
    const DefaultHandlers::Handler handler = DefaultHandlers::Find(message);
    return handler ? handler(*this, wParam, lParam) : CWnd::DefWindowProc(message, wParam, lParam);
}
