// The comparison list's table model: the view's row list (core) shown through Qt, one entry (a merged row or
// a folder that folder mode adds) per row.
#pragma once

#include <QAbstractTableModel>

#include <memory>

#include "core/view_cells.h"
#include "core/view_rows.h"

namespace pellwick::gui {

class ComparisonModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The entry of a list row (ViewRows).
    static constexpr int kEntryRole = Qt::UserRole + 1;
    // A directory row: whether a shown status differs somewhere below its folder.
    static constexpr int kDiffersBelowRole = Qt::UserRole + 2;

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

    // The merged-row index of a list row; -1 for none and for a folder that folder mode adds.
    std::int32_t MergedRowAt(int listRow) const;
    // The list row's entry, -1 for none.
    std::int32_t EntryAt(int listRow) const;
    // The list row's record, null for none.
    const TMergedFileRecord* RecordAt(int listRow) const;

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
