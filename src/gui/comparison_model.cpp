// Cell texts, alignment and captions of the comparison list; row changes announced as model resets.
#include "gui/comparison_model.h"

#include "common/date_time.h"

namespace pellwick::gui {

// Serves the list's cells from a ViewRows, which maps list rows to indices into the comparison
// state's merged rows. Until Attach has been called there are no rows, and the calls that change
// them return at once. Filling, clearing and replacing rows are wrapped in a model reset, which
// makes views drop their indexes and selection, while a column click announces only a new layout.
// Cell texts are made at each request and not kept.
ComparisonModel::ComparisonModel(QObject* parent) : QAbstractTableModel(parent) {}

ComparisonModel::~ComparisonModel() = default;

// Keeps only a pointer, so the state has to live as long as the model uses it. The row map is
// replaced within the same reset, so a view does not meet new state with old rows.
void ComparisonModel::Attach(const ComparisonState& state) {
    beginResetModel();
    state_ = &state;
    rows_ = std::make_unique<ViewRows>(state);
    endResetModel();
}

void ComparisonModel::Rebuild(const ViewFilter& filter) {
    if (!rows_) {
        return;
    }
    beginResetModel();
    rows_->Rebuild(filter);
    endResetModel();
}

void ComparisonModel::ClearRows() {
    if (!rows_) {
        return;
    }
    beginResetModel();
    rows_->Clear();
    endResetModel();
}

void ComparisonModel::RowsReplaced() {
    if (!rows_) {
        return;
    }
    beginResetModel();
    rows_->Reset();
    endResetModel();
}

void ComparisonModel::ClickColumn(int column) {
    if (!rows_) {
        return;
    }
    // Only the order changes: the list keeps its rows, and the caller restores the selection.
    emit layoutAboutToBeChanged();
    rows_->ClickColumn(column);
    emit layoutChanged();
}

// The choice is kept for rows that come later too. An empty list has no valid corner cells to
// announce; with 5 rows the range ends at row 4.
void ComparisonModel::SetSizeInBytes(bool inBytes) {
    options_.sizeInBytes = inBytes;
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

// The debug columns keep their places in the model either way; headerData just gives them an empty
// caption while this is off.
void ComparisonModel::SetDebugCaptionsShown(bool shown) {
    debugCaptions_ = shown;
    emit headerDataChanged(Qt::Horizontal, kColStatus, kViewColumnCount - 4);
}

// Answers -1 before Attach, for a negative row, as an invalid index has, and for one past the end.
// `data` turns that into an empty value.
std::int32_t ComparisonModel::MergedRowAt(int listRow) const {
    if (!rows_ || listRow < 0 || static_cast<std::size_t>(listRow) >= rows_->Count()) {
        return -1;
    }
    return rows_->RowAt(static_cast<std::size_t>(listRow));
}

// Cells of a table have no children, so a valid parent gets 0.
int ComparisonModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->Count());
}

int ComparisonModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kViewColumnCount;
}

QVariant ComparisonModel::data(const QModelIndex& index, int role) const {
    const std::int32_t row = MergedRowAt(index.row());
    if (row < 0) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole: {
            CellOptions options = options_;
            // The time goes into a copy at each request, so a text that depends on it is right for
            // the moment of painting.
            options.now = Now();
            return QString::fromStdString(CellText(*state_, row, index.column(), options));
        }
        // Passed as a plain int, because the delegate reads it back with toInt.
        case Qt::TextAlignmentRole:
            return static_cast<int>(
                Qt::AlignVCenter |
                (ColumnInfo(index.column()).rightAligned ? Qt::AlignRight : Qt::AlignLeft));
        // Lets the delegate reach the whole merged record, which the cell text alone does not
        // carry.
        case kMergedRowRole:
            return row;
        default:
            return {};
    }
}

QVariant ComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kViewColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        if (IsDebugColumn(section) && !debugCaptions_) {
            return QString();
        }
        return QString::fromUtf8(ColumnInfo(section).caption.data(),
                                 static_cast<qsizetype>(ColumnInfo(section).caption.size()));
    }
    if (role == Qt::TextAlignmentRole) {
        return static_cast<int>(Qt::AlignVCenter | Qt::AlignLeft);
    }
    return {};
}

}  // namespace pellwick::gui
