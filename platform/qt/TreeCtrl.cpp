/*
 * Puts a Win32-style tree control on a QTreeWidget. Each item is a TreeItem whose address is its
 * HTREEITEM handle, and its data word, image indexes, child count and extra state bits live in
 * plain members. Selection, expansion, label editing, deletion and drags are announced to the
 * parent through NotifyTree and NotifyParent, and the parent may refuse the ones it is asked about
 * first. The widget's own signals are held back by QuietScope whenever the control changes the
 * widget itself. While an InsertionBatch lives, items appended at the end are kept outside the
 * widget's tree, and Settle attaches them before any read that needs the real tree and before the
 * widget handles any event. Mouse and key messages go through a handler table that first runs the
 * widget's default handling and then adds the control's own selection, expansion and drag logic.
 */
#include "platform/qt/TreeCtrl.h"

#include "platform/gdi/CImageList.h"
#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/ControlInput_p.h"
#include "platform/qt/ImageListIcons_p.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The state bits the widget does not keep itself (bold, cut, drop-highlighted, expanded once).
constexpr UINT kKeptStates = TVIS_BOLD | TVIS_CUT | TVIS_DROPHILITED | TVIS_EXPANDEDONCE;
// An item a batch holds back that was expanded meanwhile: the view records it once the item is in
// place. No state of the control's.
constexpr UINT kHeldExpanded = 0x80000000;

// An item a batch holds back, or one below it: outside the widget's tree until the batch ends.
bool IsHeld(const QTreeWidgetItem* item)
{
    // A held top item has neither a tree nor a parent. A child added to a held item has a parent
    // but still no tree, because its ancestor is outside the widget, so this test covers both
    // cases.
    return item->treeWidget() == nullptr;
}

// Gives true when branch is the item itself or any of its ancestors. A null item gives false, so
// DeleteItem can test its remembered pointers even when they are already cleared.
bool IsWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* branch)
{
    for (; item; item = item->parent()) {
        if (item == branch)
            return true;
    }
    return false;
}

// Runs during static initialisation, so the class name maps to a factory that makes a CTreeCtrl
// before any window of that class is created. The bool only gives the lambda a place to run.
const bool registered = [] {
    vell::RegisterControlClass("SysTreeView32", &vell::MakeTemplateControl<CTreeCtrl>);
    return true;
}();

} // namespace

namespace vell {

// The widget hands input to the control's window first and announces the user's expanding and
// collapsing; the tree's own mouse handling is replaced by the control's (selection with
// notifications, expand buttons, drag start).
class TreeWidget : public RoutedWidget<QTreeWidget> {
public:
    // Only the flags are decided here. The router that CTreeCtrl::State owns gets the widget's
    // input, and Messages adds the control's own handling after it.
    TreeWidget(ControlWnd& owner, InputRouter& router, QWidget* parent)
        : RoutedWidget(owner, router, parent, RoutedInput{.ownButtons = true, .ownMoves = true, .notifiesFocus = true})
    {
    }

    // Thin public wrappers, so that CTreeCtrl and the free helpers below can turn items into view
    // rectangles and model indexes and back.
    QRect CellRect(QTreeWidgetItem* item) const { return visualItemRect(item); }
    QModelIndex IndexOf(QTreeWidgetItem* item) const { return indexFromItem(item); }
    QTreeWidgetItem* ItemFromIndex(const QModelIndex& index) const { return itemFromIndex(index); }

    void SetWrap(bool wrap);
    bool Wraps() const { return m_wrap; }
    // Called before the widget handles any event of its own or of its viewport: the items a batch
    // holds back are in place before anything is shown, laid out or clicked.
    void SetBeforeEvent(std::function<void()> beforeEvent) { m_beforeEvent = std::move(beforeEvent); }
    // The width an item's text and picture have at `index`'s depth.
    int ContentWidth(const QModelIndex& index) const
    {
        // Top rows are indented once when the root is decorated, so counting starts at 1. For
        // example, with a 300-pixel section, an indentation of 20 and an item two levels down,
        // depth is 3 and the width is 240.
        int depth = rootIsDecorated() ? 1 : 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        // The floor of 1 keeps the wrapping delegate from ever measuring text into a zero or
        // negative width.
        return std::max(header()->sectionSize(0) - depth * indentation(), 1);
    }

protected:
    bool event(QEvent* event) override
    {
        // A batch's held items are attached before the widget reacts to anything, so what it lays
        // out and paints is always the full tree.
        if (m_beforeEvent)
            m_beforeEvent();
        return RoutedWidget::event(event);
    }

    bool viewportEvent(QEvent* event) override
    {
        // Paint, mouse and resize events of the viewport reach viewportEvent without passing
        // through event(), so the hook must run here as well.
        if (m_beforeEvent)
            m_beforeEvent();
        return RoutedWidget::viewportEvent(event);
    }

    // The desktop's tree shows an item's whole text and scrolls sideways to a text wider than it
    // is, rather than cutting the text short: the one column is as wide as the widest item shown,
    // and never narrower than the tree, so that a selected item's mark spans the tree. A wrapping
    // tree keeps the column as wide as the tree and its rows as tall as their lines.
    void updateGeometries() override
    {
        RoutedWidget::updateGeometries();
        // For example, with a 200-pixel viewport, a widest row of 350 gives a 350-pixel column and
        // a horizontal scroll bar, while a widest row of 120 still gives 200.
        const int width = m_wrap ? viewport()->width() : std::max(viewport()->width(), sizeHintForColumn(0));
        // The header is resized only on a change, so a geometry pass that finds the width right
        // leaves the header alone.
        if (header()->sectionSize(0) != width)
            header()->resizeSection(0, width);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        RoutedWidget::resizeEvent(event);
        // Wrapped row heights depend on the width only. A change of height alone keeps every row
        // as it is, so no relayout is scheduled for it.
        if (m_wrap && event->size().width() != event->oldSize().width())
            scheduleDelayedItemsLayout();
    }

private:
    bool m_wrap = false;
    std::function<void()> m_beforeEvent;
};

namespace {

// Rows as tall as their text wrapped at the width the item has at its depth: the view asks for a
// row's height without telling the width.
class WrappingItemDelegate : public QStyledItemDelegate {
public:
    explicit WrappingItemDelegate(TreeWidget* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The copy carries the item's real content width, which the view leaves out of the option.
        // The height is kept at least 1 so the rectangle is never empty.
        QStyleOptionViewItem wrapped = option;
        wrapped.rect = QRect(0, 0, m_tree->ContentWidth(index), std::max(option.rect.height(), 1));
        // WrapText makes the base delegate measure the text as broken into lines within that
        // width, so the height it returns grows with the number of lines.
        wrapped.features |= QStyleOptionViewItem::WrapText;
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

private:
    TreeWidget* m_tree;
};

} // namespace

void TreeWidget::SetWrap(bool wrap)
{
    // Setting the same mode again changes nothing, which avoids swapping the delegate and relaying
    // out every row for nothing.
    if (wrap == m_wrap)
        return;
    m_wrap = wrap;
    // The old delegate is remembered before setItemDelegate replaces it, so that it can be
    // disposed of afterwards.
    QAbstractItemDelegate* previous = itemDelegate();
    setItemDelegate(wrap ? static_cast<QAbstractItemDelegate*>(new WrappingItemDelegate(this))
                         : new QStyledItemDelegate(this));
    // Only a delegate parented to this tree is the tree's to dispose of. deleteLater leaves it
    // alive until the event loop runs again, in case the view is still inside one of its calls.
    if (previous && previous->parent() == this)
        previous->deleteLater();
    setWordWrap(wrap);
    // Wrapped rows differ in height, so the uniform-height shortcut must be off while wrapping and
    // may be on otherwise.
    setUniformRowHeights(!wrap);
    // A wrapping column is exactly as wide as the viewport (see updateGeometries), so there is
    // never anything to scroll sideways.
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Every row's size hint depends on the mode, so all rows are laid out again, and the column
    // width is brought to the new rule at once.
    scheduleDelayedItemsLayout();
    updateGeometries();
}

} // namespace vell

namespace {

// An item keeps its attributes, text and picture as plain members and hands the view the text and
// picture when it asks: stored data roles cost allocations per item (a list, grown on every role
// added), which a tree of tens of thousands of items pays over and over while a project opens.
class TreeItem : public QTreeWidgetItem {
public:
    // UserType marks the item as a subclass. Every item this control creates is a TreeItem, which
    // Of relies on.
    TreeItem() : QTreeWidgetItem(UserType) {}

    // An unchecked cast. The item must have been made by InsertItem, as every item in this
    // control's widget is.
    static TreeItem& Of(QTreeWidgetItem* item) { return *static_cast<TreeItem*>(item); }

    QVariant data(int column, int role) const override
    {
        // QTreeWidgetItem::text and setText go through data and setData with the display role, so
        // the plain member serves both the view and the control's own text reads.
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return hasText ? QVariant(text) : QVariant();
        // The picture is the one the list had when it was last given, as with a stored icon; an
        // item never given one shows none.
        if (column == 0 && role == Qt::DecorationRole)
            return hasIcon ? QVariant(icon) : QVariant();
        // Other roles, such as the font set for TVIS_BOLD and the colours set for a drop target,
        // stay in the base class's role storage.
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        // Only column 0's text is kept as a member, and anything else goes to the base storage
        // unchanged.
        if (column != 0 || (role != Qt::DisplayRole && role != Qt::EditRole)) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        QString changed = value.toString();
        // An equal text returns early, so the view does not repaint or remeasure a row whose label
        // did not change.
        if (hasText && changed == text)
            return;
        text = std::move(changed);
        hasText = true;
        // The member has changed behind the model's back, so emitDataChanged is what makes the
        // view fetch the new text.
        emitDataChanged();
    }

    void SetIcon(const QIcon& picture)
    {
        // The same picture again tells the view nothing new; selecting thousands of rows would
        // otherwise have it look each one up.
        if (hasIcon && icon.cacheKey() == picture.cacheKey())
            return;
        // The QIcon copy shares the data of the icon cached in ImageIcon, so its cacheKey matches
        // the next time the same list image is given.
        icon = picture;
        hasIcon = true;
        emitDataChanged();
    }

    // The data word handed back in every notification and given to a sort callback as its key.
    LPARAM lParam = 0;
    // Indexes into the normal image list, one shown while the item is unselected and the other
    // while it is selected (see RefreshIcon).
    int image = 0;
    int selectedImage = 0;
    // The count last given with TVIF_CHILDREN, kept as given, including I_CHILDRENCALLBACK.
    // Describe reports it and ItemHasChildren counts any nonzero value.
    int children = 0;
    // Holds only kKeptStates bits and kHeldExpanded. Selection and expansion of an item in the
    // tree are read from the widget instead.
    UINT state = 0;
    // While a batch holds the item back at the top of a branch: the parent it joins (the invisible
    // root for a top item).
    QTreeWidgetItem* heldParent = nullptr;

private:
    QString text;
    QIcon icon;
    // An item never given a text or a picture has none rather than an empty one, as the view
    // lays the two out differently.
    bool hasText = false;
    bool hasIcon = false;
};

} // namespace

namespace {

// The rows as selection ranges, neighbours under one parent joined into one range: the selection
// model compares ranges pairwise, so a selection made of single rows costs it the square of their
// number.
QItemSelection RowRanges(vell::TreeWidget& tree, const std::vector<QTreeWidgetItem*>& items)
{
    // Rows are grouped by parent pointer, where top items share the key nullptr, because a
    // selection range can span rows of one parent only.
    std::map<QTreeWidgetItem*, std::vector<int>> rowsByParent;
    for (QTreeWidgetItem* item : items) {
        const QModelIndex index = tree.IndexOf(item);
        // An item with no valid index, such as one still held outside the widget, is skipped
        // rather than selected.
        if (index.isValid())
            rowsByParent[item->parent()].push_back(index.row());
    }
    QItemSelection selection;
    for (auto& [parent, rows] : rowsByParent) {
        std::sort(rows.begin(), rows.end());
        // Sorted and made unique, so that a handle listed twice does not split a range. For
        // example, rows 2, 4, 3, 3 and 7 become 2, 3, 4, 7.
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const QModelIndex parentIndex = parent != nullptr ? tree.IndexOf(parent) : QModelIndex();
        for (std::size_t first = 0; first < rows.size();) {
            std::size_t last = first;
            // The run grows while the rows are consecutive. Rows 2, 3, 4 and 7 give the ranges 2
            // to 4 and 7 to 7.
            while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
                ++last;
            selection.append(QItemSelectionRange(tree.model()->index(rows[first], 0, parentIndex),
                                                 tree.model()->index(rows[last], 0, parentIndex)));
            first = last + 1;
        }
    }
    return selection;
}

} // namespace

// Everything the control keeps beside the widget. It is created with the object and outlives the
// window, so a second Create starts from the kept style, wrap and image lists.
struct CTreeCtrl::State {
    explicit State(CWnd& window) : router(window) {}

    // Null before MakeControl and after OnDestroy, and every method that touches the widget checks
    // for that first.
    vell::TreeWidget* tree = nullptr;
    vell::InputRouter router;
    // The image lists are the caller's and are only pointed to. Only the normal list draws
    // pictures here, while the state list is stored and handed back by GetImageList.
    CImageList* normalImages = nullptr;
    CImageList* stateImages = nullptr;
    // Non-null only while a label edit is open. editing is the item edited and editOriginal its
    // text before the edit, restored when the edit is cancelled or refused.
    QLineEdit* editor = nullptr;
    QTreeWidgetItem* editing = nullptr;
    QString editOriginal;
    // The one item drawn as a drop target, or null. Deletion clears it when its branch goes.
    QTreeWidgetItem* dropHilite = nullptr;
    // The press that may start a drag: its item and place (viewport coordinates).
    QTreeWidgetItem* pressItem = nullptr;
    QPoint pressPoint;
    // Set once TVN_BEGINDRAG is sent, so one press starts at most one drag, and it tells LButtonUp
    // to send no NM_CLICK.
    bool dragStarted = false;
    // TVC_BYKEYBOARD only while KeyDown runs the widget's handling, so that the currentItemChanged
    // handler reports a move by keys as such.
    UINT selectionAction = TVC_UNKNOWN;
    // Of the extended styles, only TVXS_MULTISEL changes behaviour here.
    DWORD exStyle = 0;
    // Kept so that a widget created later by MakeControl starts in the mode last asked for.
    bool wrapText = false;
    // Where a Shift click's range starts: the item of the last plain or Ctrl click.
    QTreeWidgetItem* anchor = nullptr;
    // The normal list's pictures as icons, by index, made on first use; dropped when the list or
    // any of its images changes.
    HIMAGELIST iconList = nullptr;
    UINT iconRevision = 0;
    std::vector<std::optional<QIcon>> icons;
    // The batches alive, the items they hold back by the parent in the tree they join (in the order
    // inserted), and the held items expanded while waiting.
    int batchDepth = 0;
    std::vector<std::pair<QTreeWidgetItem*, QList<QTreeWidgetItem*>>> held;
    std::vector<QTreeWidgetItem*> heldExpansions;
};

// The router is given this window, so input it routes comes back to this control's DefWindowProc.
CTreeCtrl::CTreeCtrl() : m_state(std::make_unique<State>(*this)) {}

CTreeCtrl::~CTreeCtrl()
{
    // The window goes while this object can still answer what its widgets say on their way out (a
    // tree holding the focus tells its parent it loses it).
    if (m_hWnd)
        DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Creation goes through the class name registered at static initialisation, which leads to
    // MakeControl building the widget.
    return CreateControl("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CTreeCtrl::MakeControl(QWidget* parent)
{
    // The pointer is stored before any setup, because the signal handlers connected below and
    // ApplyStyle read m_state->tree.
    auto* tree = new vell::TreeWidget(*this, m_state->router, parent);
    m_state->tree = tree;
    tree->setColumnCount(1);
    tree->setHeaderHidden(true);
    tree->header()->setStretchLastSection(false);
    tree->setTextElideMode(Qt::ElideNone);
    // Without events the view leaves a multiple selection alone; the control decides what is selected.
    tree->setSelectionMode(MultiSelect() ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setExpandsOnDoubleClick(false);
    tree->setUniformRowHeights(true);
    tree->setContextMenuPolicy(Qt::PreventContextMenu);
    // The default picture size until SetImageList gives a normal list whose images are a different
    // size.
    tree->setIconSize(QSize(16, 16));
    // A wrap mode set before the window existed is applied now.
    tree->SetWrap(m_state->wrapText);
    // From here on, held items are attached before the widget handles any event of its own or of
    // its viewport.
    tree->SetBeforeEvent([this] { Settle(); });
    ApplyStyle();
    QObject::connect(tree, &QTreeWidget::currentItemChanged, Lifetime(),
                     [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                         if (Quiet())
                             return;
                         // The widget moved the selection itself (keyboard): announce it after the
                         // fact, and put it back when the parent refuses.
                         QTreeWidgetItem* wanted = current;
                         {
                             QuietScope quiet(*this);
                             m_state->tree->setCurrentItem(previous);
                         }
                         // alone is true, so a keyboard move also drops other selected rows in a
                         // multiple selection, as a plain click does.
                         ChangeSelection(wanted, m_state->selectionAction, true);
                         // The anchor follows whatever is current afterwards: the new item when
                         // the parent agreed, the old one when it refused.
                         m_state->anchor = m_state->tree->currentItem();
                     });
    // Both signals arrive after the widget has already changed the item, and UserExpanding
    // reverses that change until the parent has been asked.
    QObject::connect(tree, &QTreeWidget::itemExpanded, Lifetime(), [this](QTreeWidgetItem* item) {
        if (!Quiet())
            UserExpanding(item, true);
    });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, Lifetime(), [this](QTreeWidgetItem* item) {
        if (!Quiet())
            UserExpanding(item, false);
    });
    return tree;
}

void CTreeCtrl::ApplyStyle()
{
    const DWORD style = GetStyle();
    // TVS_LINESATROOT decides whether top rows get an expand button and indentation. That also
    // changes ContentWidth's depth count.
    m_state->tree->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    // Set every time, so the widget's expand buttons always work and UserExpanding decides what
    // happens.
    m_state->tree->setItemsExpandable(true);
}

void CTreeCtrl::OnDestroy()
{
    // Held items go with the widget's tree like the others; the widget may outlive this object.
    Settle();
    // The widget may outlive this object, and its before-event hook captures this, so the hook is
    // dropped before the object can go.
    if (m_state->tree)
        m_state->tree->SetBeforeEvent(nullptr);
    // An open edit is cancelled rather than accepted, and the parent still gets its
    // TVN_ENDLABELEDIT before the item goes.
    if (m_state->editor)
        FinishLabelEdit(true);
    // The widget and its items go with the window; the object may be created again.
    m_state->tree = nullptr;
    m_state->dropHilite = nullptr;
    m_state->pressItem = nullptr;
    m_state->anchor = nullptr;
    vell::ControlWnd::OnDestroy();
}

QTreeWidgetItem* CTreeCtrl::ItemOf(HTREEITEM hItem) const
{
    // The special handles and null stand for no item. Any other value must be a handle this
    // control returned for an item still alive, since it is used as the item's address.
    if (!hItem || hItem == TVI_ROOT || hItem == TVI_FIRST || hItem == TVI_LAST || hItem == TVI_SORT)
        return nullptr;
    return reinterpret_cast<QTreeWidgetItem*>(hItem);
}

HTREEITEM CTreeCtrl::HandleOf(QTreeWidgetItem* item)
{
    // A null item gives a null handle, which the navigation methods return for "no such item".
    return reinterpret_cast<HTREEITEM>(item);
}

// ---- Items -------------------------------------------------------------------------------------

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    // A null insertion structure, or no widget yet, gives a null handle and creates nothing.
    if (!lpInsertStruct || !m_state->tree)
        return nullptr;
    const TVITEM& source = lpInsertStruct->item;
    const HTREEITEM after = lpInsertStruct->hInsertAfter;
    // A state needs the item in place; so does an insertion anywhere but at the end, which reads
    // the siblings.
    const bool hold = m_state->batchDepth > 0 && after == TVI_LAST && (source.mask & TVIF_STATE) == 0;
    if (!hold)
        Settle();
    QTreeWidgetItem* parent = ItemOf(lpInsertStruct->hParent);
    if (!parent)
        parent = m_state->tree->invisibleRootItem();
    // The text is made once and serves both the item and the TVI_SORT comparison.
    const QString text = (source.mask & TVIF_TEXT) && source.pszText ? vell::ToQString(source.pszText) : QString();

    // Insertion goes at the end unless TVI_FIRST, TVI_SORT or a sibling of this parent says
    // otherwise.
    int index = parent->childCount();
    if (after == TVI_FIRST) {
        index = 0;
    } else if (after == TVI_SORT) {
        index = 0;
        // The item goes after every sibling that compares equal or lower, ignoring case. With
        // siblings "apple" and "Cherry", "banana" gets index 1. An equal text goes after the
        // existing ones.
        while (index < parent->childCount()
               && parent->child(index)->text(0).compare(text, Qt::CaseInsensitive) <= 0)
            ++index;
    } else if (QTreeWidgetItem* sibling = ItemOf(after); sibling && parent->indexOfChild(sibling) >= 0) {
        index = parent->indexOfChild(sibling) + 1;
    }

    // The attributes an insertion leaves out read as 0.
    auto* item = new TreeItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // A copy with hItem filled in, so that the SetItem call at the end can find the new item.
    TVITEM attributes = source;
    attributes.hItem = HandleOf(item);
    // Text, images and data word go in before the item joins the tree: there each change would be
    // announced to the view. The children count's question and the state need the item in place.
    constexpr UINT kPlaced = TVIF_CHILDREN | TVIF_STATE;
    ApplyAttributes(item, attributes, attributes.mask & ~kPlaced);
    // A parent that is itself held is outside the widget, so its children are appended straight to
    // it and arrive with it when it settles.
    if (hold && IsHeld(parent)) {
        // Outside the widget's tree an item is a plain list entry: nothing to announce.
        parent->addChild(item);
    } else if (hold) {
        HoldBack(parent, item);
    } else {
        // Inserted at the computed index. The QuietScope keeps the widget's reaction to the new
        // row from reaching the signal handlers as a selection change.
        QuietScope quiet(*this);
        parent->insertChild(index, item);
    }
    // Only TVIF_CHILDREN and TVIF_STATE are left. They go through SetItem now that the item has a
    // parent, and an item with a state was never held.
    attributes.mask &= kPlaced;
    SetItem(&attributes);
    return HandleOf(item);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // Zero-initialised, so fields the mask leaves out read as 0 in the structure overload.
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = nMask;
    insert.item.pszText = const_cast<LPTSTR>(lpszItem);
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    insert.item.state = nState;
    insert.item.stateMask = nStateMask;
    insert.item.lParam = lParam;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // Text only: images, state and data word all read as 0.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

CTreeCtrl::InsertionBatch::InsertionBatch(CTreeCtrl& tree) : m_tree(tree)
{
    // Batches nest, and only the count matters, so items stay held until the outermost batch ends.
    ++m_tree.m_state->batchDepth;
}

CTreeCtrl::InsertionBatch::~InsertionBatch()
{
    // Only the outermost batch attaches what was held, in one pass.
    if (--m_tree.m_state->batchDepth == 0)
        m_tree.Settle();
}

void CTreeCtrl::HoldBack(QTreeWidgetItem* parent, QTreeWidgetItem* item)
{
    // Remembers where the item joins, so GetNextItem's TVGN_PARENT can answer before it is in
    // place.
    TreeItem::Of(item).heldParent = parent;
    auto& held = m_state->held;
    // There is at most one group per parent, because a group is added only when none is found. The
    // search runs from the back because consecutive inserts usually share the latest parent.
    auto group = std::find_if(held.rbegin(), held.rend(), [parent](const auto& g) { return g.first == parent; });
    if (group != held.rend())
        group->second.append(item);
    else
        held.emplace_back(parent, QList<QTreeWidgetItem*>{item});
}

void CTreeCtrl::Settle() const
{
    State& state = *m_state;
    if (state.held.empty())
        return;
    // Both lists are taken before anything is added, so a Settle reached again from the widget's
    // reaction to the insertions finds nothing left to do.
    const auto held = std::exchange(state.held, {});
    const auto expansions = std::exchange(state.heldExpansions, {});
    QuietScope quiet(const_cast<CTreeCtrl&>(*this));
    for (const auto& [parent, items] : held) {
        for (QTreeWidgetItem* item : items)
            TreeItem::Of(item).heldParent = nullptr;
        // One addChildren call per parent gives the view one insertion for the whole group rather
        // than one per item. Groups join in the order they were first created.
        parent->addChildren(items);
    }
    // An item outside a view cannot be expanded, so the wish was recorded in kHeldExpanded and is
    // carried out only now that every item is in place.
    for (QTreeWidgetItem* item : expansions) {
        UINT& kept = TreeItem::Of(item).state;
        // Expand clears the bit when a held item is collapsed again, and only pushes the item when
        // the bit was clear. A stale or repeated entry therefore finds the bit clear and does
        // nothing.
        if (kept & kHeldExpanded) {
            kept &= ~kHeldExpanded;
            item->setExpanded(true);
        }
    }
}

void CTreeCtrl::NotifyDeleted(QTreeWidgetItem* item)
{
    // Children are announced before their parent, depth first, so every branch is reported while
    // its items and data words still exist.
    for (int i = 0; i < item->childCount(); ++i)
        NotifyDeleted(item->child(i));
    NotifyTree(TVN_DELETEITEM, TVC_UNKNOWN, item, nullptr);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    // TVI_ROOT would map to no item, so it is read as "delete everything".
    if (hItem == TVI_ROOT)
        return DeleteAllItems();
    Settle();
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    // An edit on the item or anywhere below it is cancelled first, so the editor never outlives
    // the row it edits.
    for (QTreeWidgetItem* up = m_state->editing; up; up = up->parent()) {
        if (up == item) {
            FinishLabelEdit(true);
            break;
        }
    }
    NotifyDeleted(item);
    // The remembered pointers into the branch are cleared, so later clicks, drags and drop marks
    // never reach a deleted item.
    for (QTreeWidgetItem** kept : {&m_state->dropHilite, &m_state->pressItem, &m_state->anchor}) {
        if (IsWithin(*kept, item))
            *kept = nullptr;
    }
    QuietScope quiet(*this);
    // Deleting a QTreeWidgetItem removes it from its parent and deletes its children with it.
    delete item;
    return TRUE;
}

void CTreeCtrl::DeleteItems(const std::vector<HTREEITEM>& handles)
{
    vell::TreeWidget* tree = m_state->tree;
    if (!tree)
        return;
    Settle();
    // A set of the listed items, so that the ancestor tests below cost one lookup per level.
    std::unordered_set<QTreeWidgetItem*> listed;
    for (HTREEITEM handle : handles) {
        if (QTreeWidgetItem* item = ItemOf(handle))
            listed.insert(item);
    }
    // Tests the item itself and each of its ancestors, and a null item gives false.
    const auto insideListed = [&listed](QTreeWidgetItem* item) {
        for (; item != nullptr; item = item->parent()) {
            if (listed.contains(item))
                return true;
        }
        return false;
    };
    std::vector<QTreeWidgetItem*> leaving;
    bool othersStay = false;
    // Selected rows that are leaving are dropped from the selection in ranges before any row goes,
    // rather than by each deletion in turn.
    for (QTreeWidgetItem* selected : tree->selectedItems()) {
        if (insideListed(selected))
            leaving.push_back(selected);
        else
            othersStay = true;
    }
    if (!leaving.empty()) {
        QuietScope quiet(*this);
        // When some other row stays selected, only the leaving ranges are deselected. Otherwise
        // clearing the whole selection does it at once.
        if (othersStay)
            tree->selectionModel()->select(RowRanges(*tree, leaving), QItemSelectionModel::Deselect);
        else
            tree->selectionModel()->clearSelection();
    }
    std::vector<QTreeWidgetItem*> tops;
    for (HTREEITEM handle : handles) {
        QTreeWidgetItem* item = ItemOf(handle);
        // Only items with no listed ancestor are deleted, since deleting a parent takes its
        // children too, and repeated handles count once. For example, handles A, A's child B and C
        // give A and C.
        if (item != nullptr && !insideListed(item->parent()) && std::find(tops.begin(), tops.end(), item) == tops.end())
            tops.push_back(item);
    }
    // The caret moves off each deleted row it stands on; the view need not scroll after it each time.
    const bool autoScroll = tree->hasAutoScroll();
    tree->setAutoScroll(false);
    for (QTreeWidgetItem* item : tops)
        DeleteItem(HandleOf(item));
    // The caller's auto-scroll setting comes back once all deletions are done.
    tree->setAutoScroll(autoScroll);
}

BOOL CTreeCtrl::DeleteAllItems()
{
    if (!m_state->tree)
        return FALSE;
    Settle();
    if (m_state->editor)
        FinishLabelEdit(true);
    QTreeWidgetItem* root = m_state->tree->invisibleRootItem();
    // Every top branch is announced before the tree is cleared, so the parent can free the data
    // words of all items.
    for (int i = 0; i < root->childCount(); ++i)
        NotifyDeleted(root->child(i));
    m_state->dropHilite = nullptr;
    m_state->pressItem = nullptr;
    m_state->anchor = nullptr;
    QuietScope quiet(*this);
    // clear deletes every item. The remembered pointers were already cleared above.
    m_state->tree->clear();
    return TRUE;
}

UINT CTreeCtrl::GetCount() const
{
    if (!m_state->tree)
        return 0;
    Settle();
    UINT count = 0;
    // Counts every item, including those in collapsed branches, in one full walk of the tree.
    for (QTreeWidgetItemIterator it(m_state->tree); *it; ++it)
        ++count;
    return count;
}

// ---- Navigation --------------------------------------------------------------------------------

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return GetNextItem(nullptr, TVGN_ROOT);
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_CHILD);
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_NEXT);
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PREVIOUS);
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PARENT);
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    vell::TreeWidget* tree = m_state->tree;
    if (!tree)
        return nullptr;
    QTreeWidgetItem* item = ItemOf(hItem);
    QTreeWidgetItem* root = tree->invisibleRootItem();
    // Only a held top item has no parent() while joining one. A child of a held item still has its
    // real parent and takes the ordinary path below.
    if (nCode == TVGN_PARENT && item && IsHeld(item) && !item->parent()) {
        // Held back at the top of its branch: the parent it joins.
        QTreeWidgetItem* parent = TreeItem::Of(item).heldParent;
        // The invisible root stands for "top level", which callers know as having no parent.
        return parent == root ? nullptr : HandleOf(parent);
    }
    // Only the way up is the same with items held back.
    if (nCode != TVGN_PARENT)
        Settle();
    // Top items have no parent(), so the invisible root stands in, and sibling steps work the same
    // at every level.
    const auto parentOf = [root](QTreeWidgetItem* of) { return of->parent() ? of->parent() : root; };
    const auto sibling = [&](int step) -> QTreeWidgetItem* {
        if (!item)
            return nullptr;
        QTreeWidgetItem* parent = parentOf(item);
        // For example, the item at index 2 with step 1 looks at index 3, and anything past either
        // end of the parent's children gives null.
        const int index = parent->indexOfChild(item) + step;
        return index >= 0 && index < parent->childCount() ? parent->child(index) : nullptr;
    };
    switch (nCode) {
    case TVGN_ROOT:
        // The first top item, or null when the tree is empty.
        return root->childCount() > 0 ? HandleOf(root->child(0)) : nullptr;
    case TVGN_NEXT:
        return HandleOf(sibling(1));
    case TVGN_PREVIOUS:
        return HandleOf(sibling(-1));
    case TVGN_PARENT:
        // A top item's parent() is null, which HandleOf turns into a null handle.
        return item ? HandleOf(item->parent()) : nullptr;
    case TVGN_CHILD: {
        // Children made on demand are part of the tree as the caller sees it, even from a const walk.
        if (item)
            const_cast<CTreeCtrl*>(this)->PrepareChildren(hItem);
        QTreeWidgetItem* parent = item ? item : root;
        return parent->childCount() > 0 ? HandleOf(parent->child(0)) : nullptr;
    }
    case TVGN_FIRSTVISIBLE:
        // The row under the viewport's top-left corner. When no row is there, the first top item
        // stands in for it.
        return HandleOf(tree->itemAt(0, 0) ? tree->itemAt(0, 0) : (root->childCount() ? root->child(0) : nullptr));
    case TVGN_NEXTVISIBLE:
        // itemBelow and itemAbove follow the rows as shown, skipping the contents of collapsed
        // branches.
        return item ? HandleOf(tree->itemBelow(item)) : nullptr;
    case TVGN_PREVIOUSVISIBLE:
        return item ? HandleOf(tree->itemAbove(item)) : nullptr;
    case TVGN_DROPHILITE:
        return HandleOf(m_state->dropHilite);
    case TVGN_CARET:
        return GetSelectedItem();
    case TVGN_LASTVISIBLE: {
        // The deepest last row, found by taking the last child while the item is expanded. It does
        // not depend on the scroll position.
        QTreeWidgetItem* last = root->childCount() ? root->child(root->childCount() - 1) : nullptr;
        while (last && last->isExpanded() && last->childCount() > 0)
            last = last->child(last->childCount() - 1);
        return HandleOf(last);
    }
    default:
        return nullptr;
    }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    // A held item has all its children on it; one in the tree may have some waiting.
    if (!IsHeld(item))
        Settle();
    // A nonzero TVIF_CHILDREN count, I_CHILDRENCALLBACK included, counts as having children even
    // with none present.
    return item->childCount() > 0 || TreeItem::Of(item).children != 0;
}

// ---- Selection and expansion ------------------------------------------------------------------

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    if (!m_state->tree)
        return nullptr;
    Settle();
    QTreeWidgetItem* current = m_state->tree->currentItem();
    // In a multiple selection the current row can be unselected after a Ctrl click, and then no
    // item counts as selected.
    return current && current->isSelected() ? HandleOf(current) : nullptr;
}

LRESULT CTreeCtrl::NotifyTree(UINT code, UINT action, QTreeWidgetItem* oldItem, QTreeWidgetItem* newItem, POINT pt)
{
    // Zero-filled, so a missing old or new item reads as a null handle with all fields 0 in the
    // notice.
    NMTREEVIEW record{};
    record.action = action;
    if (oldItem)
        record.itemOld = Describe(oldItem);
    if (newItem)
        record.itemNew = Describe(newItem);
    record.ptDrag = pt;
    // The parent's answer is returned, and for the changing notices nonzero means the change is
    // refused.
    return NotifyParent(record.hdr, code);
}

TVITEM CTreeCtrl::Describe(QTreeWidgetItem* item) const
{
    TVITEM described{};
    described.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    described.hItem = HandleOf(item);
    // All sixteen low state bits are asked for, and GetItemState puts together the kept bits,
    // selection and expansion.
    described.stateMask = 0xFFFF;
    described.state = GetItemState(described.hItem, 0xFFFF);
    const TreeItem& attributes = TreeItem::Of(item);
    described.iImage = attributes.image;
    described.iSelectedImage = attributes.selectedImage;
    described.cChildren = attributes.children;
    described.lParam = attributes.lParam;
    return described;
}

bool CTreeCtrl::ChangeSelection(QTreeWidgetItem* item, UINT action, bool alone)
{
    vell::TreeWidget* tree = m_state->tree;
    // The current row counts as the old selection only while it is selected.
    QTreeWidgetItem* old = GetSelectedItem() ? tree->currentItem() : nullptr;
    if (item == old) {
        // Only the others go: the focus stays, so nothing is announced.
        if (!item || alone)
            DeselectOthers(item);
        return true;
    }
    // A nonzero answer to TVN_SELCHANGING refuses the change, and false tells callers such as
    // ClickSelect to leave the anchor alone.
    if (NotifyTree(TVN_SELCHANGING, action, old, item) != 0)
        return false;
    {
        QuietScope quiet(*this);
        if (alone && item)
            DeselectOthers(nullptr);
        if (item) {
            // Every ancestor is opened quietly, without TVN_ITEMEXPANDING, so the new selection is
            // shown.
            for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
                up->setExpanded(true);
            tree->setCurrentItem(item);
            item->setSelected(true);
            tree->scrollToItem(item);
        } else {
            DeselectOthers(nullptr);
            tree->setCurrentItem(nullptr);
        }
    }
    // Each item's picture depends on whether it is selected, so both the old and the new item get
    // theirs again.
    RefreshIcon(old);
    RefreshIcon(item);
    // Sent only after the widget shows the new selection, so the parent reads the final state.
    NotifyTree(TVN_SELCHANGED, action, old, item);
    return true;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    // A non-null handle that names no item is rejected, while a null handle clears the selection.
    if (!m_state->tree || (hItem && !ItemOf(hItem)))
        return FALSE;
    Settle();
    // alone is false, so in a multiple selection the other selected rows stay selected.
    return ChangeSelection(ItemOf(hItem), TVC_UNKNOWN, false) ? TRUE : FALSE;
}

BOOL CTreeCtrl::SelectItems(const std::vector<HTREEITEM>& handles)
{
    vell::TreeWidget* tree = m_state->tree;
    if (!tree)
        return FALSE;
    Settle();
    std::vector<QTreeWidgetItem*> items;
    items.reserve(handles.size());
    for (HTREEITEM handle : handles) {
        if (QTreeWidgetItem* item = ItemOf(handle))
            items.push_back(item);
    }
    // An empty or all-invalid list changes nothing and still succeeds.
    if (items.empty())
        return TRUE;
    QTreeWidgetItem* last = items.back();
    // Only the last item of a list is selected by a single-select tree, as it is by a list of one.
    if (!MultiSelect() || items.size() == 1)
        return ChangeSelection(last, TVC_UNKNOWN, false) ? TRUE : FALSE;
    QTreeWidgetItem* old = GetSelectedItem() ? tree->currentItem() : nullptr;
    // Notices are sent only when the caret item changes. Adding rows around an unchanged caret is
    // silent.
    const bool moves = last != old;
    if (moves && NotifyTree(TVN_SELCHANGING, TVC_UNKNOWN, old, last) != 0)
        return FALSE;
    {
        QuietScope quiet(*this);
        for (QTreeWidgetItem* item : items) {
            // Ancestors are opened from the item upward, so the rows to select are shown.
            for (QTreeWidgetItem* up = item->parent(); up && !up->isExpanded(); up = up->parent())
                up->setExpanded(true);
        }
        // The caret moves without touching the selection: the widget's own move would toggle the row.
        tree->selectionModel()->setCurrentIndex(tree->IndexOf(last), QItemSelectionModel::NoUpdate);
        tree->selectionModel()->select(RowRanges(*tree, items), QItemSelectionModel::Select);
        tree->scrollToItem(last);
    }
    // Every newly selected row switches to its selected image.
    for (QTreeWidgetItem* item : items)
        RefreshIcon(item);
    if (!moves)
        return TRUE;
    RefreshIcon(old);
    NotifyTree(TVN_SELCHANGED, TVC_UNKNOWN, old, last);
    return TRUE;
}

void CTreeCtrl::DeselectAll()
{
    vell::TreeWidget* tree = m_state->tree;
    if (!tree)
        return;
    Settle();
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    if (selected.isEmpty())
        return;
    {
        QuietScope quiet(*this);
        // clearSelection keeps the current index, so the caret stays where it is but
        // GetSelectedItem then answers null.
        tree->selectionModel()->clearSelection();
    }
    // Each formerly selected row gets its unselected picture again, and no notice is sent.
    for (QTreeWidgetItem* item : selected)
        RefreshIcon(item);
}

HTREEITEM CTreeCtrl::GetFocusedItem() const
{
    if (!m_state->tree)
        return nullptr;
    Settle();
    // Unlike GetSelectedItem, the current row is returned even when it is not selected.
    return HandleOf(m_state->tree->currentItem());
}

UINT CTreeCtrl::GetSelectedCount() const
{
    if (!m_state->tree)
        return 0;
    Settle();
    return static_cast<UINT>(m_state->tree->selectedItems().size());
}

HTREEITEM CTreeCtrl::GetFirstSelectedItem() const
{
    if (!m_state->tree)
        return nullptr;
    Settle();
    // The iterator skips to the first selected item in the tree's depth-first order, and gives
    // null when none is selected.
    QTreeWidgetItemIterator it(m_state->tree, QTreeWidgetItemIterator::Selected);
    return HandleOf(*it);
}

HTREEITEM CTreeCtrl::GetNextSelectedItem(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!m_state->tree || !item)
        return nullptr;
    Settle();
    // Started at an item that is not selected, the iterator moves to the next selected one by
    // itself, so the current item is skipped only when it is the one given.
    QTreeWidgetItemIterator it(item, QTreeWidgetItemIterator::Selected);
    if (*it == item)
        ++it;
    return HandleOf(*it);
}

DWORD CTreeCtrl::GetTreeExStyle() const
{
    return m_state->exStyle;
}

void CTreeCtrl::SetItemTextWrap(BOOL wrap)
{
    // The mode is stored even without a widget, so MakeControl can apply it later.
    m_state->wrapText = wrap != FALSE;
    if (m_state->tree)
        m_state->tree->SetWrap(m_state->wrapText);
}

BOOL CTreeCtrl::GetItemTextWrap() const
{
    return m_state->wrapText;
}

void CTreeCtrl::ModifyTreeExStyle(DWORD dwRemove, DWORD dwAdd)
{
    // Bits in dwRemove are cleared before those in dwAdd are set, so a bit in both ends up set.
    m_state->exStyle = (m_state->exStyle & ~dwRemove) | dwAdd;
    if (!m_state->tree)
        return;
    Settle();
    if (MultiSelect()) {
        m_state->tree->setSelectionMode(QAbstractItemView::MultiSelection);
        return;
    }
    // Leaving multiple selection keeps only the current row, and only when it is selected.
    // Otherwise nothing stays selected.
    QTreeWidgetItem* focused = m_state->tree->currentItem();
    if (focused && focused->isSelected())
        DeselectOthers(focused);
    else
        DeselectOthers(nullptr);
    m_state->tree->setSelectionMode(QAbstractItemView::SingleSelection);
}

bool CTreeCtrl::MultiSelect() const
{
    return (m_state->exStyle & TVXS_MULTISEL) != 0;
}

void CTreeCtrl::DeselectOthers(QTreeWidgetItem* keep)
{
    QuietScope quiet(*this);
    const QList<QTreeWidgetItem*> selected = m_state->tree->selectedItems();
    // A selection that is empty, or holds only the kept row, needs no change and no icon updates.
    if (selected.isEmpty() || (selected.size() == 1 && selected.front() == keep))
        return;
    // Emptied at once and the kept row selected again: row by row would cost the square of a
    // large selection.
    const bool keepSelected = keep != nullptr && keep->isSelected();
    m_state->tree->selectionModel()->clearSelection();
    if (keepSelected)
        keep->setSelected(true);
    // Each deselected row switches back to its unselected picture, while the kept row keeps its
    // own.
    for (QTreeWidgetItem* item : selected) {
        if (item != keep)
            RefreshIcon(item);
    }
}

void CTreeCtrl::SelectRange(QTreeWidgetItem* from, QTreeWidgetItem* to)
{
    // The rows between the two as the user sees them: items in collapsed branches are left out.
    vell::TreeWidget* tree = m_state->tree;
    // Rows are compared by their top edge in the view, which also works for rows scrolled out of
    // sight. Tops of 40 and 100 with 20-pixel rows select the rows at 40, 60, 80 and 100.
    const int fromRow = tree->visualItemRect(from).top();
    const int toRow = tree->visualItemRect(to).top();
    const int top = std::min(fromRow, toRow);
    const int bottom = std::max(fromRow, toRow);
    QuietScope quiet(*this);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        bool shown = !item->isHidden();
        // A collapsed or hidden item has no place in the view, so it is left out even if its
        // rectangle's top would fall in range.
        for (QTreeWidgetItem* up = item->parent(); up && shown; up = up->parent())
            shown = up->isExpanded();
        const int row = tree->visualItemRect(item).top();
        if (!shown || row < top || row > bottom)
            continue;
        // Rows are only added to the selection, so whatever was selected outside the range stays,
        // and ClickSelect decides about that before calling.
        item->setSelected(true);
        RefreshIcon(item);
    }
}

void CTreeCtrl::ClickSelect(QTreeWidgetItem* item, UINT keyFlags)
{
    const bool control = (keyFlags & MK_CONTROL) != 0;
    const bool shift = (keyFlags & MK_SHIFT) != 0;
    // A plain click, or any click in a single-select tree, selects the item alone and makes it the
    // anchor.
    if (!MultiSelect() || (!control && !shift)) {
        if (ChangeSelection(item, TVC_BYMOUSE, true))
            m_state->anchor = item;
        return;
    }
    // Without an earlier anchor, a Shift click ranges from the clicked item to itself.
    QTreeWidgetItem* anchor = m_state->anchor ? m_state->anchor : item;
    if (shift) {
        // Shift alone drops the old selection first, while Ctrl with Shift adds the range to it. A
        // refused change leaves the selection and the anchor untouched.
        if (!ChangeSelection(item, TVC_BYMOUSE, !control))
            return;
        SelectRange(anchor, item);
        // The anchor stays where it was, so further Shift clicks range from the same item.
        m_state->anchor = anchor;
        return;
    }
    // A Ctrl click on a selected item takes it out of the selection but keeps the focus on it.
    if (!item->isSelected()) {
        // A Ctrl click on an unselected item adds it without dropping the others, and it becomes
        // the new anchor.
        if (ChangeSelection(item, TVC_BYMOUSE, false))
            m_state->anchor = item;
        return;
    }
    {
        QuietScope quiet(*this);
        // The item is made current and then taken out of the selection, with no notices sent.
        m_state->tree->setCurrentItem(item);
        item->setSelected(false);
    }
    RefreshIcon(item);
    m_state->anchor = item;
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    // Only these three codes are handled, and any other gives FALSE.
    switch (nCode) {
    case TVGN_CARET:
        return SelectItem(hItem);
    case TVGN_DROPHILITE:
        return SelectDropTarget(hItem);
    case TVGN_FIRSTVISIBLE:
        return SelectSetFirstVisible(hItem);
    default:
        return FALSE;
    }
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem)
{
    Settle();
    QTreeWidgetItem* old = m_state->dropHilite;
    // A null handle maps to no item, which removes the mark without setting a new one.
    m_state->dropHilite = ItemOf(hItem);
    const auto mark = [](QTreeWidgetItem* item, bool on) {
        if (!item)
            return;
        UINT& state = TreeItem::Of(item).state;
        state = on ? state | TVIS_DROPHILITED : state & ~TVIS_DROPHILITED;
        // The application palette's highlight colours imitate a selection, and empty brushes put
        // the item's normal colours back.
        item->setBackground(0, on ? QApplication::palette().highlight() : QBrush());
        item->setForeground(0, on ? QApplication::palette().highlightedText() : QBrush());
    };
    mark(old, false);
    mark(m_state->dropHilite, true);
    return TRUE;
}

BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem)
{
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    Settle();
    // Scrolls the row to the top of the viewport. Any collapsed ancestor is left as it is.
    m_state->tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    bool expand = false;
    // The low two bits choose the action, and any other bits are ignored.
    switch (nCode & 0x3) {
    case TVE_EXPAND:
        expand = true;
        break;
    case TVE_COLLAPSE:
        expand = false;
        break;
    case TVE_TOGGLE:
        // The current expansion is read through GetItemState, which answers from the held record
        // for an item still outside the tree.
        expand = (GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) == 0;
        break;
    default:
        return FALSE;
    }
    if (expand)
        PrepareChildren(hItem);
    TreeItem& kept = TreeItem::Of(item);
    // Set even while the item is held, because it records that expansion was asked for, not that
    // it took place.
    if (expand)
        kept.state |= TVIS_EXPANDEDONCE;
    if (IsHeld(item)) {
        // Pushed only when the bit was clear, so expanding twice adds the item once. A later
        // collapse clears the bit and Settle then skips the entry.
        if (expand && (kept.state & kHeldExpanded) == 0)
            m_state->heldExpansions.push_back(item);
        kept.state = expand ? kept.state | kHeldExpanded : kept.state & ~kHeldExpanded;
        return TRUE;
    }
    Settle();
    QuietScope quiet(*this);
    // A programmatic expand sends no TVN_ITEMEXPANDING or TVN_ITEMEXPANDED, unlike the user's own
    // expand in UserExpanding.
    item->setExpanded(expand);
    return TRUE;
}

// Does nothing here, and GetNextItem and both expand paths call it before they read children.
void CTreeCtrl::PrepareChildren(HTREEITEM) {}

void CTreeCtrl::UserExpanding(QTreeWidgetItem* item, bool expand)
{
    if (expand)
        PrepareChildren(HandleOf(item));
    const UINT action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    // From the widget's signals the item has already changed, while from LButtonDown and
    // LButtonDblClk it has not yet.
    const bool already = item->isExpanded() == expand;
    if (already) {
        // The widget has changed it already (keys): undo until the parent agrees.
        QuietScope quiet(*this);
        item->setExpanded(!expand);
    }
    // A nonzero answer to TVN_ITEMEXPANDING leaves the item as it was before the user acted.
    if (NotifyTree(TVN_ITEMEXPANDING, action, nullptr, item) != 0)
        return;
    {
        QuietScope quiet(*this);
        item->setExpanded(expand);
        if (expand)
            TreeItem::Of(item).state |= TVIS_EXPANDEDONCE;
    }
    NotifyTree(TVN_ITEMEXPANDED, action, nullptr, item);
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    Settle();
    QuietScope quiet(*this);
    // Opens every ancestor quietly, without asking the parent, so the row can be scrolled into
    // view.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    m_state->tree->scrollToItem(item);
    return TRUE;
}

// ---- Item attributes --------------------------------------------------------------------------

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    QTreeWidgetItem* item = pItem ? ItemOf(pItem->hItem) : nullptr;
    if (!item)
        return FALSE;
    const TVITEM described = Describe(item);
    if (pItem->mask & TVIF_TEXT) {
        // The text is copied only into a buffer that can hold at least the terminator, and is cut
        // to fit. "folder" with cchTextMax 5 becomes "fold".
        if (pItem->pszText && pItem->cchTextMax > 0) {
            const CString text = GetItemText(pItem->hItem);
            const int length = std::min(text.GetLength(), pItem->cchTextMax - 1);
            std::copy_n(text.GetString(), length, pItem->pszText);
            pItem->pszText[length] = '\0';
        }
    }
    if (pItem->mask & TVIF_IMAGE)
        pItem->iImage = described.iImage;
    if (pItem->mask & TVIF_SELECTEDIMAGE)
        pItem->iSelectedImage = described.iSelectedImage;
    if (pItem->mask & TVIF_PARAM)
        pItem->lParam = described.lParam;
    if (pItem->mask & TVIF_CHILDREN)
        pItem->cChildren = described.cChildren;
    // Only the state bits the caller named in stateMask come back.
    if (pItem->mask & TVIF_STATE)
        pItem->state = described.state & pItem->stateMask;
    return TRUE;
}

BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    QTreeWidgetItem* item = pItem ? ItemOf(pItem->hItem) : nullptr;
    if (!item)
        return FALSE;
    // A held item takes anything but a state where it waits; one in the tree may answer the
    // children count's question by children still waiting.
    if (!IsHeld(item) || (pItem->mask & TVIF_STATE))
        Settle();
    // The mask chooses which fields are applied, and any other field in the structure is ignored.
    ApplyAttributes(item, *pItem, pItem->mask);
    return TRUE;
}

void CTreeCtrl::ApplyAttributes(QTreeWidgetItem* item, const TVITEM& attributes, UINT mask)
{
    // All attribute changes are made quietly, so the widget's reactions raise no notices.
    QuietScope quiet(*this);
    if (mask & TVIF_TEXT)
        item->setText(0, attributes.pszText ? vell::ToQString(attributes.pszText) : QString());
    TreeItem& kept = TreeItem::Of(item);
    if (mask & TVIF_IMAGE)
        kept.image = attributes.iImage;
    if (mask & TVIF_SELECTEDIMAGE)
        kept.selectedImage = attributes.iSelectedImage;
    if (mask & TVIF_PARAM)
        kept.lParam = attributes.lParam;
    if (mask & TVIF_CHILDREN) {
        kept.children = attributes.cChildren;
        // I_CHILDRENCALLBACK asks the parent now whether a button should show, and any other count
        // is taken as given.
        const int shown = attributes.cChildren == I_CHILDRENCALLBACK ? AskChildrenCount(item) : attributes.cChildren;
        // A nonzero count shows the expand button even when no child is present yet.
        item->setChildIndicatorPolicy(shown != 0 ? QTreeWidgetItem::ShowIndicator
                                                 : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    if (mask & TVIF_STATE)
        SetItemState(attributes.hItem, attributes.state, attributes.stateMask);
    // A new image index takes effect right away, because RefreshIcon picks the picture that fits
    // the selection state.
    if (mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE))
        RefreshIcon(item);
}

int CTreeCtrl::AskChildrenCount(QTreeWidgetItem* item)
{
    NMTVDISPINFO info{};
    info.item.mask = TVIF_CHILDREN;
    info.item.hItem = HandleOf(item);
    info.item.lParam = TreeItem::Of(item).lParam;
    // The present children give the default answer, 1 or 0, which the parent may overwrite in the
    // notice.
    info.item.cChildren = item->childCount() > 0 ? 1 : 0;
    NotifyParent(info.hdr, TVN_GETDISPINFO);
    return info.item.cChildren;
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    // Fields in TVITEM order. cchTextMax and cChildren are 0, because the mask cannot ask for them
    // through this overload.
    TVITEM item{nMask, hItem, nState, nStateMask, const_cast<LPTSTR>(lpszItem), 0, nImage, nSelectedImage, 0, lParam};
    return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemOf(hItem);
    // Read from the widget item, so during an edit it gives what has been typed so far.
    return item ? vell::FromQString(item->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    QTreeWidgetItem* item = ItemOf(hItem);
    return item ? static_cast<DWORD_PTR>(TreeItem::Of(item).lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    // Both indexes come from the item's kept members, without settling any batch first.
    nImage = TreeItem::Of(item).image;
    nSelectedImage = TreeItem::Of(item).selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return 0;
    const TreeItem& kept = TreeItem::Of(item);
    // kHeldExpanded lies outside kKeptStates, so it is never reported as a state of its own.
    UINT state = kept.state & kKeptStates;
    if (item->isSelected())
        state |= TVIS_SELECTED;
    // A held item cannot be expanded in the widget, so its recorded wish stands for its expansion.
    if (IsHeld(item) ? (kept.state & kHeldExpanded) != 0 : item->isExpanded())
        state |= TVIS_EXPANDED;
    return state & nStateMask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item)
        return FALSE;
    Settle();
    QuietScope quiet(*this);
    UINT& kept = TreeItem::Of(item).state;
    // Only the kept bits named in the mask change. With BOLD and CUT kept, nState 0 and mask CUT,
    // BOLD stays.
    kept = (kept & ~(nStateMask & kKeptStates)) | (nState & nStateMask & kKeptStates);
    if (nStateMask & TVIS_BOLD) {
        // Bold is shown through the item's own font for column 0, taken from its present font so
        // that other font settings stay.
        QFont font = item->font(0);
        font.setBold((nState & TVIS_BOLD) != 0);
        item->setFont(0, font);
    }
    if (nStateMask & TVIS_EXPANDED)
        item->setExpanded((nState & TVIS_EXPANDED) != 0);
    // The selected state alone, as the desktop's tree sets it: no notification, the caret stays.
    if (nStateMask & TVIS_SELECTED) {
        // The selected picture follows the new selection state, even though no notice is sent.
        item->setSelected((nState & TVIS_SELECTED) != 0);
        RefreshIcon(item);
    }
    return TRUE;
}

// ---- Images, geometry, editing, sorting -------------------------------------------------------

QIcon CTreeCtrl::ImageIcon(int index) const
{
    CImageList* images = m_state->normalImages;
    if (!images || index < 0)
        return QIcon();
    const HIMAGELIST list = images->GetSafeHandle();
    const UINT revision = vell::ImageListRevision(list);
    // A different list handle or a changed revision of the same list makes every cached icon
    // stale, so the cache starts again.
    if (list != m_state->iconList || revision != m_state->iconRevision) {
        m_state->icons.clear();
        m_state->iconList = list;
        m_state->iconRevision = revision;
    }
    if (static_cast<size_t>(index) >= m_state->icons.size())
        m_state->icons.resize(static_cast<size_t>(index) + 1);
    std::optional<QIcon>& icon = m_state->icons[static_cast<size_t>(index)];
    if (!icon)
        icon = vell::IconFromImageList(*images, index);
    // Each index is converted from the list once. Returning copies of the same QIcon keeps its
    // cacheKey, which TreeItem::SetIcon compares.
    return *icon;
}

void CTreeCtrl::RefreshIcon(QTreeWidgetItem* item) const
{
    if (!item)
        return;
    TreeItem& kept = TreeItem::Of(item);
    // A selected row shows its selectedImage and any other row shows its image. A negative index
    // or a missing list gives no picture.
    kept.SetIcon(ImageIcon(item->isSelected() ? kept.selectedImage : kept.image));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // A TVSIL_STATE request fills the state slot, and any other type fills the normal slot.
    CImageList*& slot = nImageListType == TVSIL_STATE ? m_state->stateImages : m_state->normalImages;
    CImageList* old = std::exchange(slot, pImageList);
    if (nImageListType == TVSIL_NORMAL && m_state->tree) {
        Settle();
        if (pImageList) {
            const CSize size = vell::ImageListImageSize(*pImageList);
            // Rows size their pictures to the new list's images. Removing the list keeps the last
            // size.
            m_state->tree->setIconSize(QSize(size.cx, size.cy));
        }
        QuietScope quiet(*this);
        // Every item's picture is fetched again. ImageIcon sees the new list handle and drops the
        // icons of the old one.
        for (QTreeWidgetItemIterator it(m_state->tree); *it; ++it)
            RefreshIcon(*it);
    }
    return old;
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    return nImageListType == TVSIL_STATE ? m_state->stateImages : m_state->normalImages;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    QTreeWidgetItem* item = ItemOf(hItem);
    if (!item || !lpRect || !m_state->tree)
        return FALSE;
    Settle();
    vell::TreeWidget* tree = m_state->tree;
    QRect cell = tree->CellRect(item);
    // A row that is not shown, such as one inside a collapsed branch, has no rectangle and gives
    // FALSE.
    if (!cell.isValid())
        return FALSE;
    // The viewport's offset inside the widget, usually its frame, turns view coordinates into the
    // control's client coordinates.
    const QPoint offset = tree->viewport()->mapTo(tree, QPoint(0, 0));
    cell.translate(offset);
    if (!bTextOnly) {
        *lpRect = CRect(offset.x(), cell.top(), offset.x() + tree->viewport()->width(), cell.bottom() + 1);
        return TRUE;
    }
    int left = cell.left();
    // The label starts after the picture and a fixed gap. It is as wide as the text's advance plus
    // a fixed margin, so with a cell left of 40, a 16-pixel picture and a 50-pixel text it runs
    // from 60 to 116.
    if (!item->icon(0).isNull())
        left += tree->iconSize().width() + 4;
    const int width = tree->fontMetrics().horizontalAdvance(item->text(0)) + 6;
    *lpRect = CRect(left, cell.top(), left + width, cell.bottom() + 1);
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info{pt, 0, nullptr};
    HTREEITEM hit = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return hit;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    if (!pHitTestInfo || !m_state->tree)
        return nullptr;
    Settle();
    vell::TreeWidget* tree = m_state->tree;
    const CPoint pt = pHitTestInfo->pt;
    pHitTestInfo->hItem = nullptr;
    UINT outside = 0;
    // Points outside the widget get one flag per side they miss, so a point above and to the left
    // carries both flags and no item.
    if (pt.y < 0)
        outside |= TVHT_ABOVE;
    if (pt.y >= tree->height())
        outside |= TVHT_BELOW;
    if (pt.x < 0)
        outside |= TVHT_TOLEFT;
    if (pt.x >= tree->width())
        outside |= TVHT_TORIGHT;
    if (outside) {
        pHitTestInfo->flags = outside;
        return nullptr;
    }
    // pt is in the control's client coordinates, and itemAt wants viewport coordinates.
    const QPoint inViewport = tree->viewport()->mapFrom(tree, QPoint(pt.x, pt.y));
    QTreeWidgetItem* item = tree->itemAt(inViewport);
    if (!item) {
        pHitTestInfo->flags = TVHT_NOWHERE;
        return nullptr;
    }
    const HTREEITEM handle = HandleOf(item);
    CRect label;
    GetItemRect(handle, &label, TRUE);
    const QPoint offset = tree->viewport()->mapTo(tree, QPoint(0, 0));
    const int cellLeft = tree->CellRect(item).left() + offset.x();
    // With indentation 20 and a cell at 60, x below 40 is indent and 40 to 59 is the button, which
    // only counts as one when the item has children. The icon follows up to the label, then the
    // label and the space to its right.
    if (pt.x < cellLeft - tree->indentation())
        pHitTestInfo->flags = TVHT_ONITEMINDENT;
    else if (pt.x < cellLeft)
        pHitTestInfo->flags = ItemHasChildren(handle) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (pt.x < label.left)
        pHitTestInfo->flags = TVHT_ONITEMICON;
    else if (pt.x < label.right)
        pHitTestInfo->flags = TVHT_ONITEMLABEL;
    else
        pHitTestInfo->flags = TVHT_ONITEMRIGHT;
    pHitTestInfo->hItem = handle;
    return handle;
}

UINT CTreeCtrl::GetIndent() const
{
    return m_state->tree ? static_cast<UINT>(m_state->tree->indentation()) : 0;
}

UINT CTreeCtrl::GetVisibleCount() const
{
    vell::TreeWidget* tree = m_state->tree;
    if (!tree)
        return 0;
    Settle();
    // The first row's height hint serves as every row's, and the font's line height stands in when
    // there is no row. A 200-pixel viewport with 18-pixel rows gives 11, counting only whole rows.
    const int row = tree->sizeHintForRow(0) > 0 ? tree->sizeHintForRow(0) : tree->fontMetrics().height();
    return static_cast<UINT>(tree->viewport()->height() / std::max(row, 1));
}

QLineEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    QTreeWidgetItem* item = ItemOf(hItem);
    // Only a tree created with TVS_EDITLABELS lets labels be edited.
    if (!item || !(GetStyle() & TVS_EDITLABELS))
        return nullptr;
    Settle();
    // An edit already open is ended as accepted before the new one starts.
    if (m_state->editor)
        FinishLabelEdit(false);
    NMTVDISPINFO info{};
    info.item = Describe(item);
    CString text = GetItemText(hItem);
    info.item.mask |= TVIF_TEXT;
    // The parent reads the label from the notice through a buffer that is released right after it
    // answers.
    info.item.pszText = text.GetBuffer();
    const LRESULT refused = NotifyParent(info.hdr, TVN_BEGINLABELEDIT);
    text.ReleaseBuffer();
    // A nonzero answer to TVN_BEGINLABELEDIT refuses the edit, and no editor is made.
    if (refused)
        return nullptr;

    vell::TreeWidget* tree = m_state->tree;
    // The row is brought into view first, so its label rectangle exists and the editor is placed
    // over it.
    EnsureVisible(hItem);
    CRect label;
    GetItemRect(hItem, &label, TRUE);
    auto* editor = new QLineEdit(tree);
    editor->setFrame(true);
    editor->setText(item->text(0));
    // The editor is wider than the label by a fixed margin so that there is room to type, and
    // never narrower than 60 pixels.
    editor->setGeometry(label.left, label.top, std::max(label.Width() + 40, 60), label.Height());
    m_state->editor = editor;
    m_state->editing = item;
    m_state->editOriginal = item->text(0);
    QObject::connect(editor, &QLineEdit::textChanged, Lifetime(), [this](const QString& typed) {
        // The item shows what is typed, so that the end handler reads the label from the item.
        if (m_state->editing) {
            QuietScope quiet(*this);
            m_state->editing->setText(0, typed);
        }
    });
    const auto finish = [this](bool cancelled) { FinishLabelEdit(cancelled); };
    // The watch reports the end of the edit through finish, which can cancel it.
    editor->installEventFilter(new vell::LabelEditWatch(editor, Lifetime(), finish));
    editor->selectAll();
    editor->show();
    editor->setFocus();
    return editor;
}

QLineEdit* CTreeCtrl::GetEditControl() const
{
    return m_state->editor;
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL bCancel)
{
    if (!m_state->editor)
        return FALSE;
    FinishLabelEdit(bCancel != FALSE);
    return TRUE;
}

void CTreeCtrl::FinishLabelEdit(bool cancelled)
{
    // Both are taken before anything else, so a call reached again while the editor hides or loses
    // focus finds nothing to finish.
    QLineEdit* editor = std::exchange(m_state->editor, nullptr);
    QTreeWidgetItem* item = std::exchange(m_state->editing, nullptr);
    if (!editor || !item)
        return;
    editor->hide();
    // deleteLater keeps the editor alive through the current event, so its text can still be read
    // on the next line.
    editor->deleteLater();
    CString typed = vell::FromQString(editor->text());
    // A cancelled edit leaves the item as it was also for the end handler, which may read the label
    // from the item rather than from the notice.
    if (cancelled) {
        QuietScope quiet(*this);
        item->setText(0, m_state->editOriginal);
    }
    NMTVDISPINFO info{};
    info.item = Describe(item);
    info.item.mask |= TVIF_TEXT;
    // A null text in the notice tells the parent that the edit was cancelled.
    info.item.pszText = cancelled ? nullptr : typed.GetBuffer();
    const LRESULT accepted = NotifyParent(info.hdr, TVN_ENDLABELEDIT);
    if (!cancelled)
        typed.ReleaseBuffer();
    QuietScope quiet(*this);
    // The typed text stays only when the edit was not cancelled and the parent answered nonzero.
    // Otherwise the original label comes back.
    item->setText(0, !cancelled && accepted ? vell::ToQString(typed) : m_state->editOriginal);
    if (m_state->tree)
        m_state->tree->setFocus();
}

namespace {

void SortItems(QTreeWidgetItem* parent, const std::function<bool(QTreeWidgetItem*, QTreeWidgetItem*)>& before,
               bool recurse)
{
    // All children are taken out and put back in one go, so the view sees one removal and one
    // insertion for each parent.
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    // A stable sort keeps siblings with equal keys in the order they had.
    std::stable_sort(children.begin(), children.end(), before);
    parent->addChildren(children);
    if (!recurse)
        return;
    for (QTreeWidgetItem* child : children)
        SortItems(child, before, true);
}

} // namespace

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem, BOOL bRecurse)
{
    if (!m_state->tree)
        return FALSE;
    Settle();
    // A null handle or TVI_ROOT sorts the top level, and any other handle must name an item.
    QTreeWidgetItem* parent = hItem && hItem != TVI_ROOT ? ItemOf(hItem) : m_state->tree->invisibleRootItem();
    if (!parent)
        return FALSE;
    // Taking the children out can move the current item, so it is remembered and put back once the
    // items are in place again.
    QTreeWidgetItem* current = m_state->tree->currentItem();
    QuietScope quiet(*this);
    SortItems(parent,
              [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
                  return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
              },
              bRecurse != FALSE);
    m_state->tree->setCurrentItem(current);
    return TRUE;
}

BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    if (!pSort || !pSort->lpfnCompare || !m_state->tree)
        return FALSE;
    Settle();
    QTreeWidgetItem* parent =
        pSort->hParent && pSort->hParent != TVI_ROOT ? ItemOf(pSort->hParent) : m_state->tree->invisibleRootItem();
    if (!parent)
        return FALSE;
    QTreeWidgetItem* current = m_state->tree->currentItem();
    QuietScope quiet(*this);
    SortItems(parent,
              [pSort](QTreeWidgetItem* a, QTreeWidgetItem* b) {
                  // The parent's callback compares the two data words and gets the caller's
                  // lParam, and a negative answer puts the first one first. Only the direct
                  // children are sorted.
                  return pSort->lpfnCompare(TreeItem::Of(a).lParam, TreeItem::Of(b).lParam, pSort->lParam)
                       < 0;
              },
              false);
    m_state->tree->setCurrentItem(current);
    return TRUE;
}

// ---- Input ------------------------------------------------------------------------------------

// The input a tree answers itself once its widget has run the desktop's handling, one handler each;
// other routed input gets the desktop's handling only.
struct CTreeCtrl::Messages {
    using Message = vell::ControlMessage<CTreeCtrl, State>;

    static Message::Handler Find(UINT message);

    // The message carries client coordinates packed in lParam, as the mouse messages do.
    static CPoint ClientPoint(const Message& m) { return CPoint(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)); }
    static QPoint InViewport(const Message& m)
    {
        const CPoint client = ClientPoint(m);
        return m.parts.tree->viewport()->mapFrom(m.parts.tree, QPoint(client.x, client.y));
    }
    static QTreeWidgetItem* ItemUnder(const Message& m) { return m.parts.tree->itemAt(InViewport(m)); }

    static LRESULT LButtonDown(const Message& m)
    {
        State& state = m.parts;
        const QPoint inViewport = InViewport(m);
        // The item under the press is found before the widget's default handling runs, so it is
        // the row that was actually pressed.
        QTreeWidgetItem* item = state.tree->itemAt(inViewport);
        state.router.RunDefault(m.message);
        state.tree->setFocus();
        // The press is remembered as a possible drag start. MouseMove measures from this place and
        // LButtonUp clears it.
        state.pressItem = item;
        state.pressPoint = inViewport;
        state.dragStarted = false;
        UINT flags = 0;
        m.control.HitTest(ClientPoint(m), &flags);
        // A press exactly on an expand button toggles the branch, asking the parent first, and
        // selects nothing.
        if (item && flags == TVHT_ONITEMBUTTON) {
            m.control.UserExpanding(item, !item->isExpanded());
            return 0;
        }
        // Only a hit that HitTest counts as on the item selects, and the key flags in wParam
        // choose how ClickSelect combines the click with the selection.
        if (item && (flags & TVHT_ONITEM))
            m.control.ClickSelect(item, static_cast<UINT>(m.wParam));
        return 0;
    }
    static LRESULT MouseMove(const Message& m)
    {
        State& state = m.parts;
        const QPoint inViewport = InViewport(m);
        state.router.RunDefault(m.message);
        QTreeWidgetItem* pressed = state.pressItem;
        // Nothing is started unless a press on an item is pending and no drag has begun for it
        // yet. The button must still be down and the style must allow dragging.
        if (!pressed || state.dragStarted || !(m.wParam & MK_LBUTTON) || (m.control.GetStyle() & TVS_DISABLEDRAGDROP))
            return 0;
        // The pointer must move at least the platform's drag distance, measured as the Manhattan
        // length, from the place of the press.
        if ((inViewport - state.pressPoint).manhattanLength() < QApplication::startDragDistance())
            return 0;
        state.dragStarted = true;
        // ptDrag is given in client coordinates, converted back from the viewport-based press
        // point.
        const QPoint start = state.tree->viewport()->mapTo(state.tree, state.pressPoint);
        m.control.NotifyTree(TVN_BEGINDRAG, TVC_UNKNOWN, nullptr, pressed, POINT{start.x(), start.y()});
        return 0;
    }
    static LRESULT LButtonUp(const Message& m)
    {
        State& state = m.parts;
        state.router.RunDefault(m.message);
        const bool dragged = state.dragStarted;
        state.pressItem = nullptr;
        state.dragStarted = false;
        // A press that became a drag sends no NM_CLICK when it is released.
        if (!dragged) {
            NMHDR header{};
            m.control.NotifyParent(header, NM_CLICK);
        }
        return 0;
    }
    static LRESULT LButtonDblClk(const Message& m)
    {
        QTreeWidgetItem* item = ItemUnder(m);
        m.parts.router.RunDefault(m.message);
        NMHDR header{};
        // A zero answer to NM_DBLCLK lets a double click on an item with children toggle it,
        // asking the parent through UserExpanding.
        if (m.control.NotifyParent(header, NM_DBLCLK) == 0 && item && m.control.ItemHasChildren(HandleOf(item)))
            m.control.UserExpanding(item, !item->isExpanded());
        return 0;
    }
    static LRESULT RButtonDown(const Message& m)
    {
        QTreeWidgetItem* item = ItemUnder(m);
        m.parts.router.RunDefault(m.message);
        m.parts.tree->setFocus();
        // A tree that selects several items selects the unselected item it is right-clicked on, alone,
        // so that the context menu that follows acts on it; a selected one keeps the selection.
        UINT flags = 0;
        m.control.HitTest(ClientPoint(m), &flags);
        // In a single-select tree, or on an already selected item, a right click leaves the
        // selection unchanged.
        if (m.control.MultiSelect() && item && (flags & TVHT_ONITEM) && !item->isSelected())
            m.control.ClickSelect(item, 0);
        return 0;
    }
    static LRESULT RButtonUp(const Message& m)
    {
        m.parts.router.RunDefault(m.message);
        NMHDR header{};
        if (m.control.NotifyParent(header, NM_RCLICK) != 0)
            return 0;
        // Unanswered, the right click becomes a context menu request.
        return m.PassOn();
    }
    static LRESULT KeyDown(const Message& m)
    {
        NMTVKEYDOWN key{};
        key.wVKey = static_cast<WORD>(m.wParam);
        // The key message's high word of lParam becomes the notice's flags.
        key.flags = HIWORD(static_cast<DWORD_PTR>(m.lParam));
        m.control.NotifyParent(key.hdr, TVN_KEYDOWN);
        // The outer value is saved and put back, so a nested key message restores the right action
        // when it ends.
        const UINT outer = std::exchange(m.parts.selectionAction, TVC_BYKEYBOARD);
        m.parts.router.RunDefault(m.message);
        m.parts.selectionAction = outer;
        return 0;
    }
    // Routed input without a handler of its own.
    static LRESULT WidgetDefault(const Message& m)
    {
        m.parts.router.RunDefault(m.message);
        return 0;
    }
};

CTreeCtrl::Messages::Message::Handler CTreeCtrl::Messages::Find(UINT message)
{
    static constexpr auto table = vell::MakeHandlerTable<UINT, Message::Handler>({
        {WM_MOUSEMOVE, &MouseMove},
        {WM_LBUTTONDOWN, &LButtonDown},
        {WM_LBUTTONUP, &LButtonUp},
        {WM_LBUTTONDBLCLK, &LButtonDblClk},
        {WM_RBUTTONDOWN, &RButtonDown},
        {WM_RBUTTONUP, &RButtonUp},
        {WM_KEYDOWN, &KeyDown},
    });
    // Only the messages listed here get a handler of their own.
    return table.Find(message);
}

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every message goes through the router with this control's state and widget, and the Messages
    // table picks the handler.
    return vell::RouteInputMessage<Messages>(*this, *m_state, m_state->tree, message, wParam, lParam);
}
