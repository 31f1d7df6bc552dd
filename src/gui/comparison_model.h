// The comparison list's table model: the view's row list (core) shown through Qt, one merged row per row.
#pragma once

#include <QAbstractTableModel>

#include <memory>

#include "core/view_cells.h"
#include "core/view_rows.h"

namespace pellwick::gui {

class ComparisonModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The merged-row index of a list row.
    static constexpr int kMergedRowRole = Qt::UserRole + 1;

    explicit ComparisonModel(QObject* parent = nullptr);
    ~ComparisonModel() override;

    // The state whose merged rows are shown; nothing is shown before.
    void Attach(const ComparisonState& state);
    const ComparisonState* State() const { return state_; }
    // Null before Attach.
    ViewRows* Rows() const { return rows_.get(); }

    // Every change of the row list goes through these, so the list hears of it.
    void Rebuild(const ViewFilter& filter);
    void ClearRows();
    // The merged rows were replaced by a comparison: derived data is dropped and no row is shown.
    void RowsReplaced();
    void ClickColumn(int column);

    void SetSizeInBytes(bool inBytes);
    // Collapsed debug columns show no caption.
    void SetDebugCaptionsShown(bool shown);

    std::int32_t MergedRowAt(int listRow) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const ComparisonState* state_ = nullptr;
    std::unique_ptr<ViewRows> rows_;
    CellOptions options_;
    bool debugCaptions_ = false;
};

}  // namespace pellwick::gui
