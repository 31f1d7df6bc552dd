// Cell texts, alignment and captions of the comparison list; row changes announced as model resets.
#include "gui/models/comparison_model.h"

#include "common/date_time.h"

namespace pellwick::gui {

ComparisonModel::ComparisonModel(QObject* parent) : QAbstractTableModel(parent) {}

ComparisonModel::~ComparisonModel() = default;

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

void ComparisonModel::SetSizeInBytes(bool inBytes) {
    options_.sizeInBytes = inBytes;
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void ComparisonModel::SetDebugCaptionsShown(bool shown) {
    debugCaptions_ = shown;
    emit headerDataChanged(Qt::Horizontal, kColStatus, kViewColumnCount - 4);
}

std::int32_t ComparisonModel::EntryAt(int listRow) const {
    if (!rows_ || listRow < 0 || static_cast<std::size_t>(listRow) >= rows_->Count()) {
        return -1;
    }
    return rows_->RowAt(static_cast<std::size_t>(listRow));
}

std::int32_t ComparisonModel::MergedRowAt(int listRow) const {
    const std::int32_t entry = EntryAt(listRow);
    return entry >= 0 && !rows_->IsAddedFolder(entry) ? entry : -1;
}

const TMergedFileRecord* ComparisonModel::RecordAt(int listRow) const {
    const std::int32_t entry = EntryAt(listRow);
    return entry >= 0 ? &rows_->Record(entry) : nullptr;
}

int ComparisonModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !rows_ ? 0 : static_cast<int>(rows_->Count());
}

int ComparisonModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kViewColumnCount;
}

QVariant ComparisonModel::data(const QModelIndex& index, int role) const {
    const std::int32_t entry = EntryAt(index.row());
    if (entry < 0) {
        return {};
    }
    const TMergedFileRecord& row = rows_->Record(entry);
    switch (role) {
        case Qt::DisplayRole: {
            CellOptions options = options_;
            options.now = Now();
            const std::int32_t id = rows_->IsAddedFolder(entry) ? -1 : entry;
            return QString::fromStdString(CellText(*state_, row, id, index.column(), options));
        }
        case Qt::ToolTipRole:
            if (row.IsDirectoryRow() && rows_->DiffersBelow(entry)) {
                return tr("Something in this folder differs");
            }
            return {};
        case Qt::TextAlignmentRole:
            return static_cast<int>(
                Qt::AlignVCenter |
                (ColumnInfo(index.column()).rightAligned ? Qt::AlignRight : Qt::AlignLeft));
        case kEntryRole:
            return entry;
        case kDiffersBelowRole:
            return row.IsDirectoryRow() && rows_->DiffersBelow(entry);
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
