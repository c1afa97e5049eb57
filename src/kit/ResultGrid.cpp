// The result grid; see ResultGrid.h.
#include "kit/ResultGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <set>

#include "kit/LocaleText.h"

namespace kavrel {

// Shows a result table in a grid that can be sorted and copied, without ever moving the table's
// own rows. The model keeps the table as given and a list, order_, that turns a shown row into a
// table row; cell reads, bold totals and sorting go through it. A new table enters through the
// grid, which resets the sort when the table's key differs, hands the table to the model, measures
// the columns and spreads the spare width. Copying works from the selection in shown order and
// yields tab-separated text.
void ResultGridModel::setTable(ResultTable table) {
    beginResetModel();
    table_ = std::move(table);
    if (sortColumn_ >= static_cast<int>(table_.columns.size())) sortColumn_ = -1;
    reorder();
    endResetModel();
}

// Has to run after every change of the table, the sort column or the direction, because the row
// count and all cell reads depend on order_. With no sort column, shown row k is simply table row
// k.
void ResultGridModel::reorder() {
    if (sortColumn_ < 0) {
        order_.resize(table_.rows.size());
        std::iota(order_.begin(), order_.end(), std::size_t{0});
    } else {
        order_ = sortedRowOrder(table_, static_cast<std::size_t>(sortColumn_), descending_);
    }
}

const TableCell& ResultGridModel::cell(int row, int column) const {
    return tableCellAt(table_, order_.at(static_cast<std::size_t>(row)), static_cast<std::size_t>(column));
}

QString ResultGridModel::shownText(int row, int column) const { return localised(cell(row, column).text); }

int ResultGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, and a cell has none below it.
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int ResultGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant ResultGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const TableCell& c = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return localised(c.text);
    case Qt::ToolTipRole: {   // the value itself, where the shown text rounds it
        if (!c.isNumber) return {};
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // The shortest form gives as many digits as are needed to read back the same double, so
        // nothing is lost to the rounding of the cell text.
        return locale.toString(c.value, 'g', QLocale::FloatingPointShortest);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (c.isNumber ? Qt::AlignRight : Qt::AlignHCenter));
    case Qt::FontRole:
        // The totals are the last rows of the table, tested by table row so that the bold type
        // follows them wherever they are shown. With 10 rows and 2 totals, rows 8 and 9 qualify,
        // as 8 + 2 >= 10. The minimum keeps a count larger than the table within its size.
        if (order_.at(static_cast<std::size_t>(index.row())) + std::min(table_.totalRows, table_.rows.size()) >=
            table_.rows.size()) {   // a totals row
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(columnHeading(table_.columns[static_cast<std::size_t>(section)]));
    return {};
}

// Views keep their selection and current cell as persistent indexes, which must go on naming the
// same table cells after the rows change places. The two layout signals have to enclose the whole
// change.
void ResultGridModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> tableRows;
    // Read while order_ still holds the former order; after reorder() the shown row numbers would
    // mean other table rows.
    for (const QModelIndex& i : before) tableRows.push_back(order_.at(static_cast<std::size_t>(i.row())));
    // Column -1, sent when the sort indicator is cleared, restores the table's own order.
    sortColumn_ = column < static_cast<int>(table_.columns.size()) ? column : -1;
    descending_ = order == Qt::DescendingOrder;
    reorder();
    // The inverse of order_, from table row to shown row. If order_ becomes {2, 0, 1}, shownRow is
    // {1, 2, 0}, and a cell of table row 0 moves to shown row 1.
    std::vector<int> shownRow(order_.size());
    for (std::size_t r = 0; r < order_.size(); ++r) shownRow[order_[r]] = static_cast<int>(r);
    QModelIndexList after;
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(shownRow[tableRows[static_cast<std::size_t>(k)]], before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

ResultGrid::ResultGrid(QWidget* parent) : QTableView(parent), model_(new ResultGridModel(this)) {
    setObjectName("ResultGrid");
    setModel(model_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);   // the room for the columns stays the same
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSortIndicatorClearable(true);
    // Set before sorting is enabled, because enabling it sorts at once by the current indicator.
    // With -1 the grid opens in the table's order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setHighlightSections(false);
    setSortingEnabled(true);

    auto* copy = new QAction("Copy", this);
    copy->setObjectName("CopyCells");
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut acts only while the grid itself has the focus, leaving Copy in other widgets
    // alone.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { copySelection(false); });
    auto* copyWithHeadings = new QAction("Copy with Headings", this);
    copyWithHeadings->setObjectName("CopyCellsWithHeadings");
    connect(copyWithHeadings, &QAction::triggered, this, [this] { copySelection(true); });
    addAction(copy);
    addAction(copyWithHeadings);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void ResultGrid::setTable(ResultTable table) {
    // Compared before the table is moved away below. An empty key never counts as the same table,
    // so such a table always starts unsorted.
    const bool sameTable = table.key == model_->table().key && !table.key.empty();
    if (!sameTable) horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);   // back to the table's order
    model_->setTable(std::move(table));
    resizeColumnsToContents();   // measures the rows in view only: value columns get room for any value
    const int valueWidth = fontMetrics().horizontalAdvance("-0.000E+000") + 16;
    contentWidths_.clear();
    for (int c = 0; c < model_->columnCount(); ++c) {
        int w = columnWidth(c);
        // The first shown row stands for the whole column: a capital E in its text marks the
        // exponent form, which gets room for the widest such number.
        if (model_->rowCount() > 0 && model_->cell(0, c).text.find('E') != std::string::npos) w = std::max(w, valueWidth);
        // Kept apart from the actual widths so that each later fit starts from these and the
        // shares do not add up over several resizes.
        contentWidths_.push_back(w);
    }
    fitColumns();
}

void ResultGrid::fitColumns() {
    const int n = static_cast<int>(contentWidths_.size());
    // While a new table is being set, a resize can arrive before its columns are measured; the
    // widths then belong to the former table.
    if (n != model_->columnCount()) return;
    std::vector<int> values;   // columns of numbers with decimals
    int total = 0;
    for (int c = 0; c < n; ++c) {
        total += contentWidths_[static_cast<std::size_t>(c)];
        if (model_->rowCount() > 0 && model_->cell(0, c).text.find('.') != std::string::npos) values.push_back(c);
    }
    const int extra = viewport()->width() - total - 2;
    // Setting the plain widths first lets stretched columns shrink back when the window gets
    // narrower.
    for (int c = 0; c < n; ++c) setColumnWidth(c, contentWidths_[static_cast<std::size_t>(c)]);
    if (extra <= 0 || values.empty()) return;
    // With a viewport of 602 and widths totalling 400, extra is 200; three value columns get 66
    // each and the 2 pixels left over stay unused.
    const int share = extra / static_cast<int>(values.size());
    for (const int c : values) setColumnWidth(c, contentWidths_[static_cast<std::size_t>(c)] + share);
}

void ResultGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitColumns();
}

QString ResultGrid::selectedText(bool headings) const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return {};
    // The sets put rows and columns in ascending order without duplicates. Columns are held by
    // visual position, so the copy follows the order on screen if columns have been moved.
    std::set<int> rows, columns;
    std::set<std::pair<int, int>> cells;
    for (const QModelIndex& i : selected) {
        rows.insert(i.row());
        columns.insert(horizontalHeader()->visualIndex(i.column()));
        cells.insert({i.row(), i.column()});
    }
    std::vector<std::vector<std::string>> block;
    if (headings) {
        std::vector<std::string> line;
        for (const int v : columns)
            line.push_back(columnHeading(model_->table().columns.at(static_cast<std::size_t>(horizontalHeader()->logicalIndex(v)))));
        block.push_back(std::move(line));
    }
    for (const int r : rows) {
        std::vector<std::string> line;
        for (const int v : columns) {
            const int c = horizontalHeader()->logicalIndex(v);
            // A cell inside the block that is not selected becomes an empty entry, which keeps the
            // others in line. Selecting (0, 1) and (2, 3) gives two rows of two entries, each with
            // one empty.
            line.push_back(cells.count({r, c}) ? model_->shownText(r, c).toStdString() : std::string());
        }
        block.push_back(std::move(line));
    }
    return QString::fromStdString(tableTsv(block));
}

void ResultGrid::copySelection(bool headings) const {
    const QString text = selectedText(headings);
    // With nothing selected the clipboard keeps what it holds.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void ResultGrid::keyPressEvent(QKeyEvent* event) {
    // Taken before the base class sees it, since its own handling of Copy would put only the
    // current cell on the clipboard.
    if (event->matches(QKeySequence::Copy)) {
        copySelection(false);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace kavrel
