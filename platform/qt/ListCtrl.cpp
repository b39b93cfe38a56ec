/*
 * Implements the list view control with two Qt views, a tree view for report mode and a list view
 * for the icon, small-icon and list modes, stacked over one item model and sharing one selection
 * model. The program's calls change items and states and send their own notices; what the views
 * change themselves (clicks, keys, ticked check boxes) arrives as signals that note the rows
 * touched, and SyncStates compares those rows' actual states with KnownStates to send
 * LVN_ITEMCHANGING and LVN_ITEMCHANGED. Routed mouse and key messages run the views' handling
 * inside WidgetDefault, which holds that announcement until the outermost input is done. Label
 * editing puts a line edit over the item and reports through LVN_BEGINLABELEDIT and
 * LVN_ENDLABELEDIT.
 */
#include "platform/qt/ListCtrl.h"

#include "platform/gdi/CImageList.h"
#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlInput_p.h"
#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/ImageListIcons_p.h"
#include "platform/qt/ListItemModel_p.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ScrollBar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The state bits the views do not keep themselves (cut, drop-highlighted, overlay, state image).
constexpr UINT kKeptStates = LVIS_CUT | LVIS_DROPHILITED | LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;
// State image indexes for the check boxes: INDEXTOSTATEIMAGEMASK places them in the
// LVIS_STATEIMAGEMASK bits, and GetCheck reads them back.
constexpr UINT kUncheckedImage = 1;
constexpr UINT kCheckedImage = 2;

// Registers SysListView32 during static initialisation; the lambda runs once.
const bool registered = [] {
    vell::RegisterControlClass("SysListView32", &vell::MakeTemplateControl<CListCtrl>);
    return true;
}();

// The views keep their own mouse handling behind the control's window.
constexpr vell::RoutedInput kListInput{.notifiesFocus = true};

// Only the justification bits count; any other value, LVCFMT_LEFT included, aligns left, and every
// heading is centred vertically.
Qt::Alignment AlignmentOf(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Each item's state as last announced, with who holds the focus and the selection, so that one
// item taking them finds the one to let go without walking the list.
class KnownStates {
public:
    // row must be between 0 and Size() - 1.
    UINT operator[](int row) const { return m_bits[static_cast<std::size_t>(row)]; }
    int Size() const { return static_cast<int>(m_bits.size()); }

    // Keeps each holder's count in step: it rises by one when the bit appears and falls by one
    // when it goes. Example: setting a selected row to 0 lowers the selected count by one and
    // leaves last alone; last moves only to a row that takes the bit.
    void Set(int row, UINT bits)
    {
        UINT& slot = m_bits[static_cast<std::size_t>(row)];
        for (Holder* holder : {&m_focused, &m_selected}) {
            holder->count += ((bits & holder->bit) != 0) - ((slot & holder->bit) != 0);
            if (bits & holder->bit)
                holder->last = row;
        }
        slot = bits;
    }
    // A new item with no state at `row`.
    void Insert(int row)
    {
        // A holder's last row at or after the new one moves down by one; -1 stays -1.
        m_bits.insert(m_bits.begin() + row, 0);
        for (Holder* holder : {&m_focused, &m_selected})
            holder->last += holder->last >= row ? 1 : 0;
    }
    void Erase(int row)
    {
        // Set to 0 first so the counts drop for what the removed item held; then the row goes, a
        // last holder on it is forgotten and later ones move up by one.
        Set(row, 0);
        m_bits.erase(m_bits.begin() + row);
        for (Holder* holder : {&m_focused, &m_selected})
            holder->last = holder->last == row ? -1 : holder->last - (holder->last > row ? 1 : 0);
    }
    void Clear()
    {
        m_bits.clear();
        // Counts back to 0 and last to -1, each holder keeping its bit.
        m_focused = {LVIS_FOCUSED};
        m_selected = {LVIS_SELECTED};
    }
    // The items holding any of `bits` (LVIS_FOCUSED, LVIS_SELECTED), in order; `looked` counts the
    // items looked at.
    std::vector<int> Holders(UINT bits, std::size_t& looked) const
    {
        std::vector<int> rows;
        bool known = true;
        // A holder not asked for, or held by no item, adds nothing.
        for (const Holder* holder : {&m_focused, &m_selected}) {
            if (!(bits & holder->bit) || holder->count == 0)
                continue;
            // Example of the fallback: A takes the selection (last A, count 1), B takes it (last
            // B, count 2), B lets go (count 1, last still B). last no longer holds the bit, so
            // every row is scanned and A is found.
            if (holder->count == 1 && holder->last >= 0 && ((*this)[holder->last] & holder->bit))
                rows.push_back(holder->last);
            else
                known = false;
        }
        // If either holder asked for is uncertain, one scan answers for both, counted in looked.
        if (!known) {
            rows.clear();
            looked += m_bits.size();
            for (int row = 0; row < Size(); ++row)
                if ((*this)[row] & bits)
                    rows.push_back(row);
        }
        // One row may hold both the focus and the selection; sorting and removing duplicates give
        // each row once.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    }

private:
    struct Holder {
        UINT bit;
        int count = 0;
        // The item that took the state last; it may have let go since.
        int last = -1;
    };
    // One entry per item, indexed by row; Insert and Erase keep it in step with the model.
    std::vector<UINT> m_bits;
    Holder m_focused{LVIS_FOCUSED};
    Holder m_selected{LVIS_SELECTED};
};

} // namespace

// The two views of the items; both hand their input to the control's window first.
using ReportView = vell::RoutedWidget<QTreeView>;
class IconView final : public vell::RoutedWidget<QListView> {
public:
    using vell::RoutedWidget<QListView>::RoutedWidget;

    // The view lays its items out anew whenever the model or its size changes, which forgets the
    // places given: they are put back after each layout.
    void Place(const QModelIndex& index, QPoint position)
    {
        // Entries whose item is gone, or for this same item, are dropped first, so each item keeps
        // one place, its latest.
        std::erase_if(m_places, [&](const auto& place) { return !place.first.isValid() || place.first == index; });
        m_places.emplace_back(QPersistentModelIndex(index), position);
        setPositionForIndex(position, index);
    }
    void doItemsLayout() override
    {
        vell::RoutedWidget<QListView>::doItemsLayout();
        // After the base layout has placed the items, each remembered place whose item still
        // exists is put back.
        for (const auto& [index, position] : m_places)
            if (index.isValid())
                setPositionForIndex(position, index);
    }

private:
    // Persistent indexes follow their items as rows are inserted and removed.
    std::vector<std::pair<QPersistentModelIndex, QPoint>> m_places;
};

// Everything one list control keeps; it lives as long as the CListCtrl object, while the Qt
// objects it points to live only with the window, and OnDestroy nulls them.
struct CListCtrl::State {
    explicit State(CWnd& window) : router(window) {}

    // The stacked widget is the control's Qt widget; the model and both views are its children.
    QStackedWidget* stack = nullptr;
    vell::ListItemModel* model = nullptr;
    // The report view's selection model, which the icon view also uses, so selection and focus are
    // the same in every mode.
    QItemSelectionModel* selection = nullptr;
    ReportView* report = nullptr;
    IconView* icons = nullptr;
    vell::InputRouter router;
    // Image lists as the program handed them over; SetImageList answers the previous one and
    // nothing here deletes them.
    CImageList* normalImages = nullptr;
    CImageList* smallImages = nullptr;
    CImageList* stateImages = nullptr;
    DWORD extendedStyle = 0;
    COLORREF background = RGB(255, 255, 255);
    COLORREF textBackground = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    // The number of inserted columns; 0 means none, though the model still has the one column
    // carrying the labels.
    int columns = 0;
    // Each inserted column's LVCFMT format, parallel to the columns.
    std::vector<int> formats;
    // Each item's state as last announced, so that what the views change is announced as a change.
    KnownStates known;
    QLineEdit* editor = nullptr;
    // The row under edit, -1 when none; it moves up when an earlier item is deleted.
    int editing = -1;
    // The item the left button went down on, -1 when none or after release; with pressPoint and
    // dragStarted it turns a press into LVN_BEGINDRAG.
    int pressItem = -1;
    // Set when a row becomes both selected and focused through the views, and moved as rows come
    // and go; -1 when none.
    int selectionMark = -1;
    // Whether SetItemPosition placed an item: the icon view then keeps the places given.
    bool placed = false;
    QPoint pressPoint;
    bool dragStarted = false;
    // True while routed input runs the views' handling, so their state changes wait for
    // WidgetDefault to announce them once.
    bool inInput = false;
    // The rows whose states the views may have changed since they were last announced; a row may
    // come more than once. They follow their items as items come and go.
    std::vector<int> changedRows;
    // Stands in for the list when too many rows wait or the items were reordered: SyncStates then
    // looks at every row.
    bool allRowsChanged = false;
    // Counts ActualState calls and rows scanned by Holders, read back through StateLookups.
    std::size_t lookups = 0;

    void RowInserted(int row) { MoveChangedRows(row, 1); }
    void RowRemoved(int row) { MoveChangedRows(row, -1); }
    // The items were taken and put back in another order.
    void RowsReordered()
    {
        // Only rows already waiting turn into a full scan; a reorder with nothing waiting leaves
        // the states as announced.
        allRowsChanged = allRowsChanged || !changedRows.empty();
        changedRows.clear();
    }
    // Shifts waiting rows for an insertion (by 1) or removal (by -1) at row. Example: waiting 2
    // and 5, an insertion at 3 gives 2 and 6; a removal at 2 then drops 2 and gives 5.
    void MoveChangedRows(int row, int by)
    {
        // Many rows waiting (a range the user swept) are looked at all together instead.
        constexpr std::size_t kFollowed = 64;
        // Beyond 64 waiting rows the list is dropped for allRowsChanged, leaving nothing to shift.
        if (changedRows.size() > kFollowed)
            RowsReordered();
        // The removed row's own entries go; its state left with the item.
        if (by < 0)
            std::erase(changedRows, row);
        for (int& changed : changedRows)
            changed += changed >= row ? by : 0;
    }

    QAbstractItemView* View() const
    {
        // The report view in report mode, the icon view in the others.
        return stack->currentWidget() == report ? static_cast<QAbstractItemView*>(report) : icons;
    }
};

CListCtrl::CListCtrl() : ControlWnd("SysListView32"), m_state(std::make_unique<State>(*this)) {}

CListCtrl::~CListCtrl() = default;

QWidget* CListCtrl::MakeControl(QWidget* parent)
{
    State& state = *m_state;
    state.stack = new QStackedWidget(parent);
    // A child of the stack, so it goes with the window.
    state.model = new vell::ListItemModel(state.stack);
    state.report = new ReportView(*this, state.router, state.stack, kListInput);
    state.icons = new IconView(*this, state.router, state.stack, kListInput);
    state.report->setModel(state.model);
    state.icons->setModel(state.model);
    state.selection = state.report->selectionModel();
    // The icon view takes the report view's selection model after both have the same model set,
    // which the shared selection model is tied to.
    state.icons->setSelectionModel(state.selection);
    const std::initializer_list<QAbstractItemView*> views{state.report, state.icons};
    for (QAbstractItemView* view : views) {
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setContextMenuPolicy(Qt::PreventContextMenu);
        view->setDragEnabled(false);
        state.stack->addWidget(view);
    }
    // The report view acts as a flat table: no root decoration, no expanding, equal row heights.
    state.report->setRootIsDecorated(false);
    state.report->setItemsExpandable(false);
    state.report->setUniformRowHeights(true);
    state.report->setAllColumnsShowFocus(true);
    state.report->header()->setStretchLastSection(false);
    state.report->header()->setSectionsClickable(true);
    // Items stay where the layout puts them until SetItemPosition switches movement to Free.
    state.icons->setMovement(QListView::Static);
    state.icons->setResizeMode(QListView::Adjust);
    // Applied now that both views exist; column changes apply it again.
    ApplyStyle();

    // Only the rows the views name are looked at again, so that what one change costs does not grow
    // with the list; during input they are announced once the input is done.
    const auto note = [this](int first, int last) {
        // Changes made under a quiet scope are not noted; the calls making them update the known
        // states themselves.
        if (!Quiet())
            for (int row = first; row <= last; ++row)
                m_state->changedRows.push_back(row);
    };
    const auto announce = [this] {
        // Inside routed input the announcement waits for WidgetDefault.
        if (!Quiet() && !m_state->inInput)
            SyncStates();
    };
    QObject::connect(state.selection, &QItemSelectionModel::selectionChanged, Lifetime(),
                     [note, announce](const QItemSelection& selected, const QItemSelection& deselected) {
                         // Both the rows gaining and the rows losing the selection are noted.
                         for (const QItemSelection* ranges : {&selected, &deselected})
                             for (const QItemSelectionRange& range : *ranges)
                                 note(range.top(), range.bottom());
                         announce();
                     });
    QObject::connect(state.selection, &QItemSelectionModel::currentChanged, Lifetime(),
                     [note, announce](const QModelIndex& current, const QModelIndex& previous) {
                         // The new and the old current row each change their LVIS_FOCUSED bit.
                         for (const QModelIndex& index : {current, previous})
                             if (index.isValid())
                                 note(index.row(), index.row());
                         announce();
                     });
    // A check box the user ticks.
    QObject::connect(state.model, &QAbstractItemModel::dataChanged, Lifetime(),
                     [note, announce](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                         note(topLeft.row(), bottomRight.row());
                         announce();
                     });
    // A header click reports the column with item -1.
    QObject::connect(state.report->header(), &QHeaderView::sectionClicked, Lifetime(), [this](int column) {
        if (!Quiet())
            NotifyItem(LVN_COLUMNCLICK, -1, column, 0, 0, 0);
    });
    return state.stack;
}

void CListCtrl::ApplyStyle()
{
    State& state = *m_state;
    const DWORD style = GetStyle();
    // LVS_SINGLESEL gives single selection; otherwise shift and control clicks extend it.
    const auto mode =
        (style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection;
    state.report->setSelectionMode(mode);
    state.icons->setSelectionMode(mode);
    // The header shows only once a column exists and LVS_NOCOLUMNHEADER is off.
    state.report->setHeaderHidden(state.columns == 0 || (style & LVS_NOCOLUMNHEADER));
    state.report->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    // A view type other than these four leaves the shown view as it was.
    switch (style & LVS_TYPEMASK) {
    case LVS_REPORT:
        state.stack->setCurrentWidget(state.report);
        break;
    case LVS_ICON:
        state.icons->setViewMode(QListView::IconMode);
        state.icons->setFlow(QListView::LeftToRight);
        state.icons->setWrapping(true);
        state.stack->setCurrentWidget(state.icons);
        break;
    case LVS_SMALLICON:
        state.icons->setViewMode(QListView::ListMode);
        state.icons->setFlow(QListView::LeftToRight);
        state.icons->setWrapping(true);
        state.stack->setCurrentWidget(state.icons);
        break;
    case LVS_LIST:
        state.icons->setViewMode(QListView::ListMode);
        state.icons->setFlow(QListView::TopToBottom);
        state.icons->setWrapping(true);
        state.stack->setCurrentWidget(state.icons);
        break;
    }
    // Once an item has been placed, Free movement keeps IconView's places; Static otherwise.
    state.icons->setMovement(state.placed ? QListView::Free : QListView::Static);
    // Icons are fetched again because the image list they come from depends on whether the style
    // is LVS_ICON.
    for (int row = 0; row < state.model->rowCount(); ++row)
        RefreshIcon(row);
}

void CListCtrl::OnDestroy()
{
    // An open label edit is cancelled while the views still exist, since FinishLabelEdit gives the
    // focus back to a view.
    if (m_state->editor)
        FinishLabelEdit(true);
    // The views and the items go with the window; the object may be created again.
    State& state = *m_state;
    // Nulled so later calls see no window; colours and image lists stay for a later creation.
    state.stack = nullptr;
    state.model = nullptr;
    state.selection = nullptr;
    state.report = nullptr;
    state.icons = nullptr;
    state.known.Clear();
    state.changedRows.clear();
    state.allRowsChanged = false;
    state.formats.clear();
    state.columns = 0;
    state.extendedStyle = 0;
    state.pressItem = -1;
    state.selectionMark = -1;
    state.placed = false;
    vell::ControlWnd::OnDestroy();
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // Before the window exists the style is only kept; InsertItem reads it for each new item.
    const DWORD old = std::exchange(m_state->extendedStyle, dwNewStyle);
    if (!m_state->model)
        return old;
    const bool checks = (dwNewStyle & LVS_EX_CHECKBOXES) != 0;
    // Only a change of LVS_EX_CHECKBOXES touches the items, quietly and without LVN_ITEMCHANGED,
    // since the known state is set straight to the result.
    if (checks != ((old & LVS_EX_CHECKBOXES) != 0)) {
        QuietScope quiet(*this);
        vell::ListItemModel& model = *m_state->model;
        for (int row = 0; row < model.Count(); ++row) {
            // An item gaining a check box without a state image gets the unchecked one.
            if (checks && (ActualState(row) & LVIS_STATEIMAGEMASK) == 0)
                model.Details(row).kept |= INDEXTOSTATEIMAGEMASK(kUncheckedImage);
            model.SetCheck(row, checks, false);
            m_state->known.Set(row, ActualState(row));
        }
    }
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return m_state->extendedStyle;
}

namespace {

void SetViewColor(QStackedWidget* stack, QPalette::ColorRole role, COLORREF color)
{
    for (int i = 0; i < stack->count(); ++i) {
        QWidget* view = stack->widget(i);
        QPalette palette = view->palette();
        palette.setColor(role, vell::ToQColor(color));
        view->setPalette(palette);
    }
}

// Keeps one of the list's colours, and gives it to the views under `role` when it is one of
// theirs; FALSE, with nothing kept, before the window exists.
BOOL KeepColor(QStackedWidget* stack, COLORREF& kept, COLORREF color, std::optional<QPalette::ColorRole> role)
{
    if (!stack)
        return FALSE;
    kept = color;
    if (role)
        SetViewColor(stack, *role, color);
    return TRUE;
}

} // namespace

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    // The background goes to the views' Base role and, below, the text colour to their Text role.
    return KeepColor(m_state->stack, m_state->background, cr, QPalette::Base);
}

COLORREF CListCtrl::GetBkColor() const
{
    return m_state->background;
}

BOOL CListCtrl::SetTextBkColor(COLORREF cr)
{
    // The texts are drawn on the views' background: this colour is only kept.
    return KeepColor(m_state->stack, m_state->textBackground, cr, std::nullopt);
}

COLORREF CListCtrl::GetTextBkColor() const
{
    return m_state->textBackground;
}

BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    return KeepColor(m_state->stack, m_state->text, cr, QPalette::Text);
}

COLORREF CListCtrl::GetTextColor() const
{
    return m_state->text;
}

// ---- Columns ------------------------------------------------------------------------------------

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    // A null column, no window or a negative nCol answers -1.
    State& state = *m_state;
    if (!pColumn || !state.model || nCol < 0)
        return -1;
    QuietScope quiet(*this);
    // The first column is the model's existing label column, so nothing is added; later ones land
    // between 1 and the end, keeping the labels first. With 3 columns, nCol 0 becomes 1 and nCol 9
    // becomes 3.
    if (state.columns == 0) {
        nCol = 0;
    } else {
        nCol = std::clamp(nCol, 1, state.columns);
        state.model->InsertColumn(nCol);
    }
    ++state.columns;
    // Without LVCF_FMT the column aligns left.
    state.formats.insert(state.formats.begin() + nCol, (pColumn->mask & LVCF_FMT) ? pColumn->fmt : LVCFMT_LEFT);
    const bool named = (pColumn->mask & LVCF_TEXT) && pColumn->pszText;
    state.model->SetHeading(nCol, named ? vell::ToQString(pColumn->pszText) : QString(),
                            AlignmentOf(state.formats[static_cast<std::size_t>(nCol)]));
    // A width applies only when given and not negative; otherwise the header keeps its default.
    if ((pColumn->mask & LVCF_WIDTH) && pColumn->cx >= 0)
        state.report->header()->resizeSection(nCol, pColumn->cx);
    // Reapplied so the header shows once the first column exists.
    ApplyStyle();
    return nCol;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN column{};
    // A negative width or subitem leaves its mask bit off.
    column.mask = LVCF_TEXT | LVCF_FMT | (nWidth >= 0 ? LVCF_WIDTH : 0) | (nSubItem >= 0 ? LVCF_SUBITEM : 0);
    column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    column.cx = nWidth;
    column.iSubItem = nSubItem;
    return InsertColumn(nCol, &column);
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    State& state = *m_state;
    if (!state.model || nCol < 0 || nCol >= state.columns)
        return FALSE;
    QuietScope quiet(*this);
    // The last column only loses its heading: the model keeps the label column, and columns falls
    // to 0, which hides the header.
    if (state.columns == 1) {
        state.model->SetHeading(0, QString(), AlignmentOf(LVCFMT_LEFT));
    } else {
        // The labels live in the first column; the desktop keeps them when that column goes.
        if (nCol == 0)
            return FALSE;
        state.model->RemoveColumn(nCol);
    }
    --state.columns;
    state.formats.erase(state.formats.begin() + nCol);
    ApplyStyle();
    return TRUE;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    const State& state = *m_state;
    if (!pColumn || nCol < 0 || nCol >= state.columns)
        return FALSE;
    if (pColumn->mask & LVCF_FMT)
        pColumn->fmt = state.formats[static_cast<std::size_t>(nCol)];
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = GetColumnWidth(nCol);
    if (pColumn->mask & LVCF_SUBITEM)
        pColumn->iSubItem = nCol;
    if (pColumn->mask & LVCF_ORDER)
        pColumn->iOrder = state.report->header()->visualIndex(nCol);
    // The heading is cut to cchTextMax - 1 characters and terminated: with cchTextMax 4, a heading
    // Name comes back as Nam.
    if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText && pColumn->cchTextMax > 0) {
        const CString text = vell::FromQString(state.model->Heading(nCol));
        const int length = std::min(text.GetLength(), pColumn->cchTextMax - 1);
        std::copy_n(text.GetString(), length, pColumn->pszText);
        pColumn->pszText[length] = '\0';
    }
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
    State& state = *m_state;
    if (!pColumn || nCol < 0 || nCol >= state.columns)
        return FALSE;
    if (pColumn->mask & LVCF_FMT)
        state.formats[static_cast<std::size_t>(nCol)] = pColumn->fmt;
    // LVCF_FMT alone realigns the heading and keeps its text; LVCF_TEXT with a null text empties
    // it.
    if (pColumn->mask & (LVCF_TEXT | LVCF_FMT)) {
        QuietScope quiet(*this);
        const QString heading = (pColumn->mask & LVCF_TEXT) ? vell::ToQString(pColumn->pszText ? pColumn->pszText : "")
                                                            : state.model->Heading(nCol);
        state.model->SetHeading(nCol, heading, AlignmentOf(state.formats[static_cast<std::size_t>(nCol)]));
    }
    if (pColumn->mask & LVCF_WIDTH)
        SetColumnWidth(nCol, pColumn->cx);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    // 0 for a column that does not exist.
    if (nCol < 0 || nCol >= m_state->columns)
        return 0;
    return m_state->report->header()->sectionSize(nCol);
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    State& state = *m_state;
    // Column 0 takes a width even before any column is inserted.
    if (!state.report || nCol < 0 || nCol >= std::max(state.columns, 1))
        return FALSE;
    if (cx == LVSCW_AUTOSIZE) {
        state.report->resizeColumnToContents(nCol);
    } else if (cx == LVSCW_AUTOSIZE_USEHEADER) {
        state.report->resizeColumnToContents(nCol);
        const int heading = state.report->header()->sectionSizeHint(nCol);
        // The wider of the contents and the heading, so neither is cut off.
        state.report->header()->resizeSection(nCol, std::max(heading, state.report->header()->sectionSize(nCol)));
    } else {
        // Any other negative width becomes 0.
        state.report->header()->resizeSection(nCol, std::max(cx, 0));
    }
    return TRUE;
}

// ---- Items --------------------------------------------------------------------------------------

bool CListCtrl::IsValidItem(int nItem) const
{
    return m_state->model && nItem >= 0 && nItem < m_state->model->rowCount();
}

int CListCtrl::GetItemCount() const
{
    return m_state->model ? m_state->model->rowCount() : 0;
}

int CListCtrl::InsertItem(const LVITEM* pItem)
{
    State& state = *m_state;
    // Items are inserted only as subitem 0; a nonzero iSubItem answers -1.
    if (!pItem || !state.model || pItem->iSubItem != 0)
        return -1;
    const QString text = (pItem->mask & LVIF_TEXT) && pItem->pszText ? vell::ToQString(pItem->pszText) : QString();
    const int count = state.model->rowCount();
    // The index is clamped: -5 inserts first, anything past the end appends.
    int row = std::clamp(pItem->iItem, 0, count);
    const DWORD style = GetStyle();
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        // After the last item that does not sort after the new one; the items are in order, as
        // each came in this way.
        const int sign = (style & LVS_SORTASCENDING) ? 1 : -1;
        int first = 0;
        int last = count;
        // Finds the first row whose text sorts after the new one, ignoring case. Example,
        // ascending with texts a, b, d and new b: middle 1 (b) compares equal, so first becomes 2;
        // middle 2 (d) sorts after, so last becomes 2; the item goes in at row 2, after the equal
        // one.
        while (first < last) {
            const int middle = first + (last - first) / 2;
            if (sign * state.model->Item(middle).Text(0).compare(text, Qt::CaseInsensitive) <= 0)
                first = middle + 1;
            else
                last = middle;
        }
        row = first;
    }
    vell::ListItem item;
    // An empty label is left out of texts.
    if (!text.isEmpty())
        item.texts.push_back(text);
    item.data = (pItem->mask & LVIF_PARAM) ? pItem->lParam : 0;
    item.image = (pItem->mask & LVIF_IMAGE) ? pItem->iImage : 0;
    item.indent = (pItem->mask & LVIF_INDENT) ? pItem->iIndent : 0;
    const bool checks = (state.extendedStyle & LVS_EX_CHECKBOXES) != 0;
    // Only the state bits named by stateMask count.
    UINT initial = (pItem->mask & LVIF_STATE) ? (pItem->state & pItem->stateMask) : 0;
    if (checks && (initial & LVIS_STATEIMAGEMASK) == 0)
        initial |= INDEXTOSTATEIMAGEMASK(kUncheckedImage);
    // Selection and focus are not stored on the item; the selection model holds them.
    item.kept = initial & kKeptStates;
    item.checkable = checks;
    // Checked only when the state image is kCheckedImage.
    item.checked = checks && (initial & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(kCheckedImage);
    {
        QuietScope quiet(*this);
        state.model->InsertItem(row, std::move(item));
        // Known states, waiting rows and the selection mark shift for the new row before its own
        // state is applied.
        state.known.Insert(row);
        state.RowInserted(row);
        if (state.selectionMark >= row)
            ++state.selectionMark;
        // The item carries its other states.
        if (initial & (LVIS_SELECTED | LVIS_FOCUSED))
            ApplyState(row, initial);
        // The new item's state is recorded without LVN_ITEMCHANGED; LVN_INSERTITEM below announces
        // the item.
        state.known.Set(row, ActualState(row));
        RefreshIcon(row);
    }
    // An item inserted focused took the focus from another.
    if (!state.inInput && (!state.changedRows.empty() || state.allRowsChanged))
        SyncStates();
    // Sent after the quiet scope ends, with the row the item took.
    NotifyItem(LVN_INSERTITEM, row, 0, 0, 0, 0);
    return row;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
    // The subitem must lie within the model's columns.
    if (!pItem || !IsValidItem(pItem->iItem) || pItem->iSubItem < 0 || pItem->iSubItem >= m_state->model->columnCount())
        return FALSE;
    const vell::ListItem& label = m_state->model->Item(pItem->iItem);
    if ((pItem->mask & LVIF_TEXT) && pItem->pszText && pItem->cchTextMax > 0)
        GetItemText(pItem->iItem, pItem->iSubItem, pItem->pszText, pItem->cchTextMax);
    if (pItem->mask & LVIF_IMAGE)
        pItem->iImage = label.image;
    if (pItem->mask & LVIF_PARAM)
        pItem->lParam = label.data;
    if (pItem->mask & LVIF_INDENT)
        pItem->iIndent = label.indent;
    // Only the bits in stateMask come back.
    if (pItem->mask & LVIF_STATE)
        pItem->state = GetItemState(pItem->iItem, pItem->stateMask);
    return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
    if (!pItem || !IsValidItem(pItem->iItem) || pItem->iSubItem < 0 || pItem->iSubItem >= m_state->model->columnCount())
        return FALSE;
    vell::ListItemModel& model = *m_state->model;
    {
        QuietScope quiet(*this);
        if (pItem->mask & LVIF_TEXT)
            model.SetText(pItem->iItem, pItem->iSubItem, pItem->pszText ? vell::ToQString(pItem->pszText) : QString());
        // Text is all a subitem has; the other fields belong to the item, subitem 0.
        if (pItem->iSubItem != 0)
            return TRUE;
        vell::ListItem& label = model.Details(pItem->iItem);
        if (pItem->mask & LVIF_PARAM)
            label.data = pItem->lParam;
        if (pItem->mask & LVIF_INDENT)
            label.indent = pItem->iIndent;
        if (pItem->mask & LVIF_IMAGE) {
            label.image = pItem->iImage;
            RefreshIcon(pItem->iItem);
        }
    }
    // States go through ChangeState outside the quiet scope, so the parent is notified and may
    // refuse, which answers FALSE.
    if (pItem->mask & LVIF_STATE)
        return ChangeState(pItem->iItem, pItem->state, pItem->stateMask) ? TRUE : FALSE;
    return TRUE;
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    // Positional, in LVITEM's field order; cchTextMax and iIndent are 0.
    LVITEM item{nMask, nItem, nSubItem, nState, nStateMask, const_cast<LPTSTR>(lpszItem), 0, nImage, lParam, 0};
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    if (!IsValidItem(nItem) || nSubItem < 0 || nSubItem >= m_state->model->columnCount())
        return CString();
    return vell::FromQString(m_state->model->Item(nItem).Text(nSubItem));
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    if (!lpszText || nLen <= 0)
        return 0;
    const CString text = GetItemText(nItem, nSubItem);
    // Copies at most nLen - 1 characters and terminates; answers the number copied, 0 for a bad
    // item.
    const int length = std::min(text.GetLength(), nLen - 1);
    std::copy_n(text.GetString(), length, lpszText);
    lpszText[length] = '\0';
    return length;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    return SetItem(nItem, nSubItem, LVIF_TEXT, lpszText, 0, 0, 0, 0);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    if (!IsValidItem(nItem))
        return 0;
    return static_cast<DWORD_PTR>(m_state->model->Item(nItem).data);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    if (!IsValidItem(nItem))
        return FALSE;
    // Deleting the edited item cancels its edit first.
    if (m_state->editing == nItem)
        FinishLabelEdit(true);
    NotifyItem(LVN_DELETEITEM, nItem, 0, 0, 0, 0);
    // The parent may change the list while handling LVN_DELETEITEM, so the index is checked again.
    if (!IsValidItem(nItem))
        return FALSE;
    QuietScope quiet(*this);
    {
        // The views would show the item the focus moves to at once, laying out every item for each
        // item removed; they lay out and draw the list anew once, after it changed.
        const QSignalBlocker blocker(m_state->selection);
        m_state->model->RemoveItems(nItem, 1);
    }
    // The known states and waiting rows are moved by hand, since the blocked selection signals
    // noted nothing.
    m_state->known.Erase(nItem);
    m_state->RowRemoved(nItem);
    // The focus of an item removed goes to a neighbour, which is announced with the views' next change.
    if (const QModelIndex current = m_state->selection->currentIndex();
        current.isValid() && !(m_state->known[current.row()] & LVIS_FOCUSED))
        m_state->changedRows.push_back(current.row());
    // Example: a mark at 5 moves to 4 when item 3 is deleted; a mark on the deleted item becomes
    // -1.
    if (m_state->selectionMark == nItem)
        m_state->selectionMark = -1;
    else if (m_state->selectionMark > nItem)
        --m_state->selectionMark;
    if (m_state->editing > nItem)
        --m_state->editing;
    // A pending press is dropped, since its index may now name another item.
    m_state->pressItem = -1;
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    if (!m_state->model)
        return FALSE;
    if (m_state->editor)
        FinishLabelEdit(true);
    // Answering LVN_DELETEALLITEMS with 0 asks for an LVN_DELETEITEM per item; any other answer
    // skips them. The count is read anew each time, as the parent may change the list.
    if (NotifyItem(LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) == 0) {
        for (int row = 0; row < m_state->model->rowCount(); ++row)
            NotifyItem(LVN_DELETEITEM, row, 0, 0, 0, 0);
    }
    QuietScope quiet(*this);
    m_state->model->RemoveItems(0, m_state->model->Count());
    // Cleared with the items, so the lost selection and focus are never announced.
    m_state->known.Clear();
    m_state->changedRows.clear();
    m_state->allRowsChanged = false;
    m_state->selectionMark = -1;
    m_state->pressItem = -1;
    return TRUE;
}

// ---- State and selection ------------------------------------------------------------------------

UINT CListCtrl::ActualState(int nItem) const
{
    const State& state = *m_state;
    // Counts every lookup, for StateLookups.
    ++m_state->lookups;
    const QModelIndex index = state.model->index(nItem, 0);
    const vell::ListItem& label = state.model->Item(nItem);
    // The stored bits give cut, drop highlight, overlay and state image; selection and focus come
    // from the selection model.
    UINT bits = label.kept & kKeptStates;
    if (state.selection->isSelected(index))
        bits |= LVIS_SELECTED;
    if (state.selection->currentIndex().isValid() && state.selection->currentIndex().row() == nItem)
        bits |= LVIS_FOCUSED;
    // A checkable item's state image follows its check: kCheckedImage when checked,
    // kUncheckedImage otherwise, whatever image bits are stored.
    if (label.checkable) {
        bits &= ~LVIS_STATEIMAGEMASK;
        bits |= INDEXTOSTATEIMAGEMASK(label.checked ? kCheckedImage : kUncheckedImage);
    }
    return bits;
}

void CListCtrl::ApplyState(int nItem, UINT bits)
{
    State& state = *m_state;
    QuietScope quiet(*this);
    const QModelIndex index = state.model->index(nItem, 0);
    // Only the kept bits are stored; selection and focus go to the selection model below.
    state.model->Details(nItem).kept = bits & kKeptStates;
    if (state.model->Item(nItem).checkable)
        state.model->SetCheck(nItem, true, (bits & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(kCheckedImage));
    const bool selected = (bits & LVIS_SELECTED) != 0;
    if (selected != state.selection->isSelected(index))
        state.selection->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                           | QItemSelectionModel::Rows);
    const bool focused = (bits & LVIS_FOCUSED) != 0;
    const QModelIndex current = state.selection->currentIndex();
    const bool hasFocus = current.isValid() && current.row() == nItem;
    // The focus taken from another item is that item's change, announced with the views' next.
    if (focused && !hasFocus && current.isValid())
        state.changedRows.push_back(current.row());
    // NoUpdate moves the focus without touching the selection; taking the focus away leaves no
    // current item at all.
    if (focused && !hasFocus)
        state.selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else if (!focused && hasFocus)
        state.selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

bool CListCtrl::ChangeState(int nItem, UINT nState, UINT nMask)
{
    State& state = *m_state;
    const UINT old = state.known[nItem];
    // The mask picks which bits change. Example: old SELECTED | FOCUSED, nState 0, nMask SELECTED
    // gives wanted FOCUSED.
    const UINT wanted = (old & ~nMask) | (nState & nMask);
    if (wanted == old)
        return true;
    // One focused item, and one selected item in a single-selection list: the others let go first.
    const bool gainsFocus = (wanted & LVIS_FOCUSED) && !(old & LVIS_FOCUSED);
    const bool gainsSelection = (wanted & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL);
    const UINT letGo = (gainsFocus ? LVIS_FOCUSED : 0) | (gainsSelection ? LVIS_SELECTED : 0);
    // The others let go through ChangeState too, so their LVN_ITEMCHANGING and LVN_ITEMCHANGED
    // come before this item's.
    for (int other : letGo ? state.known.Holders(letGo, state.lookups) : std::vector<int>()) {
        if (other != nItem && IsValidItem(other) && (state.known[other] & letGo))
            ChangeState(other, 0, letGo);
    }
    // A nonzero answer to LVN_ITEMCHANGING refuses the change, leaving the item as it was.
    if (NotifyItem(LVN_ITEMCHANGING, nItem, 0, old, wanted, LVIF_STATE) != 0)
        return false;
    // The parent may have removed the item while handling the notice.
    if (!IsValidItem(nItem))
        return false;
    ApplyState(nItem, wanted);
    // The recorded state is read back, so it may differ from wanted where the item decides, such
    // as a checkable item's state image.
    state.known.Set(nItem, ActualState(nItem));
    NotifyItem(LVN_ITEMCHANGED, nItem, 0, old, state.known[nItem], LVIF_STATE);
    return true;
}

void CListCtrl::SyncStates()
{
    State& state = *m_state;
    std::vector<int> rows;
    // A full scan looks at every row; otherwise each waiting row once, in order.
    if (state.allRowsChanged) {
        rows.resize(static_cast<std::size_t>(GetItemCount()));
        std::iota(rows.begin(), rows.end(), 0);
    } else {
        rows = std::move(state.changedRows);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    // Emptied before any notification, so rows the parent's handlers cause to wait are kept for
    // the next sync.
    state.changedRows.clear();
    state.allRowsChanged = false;
    std::vector<int> losing;
    std::vector<int> others;
    for (int row : rows) {
        if (!IsValidItem(row))
            continue;
        const UINT old = state.known[row];
        const UINT now = ActualState(row);
        if (old == now)
            continue;
        // What the items lose is announced before what others gain, as the desktop's list does.
        ((old & ~now & (LVIS_SELECTED | LVIS_FOCUSED)) ? losing : others).push_back(row);
    }
    losing.insert(losing.end(), others.begin(), others.end());
    // Each row is read again, since notices for earlier rows may have changed or removed it.
    for (int row : losing) {
        if (!IsValidItem(row))
            continue;
        const UINT old = state.known[row];
        const UINT now = ActualState(row);
        if (old == now)
            continue;
        // A refused change is undone in the views; the known state stays old, so nothing more is
        // sent for the row.
        if (NotifyItem(LVN_ITEMCHANGING, row, 0, old, now, LVIF_STATE) != 0) {
            if (IsValidItem(row))
                ApplyState(row, old);
            continue;
        }
        if (!IsValidItem(row))
            continue;
        state.known.Set(row, now);
        // A row newly selected while focused becomes the selection mark.
        if ((now & ~old & LVIS_SELECTED) && (now & LVIS_FOCUSED))
            state.selectionMark = row;
        NotifyItem(LVN_ITEMCHANGED, row, 0, old, now, LVIF_STATE);
    }
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    // 0 for an item that does not exist.
    return IsValidItem(nItem) ? ActualState(nItem) & nMask : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    if (nItem == -1) {
        bool all = true;
        // Every item is tried even after a refusal, since the call stands before &&; the answer is
        // FALSE if any refused.
        for (int row = 0; row < GetItemCount(); ++row)
            all = ChangeState(row, nState, nMask) && all;
        return all ? TRUE : FALSE;
    }
    if (!IsValidItem(nItem))
        return FALSE;
    return ChangeState(nItem, nState, nMask) ? TRUE : FALSE;
}

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem)
{
    return pItem ? SetItemState(nItem, pItem->state, pItem->stateMask) : FALSE;
}

UINT CListCtrl::GetSelectedCount() const
{
    UINT count = 0;
    // Looks at every item, so the cost grows with the list.
    for (int row = 0; row < GetItemCount(); ++row)
        count += (ActualState(row) & LVIS_SELECTED) ? 1 : 0;
    return count;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    const UINT flags = static_cast<UINT>(nFlags);
    const int count = GetItemCount();
    // LVNI_ABOVE and LVNI_BELOW answer the neighbour by index; -1 with LVNI_BELOW gives item 0
    // when the list has items.
    if (flags & LVNI_ABOVE)
        return nItem > 0 && nItem < count ? nItem - 1 : -1;
    if (flags & LVNI_BELOW)
        return nItem >= -1 && nItem + 1 < count ? nItem + 1 : -1;
    // Left and right neighbours are not looked for; they answer -1.
    if (flags & (LVNI_TOLEFT | LVNI_TORIGHT))
        return -1;
    UINT wanted = 0;
    wanted |= (flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0;
    wanted |= (flags & LVNI_SELECTED) ? LVIS_SELECTED : 0;
    wanted |= (flags & LVNI_CUT) ? LVIS_CUT : 0;
    wanted |= (flags & LVNI_DROPHILITED) ? LVIS_DROPHILITED : 0;
    // Only the current item can be focused.
    if ((wanted & LVIS_FOCUSED) && count > 0) {
        // Only the current row is checked, and it must come after nItem and hold every other state
        // asked for too.
        const QModelIndex current = m_state->selection->currentIndex();
        const int row = current.isValid() ? current.row() : -1;
        return row >= std::max(nItem + 1, 0) && row < count && (ActualState(row) & wanted) == wanted ? row : -1;
    }
    // With no state flags every row matches, so the row after nItem is the answer.
    for (int row = std::max(nItem + 1, 0); row < count; ++row)
        if ((ActualState(row) & wanted) == wanted)
            return row;
    return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // A position is the item's index plus one, so that the end is null.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // pos names the item handed back; it moves to the next selected item, null after the last.
    const int current = static_cast<int>(reinterpret_cast<std::uintptr_t>(pos)) - 1;
    const int next = GetNextItem(current, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(next + 1));
    return current;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    // Through SetItemState, so the change is announced and may be refused.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? kCheckedImage : kUncheckedImage), LVIS_STATEIMAGEMASK);
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    // Example: state image 2 (checked) gives 2 - 1 = 1, TRUE; image 1 gives 0; no image wraps to a
    // large value, FALSE.
    return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1 ? TRUE : FALSE;
}

std::size_t CListCtrl::StateLookups() const
{
    return m_state->lookups;
}

int CListCtrl::GetSelectionMark() const
{
    return m_state->selectionMark;
}

int CListCtrl::SetSelectionMark(int iIndex)
{
    // An invalid index sets -1; the old mark is answered.
    return std::exchange(m_state->selectionMark, IsValidItem(iIndex) ? iIndex : -1);
}

// ---- Finding, sorting, showing ------------------------------------------------------------------

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const
{
    if (!pFindInfo)
        return -1;
    const int count = GetItemCount();
    // A null search string matches as empty.
    const QString wanted = pFindInfo->psz ? vell::ToQString(pFindInfo->psz) : QString();
    const auto matches = [&](int row) {
        const vell::ListItem& label = m_state->model->Item(row);
        // LVFI_PARAM is tested before LVFI_PARTIAL, and LVFI_PARTIAL before LVFI_STRING; with none
        // of them nothing matches.
        if (pFindInfo->flags & LVFI_PARAM)
            return label.data == pFindInfo->lParam;
        if (pFindInfo->flags & LVFI_PARTIAL)
            return label.Text(0).startsWith(wanted, Qt::CaseInsensitive);
        if (pFindInfo->flags & LVFI_STRING)
            return label.Text(0).compare(wanted, Qt::CaseInsensitive) == 0;
        return false;
    };
    for (int row = std::max(nStart + 1, 0); row < count; ++row)
        if (matches(row))
            return row;
    // Example: 5 items and nStart 3 search row 4, then with LVFI_WRAP rows 0 to 3. nStart -1
    // searches every row and the wrap adds none.
    if (pFindInfo->flags & LVFI_WRAP)
        for (int row = 0; row <= std::min(nStart, count - 1); ++row)
            if (matches(row))
                return row;
    return -1;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    State& state = *m_state;
    if (!pfnCompare || !state.model)
        return FALSE;
    if (state.editor)
        FinishLabelEdit(true);
    QuietScope quiet(*this);
    // Rows waiting to be announced lose their positions, so they become a full scan.
    state.RowsReordered();
    // The states as last announced are taken before the items move.
    std::vector<UINT> states(static_cast<std::size_t>(state.model->Count()));
    for (int row = 0; row < state.model->Count(); ++row)
        states[static_cast<std::size_t>(row)] = state.known[row];
    std::vector<vell::ListItem> items = state.model->TakeAll();
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so items the callback calls equal keep their order; the callback gets each item's
    // data value and dwData.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return pfnCompare(items[a].data, items[b].data, static_cast<LPARAM>(dwData)) < 0;
    });
    std::vector<vell::ListItem> sorted;
    sorted.reserve(items.size());
    for (std::size_t from : order)
        sorted.push_back(std::move(items[from]));
    state.model->PutAll(std::move(sorted));
    // The items carry their other states; the views' selection and focus went with them.
    for (std::size_t i = 0; i < order.size(); ++i) {
        // order[i] is the old row of the item now at i; its state follows it.
        const UINT kept = states[order[i]];
        state.known.Set(static_cast<int>(i), kept);
        if (kept & (LVIS_SELECTED | LVIS_FOCUSED))
            ApplyState(static_cast<int>(i), kept);
    }
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    if (!IsValidItem(nItem))
        return FALSE;
    // Scrolls whichever view is shown; the second argument is not used.
    m_state->View()->scrollTo(m_state->model->index(nItem, 0));
    return TRUE;
}

CSize CListCtrl::SetIconSpacing(int cx, int cy)
{
    if (!m_state->icons)
        return CSize(0, 0);
    // Answers the old grid; a view without one answers QSize's empty size, -1 by -1.
    const QSize old = m_state->icons->gridSize();
    m_state->icons->setGridSize(QSize(cx, cy));
    return CSize(old.width(), old.height());
}

BOOL CListCtrl::SetItemPosition(int nItem, POINT pt)
{
    State& state = *m_state;
    // Only the LVS_ICON style takes positions.
    if (!IsValidItem(nItem) || (GetStyle() & LVS_TYPEMASK) != LVS_ICON)
        return FALSE;
    // The view keeps given places only while its items may move; drags stay off, so the user
    // still cannot move them.
    if (!state.placed) {
        state.placed = true;
        state.icons->setMovement(QListView::Free);
        // Given places replace the grid of the automatic arrangement.
        state.icons->setGridSize(QSize());
    }
    state.icons->Place(state.model->index(nItem, 0), QPoint(pt.x, pt.y));
    return TRUE;
}

BOOL CListCtrl::GetItemPosition(int nItem, LPPOINT lpPoint) const
{
    if (!lpPoint || !IsValidItem(nItem))
        return FALSE;
    QAbstractItemView* view = m_state->View();
    const QRect cell = view->visualRect(m_state->model->index(nItem, 0));
    // Adding the scroll offsets turns the viewport position into one in the whole item area,
    // independent of scrolling.
    const QPoint scroll(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    *lpPoint = POINT{cell.left() + scroll.x(), cell.top() + scroll.y()};
    return TRUE;
}

void CListCtrl::ShowScrollBar(UINT nBar, BOOL bShow)
{
    if (!m_state->stack)
        return;
    // Showing gives the bar back only as needed; both views change, whichever is shown.
    const Qt::ScrollBarPolicy policy = bShow ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    const std::initializer_list<QAbstractItemView*> views{m_state->report, m_state->icons};
    for (QAbstractItemView* view : views) {
        if (nBar == SB_HORZ || nBar == SB_BOTH)
            view->setHorizontalScrollBarPolicy(policy);
        if (nBar == SB_VERT || nBar == SB_BOTH)
            view->setVerticalScrollBarPolicy(policy);
    }
}

BOOL CListCtrl::Arrange(UINT)
{
    if (!m_state->icons)
        return FALSE;
    // A new layout of the icon view, which puts placed items back.
    m_state->icons->doItemsLayout();
    return TRUE;
}

int CListCtrl::GetTopIndex() const
{
    if (!m_state->model || GetItemCount() == 0)
        return 0;
    const QModelIndex top = m_state->View()->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int CListCtrl::GetCountPerPage() const
{
    if (!m_state->report)
        return 0;
    // Measured on the report view whatever the mode: the first row's height, or the font's when
    // that is larger. A viewport 200 high with rows 18 high answers 11.
    const int row = std::max(m_state->report->sizeHintForRow(0), m_state->report->fontMetrics().height());
    return m_state->report->viewport()->height() / std::max(row, 1);
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!lpRect || !IsValidItem(nItem))
        return FALSE;
    QAbstractItemView* view = m_state->View();
    QRect cell = view->visualRect(m_state->model->index(nItem, 0));
    if (!cell.isValid())
        return FALSE;
    // visualRect is in viewport coordinates; shifting by the viewport's corner in the stack gives
    // the control's client coordinates.
    cell.translate(view->viewport()->mapTo(m_state->stack, QPoint(0, 0)));
    const bool report = view == m_state->report;
    QRect bounds = cell;
    if (report) {
        // In report mode the bounds run from the first column to the last.
        const int lastColumn = std::max(m_state->columns, 1) - 1;
        QRect last = view->visualRect(m_state->model->index(nItem, lastColumn));
        last.translate(view->viewport()->mapTo(m_state->stack, QPoint(0, 0)));
        bounds = cell.united(last);
    }
    const bool hasIcon = !m_state->model->Item(nItem).icon.isNull();
    // Icons count as 16 by 16 when the view has no size set; an item without an icon takes no
    // room.
    const QSize icon = hasIcon ? view->iconSize().isValid() ? view->iconSize() : QSize(16, 16) : QSize(0, 0);
    // QRect's right and bottom are the last pixels inside, while the RECT written below ends one
    // past them: a cell spanning x 0 to 99 gives right 100.
    QRect area = bounds;
    switch (static_cast<int>(nCode)) {
    case LVIR_ICON:
        // In report mode, or without an icon, the icon is a strip at the cell's left 4 pixels
        // wider than the icon; in icon mode it is a band across the top 4 pixels taller.
        area = report || !hasIcon ? QRect(cell.left(), cell.top(), icon.width() + (hasIcon ? 4 : 0), cell.height())
                                  : QRect(cell.left(), cell.top(), cell.width(), icon.height() + 4);
        break;
    case LVIR_LABEL: {
        // The label is the text's width plus 6, no wider than the cell, beside the icon in report
        // mode and below it in icon mode.
        const int textWidth = view->fontMetrics().horizontalAdvance(m_state->model->Item(nItem).Text(0)) + 6;
        area = report || !hasIcon ? QRect(cell.left() + icon.width() + (hasIcon ? 4 : 0), cell.top(),
                                          std::min(textWidth, cell.width()), cell.height())
                                  : QRect(cell.left(), cell.top() + icon.height() + 4, cell.width(),
                                          cell.height() - icon.height() - 4);
        break;
    }
    case LVIR_SELECTBOUNDS:
    case LVIR_BOUNDS:
        break;
    default:
        // Codes other than these four answer FALSE.
        return FALSE;
    }
    *lpRect = CRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    // iItem starts at -1 for a miss.
    LVHITTESTINFO info{pt, 0, -1, 0};
    const int hit = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return hit;
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const
{
    if (!pHitTestInfo || !m_state->stack)
        return -1;
    const CPoint pt = pHitTestInfo->pt;
    pHitTestInfo->iItem = -1;
    pHitTestInfo->iSubItem = 0;
    UINT outside = 0;
    // A point outside the control sets each side it crosses, e.g. LVHT_ABOVE | LVHT_TOLEFT for
    // (-1, -1), and finds no item.
    outside |= pt.y < 0 ? LVHT_ABOVE : 0;
    outside |= pt.y >= m_state->stack->height() ? LVHT_BELOW : 0;
    outside |= pt.x < 0 ? LVHT_TOLEFT : 0;
    outside |= pt.x >= m_state->stack->width() ? LVHT_TORIGHT : 0;
    if (outside) {
        pHitTestInfo->flags = outside;
        return -1;
    }
    QAbstractItemView* view = m_state->View();
    const QModelIndex index = view->indexAt(view->viewport()->mapFrom(m_state->stack, QPoint(pt.x, pt.y)));
    if (!index.isValid()) {
        pHitTestInfo->flags = LVHT_NOWHERE;
        return -1;
    }
    CRect icon;
    GetItemRect(index.row(), &icon, LVIR_ICON);
    // A point in the icon area of an item without an icon counts as on its label.
    pHitTestInfo->flags = icon.PtInRect(pt) && !m_state->model->Item(index.row()).icon.isNull() ? LVHT_ONITEMICON
                                                                                                     : LVHT_ONITEMLABEL;
    pHitTestInfo->iItem = index.row();
    pHitTestInfo->iSubItem = index.column();
    return index.row();
}

void CListCtrl::RefreshIcon(int nItem)
{
    if (!IsValidItem(nItem))
        return;
    // Only the LVS_ICON style takes the normal list; the other styles take the small one.
    const bool large = (GetStyle() & LVS_TYPEMASK) == LVS_ICON;
    CImageList* images = large ? m_state->normalImages : m_state->smallImages;
    const QIcon icon = images ? vell::IconFromImageList(*images, m_state->model->Item(nItem).image) : QIcon();
    QuietScope quiet(*this);
    m_state->model->SetIcon(nItem, icon);
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    State& state = *m_state;
    // Any type other than LVSIL_NORMAL and LVSIL_SMALL is taken as the state list.
    CImageList** slot = nImageListType == LVSIL_NORMAL  ? &state.normalImages
                      : nImageListType == LVSIL_SMALL ? &state.smallImages
                                                      : &state.stateImages;
    CImageList* old = std::exchange(*slot, pImageList);
    // The state list is only kept, and before the window exists every list is only kept.
    if (!state.model || nImageListType == LVSIL_STATE)
        return old;
    if (pImageList) {
        const CSize size = vell::ImageListImageSize(*pImageList);
        (nImageListType == LVSIL_NORMAL ? static_cast<QAbstractItemView*>(state.icons) : state.report)
            ->setIconSize(QSize(size.cx, size.cy));
        if (nImageListType == LVSIL_SMALL && (GetStyle() & LVS_TYPEMASK) != LVS_ICON)
            state.icons->setIconSize(QSize(size.cx, size.cy));
    }
    QuietScope quiet(*this);
    // A null list leaves the icon sizes as they are but clears every item's icon.
    for (int row = 0; row < state.model->rowCount(); ++row)
        RefreshIcon(row);
    return old;
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    return nImageListType == LVSIL_NORMAL  ? m_state->normalImages
         : nImageListType == LVSIL_SMALL ? m_state->smallImages
                                         : m_state->stateImages;
}

QLineEdit* CListCtrl::EditLabel(int nItem)
{
    State& state = *m_state;
    if (!IsValidItem(nItem) || !(GetStyle() & LVS_EDITLABELS))
        return nullptr;
    // A running edit is finished, not cancelled, so its text may still be taken.
    if (state.editor)
        FinishLabelEdit(false);
    // The parent is shown the item's text, data and full state.
    NMLVDISPINFO info{};
    CString text = GetItemText(nItem, 0);
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = nItem;
    info.item.pszText = text.GetBuffer();
    info.item.lParam = static_cast<LPARAM>(GetItemData(nItem));
    info.item.state = GetItemState(nItem, 0xFFFF);
    const LRESULT refused = NotifyParent(info.hdr, LVN_BEGINLABELEDIT);
    text.ReleaseBuffer();
    // A nonzero answer to LVN_BEGINLABELEDIT refuses the edit; the item is checked again since the
    // parent may have removed it.
    if (refused || !IsValidItem(nItem))
        return nullptr;
    EnsureVisible(nItem, FALSE);
    CRect label;
    GetItemRect(nItem, &label, LVIR_LABEL);
    auto* editor = new QLineEdit(state.stack);
    editor->setText(vell::ToQString(text));
    // Over the label, 40 pixels wider and never narrower than 60.
    editor->setGeometry(label.left, label.top, std::max(label.Width() + 40, 60), label.Height());
    state.editor = editor;
    state.editing = nItem;
    const auto finish = [this](bool cancelled) { FinishLabelEdit(cancelled); };
    // The watch object calls finish when the edit ends, cancelled or not.
    editor->installEventFilter(new vell::LabelEditWatch(editor, Lifetime(), finish));
    editor->selectAll();
    editor->show();
    editor->raise();
    editor->setFocus();
    return editor;
}

QLineEdit* CListCtrl::GetEditControl() const
{
    return m_state->editor;
}

BOOL CListCtrl::CancelEditLabel()
{
    if (!m_state->editor)
        return FALSE;
    FinishLabelEdit(true);
    return TRUE;
}

void CListCtrl::FinishLabelEdit(bool cancelled)
{
    State& state = *m_state;
    // Editor and item are cleared first, so a second call during this one finds no editor and
    // returns.
    QLineEdit* editor = std::exchange(state.editor, nullptr);
    const int item = std::exchange(state.editing, -1);
    if (!editor)
        return;
    editor->hide();
    // Deleted later, since the call may come from the editor's own event handling; its text is
    // still read below.
    editor->deleteLater();
    if (!IsValidItem(item))
        return;
    CString typed = vell::FromQString(editor->text());
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = item;
    info.item.lParam = static_cast<LPARAM>(GetItemData(item));
    // A cancelled edit hands the parent a null text.
    info.item.pszText = cancelled ? nullptr : typed.GetBuffer();
    const LRESULT accepted = NotifyParent(info.hdr, LVN_ENDLABELEDIT);
    if (!cancelled)
        typed.ReleaseBuffer();
    // The text is set only when the parent answers nonzero and the item still exists.
    if (!cancelled && accepted && IsValidItem(item))
        SetItemText(item, 0, typed);
    state.View()->setFocus();
}

// ---- Notices and input --------------------------------------------------------------------------

LRESULT CListCtrl::NotifyItem(UINT code, int nItem, int nSubItem, UINT oldState, UINT newState, UINT changed, POINT pt)
{
    NMLISTVIEW record{};
    record.iItem = nItem;
    record.iSubItem = nSubItem;
    record.uOldState = oldState;
    record.uNewState = newState;
    record.uChanged = changed;
    record.ptAction = pt;
    // The item's data goes in lParam when the item exists, 0 otherwise, such as -1 for column
    // clicks.
    record.lParam = IsValidItem(nItem) ? static_cast<LPARAM>(GetItemData(nItem)) : 0;
    return NotifyParent(record.hdr, code);
}

LRESULT CListCtrl::NotifyActivate(UINT code, int nItem, CPoint pt)
{
    NMITEMACTIVATE record{};
    LVHITTESTINFO hit{pt, 0, -1, 0};
    // The hit test only supplies the subitem; the item is the caller's.
    HitTest(&hit);
    record.iItem = nItem;
    record.iSubItem = hit.iSubItem;
    record.ptAction = pt;
    record.lParam = IsValidItem(nItem) ? static_cast<LPARAM>(GetItemData(nItem)) : 0;
    return NotifyParent(record.hdr, code);
}

// The routed mouse and key input, one handler each: the views' own handling, with the item
// notifications the parent expects around it.
struct CListCtrl::Messages {
    using Message = vell::ControlMessage<CListCtrl, State>;

    static Message::Handler Find(UINT message);

    static CPoint ClientPoint(const Message& m) { return CPoint(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)); }

    // Routed input without a handler of its own, and the views' part of the handled; the state
    // changes it makes are announced once the outermost input is done.
    static LRESULT WidgetDefault(const Message& m)
    {
        State& state = m.parts;
        // Nested input keeps the flag set; only the outermost call puts it back to false and
        // announces what waited.
        const bool outer = std::exchange(state.inInput, true);
        state.router.RunDefault(m.message);
        state.inInput = outer;
        if (!outer && (!state.changedRows.empty() || state.allRowsChanged))
            m.control.SyncStates();
        return 0;
    }
    static LRESULT LButtonDown(const Message& m)
    {
        State& state = m.parts;
        const CPoint client = ClientPoint(m);
        // A press on empty space gives -1, which MouseMove treats as no press.
        state.pressItem = m.control.HitTest(client);
        state.pressPoint = QPoint(client.x, client.y);
        state.dragStarted = false;
        return WidgetDefault(m);
    }
    static LRESULT MouseMove(const Message& m)
    {
        State& state = m.parts;
        // Without a press on an item, or with the left button up, the views handle the move.
        if (state.pressItem < 0 || !(m.wParam & MK_LBUTTON))
            return WidgetDefault(m);
        // A press on an item may become a drag; until then the views must not sweep a selection.
        const CPoint client = ClientPoint(m);
        // Moves short of startDragDistance (the Manhattan length from the press point), and every
        // move after the drag began, reach neither the views nor the parent.
        if (state.dragStarted
            || (QPoint(client.x, client.y) - state.pressPoint).manhattanLength() < QApplication::startDragDistance())
            return 0;
        state.dragStarted = true;
        // Sent once per press, with the press point rather than the current one.
        m.control.NotifyItem(LVN_BEGINDRAG, state.pressItem, 0, 0, 0, 0,
                             POINT{state.pressPoint.x(), state.pressPoint.y()});
        return 0;
    }
    static LRESULT LButtonUp(const Message& m)
    {
        State& state = m.parts;
        const bool dragged = state.dragStarted;
        state.pressItem = -1;
        state.dragStarted = false;
        WidgetDefault(m);
        // A release that ended a drag sends no NM_CLICK.
        if (!dragged)
            m.control.NotifyActivate(NM_CLICK, m.control.HitTest(ClientPoint(m)), ClientPoint(m));
        return 0;
    }
    static LRESULT LButtonDblClk(const Message& m)
    {
        WidgetDefault(m);
        m.control.NotifyActivate(NM_DBLCLK, m.control.HitTest(ClientPoint(m)), ClientPoint(m));
        return 0;
    }
    static LRESULT RButtonUp(const Message& m)
    {
        WidgetDefault(m);
        // A nonzero answer to NM_RCLICK consumes the click.
        if (m.control.NotifyActivate(NM_RCLICK, m.control.HitTest(ClientPoint(m)), ClientPoint(m)) != 0)
            return 0;
        // Unanswered, the right click becomes a context menu request.
        return m.PassOn();
    }
    static LRESULT KeyDown(const Message& m)
    {
        NMLVKEYDOWN key{};
        key.wVKey = static_cast<WORD>(m.wParam);
        // The key's flags are the high word of lParam; the notice goes out before the views handle
        // the key.
        key.flags = HIWORD(static_cast<DWORD_PTR>(m.lParam));
        m.control.NotifyParent(key.hdr, LVN_KEYDOWN);
        return WidgetDefault(m);
    }
};

CListCtrl::Messages::Message::Handler CListCtrl::Messages::Find(UINT message)
{
    static constexpr auto table = vell::MakeHandlerTable<UINT, Message::Handler>({
        {WM_LBUTTONDOWN, &LButtonDown},
        {WM_MOUSEMOVE, &MouseMove},
        {WM_LBUTTONUP, &LButtonUp},
        {WM_LBUTTONDBLCLK, &LButtonDblClk},
        {WM_RBUTTONUP, &RButtonUp},
        {WM_KEYDOWN, &KeyDown},
    });
    return table.Find(message);
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return vell::RouteInputMessage<Messages>(*this, *m_state, m_state->stack, message, wParam, lParam);
}
