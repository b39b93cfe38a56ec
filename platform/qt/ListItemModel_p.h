// The items of a list control as the views see them: one compact record per item, so that a list of
// millions of items fills in seconds and holds a few hundred bytes per item.
#pragma once

#include "platform/base/WinTypes.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <vector>

namespace vell {

struct ListItem {
    // The texts of the columns from the first; the columns past them are empty.
    std::vector<QString> texts;
    QIcon icon;
    LPARAM data = 0;
    int image = 0;
    int indent = 0;
    // The state bits the views do not keep themselves.
    UINT kept = 0;
    bool checkable = false;
    bool checked = false;

    const QString& Text(int column) const;
};

class ListItemModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only the check box the user ticks.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int Count() const { return static_cast<int>(m_items.size()); }
    const ListItem& Item(int row) const { return m_items[static_cast<std::size_t>(row)]; }
    // The parts of an item the views do not show; what they show changes through the setters below.
    ListItem& Details(int row) { return m_items[static_cast<std::size_t>(row)]; }

    void InsertItem(int row, ListItem item);
    void RemoveItems(int row, int count);
    // Takes every item out, and puts them back in `items`.
    std::vector<ListItem> TakeAll();
    void PutAll(std::vector<ListItem> items);
    void SetText(int row, int column, QString text);
    void SetIcon(int row, const QIcon& icon);
    void SetCheck(int row, bool checkable, bool checked);

    // There is always one column; the first named one takes its place.
    void InsertColumn(int column);
    void RemoveColumn(int column);
    void SetHeading(int column, const QString& text, Qt::Alignment alignment);
    const QString& Heading(int column) const;

private:
    struct Column {
        QString heading;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    std::vector<ListItem> m_items;
    std::vector<Column> m_columns{Column{}};
};

} // namespace vell
