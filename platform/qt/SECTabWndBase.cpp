#include "platform/qt/SECTabWndBase.h"

#include "platform/qt/Dialog.h"
#include "platform/qt/Dialog_p.h"
#include "platform/qt/QtIcons_p.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowObjects_p.h"

#include <QIcon>
#include <QTabBar>
#include <QTransform>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// The first-pane identifier of the class library; views made for tabs count on from it.
constexpr UINT kFirstPaneId = 0xE900;

struct QuietStrip {
    explicit QuietStrip(int& depth) : m_depth(depth) { ++m_depth; }
    ~QuietStrip() { --m_depth; }
    int& m_depth;
};

// A tab that shows its picture alone is hardly longer than the picture, so that a strip of such
// tabs (FitLabels) takes little room.
class TabStrip final : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize hint = QTabBar::tabSizeHint(index);
        if (!tabText(index).isEmpty() || tabIcon(index).isNull())
            return hint;
        const int length = iconSize().width() + 12;
        const bool vertical = shape() == QTabBar::RoundedWest || shape() == QTabBar::TriangularWest
                           || shape() == QTabBar::RoundedEast || shape() == QTabBar::TriangularEast;
        if (vertical)
            hint.setHeight(std::min(hint.height(), length));
        else
            hint.setWidth(std::min(hint.width(), length));
        return hint;
    }
};

} // namespace

BEGIN_MESSAGE_MAP(SECTabWndBase, CWnd)
    ON_MESSAGE(WM_TABWND_TABSELECTED, OnTabSelectedByUser)
END_MESSAGE_MAP()

SECTabWndBase::SECTabWndBase(TabLook look) : m_look(look) {}

SECTabWndBase::~SECTabWndBase()
{
    // The strip's signals call back into this object: the window goes while the object is whole.
    if (m_hWnd)
        DestroyWindow();
}

BOOL SECTabWndBase::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int SECTabWndBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_dwTabStyle = static_cast<DWORD>(lpCreateStruct->style) & 0xFFFFu;
    m_strip = new TabStrip(GetWidget());
    m_strip->setExpanding(false);
    m_strip->setAutoFillBackground(true);
    // A click leaves the keyboard in the page; Tab reaches the row, whose arrows change the page.
    // The window itself shows no focus: the focus given to it goes to the row.
    m_strip->setFocusPolicy(Qt::TabFocus);
    GetWidget()->setFocusProxy(m_strip);
    m_strip->setIconSize(QSize(16, 16));
    UpdateStripShape();
    QObject::connect(m_strip, &QTabBar::currentChanged, m_strip, [this](int index) { StripChanged(index); });
    m_strip->show();

    // In a dialog the page keys typed in a page's combo box are the tab window's.
    vell::PassPageKeysFirst();
    return 0;
}

void SECTabWndBase::OnDestroy()
{
    // The pages are the owner's; the tab window only forgets them.
    m_tabs.clear();
    m_nActiveTab = -1;
    if (m_strip) {
        QObject::disconnect(m_strip, nullptr, nullptr, nullptr);
        m_strip = nullptr; // deleted with the window's widget
    }
    CWnd::OnDestroy();
}

void SECTabWndBase::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void SECTabWndBase::SetTabStyle(DWORD dwTabStyle)
{
    m_dwTabStyle = dwTabStyle;
    UpdateStripShape();
    RecalcLayout();
}

void SECTabWndBase::UpdateStripShape()
{
    if (!m_strip)
        return;
    const bool flat = m_look == TabLook::Flat;
    QTabBar::Shape shape = flat ? QTabBar::TriangularNorth : QTabBar::RoundedNorth;
    if (m_dwTabStyle & TWS_TABS_ON_LEFT)
        shape = flat ? QTabBar::TriangularWest : QTabBar::RoundedWest;
    else if (m_dwTabStyle & TWS_TABS_ON_BOTTOM)
        shape = flat ? QTabBar::TriangularSouth : QTabBar::RoundedSouth;
    QuietStrip quiet(m_quiet);
    m_strip->setShape(shape);
    for (int i = 0; i < m_strip->count(); ++i)
        ShowTabIcon(i);
}

void SECTabWndBase::ShowTabIcon(int nIndex)
{
    // The strip keeps the icon as given in the tab's data; a strip on the left turns its tabs'
    // contents with the labels, so the picture is turned the other way first to stand upright.
    const QIcon icon = m_strip->tabData(nIndex).value<QIcon>();
    if (icon.isNull() || !(m_dwTabStyle & TWS_TABS_ON_LEFT)) {
        m_strip->setTabIcon(nIndex, icon);
        return;
    }
    const QPixmap upright = icon.pixmap(m_strip->iconSize());
    m_strip->setTabIcon(nIndex, QIcon(upright.transformed(QTransform().rotate(90))));
}

void SECTabWndBase::AddTab(CWnd* pWnd, LPCTSTR lpszLabel)
{
    InsertTab(pWnd, GetTabCount(), lpszLabel);
}

CWnd* SECTabWndBase::AddTab(CRuntimeClass* pViewClass, LPCTSTR lpszLabel, CCreateContext* pContext, UINT nID)
{
    if (!pViewClass || !m_hWnd)
        return nullptr;
    CWnd* wnd = vell::NewWindowObject(pViewClass);
    if (!wnd)
        return nullptr;
    if (nID == static_cast<UINT>(-1))
        nID = kFirstPaneId + static_cast<UINT>(GetTabCount());
    // A view that fails to create cleans up after itself, as views delete themselves with their
    // windows; nothing is deleted here.
    if (!wnd->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    AddTab(wnd, lpszLabel);
    return wnd;
}

void SECTabWndBase::InsertTab(CWnd* pWnd, int nIndex, LPCTSTR lpszLabel)
{
    if (!m_strip)
        return;
    nIndex = std::clamp(nIndex, 0, GetTabCount());
    m_tabs.insert(m_tabs.begin() + nIndex,
                  Tab{lpszLabel ? lpszLabel : "", pWnd, pWnd ? pWnd->GetSafeHwnd() : nullptr, nullptr, FALSE});
    {
        QuietStrip quiet(m_quiet);
        m_strip->insertTab(nIndex, vell::ToQString(m_tabs[static_cast<size_t>(nIndex)].label));
    }
    if (m_nActiveTab >= nIndex)
        ++m_nActiveTab;
    // The first tab becomes the active one; a later one waits hidden.
    SetActiveIndex(m_nActiveTab < 0 ? nIndex : m_nActiveTab);
    RecalcLayout();
}

void SECTabWndBase::RemoveTab(int nIndex)
{
    if (!TabExists(nIndex))
        return;
    const Tab removed = m_tabs[static_cast<size_t>(nIndex)];
    m_tabs.erase(m_tabs.begin() + nIndex);
    {
        QuietStrip quiet(m_quiet);
        m_strip->removeTab(nIndex);
    }
    if (CWnd* page = LivePage(removed))
        page->ShowWindow(SW_HIDE);
    int active = m_nActiveTab;
    if (nIndex < active || active >= GetTabCount())
        --active;
    SetActiveIndex(active);
    RecalcLayout();
}

void SECTabWndBase::RemoveTab(CWnd* pWnd)
{
    int index = -1;
    if (FindTab(pWnd, index))
        RemoveTab(index);
}

void SECTabWndBase::RenameTab(int nIndex, LPCTSTR lpszLabel)
{
    if (!TabExists(nIndex))
        return;
    m_tabs[static_cast<size_t>(nIndex)].label = lpszLabel ? lpszLabel : "";
    m_strip->setTabText(nIndex, vell::ToQString(m_tabs[static_cast<size_t>(nIndex)].label));
    RecalcLayout();
}

void SECTabWndBase::RenameTab(CWnd* pWnd, LPCTSTR lpszLabel)
{
    int index = -1;
    if (FindTab(pWnd, index))
        RenameTab(index, lpszLabel);
}

BOOL SECTabWndBase::SetTabIcon(int nIndex, HICON hIcon)
{
    if (!TabExists(nIndex))
        return FALSE;
    m_strip->setTabData(nIndex, QVariant::fromValue(vell::IconToQIcon(hIcon)));
    ShowTabIcon(nIndex);
    RecalcLayout();
    return TRUE;
}

BOOL SECTabWndBase::SetTabData(int nIndex, void* pData)
{
    if (!TabExists(nIndex))
        return FALSE;
    m_tabs[static_cast<size_t>(nIndex)].data = pData;
    return TRUE;
}

void* SECTabWndBase::GetTabData(int nIndex) const
{
    return TabExists(nIndex) ? m_tabs[static_cast<size_t>(nIndex)].data : nullptr;
}

BOOL SECTabWndBase::GetTabInfo(int nIndex, LPCTSTR& lpszLabel, BOOL& bSelected, CWnd*& pWnd, void*& pExtra) const
{
    if (!TabExists(nIndex))
        return FALSE;
    const Tab& tab = m_tabs[static_cast<size_t>(nIndex)];
    lpszLabel = tab.label.GetString();
    bSelected = tab.selected;
    pWnd = tab.wnd;
    pExtra = tab.data;
    return TRUE;
}

BOOL SECTabWndBase::FindTab(const CWnd* pWnd, int& nIndex) const
{
    const auto found = std::find_if(m_tabs.begin(), m_tabs.end(), [pWnd](const Tab& tab) { return tab.wnd == pWnd; });
    if (!pWnd || found == m_tabs.end())
        return FALSE;
    nIndex = static_cast<int>(found - m_tabs.begin());
    return TRUE;
}

void SECTabWndBase::ActivateTab(int nIndex)
{
    if (!TabExists(nIndex))
        return;
    SetActiveIndex(nIndex);
    ShowActivePage();
}

void SECTabWndBase::ActivateTab(CWnd* pWnd)
{
    int index = -1;
    if (FindTab(pWnd, index))
        ActivateTab(index);
}

BOOL SECTabWndBase::GetActiveTab(int& nIndex) const
{
    if (!TabExists(m_nActiveTab))
        return FALSE;
    nIndex = m_nActiveTab;
    return TRUE;
}

BOOL SECTabWndBase::GetActiveTab(CWnd*& pWnd) const
{
    if (!TabExists(m_nActiveTab))
        return FALSE;
    pWnd = m_tabs[static_cast<size_t>(m_nActiveTab)].wnd;
    return TRUE;
}

void SECTabWndBase::ClearSelection()
{
    for (Tab& tab : m_tabs)
        tab.selected = FALSE;
}

CWnd* SECTabWndBase::GetNotifyWnd() const
{
    if (m_hWndNotify)
        return CWnd::FromHandle(m_hWndNotify);
    return GetParent();
}

LRESULT SECTabWndBase::OnTabSelectedByUser(WPARAM wParam, LPARAM lParam)
{
    ShowActivePage();
    CWnd* notify = GetNotifyWnd();
    return notify ? notify->SendMessage(WM_TABWND_TABSELECTED, wParam, lParam) : 0;
}

BOOL SECTabWndBase::PreTranslateMessage(MSG* pMsg)
{
    // Frames keep Ctrl+Tab for their own windows: only a tab window in a dialog is a sheet, and the
    // keys of the whole dialog are its keys.
    auto* sheet = dynamic_cast<CDialog*>(vell::TopLevelOf(this));
    if (pMsg->message != WM_KEYDOWN || !m_strip || GetTabCount() < 2 || m_nActiveTab < 0 || !sheet)
        return CWnd::PreTranslateMessage(pMsg);
    CWnd* target = nullptr;
    UINT code = 0;
    if (!vell::IsOwnKey(*sheet, *pMsg, target, code))
        return CWnd::PreTranslateMessage(pMsg);
    const int step = vell::PageKeyStep(pMsg->wParam, code);
    if (step == 0)
        return CWnd::PreTranslateMessage(pMsg);
    const int count = GetTabCount();
    // As the user's click on the tab: the notice goes out and its handling shows the page.
    m_strip->setCurrentIndex(((m_nActiveTab + step) % count + count) % count);
    CWnd* page = nullptr;
    if (GetActiveTab(page) && page && page->GetSafeHwnd())
        vell::FocusFirstControl(*page);
    return TRUE;
}

void SECTabWndBase::StripChanged(int index)
{
    if (m_quiet > 0 || !TabExists(index))
        return;
    // The user picked the tab: it is the active one before anybody hears of it, and the notice's
    // handling shows its page.
    SetActiveIndex(index);
    SendMessage(WM_TABWND_TABSELECTED, 0, 0);
}

CWnd* SECTabWndBase::LivePage(const Tab& tab) const
{
    return tab.hwnd && CWnd::FromHandle(tab.hwnd) == tab.wnd ? tab.wnd : nullptr;
}

void SECTabWndBase::SetActiveIndex(int nIndex)
{
    m_nActiveTab = nIndex;
    for (int i = 0; i < GetTabCount(); ++i)
        m_tabs[static_cast<size_t>(i)].selected = i == nIndex ? TRUE : FALSE;
    if (m_strip && m_strip->currentIndex() != nIndex) {
        QuietStrip quiet(m_quiet);
        m_strip->setCurrentIndex(nIndex);
    }
    FitLabels();
}

void SECTabWndBase::FitLabels()
{
    if (!m_strip || m_strip->count() != GetTabCount())
        return;
    // Turned labels along a strip shorter than they are together would leave the last tabs to the
    // scroll arrows: the active tab keeps its label and the others show their pictures alone, with
    // the label as their tool tip, so that every tab stays in reach. Where the active tab's label is
    // still too long for the strip (a long label in a short browser), its picture stands alone too;
    // the page itself says what it is. A tab without a picture keeps its label.
    QuietStrip quiet(m_quiet);
    const auto label = [this](int i) { return vell::ToQString(m_tabs[static_cast<size_t>(i)].label); };
    for (int i = 0; i < m_strip->count(); ++i) {
        if (m_strip->tabText(i) != label(i))
            m_strip->setTabText(i, label(i));
        m_strip->setTabToolTip(i, QString());
    }
    CRect client;
    GetClientRect(&client);
    const auto tooLong = [&] {
        return (m_dwTabStyle & TWS_TABS_ON_LEFT) && client.Height() > 0 && m_strip->sizeHint().height() > client.Height();
    };
    const auto showBare = [&](int i) {
        if (m_strip->tabIcon(i).isNull())
            return;
        m_strip->setTabText(i, QString());
        m_strip->setTabToolTip(i, label(i));
    };
    if (!tooLong())
        return;
    for (int i = 0; i < m_strip->count(); ++i) {
        if (i != m_nActiveTab)
            showBare(i);
    }
    if (tooLong() && TabExists(m_nActiveTab))
        showBare(m_nActiveTab);
}

void SECTabWndBase::ShowActivePage()
{
    const CRect area = PageRect();
    CWnd* active = TabExists(m_nActiveTab) ? LivePage(m_tabs[static_cast<size_t>(m_nActiveTab)]) : nullptr;
    // A window may be the page of two tabs: it stays shown when one of them is active.
    for (const Tab& tab : m_tabs) {
        CWnd* page = LivePage(tab);
        if (page && page != active)
            page->ShowWindow(SW_HIDE);
    }
    if (active)
        active->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

CRect SECTabWndBase::PageRect() const
{
    CRect client;
    GetClientRect(&client);
    if (!m_strip)
        return client;
    const QSize hint = m_strip->sizeHint();
    if (m_dwTabStyle & TWS_TABS_ON_LEFT)
        return CRect(std::min<LONG>(hint.width(), client.right), 0, client.right, client.bottom);
    const LONG strip = std::min<LONG>(hint.height(), client.bottom);
    if (m_dwTabStyle & TWS_TABS_ON_BOTTOM)
        return CRect(0, 0, client.right, client.bottom - strip);
    return CRect(0, strip, client.right, client.bottom);
}

void SECTabWndBase::RecalcLayout()
{
    if (!m_strip || !GetWidget())
        return;
    FitLabels();
    CRect client;
    GetClientRect(&client);
    const CRect pages = PageRect();
    if (m_dwTabStyle & TWS_TABS_ON_LEFT)
        m_strip->setGeometry(0, 0, pages.left, client.Height());
    else if (m_dwTabStyle & TWS_TABS_ON_BOTTOM)
        m_strip->setGeometry(0, pages.bottom, client.Width(), client.bottom - pages.bottom);
    else
        m_strip->setGeometry(0, 0, client.Width(), pages.top);
    ShowActivePage();
}
