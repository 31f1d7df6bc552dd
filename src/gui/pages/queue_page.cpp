// Layout of the upload queue page and the list's own keys and mouse presses.
#include "gui/pages/queue_page.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/models/queue_model.h"

namespace pellwick::gui {
namespace {

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

QueuePage::QueuePage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsUploadQueue");
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    bGetFiles = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), tr("Get Files"), this);
    bGetFiles->setObjectName("bGetFiles");
    bGetFiles->setToolTip(tr("Look for modified files (F5)"));
    bUploadQueue1 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowUp), tr("Upload"), this);
    bUploadQueue1->setObjectName("bUploadQueue1");
    bUploadQueue1->setToolTip(tr("Upload the queued files (F9); with Shift only the selected ones"));
    bUploadQueue1->setEnabled(false);
    bCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Cancel"), this);
    bCancel->setObjectName("bCancel");
    bCancel->hide();
    buttons->addWidget(bGetFiles);
    buttons->addWidget(bUploadQueue1);
    buttons->addWidget(bCancel);
    buttons->addSpacing(16);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(tr("Include:"), this), 0, 0);
    edFilterInclude = ReadOnlyEdit(this, "edFilterInclude");
    filters->addWidget(edFilterInclude, 0, 1);
    filters->addWidget(new QLabel(tr("Exclude:"), this), 1, 0);
    edFilterExclude = ReadOnlyEdit(this, "edFilterExclude");
    filters->addWidget(edFilterExclude, 1, 1);
    bEditFilters = new QPushButton(tr("Edit"), this);
    bEditFilters->setObjectName("bEditFilters");
    bEditFilters->setToolTip(tr("Change the patterns in the project's settings"));
    filters->addWidget(bEditFilters, 0, 2, 2, 1);
    buttons->addLayout(filters, 1);
    layout->addLayout(buttons);

    labelQueueTotals = new QLabel(this);
    labelQueueTotals->setObjectName("labelQueueTotals");
    labelQueueTotals->hide();
    layout->addWidget(labelQueueTotals);

    lvQueue = new QTableView(this);
    lvQueue->setObjectName("lvQueue");
    lvQueue->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvQueue->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvQueue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvQueue->setShowGrid(false);
    lvQueue->setWordWrap(false);
    lvQueue->verticalHeader()->hide();
    lvQueue->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    lvQueue->setContextMenuPolicy(Qt::DefaultContextMenu);
    lvQueue->installEventFilter(this);
    lvQueue->viewport()->installEventFilter(this);
    layout->addWidget(lvQueue, 1);

    lbLog = new QListWidget(this);
    lbLog->setObjectName("lbLog");
    lbLog->setMaximumHeight(160);
    layout->addWidget(lbLog);
}

void QueuePage::SetModel(QueueModel* model) {
    lvQueue->setModel(model);
    // The given widths, widened where this font needs more room for a full date or a large size.
    const QFontMetrics metrics = lvQueue->fontMetrics();
    const int padding = 2 * lvQueue->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    const QString widest[QueueModel::kColumnCount] = {QString(), "99,999.9 kb", "0000-00-00 00:00:00",
                                                      "(*) 0000-00-00 00:00:00", "0000-00-00 00:00:00"};
    for (int column = 0; column < QueueModel::kColumnCount; ++column) {
        lvQueue->setColumnWidth(column, std::max(QueueModel::kColumnWidths[column],
                                                 metrics.horizontalAdvance(widest[column]) + padding));
    }
    connect(lvQueue->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const std::vector<int> rows = SelectedRows();
        const QModelIndex current = lvQueue->currentIndex();
        const bool currentSelected =
            current.isValid() && std::find(rows.begin(), rows.end(), current.row()) != rows.end();
        emit selectionChanged(currentSelected ? current.row() : (rows.empty() ? -1 : rows.front()));
    });
}

void QueuePage::ShowFilters(const QString& include, const QString& exclude) {
    edFilterInclude->setText(include);
    edFilterExclude->setText(exclude);
}

std::vector<int> QueuePage::SelectedRows() const {
    std::vector<int> rows;
    if (lvQueue->selectionModel() == nullptr) {
        return rows;
    }
    for (const QModelIndex& index : lvQueue->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QueuePage::SelectRow(int row) {
    QAbstractItemModel* model = lvQueue->model();
    if (model == nullptr || row < 0 || row >= model->rowCount()) {
        return;
    }
    const QModelIndex index = model->index(row, 0);
    lvQueue->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lvQueue->setFocus();
    lvQueue->scrollTo(index);
}

bool QueuePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvQueue && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        emit deletePressed();
        return true;
    }
    if (watched == lvQueue->viewport() && event->type() == QEvent::ContextMenu) {
        emit popupRequested(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pellwick::gui
