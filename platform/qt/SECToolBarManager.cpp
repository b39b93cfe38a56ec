/*
 * Builds tool bars out of Qt widgets, a menu bar that switches among loaded menus, and a manager
 * that turns stored bar definitions into docked bars and saves or restores them in the application
 * profile. Each SECCustomToolBar keeps a list of command ids, where 0 is a separator, and Rebuild
 * turns that list into one widget per entry inside a ToolBarPanel. The panel shows command prompts
 * and, while the manager is in configuration mode, turns presses into drags. A drag carries its
 * command and source as text under kButtonMime, so a drop can move a button within a bar, take it
 * from another bar, or add it fresh. The manager keeps a non-owning list of live bars, which each
 * bar leaves in OnDestroy, and owns the bars it made until it is destroyed.
 */
#include "platform/qt/SECToolBarManager.h"

#include "platform/base/CWinAppProfile.h"
#include "platform/base/UsedCount.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Menu_p.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/ToolBarDrag_p.h"
#include "platform/qt/Workbook.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <string>

namespace vell {

namespace {

// Edge in pixels of generated button images and of the tool buttons' icon size; separators and
// combo fallback heights are derived from it too.
constexpr int kImageEdge = 16;
// The one format that drag sources write and the panel's drag and drop handlers accept; drags
// carrying anything else are not accepted over a bar.
constexpr char kButtonMime[] = "application/x-vell-toolbar-button";

// The identifier travels in the pointer value itself, as integer resource names do, so the pointer
// is never read as text.
UINT ResourceId(LPCTSTR name)
{
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
}

// The tip of a command: its string's part after the first '\n', else the prompt itself.
CString CommandTip(UINT id)
{
    // For a string "Open a file\nOpen" the tip is "Open"; a string without '\n' is returned whole.
    // A string that fails to load gives an empty tip, which callers read as "no tooltip" or "no
    // letter".
    CString text;
    if (!text.LoadString(id))
        return CString();
    const int end = text.Find('\n');
    return end >= 0 ? text.Mid(end + 1) : text;
}

// Yields null when the handle has no wrapper object or the wrapper is not a frame, which lets
// callers see whether a stored frame pointer still belongs to a live window.
CFrameWnd* FrameOfHandle(HWND hwnd)
{
    return dynamic_cast<CFrameWnd*>(CWnd::FromHandle(hwnd));
}

// What a drag carries: the command and, for a button dragged off a bar, where it came from.
QByteArray EncodeDrag(UINT id, UINT fromBar, int fromIndex)
{
    // For command 32771 dragged from bar 59420 at index 2 the payload is "32771 59420 2"; a source
    // that is not a bar passes 0 and -1, which dropEvent treats as a plain insert.
    return QByteArray::number(id) + ' ' + QByteArray::number(fromBar) + ' ' + QByteArray::number(fromIndex);
}

// Needs exactly three space-separated fields; a field that does not parse as a number reads as 0,
// as toUInt and toInt do.
bool DecodeDrag(const QMimeData* data, UINT& id, UINT& fromBar, int& fromIndex)
{
    if (!data || !data->hasFormat(kButtonMime))
        return false;
    const QList<QByteArray> parts = data->data(kButtonMime).split(' ');
    if (parts.size() != 3)
        return false;
    id = parts[0].toUInt();
    fromBar = parts[1].toUInt();
    fromIndex = parts[2].toInt();
    return true;
}

} // namespace

// Returns a new object; the caller hands it to a QDrag, which takes ownership through setMimeData.
QMimeData* MakeToolBarDragData(UINT id, UINT fromBar, int fromIndex)
{
    auto* data = new QMimeData;
    data->setData(kButtonMime, EncodeDrag(id, fromBar, fromIndex));
    return data;
}

// Registers this object under its module handle and id, and the destructor removes the same key,
// so lookups find the resource only while it lives.
ToolBarResource::ToolBarResource(const ResourceModule& module, UINT id, std::vector<UINT> buttons,
                                 ToolBarImagePainter painter, ToolBarThemeNames themeNames)
    : m_module(module.Handle()), m_id(id), m_buttons(std::move(buttons)), m_painter(std::move(painter)),
      m_themeNames(std::move(themeNames))
{
    vell::ResourceRegistry<ToolBarResource>::Instance().Add(m_module, m_id, this);
}

ToolBarResource::~ToolBarResource()
{
    vell::ResourceRegistry<ToolBarResource>::Instance().Remove(m_module, m_id, this);
}

// Looks up by id alone, while FindIn also requires the given module.
const ToolBarResource* ToolBarResource::Find(UINT id)
{
    return vell::ResourceRegistry<ToolBarResource>::Instance().Find(id);
}

const ToolBarResource* ToolBarResource::FindIn(HINSTANCE module, UINT id)
{
    return vell::ResourceRegistry<ToolBarResource>::Instance().FindIn(module, id);
}

// An id with no theme name gives an empty string, which ToolBarButtonIcon treats as "draw the
// image instead".
std::string ToolBarResource::ThemeName(UINT id) const
{
    const auto found = m_themeNames.find(id);
    return found == m_themeNames.end() ? std::string() : found->second;
}

namespace {

// Starts from a transparent square; a painter, when given, draws the whole image through a DC over
// the full rectangle, otherwise a generated tile is drawn.
QImage ButtonImage(UINT id, const ToolBarImagePainter& painter, int edge)
{
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (painter) {
        vell::ToolkitImageDC dc(image);
        painter(id, dc, CRect(0, 0, edge, edge));
        return image;
    }
    // A tile in a colour of its own per command, marked with the tip's first letter.
    const QColor tile = QColor::fromHsv(static_cast<int>((id * 47U) % 360U), 120, 200);
    QPainter paint(&image);
    paint.setPen(tile.darker(160));
    paint.setBrush(tile);
    // With edge 16 the rectangle starts at 1,1 and is 13 pixels wide, so its outline reaches pixel
    // 14 and leaves a transparent border.
    paint.drawRect(1, 1, edge - 3, edge - 3);
    const CString tip = CommandTip(id);
    if (!tip.IsEmpty()) {
        QFont font = paint.font();
        // The letter is 11 pixels tall on a 16-pixel image and 19 on a 24-pixel one.
        font.setPixelSize(edge - 5);
        font.setBold(true);
        paint.setFont(font);
        paint.setPen(Qt::black);
        paint.drawText(QRect(0, 0, edge - 1, edge - 1), Qt::AlignCenter, ToQString(tip.Left(1)));
    }
    return image;
}

} // namespace

// Holds two sizes, edge and one and a half edges (16 and 24 for edge 16), so Qt can pick the
// closer pixmap when a larger icon is asked for.
QIcon ToolBarButtonIcon(UINT id, const ToolBarImagePainter& painter, int edge)
{
    QIcon icon;
    for (const int size : {edge, edge * 3 / 2})
        icon.addPixmap(QPixmap::fromImage(ButtonImage(id, painter, size)));
    return icon;
}

// A theme icon wins only when the resource names one for this id and the current icon theme has
// it; otherwise the resource's painter draws the images.
QIcon ToolBarButtonIcon(UINT id, const ToolBarResource& resource, int edge)
{
    const QString themeName = QString::fromStdString(resource.ThemeName(id));
    if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return ToolBarButtonIcon(id, resource.Painter(), edge);
}

// The bar's contents: buttons, separators and combo boxes in a box layout. In configuration mode
// the buttons are dragged (off the bar, or to another place) instead of clicked, and buttons of the
// customize sheet are dropped on it.
class ToolBarPanel : public QWidget {
public:
    // The panel is a child of the bar's widget and takes drops itself; the item widgets send their
    // events here because Rebuild installs the panel as their event filter.
    ToolBarPanel(SECCustomToolBar* bar, QWidget* parent) : QWidget(parent), m_bar(bar)
    {
        m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_layout->setContentsMargins(3, 2, 3, 2);
        m_layout->setSpacing(1);
        setAcceptDrops(true);
    }

    // The widget of each entry of the bar's button list, in order.
    std::vector<QWidget*> m_items;
    // Rebuild sets the layout's direction each time from the bar's docking side.
    QBoxLayout* m_layout;

    // The panel may outlive its bar (its deletion waits for the handlers on the stack).
    void BarGone() { m_bar = nullptr; }

protected:
    // Only item widgets are handled. Enter and Leave set the frame's message text and still pass
    // on, so hovering works as usual. In configuration mode a press starts a drag and is consumed;
    // outside it every event goes through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_bar)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto found = std::find(m_items.begin(), m_items.end(), widget);
        if (found == m_items.end())
            return false;
        // The prompt of the button under the mouse shows in the message pane.
        const bool crossing = event->type() == QEvent::Enter || event->type() == QEvent::Leave;
        // The prompt is handled before the configuration check, so prompts also show while the
        // sheet is open.
        if (CFrameWnd* frame = m_bar->GetDockingFrame(); frame && crossing) {
            const UINT id = m_bar->GetItemID(static_cast<int>(found - m_items.begin()));
            frame->SetMessageText(event->type() == QEvent::Enter ? id : AFX_IDS_IDLEMESSAGE);
            return false;
        }
        SECToolBarManager* manager = m_bar->GetManager();
        if (!manager || !manager->InConfigMode())
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            const int index = static_cast<int>(found - m_items.begin());
            StartDrag(index);
            return true;
        }
        // Release and double-click are swallowed too, so no click reaches a button while
        // configuring.
        return event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
    }

    // Accepting here is what lets dropEvent be called; drags in other formats show as refused over
    // the bar.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasFormat(kButtonMime))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (event->mimeData()->hasFormat(kButtonMime))
            event->acceptProposedAction();
    }
    // The drop point is mapped into the bar's widget because DropIndexAt compares it with item
    // rectangles measured there.
    void dropEvent(QDropEvent* event) override
    {
        if (!m_bar)
            return;
        UINT id = 0;
        UINT fromBar = 0;
        int fromIndex = -1;
        if (!DecodeDrag(event->mimeData(), id, fromBar, fromIndex))
            return;
        const QPoint inBar = mapTo(m_bar->GetWidget(), event->position().toPoint());
        int index = m_bar->DropIndexAt(CPoint(inBar.x(), inBar.y()));
        // A button moved along its own bar leaves its old place first; one from another bar leaves
        // that bar.
        if (fromBar == static_cast<UINT>(m_bar->GetDlgCtrlID()) && fromIndex >= 0) {
            // Example: a button at index 1 dropped where DropIndexAt gives 4; removing it shifts
            // the later buttons left, so inserting at 3 lands it between the buttons that were at
            // 3 and 4. Indexes 1 and 2 both put it back where it was.
            if (fromIndex < index)
                --index;
            m_bar->RemoveButton(fromIndex);
        } else if (fromBar != 0 && fromIndex >= 0 && m_bar->GetDockingFrame()) {
            // The source bar is found through the frame by its control id, and its button is
            // removed only if the same command still sits at that index, in case its list changed
            // during the drag.
            auto* source = dynamic_cast<SECCustomToolBar*>(m_bar->GetDockingFrame()->GetControlBar(fromBar));
            if (source && source->GetItemID(fromIndex) == id)
                source->RemoveButton(fromIndex);
        }
        // InsertButton clamps the index, so a drop past the last button appends.
        m_bar->InsertButton(index, id);
        // A move action tells StartDrag that the button landed somewhere, so it is not treated as
        // dragged off.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }

private:
    // exec runs a nested event loop in which the bar may be rebuilt or destroyed, so the bar is
    // looked up again from its window handle afterwards. Dropping where nothing accepts returns
    // IgnoreAction, and the button is then removed from its bar, but only if the same command is
    // still at that index.
    void StartDrag(int index)
    {
        const UINT id = m_bar->GetItemID(index);
        const UINT barId = static_cast<UINT>(m_bar->GetDlgCtrlID());
        const HWND barHandle = m_bar->GetSafeHwnd();
        auto* drag = new QDrag(this);
        drag->setMimeData(MakeToolBarDragData(id, barId, index));
        const Qt::DropAction done = drag->exec(Qt::MoveAction);
        auto* bar = dynamic_cast<SECCustomToolBar*>(CWnd::FromHandle(barHandle));
        if (done == Qt::IgnoreAction && bar)
            bar->ButtonDraggedOff(index, id);
    }

    // Cleared by BarGone when the bar's window is destroyed; every handler checks it before use.
    SECCustomToolBar* m_bar;
};

} // namespace vell

using namespace vell;

// The function-local static registers the message once, on the first call, so every caller gets
// the same id.
UINT SECToolBarWndNotifyMessage()
{
    static const UINT message = RegisterWindowMessage("WM_SECTOOLBARWNDNOTIFY");
    return message;
}

// SECCustomToolBar

IMPLEMENT_DYNAMIC(SECCustomToolBar, CControlBar)
IMPLEMENT_DYNAMIC(SECCustomizeToolBar, SECCustomToolBar)
IMPLEMENT_DYNCREATE(SECFrameWnd, CFrameWnd)

SECCustomToolBar::SECCustomToolBar() = default;

// Destroying a window that still exists runs OnDestroy, which releases the combos and unlinks the
// bar from its manager and panel.
SECCustomToolBar::~SECCustomToolBar()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// The window is made hidden, with WS_VISIBLE taken out, so the panel and its buttons exist before
// the first show, and SW_SHOWNA shows it without activating it. The panel must exist before
// Rebuild, which returns early without one.
BOOL SECCustomToolBar::CreateEx(SECToolBarManager* pManager, CWnd* pParentWnd, LPCTSTR lpszTitle, DWORD dwStyle,
                                UINT nID)
{
    m_pManager = pManager;
    if (!CreateBar(lpszTitle, dwStyle & ~WS_VISIBLE, pParentWnd, nID))
        return FALSE;
    m_pPanel = new ToolBarPanel(this, GetWidget());
    Rebuild();
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    return TRUE;
}

// A negative count gives an empty list.
void SECCustomToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    SetButtons(std::vector<UINT>(lpIDArray, lpIDArray + std::max(nIDCount, 0)));
}

void SECCustomToolBar::SetButtons(const std::vector<UINT>& buttons)
{
    m_buttons = buttons;
    Rebuild();
}

// Out of range gives 0, the same value a separator has.
UINT SECCustomToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetButtonCount() ? m_buttons[static_cast<size_t>(nIndex)] : 0;
}

// Returns the first match only; the list may hold a command more than once, since InsertButton
// does not check for duplicates.
int SECCustomToolBar::CommandToIndex(UINT nIDFind) const
{
    const auto found = std::find(m_buttons.begin(), m_buttons.end(), nIDFind);
    return found == m_buttons.end() ? -1 : static_cast<int>(found - m_buttons.begin());
}

void SECCustomToolBar::InsertButton(int nIndex, UINT nID)
{
    // Example: with 5 buttons, index 9 appends at 5 and index -2 inserts at the front.
    const int at = std::clamp(nIndex, 0, GetButtonCount());
    m_buttons.insert(m_buttons.begin() + at, nID);
    Rebuild();
}

// Each change of the list rebuilds every widget of the bar.
BOOL SECCustomToolBar::RemoveButton(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetButtonCount())
        return FALSE;
    m_buttons.erase(m_buttons.begin() + nIndex);
    Rebuild();
    return TRUE;
}

// The id check skips the removal when the list changed while the drag ran, so another button is
// never removed by mistake.
void SECCustomToolBar::ButtonDraggedOff(int nIndex, UINT nID)
{
    if (GetItemID(nIndex) == nID)
        RemoveButton(nIndex);
}

// The rectangle is relative to the bar's widget; an index with no item, or a bar without a panel,
// gives an empty rectangle.
void SECCustomToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = CRect(0, 0, 0, 0);
    if (!m_pPanel || nIndex < 0 || nIndex >= static_cast<int>(m_pPanel->m_items.size()))
        return;
    QWidget* item = m_pPanel->m_items[static_cast<size_t>(nIndex)];
    const QPoint topLeft = item->mapTo(GetWidget(), QPoint(0, 0));
    *lpRect = CRect(topLeft.x(), topLeft.y(), topLeft.x() + item->width(), topLeft.y() + item->height());
}

// Returns the first button whose centre lies past the point along the direction the widgets were
// built in. Example, horizontal, with centres at 10, 30 and 50: x = 35 gives 2 and x = 60 gives 3,
// the end of the list. After Rebuild there is one item per entry, so both counts agree.
int SECCustomToolBar::DropIndexAt(CPoint point) const
{
    const bool horizontal = m_bHorzBuilt;
    for (int index = 0; index < GetButtonCount(); ++index) {
        CRect rect;
        GetItemRect(index, &rect);
        const int middle = horizontal ? rect.CenterPoint().x : rect.CenterPoint().y;
        if ((horizontal ? point.x : point.y) < middle)
            return index;
    }
    return GetButtonCount();
}

// Floating bars count as horizontal; only the left and right dock sides are vertical.
BOOL SECCustomToolBar::IsHorzDocked() const
{
    if (IsFloating())
        return TRUE;
    const UINT side = DockPlacement().side;
    return side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT ? FALSE : TRUE;
}

// Both arguments are ignored: the size is always the panel's size hint.
CSize SECCustomToolBar::CalcFixedLayout(BOOL, BOOL)
{
    if (!m_pPanel)
        return CSize(0, 0);
    const QSize hint = m_pPanel->sizeHint();
    return CSize(hint.width(), hint.height());
}

int SECCustomToolBar::FixedLength(BOOL bHorz) const
{
    if (!m_pPanel)
        return 0;
    const QSize hint = m_pPanel->sizeHint();
    return bHorz ? hint.width() : hint.height();
}

// There is one combo per control id (m_nParam), made on first use and kept across rebuilds. A zero
// combo style means a drop-down list, and width and drop height are at least 1. On failure the map
// slot is removed and null is returned.
CComboBox* SECCustomToolBar::ComboFor(const SECBtnMapEntry& entry)
{
    auto& combo = m_combos[entry.m_nParam];
    if (combo)
        return combo.get();
    combo = std::make_unique<CComboBox>();
    const DWORD comboStyle = entry.m_dwComboStyle ? entry.m_dwComboStyle : CBS_DROPDOWNLIST;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | comboStyle;
    if (!combo->Create(style, CRect(0, 0, std::max(entry.m_nWidth, 1), std::max(entry.m_nDropHeight, 1)), this,
                       entry.m_nParam)) {
        m_combos.erase(entry.m_nParam);
        return nullptr;
    }
    CComboBox* made = combo.get();
    // The frame finishes the combo (its font, its first selection) once the window exists.
    if (m_pDockSite)
        m_pDockSite->SendMessage(SECToolBarWndNotifyMessage(),
                                 MAKEWPARAM(static_cast<WORD>(entry.m_nParam), SEC_TBN_WNDCREATED),
                                 reinterpret_cast<LPARAM>(made->GetSafeHwnd()));
    return made;
}

// Throws away every widget except the kept combos and builds them again from m_buttons. The
// direction is recorded in m_bHorzBuilt first, which OnSize and DropIndexAt compare with.
void SECCustomToolBar::Rebuild()
{
    if (!m_pPanel)
        return;
    const bool horizontal = IsHorzDocked() != FALSE;
    m_bHorzBuilt = horizontal;
    QBoxLayout* layout = m_pPanel->m_layout;
    layout->setDirection(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Combos whose button left the bar go; the others are taken out of the layout and kept.
    for (auto entry = m_combos.begin(); entry != m_combos.end();) {
        bool kept = false;
        for (const UINT id : m_buttons) {
            const SECBtnMapEntry* map = m_pManager ? m_pManager->MapEntry(id) : nullptr;
            kept = kept || (map && map->m_nType == SEC_BTN_COMBO && map->m_nParam == entry->first);
        }
        if (entry->second->GetWidget())
            layout->removeWidget(entry->second->GetWidget());
        if (kept) {
            ++entry;
        } else {
            entry->second->DestroyWindow();
            entry = m_combos.erase(entry);
        }
    }
    // Widgets are deleted later, not at once, because Rebuild can run inside a handler of one of
    // them, such as a drag started from a button that is then dropped on this bar.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_pPanel->m_items.clear();

    CFrameWnd* frame = m_pDockSite;
    // A bar with no manager shows tips.
    const BOOL tips = m_pManager ? m_pManager->ToolTipsEnabled() : TRUE;
    for (const UINT id : m_buttons) {
        QWidget* item = nullptr;
        const SECBtnMapEntry* map = m_pManager ? m_pManager->MapEntry(id) : nullptr;
        // A separator is 6 pixels thick and kImageEdge + 4 = 20 pixels long, crossways to the bar.
        if (id == 0) {
            auto* line = new QFrame(m_pPanel);
            line->setFrameShape(horizontal ? QFrame::VLine : QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            if (horizontal)
                line->setFixedSize(6, kImageEdge + 4);
            else
                line->setFixedSize(kImageEdge + 4, 6);
            item = line;
        } else if (map && map->m_nType == SEC_BTN_COMBO && horizontal) {
            CComboBox* combo = ComboFor(*map);
            if (combo && combo->GetWidget()) {
                QWidget* widget = combo->GetWidget();
                widget->setProperty("vellKeep", true);
                widget->setMinimumWidth(std::max(map->m_nMinWidth, 1));
                // Example: width 80 with minimum 120 gives a fixed width of 120.
                widget->setFixedWidth(std::max(map->m_nWidth, map->m_nMinWidth));
                // The bar is as high as the combo's field; the list drops below it.
                const auto* field = widget->findChild<QComboBox*>();
                // Without a field to measure, the height is kImageEdge + 6 = 22.
                widget->setFixedHeight(field ? field->sizeHint().height() : kImageEdge + 6);
                widget->show();
                item = widget;
            }
        } else if (frame) {
            auto* button = new QToolButton(m_pPanel);
            // The button shows the frame's action for this id, so the icon, checkability and tip
            // set below are set on that action, not on this button alone.
            QAction* action = frame->Actions().Action(id);
            // An icon is set only when the action has none, so images given earlier, such as by
            // ApplyImagesToActions, stay.
            if (m_pManager && action->icon().isNull())
                action->setIcon(m_pManager->ButtonIcon(id));
            if (map && map->m_nType == SEC_BTN_STANDARD && (map->m_nStyle & TBBS_CHECKBOX))
                action->setCheckable(true);
            const CString tip = CommandTip(id);
            if (!tip.IsEmpty())
                action->setToolTip(ToQString(tip));
            button->setDefaultAction(action);
            if (map && map->m_nType == SEC_BTN_TEXT) {
                CString caption;
                // A text button's caption is the string resource named by the entry's parameter.
                caption.LoadString(map->m_nParam);
                action->setIconText(ToQString(caption));
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            } else {
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            }
            button->setAutoRaise(true);
            button->setIconSize(QSize(kImageEdge, kImageEdge));
            // Attaching the action gives the button the action's tip, so turning tips off clears
            // it on the button afterwards.
            if (!tips)
                button->setToolTip(QString());
            button->installEventFilter(m_pPanel);
            item = button;
        }
        // Item is still null when a combo could not be made or the bar has no dock site; a 1×1
        // widget stands in so m_items stays in step with m_buttons.
        if (!item) {
            // A combo standing in a column keeps its place as an empty slot.
            item = new QWidget(m_pPanel);
            item->setFixedSize(1, 1);
        }
        layout->addWidget(item, 0, horizontal ? Qt::AlignVCenter : Qt::AlignHCenter);
        item->show();
        m_pPanel->m_items.push_back(item);
    }
    // The stretch keeps the items packed at the start when the bar is longer than they need.
    layout->addStretch(1);
    layout->activate();
    m_pPanel->adjustSize();
    CRect client;
    GetClientRect(&client);
    // The panel covers at least the bar's client area, and more when its size hint is larger.
    m_pPanel->setGeometry(0, 0, std::max(client.Width(), m_pPanel->sizeHint().width()),
                          std::max(client.Height(), m_pPanel->sizeHint().height()));
    m_pPanel->show();
    if (frame) {
        // The bar's thickness across its side follows its buttons.
        const QSize hint = m_pPanel->sizeHint();
        // Example: a bar docked at the top whose buttons need 26 pixels but whose place holds 24
        // is docked again at 26. Floating bars and bars with no side keep their place.
        DockPlace place = DockPlacement();
        const int thickness = horizontal ? hint.height() : hint.width();
        if (place.size != thickness && !IsFloating() && place.side != 0) {
            place.size = thickness;
            DockAt(place);
        }
        // The frame lays out again once later, instead of on every rebuild.
        frame->DelayRecalcLayout();
    }
}

// A resize that changes orientation, for example a bar moved from the top to the left side,
// rebuilds the widgets in the other direction; otherwise the panel just follows the new size.
void SECCustomToolBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    if (!m_pPanel)
        return;
    if ((IsHorzDocked() != FALSE) != m_bHorzBuilt) {
        Rebuild();
        return;
    }
    m_pPanel->setGeometry(0, 0, std::max(cx, 0), std::max(cy, 0));
}

// Each combo that has a window runs the update handlers of its control id; only Enable has an
// effect, while check, radio and text requests are ignored.
void SECCustomToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    // The buttons are the frame's actions, which the frame updates; the combos follow the update
    // handlers of their control ids.
    class ComboCmdUI : public CCmdUI {
    public:
        explicit ComboCmdUI(CComboBox* combo) : m_combo(combo) {}
        void Enable(BOOL bOn) override
        {
            m_combo->EnableWindow(bOn);
            m_bEnableChanged = TRUE;
        }
        void SetCheck(int) override {}
        void SetRadio(BOOL) override {}
        void SetText(LPCTSTR) override {}

    private:
        CComboBox* m_combo;
    };
    for (auto& [id, combo] : m_combos) {
        if (!combo->GetSafeHwnd())
            continue;
        ComboCmdUI state(combo.get());
        state.m_nID = id;
        state.DoUpdate(pTarget, FALSE);
    }
}

// The order matters: the combos go first, the manager drops the bar from its list, and the panel
// stops using the bar. Clearing m_pPanel makes Rebuild and the sizing methods return early from
// then on.
void SECCustomToolBar::OnDestroy()
{
    for (auto& [id, combo] : m_combos) {
        if (combo->GetSafeHwnd())
            combo->DestroyWindow();
    }
    m_combos.clear();
    if (m_pManager)
        m_pManager->BarDestroyed(this);
    if (m_pPanel)
        m_pPanel->BarGone();
    m_pPanel = nullptr;
    CControlBar::OnDestroy();
}

// SECMenuBar

SECMenuBar::SECMenuBar() = default;
SECMenuBar::~SECMenuBar() = default;

// A null frame, or one without a window, gives FALSE and changes nothing. Menus already loaded are
// skipped; a menu that fails to load makes the result FALSE while the others are kept.
BOOL SECMenuBar::SetMenuInfo(CFrameWnd* pFrame, const std::vector<UINT>& menuIds)
{
    if (!pFrame || !pFrame->GetSafeHwnd())
        return FALSE;
    m_pFrame = pFrame;
    m_hFrame = pFrame->GetSafeHwnd();
    BOOL all = TRUE;
    for (const UINT id : menuIds) {
        if (m_menus.count(id))
            continue;
        auto menu = std::make_unique<CMenu>();
        if (pFrame->Actions().LoadMenu(*menu, id))
            m_menus[id] = std::move(menu);
        else
            all = FALSE;
    }
    return all;
}

// Refuses when the stored handle no longer maps to the same frame object, as after that frame's
// window is gone.
BOOL SECMenuBar::SwitchMenu(UINT nIDResource)
{
    CMenu* menu = GetMenu(nIDResource);
    if (!menu || FrameOfHandle(m_hFrame) != m_pFrame)
        return FALSE;
    m_pFrame->SetMenu(menu);
    return TRUE;
}

// Matches the shown menu first by object identity, then by the menu id stored on its QMenu, which
// counts only if that id was also loaded here; anything else gives 0.
UINT SECMenuBar::GetMenuID() const
{
    if (FrameOfHandle(m_hFrame) != m_pFrame || !m_pFrame)
        return 0;
    CMenu* shown = m_pFrame->GetMenu();
    for (const auto& [id, menu] : m_menus) {
        if (menu.get() == shown)
            return id;
    }
    // The MDI frame shows the active child's menu (or its own default one) by itself.
    if (shown && shown->GetQMenu()) {
        const QVariant id = shown->GetQMenu()->property(menu_detail::kLoadedMenuId);
        if (id.isValid() && m_menus.count(id.toUInt()))
            return id.toUInt();
    }
    return 0;
}

CMenu* SECMenuBar::GetMenu(UINT nIDResource) const
{
    const auto found = m_menus.find(nIDResource);
    return found == m_menus.end() ? nullptr : found->second.get();
}

// SECToolBarManager

SECToolBarManager::SECToolBarManager(CFrameWnd* pFrameWnd)
{
    SetFrameWnd(pFrameWnd);
}

// Clearing each bar's back pointer means the owned bars, destroyed after this body when
// m_ownedBars goes, do not call BarDestroyed on a manager that is halfway gone.
SECToolBarManager::~SECToolBarManager()
{
    for (SECCustomToolBar* bar : std::vector<SECCustomToolBar*>(m_bars))
        bar->m_pManager = nullptr;
    m_bars.clear();
}

CFrameWnd* SECToolBarManager::GetFrameWnd() const
{
    return Frame();
}

void SECToolBarManager::SetFrameWnd(CFrameWnd* pFrameWnd)
{
    // A frame without a window yet leaves the handle null; Frame picks it up later.
    m_hFrame = pFrameWnd ? pFrameWnd->GetSafeHwnd() : nullptr;
    m_pFrameBeforeWindow = pFrameWnd;
}

// With a stored handle the frame is found again through it, giving null once that window is gone;
// before that, the pointer is used and its handle is stored as soon as it has one.
CFrameWnd* SECToolBarManager::Frame() const
{
    if (m_hFrame)
        return FrameOfHandle(m_hFrame);
    // Made in the frame's constructor, before the frame has a window.
    if (m_pFrameBeforeWindow && m_pFrameBeforeWindow->GetSafeHwnd()) {
        m_hFrame = m_pFrameBeforeWindow->GetSafeHwnd();
        return m_pFrameBeforeWindow;
    }
    return nullptr;
}

// The list is cleared first, so a failed load leaves no resources at all.
BOOL SECToolBarManager::LoadToolBarResource(LPCTSTR lpszStdBmpName, LPCTSTR lpszLargeBmpName)
{
    m_resources.clear();
    return AddToolBarResource(lpszStdBmpName, lpszLargeBmpName);
}

// The large image name is ignored. FALSE means no resource is registered under the id, and the
// list is left as it was.
BOOL SECToolBarManager::AddToolBarResource(LPCTSTR lpszStdBmpName, LPCTSTR)
{
    const UINT id = ResourceId(lpszStdBmpName);
    if (!ToolBarResource::Find(id))
        return FALSE;
    m_resources.push_back(id);
    return TRUE;
}

void SECToolBarManager::SetButtonMap(const SECBtnMapEntry* pMap)
{
    m_pButtonMap = pMap;
}

// Scans the map in order up to its SEC_BTN_END entry; id 0, a separator, never has an entry.
const SECBtnMapEntry* SECToolBarManager::MapEntry(UINT nID) const
{
    if (!m_pButtonMap || nID == 0)
        return nullptr;
    for (const SECBtnMapEntry* entry = m_pButtonMap; entry->m_nType != SEC_BTN_END; ++entry) {
        if (entry->m_nID == nID)
            return entry;
    }
    return nullptr;
}

// Defining an id again replaces its definition in place, keeping the order. A null title gives an
// empty one, a null button array gives no buttons, and the alignment keeps only its alignment
// bits.
void SECToolBarManager::DefineDefaultToolBar(UINT nID, LPCTSTR lpszTitle, UINT nBtnCount, const UINT* lpBtnIDs,
                                             DWORD dwAlignment, UINT nDockBarID, UINT nDockNextToID, BOOL bDocked,
                                             BOOL bVisible)
{
    Definition definition;
    definition.id = nID;
    definition.title = lpszTitle ? lpszTitle : "";
    if (lpBtnIDs)
        definition.buttons.assign(lpBtnIDs, lpBtnIDs + nBtnCount);
    definition.alignment = dwAlignment & CBRS_ALIGN_ANY;
    definition.dockBar = nDockBarID;
    definition.nextTo = nDockNextToID;
    definition.docked = bDocked;
    definition.visible = bVisible;
    for (Definition& existing : m_definitions) {
        if (existing.id == nID) {
            existing = definition;
            return;
        }
    }
    m_definitions.push_back(definition);
}

void SECToolBarManager::EnableCoolLook(BOOL bEnable, DWORD dwExStyle)
{
    m_dwCoolStyle = bEnable ? dwExStyle : 0;
}

const SECToolBarManager::Definition* SECToolBarManager::FindDefinition(UINT nID) const
{
    for (const Definition& definition : m_definitions) {
        if (definition.id == nID)
            return &definition;
    }
    return nullptr;
}

// The bar starts hidden, without WS_VISIBLE, and gets its buttons before CreateEx so the first
// Rebuild builds them. If creation fails the unique_ptr deletes the bar; otherwise the manager
// owns it until the manager goes.
SECCustomToolBar* SECToolBarManager::MakeBar(UINT nID, LPCTSTR lpszTitle, const std::vector<UINT>& buttons,
                                             DWORD alignment)
{
    CFrameWnd* frame = Frame();
    if (!frame)
        return nullptr;
    auto bar = std::make_unique<SECCustomToolBar>();
    bar->m_buttons = buttons;
    if (!bar->CreateEx(this, frame, lpszTitle, WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS, nID))
        return nullptr;
    bar->EnableDocking(alignment);
    SECCustomToolBar* made = bar.get();
    m_bars.push_back(made);
    m_ownedBars.push_back(std::move(bar));
    return made;
}

// A definition that is not docked floats 40 pixels right and 80 down from the frame's top-left
// corner. A docked one sits next to its neighbour when that neighbour is docked on the same side,
// else in a new row.
void SECToolBarManager::PlaceBar(SECCustomToolBar* pBar, const Definition& definition)
{
    CFrameWnd* frame = Frame();
    if (!frame || !pBar)
        return;
    const CSize size = pBar->CalcFixedLayout(FALSE, TRUE);
    if (!definition.docked) {
        CRect window;
        frame->GetWindowRect(&window);
        frame->FloatControlBar(pBar, CPoint(window.left + 40, window.top + 80));
        return;
    }
    // Next to a bar that stands at the same side: the same row, the column after it.
    SECCustomToolBar* neighbour = definition.nextTo ? ToolBarFromID(definition.nextTo) : nullptr;
    const bool vertical = definition.dockBar == AFX_IDW_DOCKBAR_LEFT || definition.dockBar == AFX_IDW_DOCKBAR_RIGHT;
    const int thickness = vertical ? size.cx : size.cy;
    if (neighbour && !neighbour->IsFloating() && neighbour->DockPlacement().side == definition.dockBar) {
        frame->DockControlBarEx(pBar, definition.dockBar, neighbour->DockPlacement().column + 1,
                                neighbour->DockPlacement().row, 1.0f, thickness);
        return;
    }
    // Otherwise a row of its own after the rows the side holds.
    int row = 0;
    for (CControlBar* bar : frame->ControlBars()) {
        if (bar != pBar && bar->IsDockingBar() && !bar->IsFloating() && bar->DockPlacement().side == definition.dockBar &&
            dynamic_cast<SECCustomToolBar*>(bar))
            row = std::max(row, bar->DockPlacement().row + 1);
    }
    frame->DockControlBarEx(pBar, definition.dockBar, 0, row, 1.0f, thickness);
}

// Images go onto the actions first, so bars made here find them when Rebuild checks for an
// existing icon. Existing bars are reused and placed again, each is shown or hidden as defined,
// and the frame lays out once at the end.
void SECToolBarManager::SetDefaultDockState()
{
    CFrameWnd* frame = Frame();
    if (!frame)
        return;
    ApplyImagesToActions();
    for (const Definition& definition : m_definitions) {
        SECCustomToolBar* bar = ToolBarFromID(definition.id);
        if (!bar)
            bar = MakeBar(definition.id, definition.title, definition.buttons, definition.alignment);
        if (!bar)
            continue;
        PlaceBar(bar, definition);
        frame->ShowControlBar(bar, definition.visible, FALSE);
    }
    frame->RecalcLayout();
}

// Each of the nCount arguments is read as a UINT menu id; a count of zero or less gives an empty
// list.
BOOL SECToolBarManager::SetMenuInfo(int nCount, ...)
{
    std::vector<UINT> ids;
    va_list arguments;
    va_start(arguments, nCount);
    for (int index = 0; index < nCount; ++index)
        ids.push_back(va_arg(arguments, UINT));
    va_end(arguments);
    SECMenuBar* menuBar = GetMenuBar();
    return menuBar ? menuBar->SetMenuInfo(Frame(), ids) : FALSE;
}

// The frame's own menu bar comes first, an SDI frame's then an MDI frame's; other frames get one
// the manager makes on first use and keeps.
SECMenuBar* SECToolBarManager::GetMenuBar() const
{
    CFrameWnd* frame = Frame();
    if (auto* sec = dynamic_cast<SECFrameWnd*>(frame); sec && sec->m_pMenuBar)
        return sec->m_pMenuBar;
    if (auto* sec = dynamic_cast<SECMDIFrameWnd*>(frame); sec && sec->m_pMenuBar)
        return sec->m_pMenuBar;
    // A frame without a menu bar of its own gets the manager's.
    auto* self = const_cast<SECToolBarManager*>(this);
    if (!self->m_ownMenuBar)
        self->m_ownMenuBar = std::make_unique<SECMenuBar>();
    return self->m_ownMenuBar.get();
}

// Finds only bars this manager made whose windows still exist.
SECCustomToolBar* SECToolBarManager::ToolBarFromID(UINT nID) const
{
    for (SECCustomToolBar* bar : m_bars) {
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    }
    return nullptr;
}

// A live bar's window text comes first, then the definition's title, then an empty string.
CString SECToolBarManager::GetBarTitle(UINT nID) const
{
    if (SECCustomToolBar* bar = ToolBarFromID(nID)) {
        CString title;
        bar->GetWindowText(title);
        return title;
    }
    const Definition* definition = FindDefinition(nID);
    return definition ? definition->title : CString();
}

std::vector<UINT> SECToolBarManager::GetDefaultButtons(UINT nID) const
{
    const Definition* definition = FindDefinition(nID);
    return definition ? definition->buttons : std::vector<UINT>();
}

BOOL SECToolBarManager::IsDefaultBar(UINT nID) const
{
    return FindDefinition(nID) ? TRUE : FALSE;
}

// Searches up from AFX_IDW_CONTROLBAR_FIRST + 0x40 for an id the frame does not use, so with +0x40
// and +0x41 taken the bar gets +0x42; when none is free up to AFX_IDW_CONTROLBAR_LAST it returns
// null. The new bar is empty, docks on any side and starts floating.
SECCustomToolBar* SECToolBarManager::CreateUserToolBar(LPCTSTR lpszTitle)
{
    CFrameWnd* frame = Frame();
    if (!frame)
        return nullptr;
    UINT id = AFX_IDW_CONTROLBAR_FIRST + 0x40;
    while (frame->GetControlBar(id) && id < AFX_IDW_CONTROLBAR_LAST)
        ++id;
    if (frame->GetControlBar(id))
        return nullptr;
    SECCustomToolBar* bar = MakeBar(id, lpszTitle, {}, CBRS_ALIGN_ANY);
    if (!bar)
        return nullptr;
    CRect window;
    frame->GetWindowRect(&window);
    frame->FloatControlBar(bar, CPoint(window.left + 60, window.top + 100));
    frame->ShowControlBar(bar, TRUE, FALSE);
    return bar;
}

// A defined bar gets its title and buttons back but keeps its place; a bar with no definition is
// destroyed; an id with no bar does nothing.
void SECToolBarManager::ResetToolBar(UINT nID)
{
    SECCustomToolBar* bar = ToolBarFromID(nID);
    if (!bar)
        return;
    const Definition* definition = FindDefinition(nID);
    if (!definition) {
        bar->DestroyWindow();
        return;
    }
    bar->SetWindowText(definition->title);
    bar->SetButtons(definition->buttons);
}

// Tips are applied when buttons are built, so every bar is rebuilt.
void SECToolBarManager::EnableToolTips(BOOL bEnable)
{
    m_bToolTips = bEnable;
    for (SECCustomToolBar* bar : m_bars)
        bar->Rebuild();
}

// The panels read this at each event, so no rebuild is needed.
void SECToolBarManager::EnableConfigMode(BOOL bEnable)
{
    m_bConfigMode = bEnable;
}

// TRUE when any listed resource that is registered names the id among its buttons.
BOOL SECToolBarManager::HasButtonImage(UINT nID) const
{
    for (const UINT resource : m_resources) {
        const ToolBarResource* table = ToolBarResource::Find(resource);
        if (table && std::find(table->Buttons().begin(), table->Buttons().end(), nID) != table->Buttons().end())
            return TRUE;
    }
    return FALSE;
}

// The first listed resource naming the id supplies its icon; with none, the generated tile is
// used.
QIcon SECToolBarManager::ButtonIcon(UINT nID) const
{
    for (const UINT resource : m_resources) {
        const ToolBarResource* table = ToolBarResource::Find(resource);
        if (table && std::find(table->Buttons().begin(), table->Buttons().end(), nID) != table->Buttons().end())
            return ToolBarButtonIcon(nID, *table, kImageEdge);
    }
    return ToolBarButtonIcon(nID, {}, kImageEdge);
}

// Separators are skipped. When several resources name the same id, the later one's icon is the one
// left, whereas ButtonIcon uses the first.
void SECToolBarManager::ApplyImagesToActions()
{
    CFrameWnd* frame = Frame();
    if (!frame)
        return;
    for (const UINT resource : m_resources) {
        const ToolBarResource* table = ToolBarResource::Find(resource);
        if (!table)
            continue;
        for (const UINT id : table->Buttons()) {
            if (id != 0)
                frame->Actions().Action(id)->setIcon(ToolBarButtonIcon(id, *table, kImageEdge));
        }
    }
}

void SECToolBarManager::BarDestroyed(SECCustomToolBar* pBar)
{
    // A bar the manager made stays its object until the manager goes: the window's destruction is
    // still running here.
    std::erase(m_bars, pBar);
}

// Each bar, in list order, gets a section "<profile>-ToolBar<n>" holding its id, title and
// buttons, as "101,0,102" for buttons 101, a separator and 102. The count goes into
// "<profile>-ToolBars", and the frame then saves its own bar placement.
void SECToolBarManager::SaveState(LPCTSTR lpszProfileName) const
{
    CWinApp* app = AfxGetApp();
    CFrameWnd* frame = Frame();
    if (!app || !lpszProfileName || !frame)
        return;
    int index = 0;
    for (const SECCustomToolBar* bar : m_bars) {
        CString section;
        section.Format("%s-ToolBar%d", lpszProfileName, index++);
        CString title;
        bar->GetWindowText(title);
        CString buttons;
        for (const UINT id : bar->GetButtons()) {
            CString number;
            number.Format(buttons.IsEmpty() ? "%u" : ",%u", id);
            buttons += number;
        }
        app->WriteProfileInt(section, "BarID", bar->GetDlgCtrlID());
        app->WriteProfileString(section, "Title", title);
        app->WriteProfileString(section, "Buttons", buttons);
    }
    CString summary;
    summary.Format("%s-ToolBars", lpszProfileName);
    app->WriteProfileInt(summary, "Count", index);
    frame->SaveBarState(lpszProfileName);
}

// Bar ids outside the control bar range are skipped. An existing bar is reused; an id the frame
// already uses for another kind of bar is skipped; otherwise a bar is made and placed by its
// definition, or in row 0 at the top. LoadBarState runs last, so saved placement overrides those
// places.
void SECToolBarManager::LoadState(LPCTSTR lpszProfileName)
{
    CWinApp* app = AfxGetApp();
    CFrameWnd* frame = Frame();
    if (!app || !lpszProfileName || !frame)
        return;
    CString summary;
    summary.Format("%s-ToolBars", lpszProfileName);
    // A stored count goes no further than one bar per control bar identifier.
    constexpr int mostBars = static_cast<int>(AFX_IDW_CONTROLBAR_LAST - AFX_IDW_CONTROLBAR_FIRST + 1);
    const int count = vell::BoundCount(static_cast<int>(app->GetProfileInt(summary, "Count", 0)), mostBars);
    for (int index = 0; index < count; ++index) {
        CString section;
        section.Format("%s-ToolBar%d", lpszProfileName, index);
        const UINT id = app->GetProfileInt(section, "BarID", 0);
        if (id < AFX_IDW_CONTROLBAR_FIRST || id > AFX_IDW_CONTROLBAR_LAST)
            continue;
        const CString title = app->GetProfileString(section, "Title", "");
        const CString list = app->GetProfileString(section, "Buttons", "");
        std::vector<UINT> buttons;
        const std::string text(static_cast<LPCTSTR>(list));
        size_t start = 0;
        // Example: "101,0,102" gives 101, 0 and 102, while "5," gives only 5 because the loop
        // stops at the end of the text. An empty string gives no buttons, and a field that is not
        // a number reads as 0.
        while (start < text.size()) {
            size_t end = text.find(',', start);
            if (end == std::string::npos)
                end = text.size();
            buttons.push_back(static_cast<UINT>(std::strtoul(text.substr(start, end - start).c_str(), nullptr, 10)));
            start = end + 1;
        }
        SECCustomToolBar* bar = ToolBarFromID(id);
        if (!bar) {
            if (frame->GetControlBar(id))
                continue;
            const Definition* definition = FindDefinition(id);
            bar = MakeBar(id, title, {}, definition ? definition->alignment : CBRS_ALIGN_ANY);
            if (!bar)
                continue;
            if (definition)
                PlaceBar(bar, *definition);
            else
                frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, bar->CalcFixedLayout(FALSE, TRUE).cy);
        }
        bar->SetWindowText(title);
        bar->SetButtons(buttons);
    }
    frame->LoadBarState(lpszProfileName);
}
