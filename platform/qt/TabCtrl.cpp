/*
 * Builds a tab control from a QTabBar laid over a raised QFrame inside a TabArea widget; State
 * holds the bar, the area, the input router, the image list and the last selection. Each tab's
 * image index and lParam are kept in the tab's data list, next to the bar's own text. Changes made
 * by the program run inside QuietScope, so the currentChanged handler ignores them. A change the
 * bar makes by itself is undone and resubmitted through UserSelect, which sends TCN_SELCHANGING to
 * the parent before switching and TCN_SELCHANGE after. Mouse and key messages run the bar's
 * default handling and then send the control's notifications.
 */
#include "platform/qt/TabCtrl.h"

#include "platform/gdi/CImageList.h"
#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/ControlInput_p.h"
#include "platform/qt/ImageListIcons_p.h"
#include "platform/qt/QtText.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Positions in each tab's QVariantList: the image index at 0 and the lParam at 1.
constexpr int kImageRole = 0; // index into the tab's data list
constexpr int kParamRole = 1;
// The frame around the display area.
constexpr int kBorder = 2;

// Registers at static initialisation, so a dialog template naming SysTabControl32 creates a
// CTabCtrl.
const bool registered = [] {
    vell::RegisterControlClass("SysTabControl32", &vell::MakeTemplateControl<CTabCtrl>);
    return true;
}();

// The tab row above a framed display area.
class TabArea : public QWidget {
public:
    TabArea(QWidget* parent, QTabBar* bar) : QWidget(parent), m_bar(bar)
    {
        m_frame = new QFrame(this);
        m_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        m_frame->lower();
    }
    // At least one text line plus 8 pixels, even when the bar's size hint is smaller, for example
    // with no tabs.
    int BarHeight() const
    {
        return std::max(m_bar->sizeHint().height(), m_bar->fontMetrics().height() + 8);
    }
    // The frame starts one pixel above the bar's bottom so their edges overlap; a control shorter
    // than the bar gives the frame zero height. Example: area 200 high, bar 24 high: frame at y
    // 23, 177 high.
    void Relayout()
    {
        const int height = BarHeight();
        m_bar->setGeometry(0, 0, width(), height);
        m_frame->setGeometry(0, height - 1, width(), std::max(this->height() - height + 1, 0));
    }

protected:
    void resizeEvent(QResizeEvent*) override { Relayout(); }

private:
    QTabBar* m_bar;
    QFrame* m_frame;
};

} // namespace

namespace vell {

// Input goes to the control's window first; the tab row's own mouse handling is replaced by the
// control's (which asks the parent before changing tabs), and the wheel changes no tab.
class TabBar : public RoutedWidget<QTabBar> {
public:
    TabBar(ControlWnd& owner, InputRouter& router, QWidget* parent)
        : RoutedWidget(owner, router, parent, RoutedInput{.ownButtons = true})
    {
    }

    // Ignoring the event lets Qt pass it up to the parent widget instead of switching tabs.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

} // namespace vell

struct CTabCtrl::State {
    explicit State(CWnd& window) : router(window) {}

    vell::TabBar* bar = nullptr;
    TabArea* area = nullptr;
    vell::InputRouter router;
    CImageList* images = nullptr;
    // The tab selected as of the last change, to go back to when the parent refuses one.
    int selected = -1;
};

CTabCtrl::CTabCtrl() : ControlWnd("SysTabControl32"), m_state(std::make_unique<State>(*this)) {}

CTabCtrl::~CTabCtrl() = default;

// The bar is made without a parent and then placed inside the area, and the area is what the
// window layer gets. With TCS_FOCUSNEVER the bar never takes focus.
QWidget* CTabCtrl::MakeControl(QWidget* parent)
{
    auto* bar = new vell::TabBar(*this, m_state->router, nullptr);
    auto* area = new TabArea(parent, bar);
    bar->setParent(area);
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(true);
    bar->setFocusPolicy((GetStyle() & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::TabFocus);
    m_state->bar = bar;
    m_state->area = area;
    // selected is updated before the quiet check, so it follows every change, including quiet
    // ones.
    QObject::connect(bar, &QTabBar::currentChanged, Lifetime(), [this](int index) {
        const int previous = std::exchange(m_state->selected, index);
        if (Quiet())
            return;
        // The tab row changed the tab itself (keys): put it back until the parent agrees.
        {
            QuietScope quiet(*this);
            // The undo runs quietly so that it does not re-enter this handler.
            m_state->bar->setCurrentIndex(previous);
        }
        // currentIndex is now previous again, so UserSelect goes ahead: it asks the parent and
        // switches only if the parent allows it.
        UserSelect(index);
    });
    area->Relayout();
    return area;
}

// The widgets go with the window, so the pointers are cleared; the item, selection and geometry
// methods check bar or area and do nothing afterwards.
void CTabCtrl::OnDestroy()
{
    m_state->bar = nullptr;
    m_state->area = nullptr;
    m_state->selected = -1;
    vell::ControlWnd::OnDestroy();
}

// 0 before the widget exists and after it is destroyed, so AdjustRect then adjusts by the border
// alone.
int CTabCtrl::BarHeight() const
{
    return m_state->area ? m_state->area->BarHeight() : 0;
}

// ---- Items --------------------------------------------------------------------------------------

LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem)
{
    vell::TabBar* bar = m_state->bar;
    if (!bar || !pTabCtrlItem || nItem < 0)
        return -1;
    // A position past the end appends. Returns the index used, or -1 with no widget, no item or a
    // negative position.
    nItem = std::min(nItem, bar->count());
    {
        QuietScope quiet(*this);
        bar->insertTab(nItem, QString());
        // New tabs start with image -1 (no icon) and lParam 0, and SetItem then applies the masked
        // fields. Inserting quietly means that if the tab becomes current, no TCN_ notification is
        // sent.
        bar->setTabData(nItem, QVariantList{-1, QVariant::fromValue<qulonglong>(0)});
    }
    SetItem(nItem, pTabCtrlItem);
    m_state->area->Relayout();
    return nItem;
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam)
{
    // The const_cast only lets the text ride in a TCITEM; SetItem reads pszText and never writes
    // to it.
    TCITEM item{nMask, 0, 0, const_cast<LPTSTR>(lpszItem), 0, nImage, lParam};
    return InsertItem(nItem, &item);
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
    vell::TabBar* bar = m_state->bar;
    if (!bar || nItem < 0 || nItem >= bar->count())
        return FALSE;
    // Quiet, so when the current tab is removed and the selection moves, the parent gets no
    // notification.
    QuietScope quiet(*this);
    bar->removeTab(nItem);
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems()
{
    vell::TabBar* bar = m_state->bar;
    if (!bar)
        return FALSE;
    QuietScope quiet(*this);
    while (bar->count() > 0)
        bar->removeTab(0);
    return TRUE;
}

int CTabCtrl::GetItemCount() const
{
    return m_state->bar ? m_state->bar->count() : 0;
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const
{
    vell::TabBar* bar = m_state->bar;
    if (!bar || !pTabCtrlItem || nItem < 0 || nItem >= bar->count())
        return FALSE;
    const QVariantList data = bar->tabData(nItem).toList();
    // Text is cut to cchTextMax - 1 characters and always terminated; a null buffer or a
    // cchTextMax of 0 skips it. Example: "Settings" with cchTextMax 5 gives "Sett".
    if ((pTabCtrlItem->mask & TCIF_TEXT) && pTabCtrlItem->pszText && pTabCtrlItem->cchTextMax > 0) {
        const CString text = vell::FromQString(bar->tabText(nItem));
        const int length = std::min(text.GetLength(), pTabCtrlItem->cchTextMax - 1);
        std::copy_n(text.GetString(), length, pTabCtrlItem->pszText);
        pTabCtrlItem->pszText[length] = '\0';
    }
    if (pTabCtrlItem->mask & TCIF_IMAGE)
        pTabCtrlItem->iImage = data.value(kImageRole).toInt();
    if (pTabCtrlItem->mask & TCIF_PARAM)
        pTabCtrlItem->lParam = static_cast<LPARAM>(data.value(kParamRole).toULongLong());
    // No tab states are kept, so the state always reads 0.
    if (pTabCtrlItem->mask & TCIF_STATE)
        pTabCtrlItem->dwState = 0;
    return TRUE;
}

BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem)
{
    vell::TabBar* bar = m_state->bar;
    if (!bar || !pTabCtrlItem || nItem < 0 || nItem >= bar->count())
        return FALSE;
    QuietScope quiet(*this);
    // Fields outside the mask keep their stored values; a null pszText with TCIF_TEXT clears the
    // text.
    QVariantList data = bar->tabData(nItem).toList();
    if (pTabCtrlItem->mask & TCIF_TEXT)
        bar->setTabText(nItem, pTabCtrlItem->pszText ? vell::ToQString(pTabCtrlItem->pszText) : QString());
    if (pTabCtrlItem->mask & TCIF_IMAGE)
        data[kImageRole] = pTabCtrlItem->iImage;
    if (pTabCtrlItem->mask & TCIF_PARAM)
        data[kParamRole] = QVariant::fromValue<qulonglong>(static_cast<qulonglong>(pTabCtrlItem->lParam));
    bar->setTabData(nItem, data);
    // The icon is rebuilt on every call, even when the image index is unchanged.
    RefreshIcon(nItem);
    return TRUE;
}

// ---- Selection ----------------------------------------------------------------------------------

int CTabCtrl::GetCurSel() const
{
    return m_state->bar ? m_state->bar->currentIndex() : -1;
}

int CTabCtrl::SetCurSel(int nItem)
{
    vell::TabBar* bar = m_state->bar;
    if (!bar || nItem < 0 || nItem >= bar->count())
        return -1;
    // Quiet, so the parent is not notified. Returns the previous current index (-1 if there was
    // none), or -1 when nItem is out of range.
    QuietScope quiet(*this);
    const int previous = bar->currentIndex();
    bar->setCurrentIndex(nItem);
    return previous;
}

int CTabCtrl::GetCurFocus() const
{
    // There is no separate focused tab; the focus tab is the selected one.
    return GetCurSel();
}

void CTabCtrl::SetCurFocus(int nItem)
{
    // Unlike SetCurSel, this goes through UserSelect, so the parent is asked first and told
    // afterwards.
    if (m_state->bar && nItem >= 0 && nItem < m_state->bar->count())
        UserSelect(nItem);
}

bool CTabCtrl::UserSelect(int nItem)
{
    vell::TabBar* bar = m_state->bar;
    // Returns false when the tab is already current, when the parent answers TCN_SELCHANGING with
    // a nonzero value, or when the tab is gone after that notification.
    if (!bar || nItem < 0 || nItem == bar->currentIndex())
        return false;
    NMHDR header{};
    if (NotifyParent(header, TCN_SELCHANGING) != 0)
        return false;
    // The parent's handler may have deleted tabs or destroyed the control, so bar and count are
    // checked again.
    if (!m_state->bar || nItem >= m_state->bar->count())
        return false;
    {
        QuietScope quiet(*this);
        bar->setCurrentIndex(nItem);
    }
    NMHDR changed{};
    NotifyParent(changed, TCN_SELCHANGE);
    return true;
}

// ---- Images and geometry ------------------------------------------------------------------------

void CTabCtrl::RefreshIcon(int nItem) const
{
    // Needs a live bar and a valid index, and every caller checks both. An image of -1, or no
    // image list, clears the icon.
    vell::TabBar* bar = m_state->bar;
    const int image = bar->tabData(nItem).toList().value(kImageRole).toInt();
    bar->setTabIcon(nItem, m_state->images && image >= 0 ? vell::IconFromImageList(*m_state->images, image) : QIcon());
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    // Returns the previous list. The control keeps only the pointer.
    CImageList* old = std::exchange(m_state->images, pImageList);
    if (!m_state->bar)
        return old;
    // The icon size follows the new list; a null list keeps the old size and clears every icon.
    if (pImageList) {
        const CSize size = vell::ImageListImageSize(*pImageList);
        m_state->bar->setIconSize(QSize(size.cx, size.cy));
    }
    QuietScope quiet(*this);
    for (int i = 0; i < m_state->bar->count(); ++i)
        RefreshIcon(i);
    // Relayout because a new icon size can change the bar's height.
    m_state->area->Relayout();
    return old;
}

CImageList* CTabCtrl::GetImageList() const
{
    return m_state->images;
}

// Converts between the display area and the whole control: the top moves by the bar height plus
// the border, the other sides by the border. Example: bar 24 high, rect 0,0,200,150 becomes
// 2,26,198,148; bLarger reverses this.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect)
{
    if (!lpRect)
        return;
    const int top = BarHeight() + kBorder;
    if (bLarger) {
        lpRect->left -= kBorder;
        lpRect->top -= top;
        lpRect->right += kBorder;
        lpRect->bottom += kBorder;
        return;
    }
    lpRect->left += kBorder;
    lpRect->top += top;
    lpRect->right -= kBorder;
    lpRect->bottom -= kBorder;
}

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    vell::TabBar* bar = m_state->bar;
    if (!bar || !lpRect || nItem < 0 || nItem >= bar->count())
        return FALSE;
    // Moves the tab from bar coordinates into the control's by adding the bar's position, and
    // turns Qt's inclusive right and bottom into exclusive ones.
    const QRect tab = bar->tabRect(nItem).translated(bar->pos());
    *lpRect = CRect(tab.left(), tab.top(), tab.right() + 1, tab.bottom() + 1);
    return TRUE;
}

int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const
{
    vell::TabBar* bar = m_state->bar;
    if (!bar || !pHitTestInfo)
        return -1;
    const int index = bar->tabAt(QPoint(pHitTestInfo->pt.x, pHitTestInfo->pt.y) - bar->pos());
    if (index < 0) {
        pHitTestInfo->flags = TCHT_NOWHERE;
        return -1;
    }
    // A point counts as on the icon when the tab has one and the point lies left of the tab's left
    // edge plus the icon width plus 6; anywhere else on the tab counts as the label.
    const bool onIcon = !bar->tabIcon(index).isNull()
                     && pHitTestInfo->pt.x < bar->tabRect(index).left() + bar->pos().x() + bar->iconSize().width() + 6;
    pHitTestInfo->flags = onIcon ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
    return index;
}

// ---- Input --------------------------------------------------------------------------------------

// The input a tab control answers itself once its bar has run the desktop's handling, one handler
// each; other routed input gets the desktop's handling only.
struct CTabCtrl::Messages {
    using Message = vell::ControlMessage<CTabCtrl, State>;

    static Message::Handler Find(UINT message);

    static LRESULT LButtonDown(const Message& m)
    {
        // The default handling runs first. The bar owns its buttons, so the selection is then made
        // here, through UserSelect, which asks the parent.
        m.parts.router.RunDefault(m.message);
        TCHITTESTINFO hit{{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)}, 0};
        const int index = m.control.HitTest(&hit);
        if (index >= 0 && !(m.control.GetStyle() & TCS_FOCUSNEVER))
            m.parts.bar->setFocus();
        if (index >= 0)
            m.control.UserSelect(index);
        return 0;
    }
    static LRESULT LButtonUp(const Message& m)
    {
        m.parts.router.RunDefault(m.message);
        NMHDR header{};
        m.control.NotifyParent(header, NM_CLICK);
        return 0;
    }
    static LRESULT RButtonUp(const Message& m)
    {
        m.parts.router.RunDefault(m.message);
        NMHDR header{};
        // A nonzero answer to NM_RCLICK means the parent has handled the click; otherwise the
        // message is passed on.
        if (m.control.NotifyParent(header, NM_RCLICK) != 0)
            return 0;
        return m.PassOn();
    }
    static LRESULT KeyDown(const Message& m)
    {
        NMTCKEYDOWN key{};
        key.wVKey = static_cast<WORD>(m.wParam);
        key.flags = static_cast<UINT>(m.lParam);
        // The parent hears TCN_KEYDOWN before the bar handles the key. A tab change the key causes
        // then goes through the undo in currentChanged and through UserSelect.
        m.control.NotifyParent(key.hdr, TCN_KEYDOWN);
        m.parts.router.RunDefault(m.message);
        return 0;
    }
    // Routed input without a handler of its own.
    static LRESULT WidgetDefault(const Message& m)
    {
        m.parts.router.RunDefault(m.message);
        return 0;
    }
};

CTabCtrl::Messages::Message::Handler CTabCtrl::Messages::Find(UINT message)
{
    static constexpr auto table = vell::MakeHandlerTable<UINT, Message::Handler>({
        {WM_LBUTTONDOWN, &LButtonDown},
        {WM_LBUTTONUP, &LButtonUp},
        {WM_RBUTTONUP, &RButtonUp},
        {WM_KEYDOWN, &KeyDown},
    });
    return table.Find(message);
}

LRESULT CTabCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return vell::RouteInputMessage<Messages>(*this, *m_state, m_state->bar, message, wParam, lParam);
}
