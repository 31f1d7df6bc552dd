// The upload queue as a table for the queue list: one row per queued file, the five columns of the view.
#pragma once

#include <QAbstractTableModel>

#include "upload/upload_queue.h"

namespace pellwick::gui {

class QueueModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { kFilename, kSize, kDate, kRemoteDate, kLastUploaded, kColumnCount };
    static constexpr int kColumnWidths[kColumnCount] = {450, 70, 120, 120, 120};

    // The queue outlives the model; Reload after every scan.
    explicit QueueModel(const upload::UploadQueue& queue, QObject* parent = nullptr);

    // Shows the queue's rows as they are now; Clear shows none until the next Reload.
    void Reload();
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const upload::UploadQueue& queue_;
    bool cleared_ = true;
};

}  // namespace pellwick::gui
