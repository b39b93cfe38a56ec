/*
 * Runs a Qt-backed frame window: a non-native menu bar, control bars and one pane window with the
 * id AFX_IDW_PANE_FIRST, all placed by RecalcLayout with the menu bar at the top, fixed bars in
 * the outer strips and docked bars in rows inside them. Menu hovering and hiding drive the status
 * bar's message text, and the idle pass refreshes command actions and bars. Commands go first to
 * the active view, then to the frame's own map, then to the application. Bar placement is written
 * to and read from the application profile. Closing asks the document first and destroys the
 * window, and PostNcDestroy deletes the object.
 */
#include "platform/qt/FrameWnd.h"

#include "platform/base/CWinAppProfile.h"
#include "platform/base/UsedCount.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/ControlBar.h"
#include "platform/qt/Document.h"
#include "platform/qt/DropFiles.h"
#include "platform/qt/HandlerTable_p.h"
#include "platform/qt/ModalLoop_p.h"
#include "platform/qt/PaneFocus.h"
#include "platform/qt/Help.h"
#include "platform/qt/QtText.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/WindowHooks.h"
#include "platform/qt/WindowObjects_p.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>

namespace vell {

// The Qt parts of a frame: its menu bar and the actions of its commands.
struct FrameParts {
    // A guarded pointer, null once the Qt widget is gone, which is why every user of it checks it
    // first.
    QPointer<QMenuBar> menuBar;
    // Made on first use by Actions(); the idle update skips it while it does not exist.
    std::unique_ptr<CommandActions> actions;
};

namespace {

// Dynamic property set on a root QMenu once its prompt watchers are attached, so a menu shown
// again, or by another frame, is not watched twice.
const char kPromptsWatched[] = "vellPromptsWatched";

// Lambdas and filters keep the HWND instead of the object, and this lookup gives null once the
// handle no longer belongs to a frame, so they quietly do nothing after the frame is gone.
CFrameWnd* FrameOfHandle(HWND hwnd)
{
    return dynamic_cast<CFrameWnd*>(CWnd::FromHandle(hwnd));
}

// Qt neither highlights a grayed item nor reports it hovered, yet the status bar tells what a grayed
// command would do as well: the mouse resting on one shows its prompt.
class GrayedItemPrompts : public QObject {
public:
    // Parented to the menu, so Qt deletes the filter together with the menu.
    GrayedItemPrompts(QMenu* menu, HWND frame) : QObject(menu), m_menu(menu), m_frame(frame)
    {
        menu->installEventFilter(this);
    }

    // Always returns false, so the menu still gets every event. The action's data holds the
    // command id, whose string becomes the prompt; enabled items are skipped because the hovered
    // signal already covers them, and separators and submenu entries have no prompt.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseMove)
            return false;
        const QAction* action = m_menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!action || action->isEnabled() || action->isSeparator() || action->menu())
            return false;
        if (CFrameWnd* window = FrameOfHandle(m_frame))
            window->SetMessageText(action->data().toUInt());
        return false;
    }

private:
    QMenu* m_menu;
    HWND m_frame;
};

// Depth first, each menu before its submenus, so the whole tree gets the same watchers.
void CollectMenus(QMenu* menu, std::vector<QMenu*>& menus)
{
    menus.push_back(menu);
    for (QAction* action : menu->actions()) {
        if (action->menu())
            CollectMenus(action->menu(), menus);
    }
}

// Gives the four sides the indexes 0 to 3 that the layout switch statements use; any other value
// gives -1, which LoadBarState uses to reject a stored side.
int SideIndex(UINT side)
{
    switch (side) {
    case AFX_IDW_DOCKBAR_TOP:
        return 0;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return 1;
    case AFX_IDW_DOCKBAR_LEFT:
        return 2;
    case AFX_IDW_DOCKBAR_RIGHT:
        return 3;
    default:
        return -1;
    }
}

// Zero for an unknown side, so the test against a bar's allowed sides fails for it.
DWORD AlignOfSide(UINT side)
{
    switch (side) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        return 0;
    }
}

bool IsHorizontalSide(UINT side)
{
    return side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
}

// The bars of one row of a side in their order along the edge (column, then the order of docking).
struct RowEntry {
    CControlBar* bar;
    // The column stored in the bar's placement; equal columns keep their order in m_bars.
    int column;
    // One-based position of the bar in m_bars.
    int order;
};

// The lengths of the bars that share a row's flexible length, by their shares; a bar whose share
// falls short of its minimum gets the minimum, as long as that leaves the others at least as much,
// and the others share the rest. In a small frame every bar keeps its share.
std::vector<int> SharedLengths(const std::vector<CControlBar*>& bars, BOOL horizontal, int flexible)
{
    // For example, with 300 pixels, shares 1 and 2 and minimums 150 and 0, the first pass gives
    // 100 and 200. Since 100 falls short and 2*150 is not above 300, the first bar is pinned at
    // 150, and the second pass gives the second bar the remaining 150.
    std::vector<int> lengths(bars.size(), 0);
    std::vector<bool> pinned(bars.size(), false);
    for (;;) {
        int free = flexible;
        double shares = 0;
        size_t sharing = 0;
        for (size_t i = 0; i < bars.size(); ++i) {
            if (pinned[i]) {
                // A pinned bar's length is taken off before the remaining bars share, so each pass
                // shares only what the pinned ones left.
                free -= lengths[i];
                continue;
            }
            // A negative share counts as none.
            shares += std::max(bars[i]->DockPlacement().share, 0.0);
            ++sharing;
        }
        // Only reached when every bar has been pinned; the leftover is never negative.
        if (sharing == 0) {
            // Every bar stands at its minimum: the last takes what is left over.
            if (!lengths.empty())
                lengths.back() += std::max(free, 0);
            return lengths;
        }
        int used = 0;
        size_t seen = 0;
        for (size_t i = 0; i < bars.size(); ++i) {
            if (pinned[i])
                continue;
            // When no bar has a positive share, the bars split the length evenly.
            const double share = shares > 0 ? std::max(bars[i]->DockPlacement().share, 0.0) / shares
                                            : 1.0 / static_cast<double>(sharing);
            // The last sharing bar takes whatever rounding left, so the lengths always add up to
            // exactly the free length.
            lengths[i] = ++seen == sharing ? free - used : static_cast<int>(share * free + 0.5);
            used += lengths[i];
        }
        bool pinnedMore = false;
        // At most one bar is pinned per pass, because pinning changes what the others share; each
        // pass pins a new bar or returns, so the loop ends.
        for (size_t i = 0; i < bars.size() && !pinnedMore; ++i) {
            const int minimum = bars[i]->MinimumLength(horizontal);
            // The test 2*minimum > free keeps a bar from pinning when its minimum would take more
            // than half of what is free.
            if (pinned[i] || lengths[i] >= minimum || 2 * minimum > free)
                continue;
            lengths[i] = minimum;
            pinned[i] = true;
            pinnedMore = true;
        }
        if (!pinnedMore)
            return lengths;
    }
}

// The map orders rows by ascending row number. Floating bars, bars that do not dock and bars on
// other sides are left out.
std::map<int, std::vector<RowEntry>> RowsOfSide(const std::vector<CControlBar*>& bars, UINT side, bool visibleOnly)
{
    std::map<int, std::vector<RowEntry>> rows;
    int order = 0;
    for (CControlBar* bar : bars) {
        ++order;
        if (!bar->IsDockingBar() || bar->IsFloating() || bar->DockPlacement().side != side)
            continue;
        if (visibleOnly && !bar->IsVisible())
            continue;
        rows[bar->DockPlacement().row].push_back({bar, bar->DockPlacement().column, order});
    }
    for (auto& [row, entries] : rows) {
        // The sort is stable, so bars in the same column stay in m_bars order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const RowEntry& a, const RowEntry& b) { return a.column < b.column; });
    }
    return rows;
}

CString BarSection(LPCTSTR profileName, int index)
{
    CString section;
    // Produces "<profile>-Bar<index>", one profile section per bar.
    section.Format("%s-Bar%d", profileName, index);
    return section;
}

} // namespace
} // namespace vell

using namespace vell;

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// Both view commands toggle the bar whose control id equals the command id, and they check its
// menu item while it is shown.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() : m_parts(std::make_unique<FrameParts>()) {}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    if (lpszWindowName)
        m_strTitle = lpszWindowName;
    // A left edge of CW_USEDEFAULT means the caller left the position to the window system.
    bool placed = rect.left != CW_USEDEFAULT;
    RECT where = rect;
    // A top-level frame left to the window system opens at three quarters of the screen, centred, as
    // the desktop places a new main window; the toolkit alone would make it a small square.
    if (!placed && !(dwStyle & WS_CHILD) && !pParentWnd) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            // On a 1920 by 1080 available area at the origin, this gives 1440 by 810 at left 240
            // and top 135.
            const int width = available.width() * 3 / 4;
            const int height = available.height() * 3 / 4;
            const int left = available.x() + (available.width() - width) / 2;
            const int top = available.y() + (available.height() - height) / 2;
            where = {left, top, left + width, top + height};
            placed = true;
        }
    }
    const RECT& place = where;
    // When unplaced, the width and height are zero while x and y stay CW_USEDEFAULT.
    CREATESTRUCT cs{pContext, nullptr, nullptr, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                    placed ? place.bottom - place.top : 0, placed ? place.right - place.left : 0, place.top, place.left,
                    static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs))
        return FALSE;
    const DWORD style = static_cast<DWORD>(cs.style);
    // The FWS_ title bits belong to the frame, not to the window: they are kept here and stripped
    // from the style given to CreateEx.
    m_dwFrameStyle = style & (FWS_ADDTOTITLE | FWS_PREFIXTITLE);
    // The menu name carries a resource id in pointer form; OnCreate loads it, and only when no
    // default menu exists yet.
    if (lpszMenuName && !m_menuDefault.GetSafeHmenu())
        m_nIDMenuToLoad = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszMenuName));
    // Set only while CreateEx runs, so OnCreate and the view creation can reach it, then cleared
    // again.
    m_pCreateContext = pContext;
    // Position, size, parent and extended style come from cs after PreCreateWindow, so a derived
    // class's changes there take effect.
    const BOOL created = CWnd::CreateEx(cs.dwExStyle, lpszClassName, m_strTitle, style & ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE),
                                        cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, 0, pContext);
    m_pCreateContext = nullptr;
    return created;
}

// Keeps only the text before the first newline; the result is empty when the string does not
// exist.
CString CFrameWnd::ResourceTitle(UINT nIDResource)
{
    CString title;
    if (title.LoadString(nIDResource)) {
        const int end = title.Find('\n');
        if (end >= 0)
            title = title.Left(end);
    }
    return title;
}

// One id names the title string, the accelerator table and the menu; the menu is passed only when
// a menu resource with that id exists.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    const CString title = ResourceTitle(nIDResource);
    m_hAccelTable = LoadAccelerators(nullptr, nIDResource);
    const bool hasMenu = MenuResource::Find(nIDResource) != nullptr;
    return Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd,
                  hasMenu ? reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(nIDResource)) : nullptr, 0, pContext);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

// The order matters: the menu bar exists before the menu is loaded into it, the client view exists
// before the first layout, and the idle message is posted so that it arrives after the derived
// class has made its status bar.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A press on a part that takes no focus (the menu bar, a tool bar's button) leaves the focus
    // where it is, rather than giving it to the frame that holds the part.
    GetWidget()->setFocusPolicy(Qt::NoFocus);
    vell::InstallPaneKeys();
    m_parts->menuBar = new QMenuBar(GetWidget());
    // Drawn inside the frame's widget rather than by the platform, so RecalcLayout can place it.
    // It starts hidden until a non-empty menu is shown.
    m_parts->menuBar->setNativeMenuBar(false);
    m_parts->menuBar->hide();
    if (m_nIDMenuToLoad != 0) {
        if (Actions().LoadMenu(m_menuDefault, m_nIDMenuToLoad))
            OnDefaultMenuLoaded();
        // Cleared so the menu is never loaded twice.
        m_nIDMenuToLoad = 0;
    }
    // The context handed to CreateEx comes back here through the create parameters.
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (!OnCreateClient(lpCreateStruct, context))
        return -1;
    RecalcLayout();
    // The message bar, made by the derived class's OnCreate, starts with the idle message.
    if (RoutesToApplication())
        PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return 0;
}

void CFrameWnd::OnDefaultMenuLoaded()
{
    SetMenu(&m_menuDefault);
}

// With no context or no view class, the frame has no view and still succeeds. A made view becomes
// active without notifications, unless a view is already active.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return TRUE;
    auto* view = dynamic_cast<CView*>(CreateView(pContext, AFX_IDW_PANE_FIRST));
    if (!view)
        return FALSE;
    if (!GetActiveView())
        SetActiveView(view, FALSE);
    return TRUE;
}

// Returns null when no view class is given, when the object cannot be made, or when its window
// fails.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CWnd* view = vell::NewWindowObject(pContext->m_pNewViewClass);
    if (!view)
        return nullptr;
    // The view deletes itself when its window goes (also when creation fails).
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    return view;
}

// Sends the initial update to the pane view, refreshes the title, optionally shows the frame, and
// lays out last so the shown window has its bars placed.
void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    auto* view = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
    if (view && !GetActiveView())
        SetActiveView(view, FALSE);
    if (view)
        view->SendMessage(WM_INITIALUPDATE);
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible)
        ActivateFrame();
    RecalcLayout();
}

// Passing -1 means a plain SW_SHOW.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
}

CView* CFrameWnd::GetActiveView() const
{
    return m_pViewActive;
}

// Setting the same view again does nothing. Without notification only the pointer changes; with
// it, the old view is deactivated before the new one is activated, both are told of each other,
// and the title follows.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    if (pViewNew == old)
        return;
    m_pViewActive = pViewNew;
    if (!bNotify)
        return;
    if (old)
        old->OnActivateView(FALSE, pViewNew, old);
    if (pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
    OnUpdateFrameTitle(TRUE);
}

// Keeps the pointer from outliving a view that is being destroyed.
void CFrameWnd::ForgetView(CView* pView)
{
    if (m_pViewActive == pView)
        m_pViewActive = nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    if (CWnd* bar = GetMessageBar())
        bar->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString message;
    GetMessageString(nID, message);
    SetMessageText(message);
}

// Looks for the status bar (id AFX_IDW_STATUS_BAR) among this frame's bars, then asks each
// enclosing frame in turn; the result is null when none has one.
CWnd* CFrameWnd::GetMessageBar()
{
    if (CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR))
        return bar;
    CFrameWnd* parent = GetParentFrame();
    return parent ? parent->GetMessageBar() : nullptr;
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    CString text;
    if (!text.LoadString(nID)) {
        // Without a string, the idle id still shows "Ready" and any other id clears the bar.
        rMessage = nID == AFX_IDS_IDLEMESSAGE ? "Ready" : "";
        return;
    }
    const int end = text.Find('\n');
    rMessage = end >= 0 ? text.Left(end) : text;
}

// With m_strTitle "App" and a document titled "Report", this gives "App - Report", or "Report -
// App" with FWS_PREFIXTITLE; an empty document title leaves only "App".
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* document = GetActiveDocument();
    CString title = m_strTitle;
    if (bAddToTitle && (m_dwFrameStyle & FWS_ADDTOTITLE) && document && !document->GetTitle().IsEmpty()) {
        if (m_dwFrameStyle & FWS_PREFIXTITLE)
            title = document->GetTitle() + " - " + m_strTitle;
        else
            title = m_strTitle + " - " + document->GetTitle();
    }
    CString current;
    GetWindowText(current);
    // The title is set only when it differs from what is shown.
    if (current != title)
        SetWindowText(title);
}

BOOL CFrameWnd::SetMenu(CMenu* pMenu)
{
    m_pMenuShown = pMenu;
    ShowMenuInBar(pMenu);
    return TRUE;
}

// The root menu's own actions are added to the bar, so its top-level items appear directly in it;
// the actions are shared with the menu, not copied.
void CFrameWnd::ShowMenuInBar(CMenu* pMenu)
{
    QMenuBar* bar = m_parts->menuBar;
    if (!bar)
        return;
    bar->clear();
    QMenu* root = pMenu ? pMenu->GetQMenu() : nullptr;
    if (root) {
        for (QAction* action : root->actions())
            bar->addAction(action);
        if (!root->property(kPromptsWatched).toBool()) {
            root->setProperty(kPromptsWatched, true);
            // The menu may outlive this frame (a document template's shared menu).
            const HWND self = m_hWnd;
            // Updates the items' state through whichever frame owns the handle when the menu is
            // shown.
            UpdateBeforeShow(*pMenu, [self]() -> CCmdTarget* { return FrameOfHandle(self); });
            WatchMenuPrompts(pMenu);
        }
    }
    // A missing or empty menu hides the bar, and the layout that follows gives its height back to
    // the other parts.
    bar->setVisible(root && !root->actions().isEmpty());
    RecalcLayout();
}

// Every menu in the tree gets three things: hovering an item shows the prompt for the command id
// in its data, hiding the menu restores the idle message, and a filter covers grayed items. The
// menu is the context object of each connection, so the connections end with the menu.
void CFrameWnd::WatchMenuPrompts(CMenu* pMenu)
{
    std::vector<QMenu*> menus;
    CollectMenus(pMenu->GetQMenu(), menus);
    const HWND frame = m_hWnd;
    for (QMenu* menu : menus) {
        QObject::connect(menu, &QMenu::hovered, menu, [frame](QAction* action) {
            CFrameWnd* window = FrameOfHandle(frame);
            if (!window || action->menu() || action->isSeparator())
                return;
            window->SetMessageText(action->data().toUInt());
        });
        QObject::connect(menu, &QMenu::aboutToHide, menu, [frame] {
            if (CFrameWnd* window = FrameOfHandle(frame))
                window->SetMessageText(AFX_IDS_IDLEMESSAGE);
        });
        new GrayedItemPrompts(menu, frame); // the menu owns it
        vell::WatchMenuHelpKey(*menu);
    }
}

// Made on first use, bound to the frame's widget and handle.
CommandActions& CFrameWnd::Actions()
{
    if (!m_parts->actions)
        m_parts->actions = std::make_unique<CommandActions>(GetWidget(), m_hWnd);
    return *m_parts->actions;
}

QMenuBar* CFrameWnd::MenuBar() const
{
    return m_parts->menuBar;
}

// The flag stops nested calls caused by moving bars. Clearing the pending flag makes any queued
// delayed layout do nothing. The layout order is menu bar, then fixed bars, then docked rows, and
// the pane takes what remains.
void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || !GetWidget())
        return;
    m_bInRecalcLayout = true;
    m_bRecalcPending = false;
    CRect area;
    GetClientRect(&area);
    if (QMenuBar* bar = m_parts->menuBar; bar && !bar->isHidden()) {
        const int height = bar->sizeHint().height();
        bar->setGeometry(0, 0, area.Width(), height);
        area.top += height;
    }
    // Fixed bars (the status bar) take the outermost strips in the order they were made, docking
    // bars stand inside them.
    for (CControlBar* bar : m_bars) {
        if (bar->IsDockingBar() || !bar->IsVisible())
            continue;
        const DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
        // A bar with no alignment counts as horizontal and, through the last branch, sits at the
        // bottom.
        const bool horizontal = (align & CBRS_ORIENT_HORZ) != 0 || align == 0;
        const CSize size = bar->CalcFixedLayout(TRUE, horizontal ? TRUE : FALSE);
        CRect place = area;
        if (align & CBRS_ALIGN_TOP) {
            // Each strip is clamped to the area still left, so a tall bar cannot reach past it.
            place.bottom = std::min(area.bottom, area.top + size.cy);
            area.top = place.bottom;
        } else if (align & CBRS_ALIGN_LEFT) {
            place.right = std::min(area.right, area.left + size.cx);
            area.left = place.right;
        } else if (align & CBRS_ALIGN_RIGHT) {
            place.left = std::max(area.left, area.right - size.cx);
            area.right = place.left;
        } else {
            place.top = std::max(area.top, area.bottom - size.cy);
            area.bottom = place.top;
        }
        bar->MoveWindow(&place);
    }
    LayoutDockedBars(area);
    // When the bars took more than the frame, the edges may have crossed; normalizing gives the
    // pane a proper rectangle.
    area.NormalizeRect();
    m_rcPane = area;
    if (CWnd* pane = PaneWindow())
        pane->MoveWindow(&area);
    m_bInRecalcLayout = false;
}

CWnd* CFrameWnd::PaneWindow()
{
    return GetDlgItem(AFX_IDW_PANE_FIRST);
}

// Sides are laid out top, bottom, left, right, so top and bottom rows span the full width and side
// rows stand between them. Each row is as thick as its thickest bar, clamped to the space left,
// and the row's strip is then taken off the area so the next row stands inside it.
void CFrameWnd::LayoutDockedBars(CRect& area)
{
    for (const UINT side : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        const bool horizontal = IsHorizontalSide(side);
        for (auto& [row, entries] : RowsOfSide(m_bars, side, true)) {
            int thickness = 0;
            int fixedTotal = 0;
            std::vector<CControlBar*> sharingBars;
            for (const RowEntry& entry : entries) {
                thickness = std::max(thickness, entry.bar->DockPlacement().size);
                const int fixed = entry.bar->FixedLength(horizontal ? TRUE : FALSE);
                fixedTotal += std::max(fixed, 0);
                // A bar counts as sharing only when it has no fixed length of its own; the second
                // loop makes the same test, which keeps the index into the shared lengths in step.
                if (fixed <= 0)
                    sharingBars.push_back(entry.bar);
            }
            const int available = horizontal ? area.Height() : area.Width();
            thickness = std::clamp(thickness, 0, std::max(available, 0));
            const int length = horizontal ? area.Width() : area.Height();
            // Bars with a length of their own (tool bars) keep it; the others share what is left.
            const int flexible = std::max(length - fixedTotal, 0);
            const std::vector<int> shared = SharedLengths(sharingBars, horizontal ? TRUE : FALSE, flexible);
            int offset = 0;
            size_t sharingSeen = 0;
            for (size_t index = 0; index < entries.size(); ++index) {
                const int fixed = entries[index].bar->FixedLength(horizontal ? TRUE : FALSE);
                const int extent =
                    fixed > 0 ? std::clamp(fixed, 0, std::max(length - offset, 0)) : shared[sharingSeen++];
                CRect place;
                switch (SideIndex(side)) {
                case 0:
                    place = CRect(area.left + offset, area.top, area.left + offset + extent, area.top + thickness);
                    break;
                case 1:
                    place = CRect(area.left + offset, area.bottom - thickness, area.left + offset + extent, area.bottom);
                    break;
                case 2:
                    place = CRect(area.left, area.top + offset, area.left + thickness, area.top + offset + extent);
                    break;
                default:
                    place = CRect(area.right - thickness, area.top + offset, area.right, area.top + offset + extent);
                    break;
                }
                entries[index].bar->MoveWindow(&place);
                offset += extent;
            }
            switch (SideIndex(side)) {
            case 0:
                area.top += thickness;
                break;
            case 1:
                area.bottom -= thickness;
                break;
            case 2:
                area.left += thickness;
                break;
            default:
                area.right -= thickness;
                break;
            }
        }
    }
}

// Queues at most one layout at a time. The zero timer runs after the current events, with the
// widget as its context, and the lambda checks that the handle is still a frame and that no direct
// layout has run in the meantime.
void CFrameWnd::DelayRecalcLayout()
{
    if (m_bRecalcPending || !GetWidget())
        return;
    m_bRecalcPending = true;
    const HWND self = m_hWnd;
    QTimer::singleShot(0, GetWidget(), [self] {
        if (CFrameWnd* frame = FrameOfHandle(self); frame && frame->m_bRecalcPending)
            frame->RecalcLayout();
    });
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

// The focus passes on to the active view, so key input reaches it.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (CView* view = GetActiveView())
        view->SetFocus();
}

// Only the alignment bits are kept; a bar may dock only on sides allowed both here and in its own
// dock style.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockSides = dwDockStyle & CBRS_ALIGN_ANY;
}

// The bar goes to the end of row 0 of the side: with other bars at columns 0 and 2 there, it gets
// column 3. The side comes from the id, or from the bar's current placement when the id is zero.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT)
{
    if (!pBar)
        return;
    const UINT side = nDockBarID ? nDockBarID : pBar->DockPlacement().side;
    int column = 0;
    for (const auto& [row, entries] : RowsOfSide(m_bars, side, false)) {
        if (row != 0)
            continue;
        for (const RowEntry& entry : entries) {
            if (entry.bar != pBar)
                column = std::max(column, entry.column + 1);
        }
    }
    DockControlBarEx(pBar, side, column, 0, static_cast<float>(pBar->DockPlacement().share), pBar->DockPlacement().size);
}

void CFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fPctWidth, int nHeight)
{
    if (!pBar)
        return;
    const DWORD allowed = pBar->m_dwDockStyle & m_dwDockSides;
    UINT side = nDockBarID;
    // A side that is missing or not allowed is replaced by the first allowed one in the order top,
    // bottom, left, right; with none allowed, the bar is left as it was.
    if (side == 0 || !(allowed & AlignOfSide(side))) {
        side = 0;
        for (const UINT candidate : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
            if (allowed & AlignOfSide(candidate)) {
                side = candidate;
                break;
            }
        }
    }
    if (side == 0)
        return;
    // A bar already at this column goes before the new one: the columns after it move on.
    for (auto& [row, entries] : RowsOfSide(m_bars, side, false)) {
        if (row != nRow)
            continue;
        bool taken = false;
        for (const RowEntry& entry : entries)
            taken = taken || (entry.bar != pBar && entry.column == nCol);
        if (!taken)
            continue;
        for (const RowEntry& entry : entries) {
            if (entry.bar != pBar && entry.column > nCol)
                entry.bar->m_dock.column += 1;
        }
        nCol += 1;
    }
    DockPlace place;
    place.side = side;
    place.row = nRow;
    place.column = nCol;
    place.share = fPctWidth;
    place.size = nHeight;
    pBar->DockAt(place);
    RecalcLayout();
}

// Sets the size of every docked bar in the same side and row, since a row is as thick as its
// thickest bar.
void CFrameWnd::SetDockRowSize(CControlBar* pBar, int size)
{
    if (!pBar || pBar->IsFloating())
        return;
    for (CControlBar* bar : m_bars) {
        const DockPlace& place = bar->DockPlacement();
        if (bar->IsDockingBar() && !bar->IsFloating() && place.side == pBar->DockPlacement().side &&
            place.row == pBar->DockPlacement().row)
            bar->m_dock.size = size;
    }
    RecalcLayout();
}

// Uses the bar's remembered floating rectangle, or else its current size but no less than 120 by
// 80, moved so that its top-left corner lands on the point.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD)
{
    if (!pBar)
        return;
    CRect rect = pBar->FloatRect();
    if (rect.IsRectEmpty()) {
        CRect window;
        pBar->GetWindowRect(&window);
        rect = CRect(0, 0, std::max(window.Width(), 120), std::max(window.Height(), 80));
    }
    rect.OffsetRect(point.x - rect.left, point.y - rect.top);
    pBar->FloatAt(rect);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar)
        return;
    // SW_SHOWNA shows the bar without activating it.
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

// The first bar whose control id matches, or null.
CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (CControlBar* bar : m_bars) {
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

// A bar is added once only. The order of adding decides which outer strip a fixed bar takes and
// the index of its saved section.
void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    if (std::find(m_bars.begin(), m_bars.end(), pBar) == m_bars.end())
        m_bars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    std::erase(m_bars, pBar);
    DelayRecalcLayout();
}

// Writes one section per bar, in m_bars order, plus a summary holding the count that LoadBarState
// reads first.
void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CWinApp* app = AfxGetApp();
    if (!app || !lpszProfileName)
        return;
    // Columns are written as ranks within their row, so the order along the edge survives.
    std::map<const CControlBar*, int> ranks;
    for (const UINT side : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        for (const auto& [row, entries] : RowsOfSide(m_bars, side, false)) {
            for (size_t index = 0; index < entries.size(); ++index)
                ranks[entries[index].bar] = static_cast<int>(index);
        }
    }
    int index = 0;
    for (const CControlBar* bar : m_bars) {
        const CString section = BarSection(lpszProfileName, index++);
        const DockPlace& place = bar->DockPlacement();
        const CRect floating = bar->FloatRect();
        app->WriteProfileInt(section, "BarID", bar->GetDlgCtrlID());
        app->WriteProfileInt(section, "Visible", bar->IsVisible() ? 1 : 0);
        app->WriteProfileInt(section, "Floating", bar->IsFloating() ? 1 : 0);
        app->WriteProfileInt(section, "DockSide", static_cast<int>(place.side));
        app->WriteProfileInt(section, "Row", place.row);
        app->WriteProfileInt(section, "Column", ranks.count(bar) ? ranks[bar] : place.column);
        // The share is stored in thousandths and rounded, so 0.3333 is saved as 333.
        app->WriteProfileInt(section, "ShareMillis", static_cast<int>(place.share * 1000.0 + 0.5));
        app->WriteProfileInt(section, "Size", place.size);
        app->WriteProfileInt(section, "FloatLeft", floating.left);
        app->WriteProfileInt(section, "FloatTop", floating.top);
        app->WriteProfileInt(section, "FloatWidth", floating.Width());
        app->WriteProfileInt(section, "FloatHeight", floating.Height());
    }
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    app->WriteProfileInt(summary, "Bars", index);
}

// Sections are matched to bars by their stored BarID, not by position, and sections whose id names
// no bar are skipped. Every value has a fallback, and the layout runs once at the end.
void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CWinApp* app = AfxGetApp();
    if (!app || !lpszProfileName)
        return;
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    // A stored count goes no further than one bar per control bar identifier.
    constexpr int mostBars = static_cast<int>(AFX_IDW_CONTROLBAR_LAST - AFX_IDW_CONTROLBAR_FIRST + 1);
    const int count = vell::BoundCount(static_cast<int>(app->GetProfileInt(summary, "Bars", 0)), mostBars);
    for (int index = 0; index < count; ++index) {
        const CString section = BarSection(lpszProfileName, index);
        CControlBar* bar = GetControlBar(app->GetProfileInt(section, "BarID", 0));
        if (!bar)
            continue;
        const auto read = [&](const char* entry, int fallback) {
            return static_cast<int>(app->GetProfileInt(section, entry, fallback));
        };
        if (bar->IsDockingBar()) {
            DockPlace place;
            place.side = static_cast<UINT>(read("DockSide", static_cast<int>(bar->DockPlacement().side)));
            place.row = read("Row", 0);
            place.column = read("Column", 0);
            // Without a stored value the share is 1.0.
            place.share = read("ShareMillis", 1000) / 1000.0;
            place.size = vell::BoundCount(read("Size", bar->DockPlacement().size), vell::kMostPixelsAlong);
            // A floating bar no larger than the screen, its sums within an int.
            const auto along = [&](const char* entry, int most) {
                return vell::BoundCount(read(entry, 0), -vell::kMostPixelsAlong, most);
            };
            const int left = along("FloatLeft", vell::kMostPixelsAlong);
            const int top = along("FloatTop", vell::kMostPixelsAlong);
            const CRect floatRect(left, top, left + along("FloatWidth", vell::DesktopDeviceCaps(HORZRES)),
                                  top + along("FloatHeight", vell::DesktopDeviceCaps(VERTRES)));
            // A stored side that is not one of the four leaves both the docking place and the
            // floating rectangle as they were.
            if (SideIndex(place.side) >= 0) {
                bar->m_rcFloat = floatRect;
                bar->DockAt(place);
            }
            // The bar floats only when it was saved floating and its rectangle is not empty.
            if (read("Floating", 0) && !floatRect.IsRectEmpty())
                bar->FloatAt(floatRect);
        }
        bar->ShowWindow(read("Visible", 1) ? SW_SHOWNA : SW_HIDE);
    }
    RecalcLayout();
}

// When no bar has the id, it returns FALSE so the command does not count as handled.
BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* bar = GetControlBar(nID);
    if (!bar)
        return FALSE;
    ShowControlBar(bar, bar->IsVisible() ? FALSE : TRUE, FALSE);
    return TRUE;
}

// When no bar has the id, routing continues so that some other handler can update the item.
void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(bar->IsVisible() ? 1 : 0);
}

// The order is the active view, then the frame's own map, then the application, but only for
// frames that route to it.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    CView* view = GetActiveView();
    if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (!RoutesToApplication())
        return FALSE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Only key messages are translated, and only when the frame has an accelerator table.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (!m_hAccelTable || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // A text being edited, or a grid, keeps the keys it uses itself: Delete there must not delete
    // what the table's Delete would.
    if (vell::FocusedWidgetTakesKey(*pMsg))
        return FALSE;
    // Every frame's keys become commands of the top-level frame, which routes them on; while a
    // modal loop has disabled it or keeps it waiting, the keys pressed in the dialog are the dialog's.
    CFrameWnd* top = GetTopLevelFrame();
    if (top && (!top->IsWindowEnabled() || vell::WaitsForModalLoop(top->GetWidget())))
        return FALSE;
    return TranslateAccelerator(top ? top->m_hWnd : m_hWnd, m_hAccelTable, pMsg) ? TRUE : FALSE;
}

// The frame's own messages, ahead of the handlers every window has.
struct CFrameWnd::OwnMessages {
    using Handler = LRESULT (*)(CFrameWnd&, WPARAM, LPARAM);

    // Returns null for a message the table does not hold.
    static Handler Find(UINT message);

    static LRESULT IdleUpdateCmdUI(CFrameWnd& frame, WPARAM, LPARAM)
    {
        frame.OnIdleUpdateCmdUI();
        return 0;
    }
    // The drop handle travels in wParam.
    static LRESULT DropFiles(CFrameWnd& frame, WPARAM wParam, LPARAM)
    {
        frame.OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    }
    // The text itself, or the id of a string resource without one.
    static LRESULT SetMessageString(CFrameWnd& frame, WPARAM wParam, LPARAM lParam)
    {
        if (lParam)
            frame.SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
        else
            frame.SetMessageText(static_cast<UINT>(wParam));
        return 0;
    }
};

CFrameWnd::OwnMessages::Handler CFrameWnd::OwnMessages::Find(UINT message)
{
    static constexpr auto table = MakeHandlerTable<UINT, Handler>({
        {WM_IDLEUPDATECMDUI, &IdleUpdateCmdUI},
        {WM_DROPFILES, &DropFiles},
        {WM_SETMESSAGESTRING, &SetMessageString},
    });
    return table.Find(message);
}

// A message found in the table is answered by the frame alone and never reaches CWnd::WindowProc.
LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const OwnMessages::Handler handler = OwnMessages::Find(message);
    return handler ? handler(*this, wParam, lParam) : CWnd::WindowProc(message, wParam, lParam);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    if (QWidget* widget = GetWidget()) {
        widget->raise();
        widget->activateWindow();
    }
    std::vector<CString> paths;
    // Passing 0xFFFFFFFF as the index asks for the number of files.
    const UINT count = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        const UINT length = DragQueryFile(hDropInfo, index, nullptr, 0);
        // The returned length leaves out the terminator, hence the extra byte.
        std::vector<char> buffer(length + 1);
        DragQueryFile(hDropInfo, index, buffer.data(), length + 1);
        paths.emplace_back(buffer.data());
    }
    // The paths are copied out before the drop handle is released, and the documents are opened
    // only afterwards.
    DragFinish(hDropInfo);
    if (CWinApp* app = AfxGetApp()) {
        for (const CString& path : paths)
            app->OpenDocumentFile(path);
    }
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (m_parts->actions)
        m_parts->actions->UpdateAll(this);
    // Runs over a copy, since an update handler may add or remove bars; bars without a window are
    // skipped.
    for (CControlBar* bar : std::vector<CControlBar*>(m_bars)) {
        if (bar->GetSafeHwnd())
            bar->OnUpdateCmdUI(this, TRUE);
    }
}

// The document may veto closing. The main window then closes every document. A document's last
// frame closes through the document, and any other frame is destroyed directly.
void CFrameWnd::OnClose()
{
    CDocument* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this))
        return;
    const HWND self = m_hWnd;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The main window closes the program: every document is asked before any of them goes.
        if (!document && !app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        // Closing the documents can destroy this frame along with them, so the handle is checked
        // before any member is touched again.
        if (CWnd::FromHandle(self) != this)
            return;
        // The active document is read again, since closing the documents may have removed it.
        document = GetActiveDocument();
    }
    // The document's last frame closes the document, which takes its frames along.
    if (document && document->m_bAutoDelete && document->GetDocTemplate()) {
        bool otherFrame = false;
        POSITION position = document->GetFirstViewPosition();
        while (position) {
            CFrameWnd* frame = document->GetNextView(position)->GetParentFrame();
            otherFrame = otherFrame || (frame && frame != this);
        }
        if (!otherFrame) {
            document->OnCloseDocument();
            return;
        }
        document->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // The bars go first, while the frame they report to still exists.
    // Bars that outlive the frame's window (heap bars of their owners) no longer report to it.
    for (CControlBar* bar : std::vector<CControlBar*>(m_bars)) {
        // Cleared before destroying, so a bar that outlives the window no longer reaches this
        // frame.
        bar->m_pDockSite = nullptr;
        if (bar->GetSafeHwnd())
            bar->DestroyWindow();
    }
    m_bars.clear();
    m_pViewActive = nullptr;
    // The help window belongs to the program, which goes with its main window.
    if (AfxGetMainWnd() == this)
        vell::CloseHelp();
    CWnd::OnDestroy();
}

// The object deletes itself once its window is gone.
void CFrameWnd::PostNcDestroy()
{
    // Frames are made with new and go with their window.
    delete this;
}

// Only ancestors count: the nearest enclosing frame, never this window itself, and null when there
// is none.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* window = GetParent(); window; window = window->GetParent()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(window))
            return frame;
    }
    return nullptr;
}

// The outermost enclosing frame, or this window when it is a frame with none around it, and null
// when neither holds.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* top = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    for (CFrameWnd* frame = GetParentFrame(); frame; frame = frame->GetParentFrame())
        top = frame;
    return top;
}
