// The "Upload Queue" page: Get Files, Upload (or Cancel while a batch runs), the filter patterns with Edit,
// the totals, the queue list and the log list at the bottom.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace pellwick::gui {

class QueueModel;

class QueuePage : public QWidget {
    Q_OBJECT

  public:
    explicit QueuePage(QWidget* parent = nullptr);

    // The model the list shows; set once.
    void SetModel(QueueModel* model);
    // The include and exclusion patterns shown beside Edit.
    void ShowFilters(const QString& include, const QString& exclude);
    // Selected rows in ascending order.
    std::vector<int> SelectedRows() const;
    // Selects, focuses and scrolls to the row when the list has it.
    void SelectRow(int row);

    QPushButton* bGetFiles = nullptr;
    QPushButton* bUploadQueue1 = nullptr;
    // Shown in the Upload button's place while a batch runs.
    QPushButton* bCancel = nullptr;
    QPushButton* bEditFilters = nullptr;
    QLineEdit* edFilterInclude = nullptr;
    QLineEdit* edFilterExclude = nullptr;
    QLabel* labelQueueTotals = nullptr;
    QTableView* lvQueue = nullptr;
    QListWidget* lbLog = nullptr;

  signals:
    // A right press on the queue list: the file lists' popup menu opens there.
    void popupRequested(const QPoint& globalPosition);
    // The Delete key in the queue list.
    void deletePressed();
    // The selection changed; row is the current selected row or -1.
    void selectionChanged(int row);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace pellwick::gui
