/*
 * Runs MDI child frames inside a frame whose client pane is a QMdiArea. CreateClient makes the
 * MdiClientWnd and records its handle, and children register through ChildAdded and ChildGone.
 * Every activation, whether from the area's subWindowActivated signal or from MDIActivate, ends in
 * ChildActivated. That method keeps m_pActiveChild, sends WM_MDIACTIVATE to both children, puts
 * the active child's menu in the menu bar and refreshes the title. Commands and keys reach the
 * active child before the frame, and the Window menu is watched so that each opening lists the
 * children for the user to activate one.
 */
#include "platform/qt/MDIFrameWnd.h"

#include "platform/qt/CmdUI.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/Document.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/Menu.h"
#include "platform/qt/PaneFocus.h"
#include "platform/qt/QtText.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace vell {

// The MDI client: a window of its own (child AFX_IDW_PANE_FIRST of the frame) filled by a QMdiArea.
class MdiClientWnd : public ControlWnd {
public:
    explicit MdiClientWnd(CMDIFrameWnd* frame) : m_frame(frame) {}

    QMdiArea* Area() const { return static_cast<QMdiArea*>(ControlWidget()); }

protected:
    QWidget* MakeControl(QWidget* parent) override
    {
        auto* area = new QMdiArea(parent);
        // Creation order makes the area's own next and previous cycling follow the order the
        // children were made, as MDINext and MDIPrev do over m_children.
        area->setActivationOrder(QMdiArea::CreationOrder);
        area->setBackground(QBrush(QColor(0xAB, 0xAB, 0xAB)));
        // The lambda keeps the frame's handle, not its pointer, and looks the frame up on each
        // signal; a null sub-window, when the area has none active, leaves the active child
        // unchanged.
        const HWND frame = m_frame->m_hWnd;
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [frame](QMdiSubWindow* sub) {
            auto* owner = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(frame));
            if (!owner || !sub)
                return;
            for (CMDIChildWnd* child : owner->MDIChildren()) {
                if (child->SubWindow() == sub)
                    owner->ChildActivated(child);
            }
        });
        return area;
    }
    // The client deletes itself once its window is gone; the frame deletes it only when creation
    // fails.
    void PostNcDestroy() override { delete this; }

private:
    CMDIFrameWnd* m_frame;
};

namespace {

// The ids of the Window menu's list of child frames, as the class library numbers them.
constexpr UINT kFirstChildItem = 0xFF00;
// Dynamic properties mark the items this code adds, so each opening removes only those, and mark
// the popups already watched, so each popup is connected once.
constexpr char kChildItem[] = "vellChildListItem";
constexpr char kChildListWatched[] = "vellChildListWatched";

// The Window menu is the popup that holds the arranging commands.
bool IsWindowMenu(const QMenu& menu)
{
    for (const QAction* item : menu.actions()) {
        switch (item->data().toUInt()) {
        case ID_WINDOW_NEW:
        case ID_WINDOW_ARRANGE:
        case ID_WINDOW_CASCADE:
        case ID_WINDOW_TILE_HORZ:
        case ID_WINDOW_TILE_VERT:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Below the menu's own items: a separator and "&1 title", "&2 title", ... for the child frames in
// the order they were made, the active one checked; choosing one activates it with the keyboard.
void ListChildFrames(QMenu& menu, HWND frameHandle)
{
    // The previous list is removed first, so reopening the menu rebuilds it instead of appending a
    // second list.
    for (QAction* item : menu.actions()) {
        if (item->property(kChildItem).toBool()) {
            menu.removeAction(item);
            delete item;
        }
    }
    auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(frameHandle));
    if (frame == nullptr || frame->MDIChildren().empty())
        return;
    menu.addSeparator()->setProperty(kChildItem, true);
    UINT number = 1;
    for (CMDIChildWnd* child : frame->MDIChildren()) {
        CString title;
        child->GetWindowText(title);
        QAction* item = menu.addAction(QStringLiteral("&%1 %2").arg(number).arg(ToQString(title)));
        item->setProperty(kChildItem, true);
        // Ids run up from kFirstChildItem: the third child gets kFirstChildItem + 2.
        item->setData(kFirstChildItem + number - 1);
        item->setCheckable(true);
        item->setChecked(child == frame->MDIGetActive());
        // Handles are captured instead of pointers, because the action lives as long as the menu;
        // when it is chosen, both windows are looked up and nothing happens if either is missing.
        const HWND childHandle = child->GetSafeHwnd();
        QObject::connect(item, &QAction::triggered, item, [frameHandle, childHandle] {
            auto* owner = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(frameHandle));
            CWnd* chosen = CWnd::FromHandle(childHandle);
            if (owner == nullptr || chosen == nullptr)
                return;
            owner->MDIActivate(chosen);
            FocusPane(*chosen);
        });
        ++number;
    }
}

void WatchWindowMenu(CMenu* menu, HWND frameHandle)
{
    QMenu* root = menu != nullptr ? menu->GetQMenu() : nullptr;
    if (root == nullptr)
        return;
    // Only the popups of the menu bar are checked, and a popup holding an arranging command is the
    // Window menu.
    for (QAction* title : root->actions()) {
        QMenu* popup = title->menu();
        if (popup == nullptr || popup->property(kChildListWatched).toBool() || !IsWindowMenu(*popup))
            continue;
        popup->setProperty(kChildListWatched, true);
        // The menu may outlive the frame (a document template's shared menu): the frame is looked up.
        QObject::connect(popup, &QMenu::aboutToShow, popup,
                         [popup, frameHandle] { ListChildFrames(*popup, frameHandle); });
    }
}

} // namespace

} // namespace vell

using namespace vell;

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    auto* client = new MdiClientWnd(this);
    // On failure no client is recorded and the frame's creation of its client reports FALSE.
    if (!client->CreateControl(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) {
        delete client;
        return FALSE;
    }
    m_pClient = client;
    m_hWndMDIClient = client->m_hWnd;
    return TRUE;
}

QMdiArea* CMDIFrameWnd::MdiArea() const
{
    // The client counts only while its handle still maps to the same object, so after it is
    // destroyed MdiArea returns null instead of touching a deleted client.
    return m_pClient && CWnd::FromHandle(m_hWndMDIClient) == m_pClient ? m_pClient->Area() : nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (pbMaximized)
        *pbMaximized = m_pActiveChild && m_pActiveChild->IsMaximized();
    return m_pActiveChild;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::MDIChildren() const
{
    // Returned by value, so a caller can loop over the copy while children are added or removed.
    return m_children;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    auto* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    // Only registered child frames can be activated; any other window is ignored.
    if (!child || std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        return;
    // setActiveSubWindow may already reach ChildActivated through subWindowActivated; the direct
    // call then returns early because the child is already active, and it still covers a child
    // with no sub-window.
    if (QMdiArea* area = MdiArea(); area && child->SubWindow())
        area->setActiveSubWindow(child->SubWindow());
    ChildActivated(child);
}

void CMDIFrameWnd::MDINext()
{
    if (m_children.empty())
        return;
    const auto it = std::find(m_children.begin(), m_children.end(), m_pActiveChild);
    // With three children and the second active, the index is (1 + 1) % 3 = 2; from the third it
    // wraps to 0; with no active child the first is chosen.
    const size_t index = it == m_children.end() ? 0 : (static_cast<size_t>(it - m_children.begin()) + 1) % m_children.size();
    MDIActivate(m_children[index]);
}

void CMDIFrameWnd::MDIPrev()
{
    if (m_children.empty())
        return;
    const auto it = std::find(m_children.begin(), m_children.end(), m_pActiveChild);
    const size_t current = it == m_children.end() ? 0 : static_cast<size_t>(it - m_children.begin());
    // From the first of three, (0 + 3 - 1) % 3 = 2, the last; with no active child current is 0,
    // so the last is chosen as well.
    MDIActivate(m_children[(current + m_children.size() - 1) % m_children.size()]);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (auto* child = dynamic_cast<CMDIChildWnd*>(pWnd))
        child->MDIMaximize();
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (auto* child = dynamic_cast<CMDIChildWnd*>(pWnd))
        child->MDIRestore();
}

void CMDIFrameWnd::MDICascade()
{
    if (QMdiArea* area = MdiArea())
        area->cascadeSubWindows();
}

void CMDIFrameWnd::MDITile(int)
{
    if (QMdiArea* area = MdiArea())
        area->tileSubWindows();
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_ARRANGE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT:
        // ID_WINDOW_ARRANGE is handled as horizontal tiling; returning TRUE ends the routing of
        // the command.
        MDITile(nID == ID_WINDOW_TILE_VERT ? MDITILE_VERTICAL : MDITILE_HORIZONTAL);
        return TRUE;
    default:
        return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    // The arranging commands are enabled only while at least one child frame exists.
    pCmdUI->Enable(m_children.empty() ? FALSE : TRUE);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    CMDIChildWnd* active = MDIGetActive();
    // The active child, with its accelerator table, gets the first chance at each message; only
    // what it leaves reaches the frame's own table.
    if (active && active->PreTranslateMessage(pMsg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMDIFrameWnd::OnClose()
{
    // The documents of the application's templates are asked once each by SaveAllModified (in
    // CFrameWnd::OnClose); a child showing a document of no template asks its own.
    CWinApp* app = AfxGetApp();
    // When this frame is the main window, SaveAllModified already covers documents that have a
    // template, so only the others are asked here; for any other frame every child's document is
    // asked. One refusal cancels the whole close.
    const bool applicationAsks = app && app->m_pMainWnd == this;
    for (CMDIChildWnd* child : m_children) {
        CDocument* document = child->GetActiveDocument();
        const bool askedByApplication = applicationAsks && document && document->GetDocTemplate();
        if (document && !askedByApplication && !document->CanCloseFrame(child))
            return;
    }
    CFrameWnd::OnClose();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    if (m_pActiveChild)
        return m_pActiveChild;
    return this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* document = m_pActiveChild ? m_pActiveChild->GetActiveDocument() : nullptr;
    CString title = m_strTitle;
    // The MDI frame keeps its own name first; FWS_PREFIXTITLE shares its bit with WS_THICKFRAME,
    // which every overlapped frame has, so only single-document frames heed it.
    if (bAddToTitle && (m_dwFrameStyle & FWS_ADDTOTITLE) && document && !document->GetTitle().IsEmpty())
        title = m_strTitle + " - " + document->GetTitle();
    CString current;
    GetWindowText(current);
    if (current != title)
        SetWindowText(title);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // A child that handles the command stops the frame's own routing.
    if (m_pActiveChild && m_pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::ChildActivated(CMDIChildWnd* pChild)
{
    // Activating the active child again does nothing, so MDIActivate and the area's signal
    // together send only one set of messages.
    if (pChild == m_pActiveChild)
        return;
    CMDIChildWnd* old = m_pActiveChild;
    m_pActiveChild = pChild;
    const WPARAM deactivated = reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr);
    const LPARAM activated = reinterpret_cast<LPARAM>(pChild ? pChild->m_hWnd : nullptr);
    // m_pActiveChild is already updated when the old child hears of its deactivation, and the new
    // child then gets both WM_MDIACTIVATE and WM_CHILDACTIVATE.
    if (old)
        old->SendMessage(WM_MDIACTIVATE, deactivated, activated);
    if (pChild) {
        pChild->SendMessage(WM_MDIACTIVATE, deactivated, activated);
        pChild->SendMessage(WM_CHILDACTIVATE);
    }
    // When the child has neither a shared menu nor a default one, the frame's default menu shows.
    CMenu* menu = pChild && pChild->GetSharedMenu() ? pChild->GetSharedMenu() : GetDefaultMenu();
    if (menu != GetMenu())
        SetMenu(menu);
    // The menu bar can hold a different menu after each activation, so it is watched every time;
    // the popup's mark keeps this from connecting a popup twice.
    WatchWindowMenu(GetMenu(), m_hWnd);
    OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::ChildAdded(CMDIChildWnd* pChild)
{
    if (std::find(m_children.begin(), m_children.end(), pChild) == m_children.end())
        m_children.push_back(pChild);
}

void CMDIFrameWnd::ChildGone(CMDIChildWnd* pChild)
{
    // Erasing a child that is not in the list does nothing.
    std::erase(m_children, pChild);
    if (m_pActiveChild != pChild)
        return;
    m_pActiveChild = nullptr;
    // When the active child goes, the last-made remaining child becomes active; with none left the
    // frame's default menu and its plain title return.
    if (!m_children.empty()) {
        MDIActivate(m_children.back());
        return;
    }
    if (GetMenu() != GetDefaultMenu())
        SetMenu(GetDefaultMenu());
    OnUpdateFrameTitle(TRUE);
}
