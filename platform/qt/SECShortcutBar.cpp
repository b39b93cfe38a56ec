/*
 * Keeps a stack of labelled bars, each a header button with an optional client window, and shows
 * only the active bar's window. Headers up to and including the active one stack at the top and
 * the rest at the bottom; the active window fills the gap between them. A header click finds its
 * bar's current index and sends WM_SHORTCUTBAR_BARCLICKED carrying that index and the active one,
 * and the message map's handler activates the bar. The SECBar objects are owned here through
 * unique_ptr; their client windows are not.
 */
#include "platform/qt/SECShortcutBar.h"

#include "platform/qt/QtText.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

BEGIN_MESSAGE_MAP(SECShortcutBar, CWnd)
    ON_MESSAGE(WM_SHORTCUTBAR_BARCLICKED, OnBarClicked)
END_MESSAGE_MAP()

SECShortcutBar::SECShortcutBar() : m_pBarClass(RUNTIME_CLASS(SECBar)) {}

SECShortcutBar::~SECShortcutBar()
{
    // The headers' signals call back into this object: the window goes while the object is whole.
    if (m_hWnd)
        DestroyWindow();
}

BOOL SECShortcutBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The bar starts with an empty rectangle; the layout follows from the size that OnSize later
    // receives.
    return CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int SECShortcutBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The widget fills its own background behind the headers and any gap.
    GetWidget()->setAutoFillBackground(true);
    return 0;
}

void SECShortcutBar::OnDestroy()
{
    // The header widgets go with the window's widget; the bars' windows are their owners'.
    for (QPushButton* header : m_headers)
        QObject::disconnect(header, nullptr, nullptr, nullptr);
    m_headers.clear();
    for (auto& bar : m_bars)
        bar->m_pShortcutBar = nullptr;
    m_bars.clear();
    // With no bars, -1 means none is active; the next InsertBar then activates its bar.
    m_nActiveBar = -1;
    CWnd::OnDestroy();
}

void SECShortcutBar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void SECShortcutBar::SetBarClass(CRuntimeClass* pBarClass)
{
    // A null class or one not derived from SECBar leaves the current class in place.
    if (pBarClass && pBarClass->IsDerivedFrom(RUNTIME_CLASS(SECBar)))
        m_pBarClass = pBarClass;
}

void SECShortcutBar::SetBarFont(LPCTSTR lpszFaceName, int nHeight)
{
    m_strFontFace = lpszFaceName ? lpszFaceName : "";
    // The height is taken as a magnitude. Zero keeps the widget font's size, since RecalcLayout
    // applies it only when positive.
    m_nFontHeight = std::abs(nHeight);
    RecalcLayout();
}

SECBar* SECShortcutBar::AddBar(CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc)
{
    return InsertBar(GetBarCount(), pWnd, lpszLabel, bRecalc);
}

SECBar* SECShortcutBar::InsertBar(int nIndex, CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc)
{
    if (!GetWidget())
        return nullptr;
    // A null result, from a class that cannot be created or is not an SECBar, makes InsertBar
    // return null.
    std::unique_ptr<SECBar> bar(dynamic_cast<SECBar*>(m_pBarClass->CreateObject()));
    if (!bar)
        return nullptr;
    bar->m_strLabel = lpszLabel ? lpszLabel : "";
    bar->m_pWnd = pWnd;
    // The handle is stored so that LiveWindow can tell when the window was destroyed or its handle
    // reused.
    bar->m_hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    bar->m_pShortcutBar = this;
    SECBar* made = bar.get();

    auto* header = new QPushButton(GetWidget());
    header->setFocusPolicy(Qt::NoFocus);
    // The lambda holds the bar's pointer, not its index, so later inserts and removals do not
    // misdirect it. Using the header as context ties the connection's life to the header.
    QObject::connect(header, &QPushButton::clicked, header, [this, made] { HeaderClicked(made); });
    header->show();

    // The count is taken before the insert. Example: with three bars, -5 becomes 0 and 99 becomes
    // 3, which appends.
    nIndex = std::clamp(nIndex, 0, GetBarCount());
    m_bars.insert(m_bars.begin() + nIndex, std::move(bar));
    m_headers.insert(m_headers.begin() + nIndex, header);
    // The active bar keeps its identity when a bar goes in at or before it: active 2 with an
    // insert at 1 becomes 3. With -1 nothing shifts, and the new bar becomes active.
    if (m_nActiveBar >= nIndex)
        ++m_nActiveBar;
    if (m_nActiveBar < 0)
        m_nActiveBar = nIndex;
    if (bRecalc)
        RecalcLayout();
    else if (nIndex != m_nActiveBar && LiveWindow(nIndex))
        LiveWindow(nIndex)->ShowWindow(SW_HIDE);
    return made;
}

void SECShortcutBar::RemoveBar(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetBarCount())
        return;
    // The window is hidden, not destroyed, since it belongs to its owner.
    if (CWnd* window = LiveWindow(nIndex))
        window->ShowWindow(SW_HIDE);
    // The header may be the one whose click led here: it goes once its signal has returned.
    QPushButton* header = m_headers[static_cast<size_t>(nIndex)];
    QObject::disconnect(header, nullptr, nullptr, nullptr);
    header->hide();
    header->deleteLater();
    m_headers.erase(m_headers.begin() + nIndex);
    m_bars.erase(m_bars.begin() + nIndex);
    // Example: active 3, removing 1 gives 2. Active 2 of three bars, removing 2 leaves two bars
    // and makes 1 active. Removing the only bar gives -1.
    if (nIndex < m_nActiveBar || m_nActiveBar >= GetBarCount())
        --m_nActiveBar;
    RecalcLayout();
}

SECBar* SECShortcutBar::GetBar(int nIndex) const
{
    // An index out of range gives null.
    return nIndex >= 0 && nIndex < GetBarCount() ? m_bars[static_cast<size_t>(nIndex)].get() : nullptr;
}

void SECShortcutBar::ActivateBar(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetBarCount())
        return;
    m_nActiveBar = nIndex;
    RecalcLayout();
}

LRESULT SECShortcutBar::OnBarClicked(WPARAM wParam, LPARAM)
{
    // The index comes in wParam; the previous active index in lParam is not used here.
    ActivateBar(static_cast<int>(wParam));
    return 0;
}

void SECShortcutBar::HeaderClicked(const SECBar* bar)
{
    // The bar is looked up by pointer because indexes shift. A bar no longer listed makes the
    // click do nothing.
    const auto found =
        std::find_if(m_bars.begin(), m_bars.end(), [bar](const auto& candidate) { return candidate.get() == bar; });
    if (found == m_bars.end())
        return;
    SendMessage(WM_SHORTCUTBAR_BARCLICKED, static_cast<WPARAM>(found - m_bars.begin()),
                static_cast<LPARAM>(m_nActiveBar));
}

CWnd* SECShortcutBar::LiveWindow(int nIndex) const
{
    const SECBar& bar = *m_bars[static_cast<size_t>(nIndex)];
    // Null when the bar has no window, or when its handle no longer maps to the stored object.
    return bar.m_hWnd && CWnd::FromHandle(bar.m_hWnd) == bar.m_pWnd ? bar.m_pWnd : nullptr;
}

int SECShortcutBar::HeaderHeight() const
{
    const QFont font = m_headers.empty() ? GetWidget()->font() : m_headers.front()->font();
    // The first header's font is the one RecalcLayout sets. Example: a 13-pixel line height gives
    // 23; an 8-pixel one gives the floor of 20.
    return std::max(QFontMetrics(font).height() + 10, 20);
}

void SECShortcutBar::RecalcLayout()
{
    if (!GetWidget())
        return;
    QFont font = GetWidget()->font();
    if (!m_strFontFace.IsEmpty())
        font.setFamily(vell::ToQString(m_strFontFace));
    if (m_nFontHeight > 0)
        font.setPixelSize(m_nFontHeight);
    CRect client;
    GetClientRect(&client);
    // Long labels (folder paths) lose their end rather than both ends; the tip shows them whole.
    const QFontMetrics metrics(font);
    for (size_t i = 0; i < m_bars.size(); ++i) {
        const QString label = vell::ToQString(m_bars[i]->m_strLabel);
        m_headers[i]->setFont(font);
        // The label is cut to 12 pixels less than the bar's width, never below zero.
        m_headers[i]->setText(metrics.elidedText(label, Qt::ElideRight, std::max(client.Width() - 12, 0)));
        m_headers[i]->setToolTip(label);
    }

    const int header = HeaderHeight();
    const int count = GetBarCount();
    // Headers up to the active bar's stack at the top, the others at the bottom.
    const int above = m_nActiveBar + 1;
    const int below = count - above;
    const int roomTop = above * header;
    // When the bar is too short, roomBottom never goes above roomTop: the headers overlap and the
    // active window gets zero height.
    const int roomBottom = std::max(static_cast<int>(client.bottom) - below * header, roomTop);
    for (int i = 0; i < count; ++i) {
        const int top = i < above ? i * header : roomBottom + (i - above) * header;
        m_headers[static_cast<size_t>(i)]->setGeometry(0, top, client.Width(), header);
    }
    // The other windows are hidden before the active one is placed and shown.
    for (int i = 0; i < count; ++i) {
        CWnd* window = LiveWindow(i);
        if (!window || i == m_nActiveBar)
            continue;
        window->ShowWindow(SW_HIDE);
    }
    if (m_nActiveBar >= 0) {
        if (CWnd* window = LiveWindow(m_nActiveBar))
            window->SetWindowPos(nullptr, 0, roomTop, client.Width(), roomBottom - roomTop,
                                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}
