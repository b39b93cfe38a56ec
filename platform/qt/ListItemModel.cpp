/*
 * The item model behind the list control's views: a flat table whose rows are items and whose
 * columns each have a heading and an alignment. Cell texts, the first column's icon and its check
 * box reach Qt's views through the standard roles. An item stores only as many texts as have been
 * set, so a missing text reads as empty. Row and column changes go through the begin and end calls
 * so attached views stay in step, and single-cell setters emit dataChanged for only the roles they
 * touch. TakeAll and PutAll remove every item and put a vector of items back in two separate
 * steps.
 */
#include "platform/qt/ListItemModel_p.h"

#include <algorithm>
#include <utility>

namespace vell {

// A column past the item's stored texts answers a static empty string, so the returned reference
// stays valid; an item with texts {"a"} answers "" for column 2.
const QString& ListItem::Text(int column) const
{
    static const QString empty;
    return column >= 0 && column < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(column)] : empty;
}

int ListItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int ListItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ListItemModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ListItem& item = Item(index.row());
    // Only column 0 shows the icon and the check box.
    const bool label = index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item.Text(index.column());
    case Qt::TextAlignmentRole:
        // Alignment belongs to the column, so every row in it answers the same value.
        return static_cast<int>(m_columns[static_cast<std::size_t>(index.column())].alignment.toInt());
    case Qt::DecorationRole:
        return label && !item.icon.isNull() ? QVariant(item.icon) : QVariant();
    case Qt::CheckStateRole:
        return label && item.checkable ? QVariant(item.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
        return {};
    }
}

// Views may change only the check state of a checkable label. The item stays checkable, and any
// value other than Qt::Checked unchecks it.
bool ListItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || index.column() != 0 || !Item(index.row()).checkable)
        return false;
    SetCheck(index.row(), true, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ListItemModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                        | Qt::ItemNeverHasChildren;
    if (index.column() == 0 && Item(index.row()).checkable)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_columns.size()))
        return {};
    const Column& column = m_columns[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.heading;
    case Qt::TextAlignmentRole:
        return static_cast<int>(column.alignment.toInt());
    default:
        return {};
    }
}

void ListItemModel::InsertItem(int row, ListItem item)
{
    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(m_items.begin() + row, std::move(item));
    endInsertRows();
}

// Removes rows row through row+count-1, so row 2 and count 3 removes rows 2, 3 and 4. A count of
// zero or less returns before sending any signal.
void ListItemModel::RemoveItems(int row, int count)
{
    if (count <= 0)
        return;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_items.erase(m_items.begin() + row, m_items.begin() + row + count);
    endRemoveRows();
}

std::vector<ListItem> ListItemModel::TakeAll()
{
    if (m_items.empty())
        return {};
    beginRemoveRows(QModelIndex(), 0, Count() - 1);
    // m_items is already empty before endRemoveRows, so views that look again at that point find
    // no rows.
    std::vector<ListItem> items = std::exchange(m_items, {});
    endRemoveRows();
    return items;
}

void ListItemModel::PutAll(std::vector<ListItem> items)
{
    // An empty vector returns early, because beginInsertRows would otherwise be given a last row
    // of -1.
    if (items.empty())
        return;
    beginInsertRows(QModelIndex(), 0, static_cast<int>(items.size()) - 1);
    m_items = std::move(items);
    endInsertRows();
}

void ListItemModel::SetText(int row, int column, QString text)
{
    std::vector<QString>& texts = Details(row).texts;
    // Only a nonempty text makes the vector grow. With one stored text, setting "x" in column 3
    // resizes it to 4, but setting "" there returns without emitting a signal.
    if (column >= static_cast<int>(texts.size())) {
        if (text.isEmpty())
            return;
        texts.resize(static_cast<std::size_t>(column) + 1);
    }
    texts[static_cast<std::size_t>(column)] = std::move(text);
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void ListItemModel::SetIcon(int row, const QIcon& icon)
{
    ListItem& item = Details(row);
    // Replacing a null icon with a null icon emits no signal.
    if (icon.isNull() && item.icon.isNull())
        return;
    item.icon = icon;
    const QModelIndex label = index(row, 0);
    Q_EMIT dataChanged(label, label, {Qt::DecorationRole});
}

void ListItemModel::SetCheck(int row, bool checkable, bool checked)
{
    ListItem& item = Details(row);
    // An item that cannot be checked is stored unchecked, and an unchanged pair emits no signal.
    checked = checked && checkable;
    if (item.checkable == checkable && item.checked == checked)
        return;
    item.checkable = checkable;
    item.checked = checked;
    const QModelIndex label = index(row, 0);
    Q_EMIT dataChanged(label, label, {Qt::CheckStateRole});
}

void ListItemModel::InsertColumn(int column)
{
    beginInsertColumns(QModelIndex(), column, column);
    m_columns.insert(m_columns.begin() + column, Column{});
    // Only items whose texts reach the new column get an empty text inserted; shorter items
    // already read empty there.
    for (ListItem& item : m_items)
        if (column < static_cast<int>(item.texts.size()))
            item.texts.insert(item.texts.begin() + column, QString());
    endInsertColumns();
}

void ListItemModel::RemoveColumn(int column)
{
    beginRemoveColumns(QModelIndex(), column, column);
    m_columns.erase(m_columns.begin() + column);
    // Items with no text at the removed column are left unchanged.
    for (ListItem& item : m_items)
        if (column < static_cast<int>(item.texts.size()))
            item.texts.erase(item.texts.begin() + column);
    endRemoveColumns();
}

void ListItemModel::SetHeading(int column, const QString& text, Qt::Alignment alignment)
{
    Column& kept = m_columns[static_cast<std::size_t>(column)];
    kept.heading = text;
    const bool realigned = kept.alignment != alignment;
    kept.alignment = alignment;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    // The cells are signalled only when the alignment changed and items exist, since index(Count()
    // - 1, column) needs at least one row.
    if (realigned && !m_items.empty())
        Q_EMIT dataChanged(index(0, column), index(Count() - 1, column), {Qt::TextAlignmentRole});
}

const QString& ListItemModel::Heading(int column) const
{
    return m_columns[static_cast<std::size_t>(column)].heading;
}

} // namespace vell
