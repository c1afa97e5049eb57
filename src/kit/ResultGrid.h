// The grid every result table is shown in: a table view over a ResultTable (opensees/ResultTable.h)
// with the column headings and their units, numbers as the text tables show them with the
// user's decimal separator (the full value in the tool tip), sorting by a click on a heading
// (numbers by value; ties keep the table's order; totals rows stay at the bottom; a third click
// goes back to the table's order), and Ctrl+C or the context menu's "Copy" putting the
// selected cells on the clipboard as tab-separated text in the order shown ("Copy with
// Headings" adds the headings of the columns copied).
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <vector>

#include "opensees/ResultTable.h"

namespace kavrel {

class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows `table` sorted as the grid is sorted now.
    void setTable(ResultTable table);
    const ResultTable& table() const { return table_; }
    // The table with its rows in the order shown.
    ResultTable shownTable() const { return withRowOrder(table_, order_); }
    // The cell at a shown row, as shown.
    const TableCell& cell(int row, int column) const;
    QString shownText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A column below 0 restores the table's order.
    void sort(int column, Qt::SortOrder order) override;

private:
    void reorder();

    ResultTable table_;
    std::vector<std::size_t> order_;   // shown row -> table row
    int sortColumn_ = -1;
    bool descending_ = false;
};

class ResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultGrid(QWidget* parent = nullptr);

    // Shows `table`. A table of the same key (another case of the same table) keeps the sorting;
    // another table starts in its own order.
    void setTable(ResultTable table);
    const ResultTable& table() const { return model_->table(); }
    ResultTable shownTable() const { return model_->shownTable(); }
    bool hasTable() const { return !model_->table().columns.empty(); }

    // The selected cells as tab-separated text: the rows and columns that hold a selected cell,
    // in the order shown, unselected cells among them empty; with the headings of those columns
    // first when `headings`. Empty when nothing is selected.
    QString selectedText(bool headings = false) const;
    void copySelection(bool headings = false) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Each column as wide as its contents; room left over goes to the value columns in equal
    // shares.
    void fitColumns();

    ResultGridModel* model_;
    std::vector<int> contentWidths_;
};

}  // namespace kavrel
