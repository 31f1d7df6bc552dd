// Paints the comparison list's cells: row colours, the selected row's side groups, file icons and the
// lines between the column groups.
#pragma once

#include <QStyledItemDelegate>

namespace pellwick::gui {

class FileIcons;

// What the painting needs of the page besides the row.
struct ListPaintState {
    bool localSideActive = true;
    bool debugColumns = false;
};

class ComparisonDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    // All three outlive the delegate.
    ComparisonDelegate(const ListPaintState& state, FileIcons& icons, QWidget* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    const ListPaintState& state_;
    FileIcons& icons_;
    QWidget* list_;
};

}  // namespace pellwick::gui
