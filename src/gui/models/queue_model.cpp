// Rows and captions of the queue list, read from the queue's rows.
#include "gui/models/queue_model.h"

namespace pellwick::gui {

// Serves the upload queue to a table view straight from the queue's own rows, holding no copy,
// only a flag that makes the list look empty. The flag starts set, so no row shows before the
// first Reload. Row count and cells read the queue at each call, so a change in the queue has to
// be followed by Reload for the view to learn of it.
QueueModel::QueueModel(const upload::UploadQueue& queue, QObject* parent)
    : QAbstractTableModel(parent), queue_(queue) {}

void QueueModel::Reload() {
    beginResetModel();
    cleared_ = false;
    endResetModel();
}

void QueueModel::Clear() {
    beginResetModel();
    cleared_ = true;
    endResetModel();
}

// Cells have no children, so a valid parent counts zero rows; the cleared flag gives zero even
// while the queue still holds some.
int QueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || cleared_ ? 0 : static_cast<int>(queue_.Rows().size());
}

int QueueModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant QueueModel::data(const QModelIndex& index, int role) const {
    // Going through rowCount also turns every index away while the list is cleared, and keeps the
    // access to Rows() below within bounds.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() == kSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    const upload::QueueRow& row = queue_.Rows()[static_cast<std::size_t>(index.row())];
    // Any other tooltip falls through to the switch and repeats the cell's text.
    if (role == Qt::ToolTipRole && index.column() == kRemoteDate && row.serverCopyChanged) {
        return tr(
            "The server's copy changed since the last upload and was kept; the next upload asks "
            "again whether to overwrite it.");
    }
    switch (index.column()) {
        case kFilename:
            return QString::fromStdString(row.caption);
        case kSize:
            return QString::fromStdString(row.size);
        case kDate:
            return QString::fromStdString(row.date);
        case kRemoteDate:
            return QString::fromStdString(row.remoteDate);
        case kLastUploaded:
            return QString::fromStdString(row.lastUploaded);
        default:
            return {};
    }
}

QVariant QueueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The order has to follow the Column enum, whose values index this array.
    static const char* const captions[kColumnCount] = {"Filename", "Size", "Date", "Remote date",
                                                       "Last uploaded"};
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return tr(captions[section]);
    }
    if (role == Qt::TextAlignmentRole && section == kSize) {
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

}  // namespace pellwick::gui
