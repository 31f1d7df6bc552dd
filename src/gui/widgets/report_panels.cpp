// Layout and filling of the report panels.
#include "gui/widgets/report_panels.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pellwick::gui {

CaptionPanel::CaptionPanel(const QString& caption, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* title = new QLabel(caption, this);
    title->setStyleSheet("font-weight: bold");
    auto* close = new QToolButton(this);
    close->setText("x");
    close->setObjectName("bClosePanel");
    bar->addWidget(title, 1);
    bar->addWidget(close);
    layout->addLayout(bar);
    body_ = new QWidget(this);
    layout->addWidget(body_, 1);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    hide();
}

void CaptionPanel::Popup() {
    if (isHidden() && parentWidget()) {
        const QSize size(parentWidget()->width() * 8 / 10, parentWidget()->height() / 2);
        resize(size);
        move((parentWidget()->width() - size.width()) / 2, (parentWidget()->height() - size.height()) / 2);
    }
    show();
    raise();
}

FilesListPanel::FilesListPanel(QWidget* parent) : CaptionPanel(tr("Report"), parent) {
    setObjectName("CaptionPanelK1");
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QHBoxLayout;
    cbReportRelativePaths = new QCheckBox(tr("Relative paths"), Body());
    cbReportRelativePaths->setObjectName("cbReportRelativePaths");
    rbLocalFiles = new QRadioButton(tr("Local Files"), Body());
    rbLocalFiles->setObjectName("rbLocalFiles");
    rbRemoteFiles = new QRadioButton(tr("Remote Files"), Body());
    rbRemoteFiles->setObjectName("rbRemoteFiles");
    rbRemoteFiles->setChecked(true);
    bGetReport = new QPushButton(tr("get"), Body());
    bGetReport->setObjectName("bGetReport");
    for (QWidget* widget :
         std::initializer_list<QWidget*>{cbReportRelativePaths, rbLocalFiles, rbRemoteFiles, bGetReport}) {
        controls->addWidget(widget);
    }
    controls->addStretch(1);
    Memo1 = new QPlainTextEdit(Body());
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    layout->addLayout(controls);
    layout->addWidget(Memo1, 1);
    connect(this, &CaptionPanel::closed, Memo1, &QPlainTextEdit::clear);
}

void FilesListPanel::SetLists(const QStringList& local, const QStringList& remote) {
    Memo1->setPlainText((rbRemoteFiles->isChecked() ? remote : local).join('\n'));
}

BulkReportPanel::BulkReportPanel(QWidget* parent) : CaptionPanel(tr("Report"), parent) {
    setObjectName("CaptionPanelReport");
    auto* layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    list = new QTreeWidget(Body());
    list->setObjectName("lvReport");
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels({tr("File"), tr("Size")});
    list->header()->resizeSection(0, 500);
    status = new QLabel(Body());
    status->setObjectName("labelReportStatus");
    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, Body());
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    bPrepareDownloadList = button(tr("Refresh"), "bPrepareDownloadList");
    bDownload = button(tr("Download"), "bDownload");
    bDeleteRemoteFiles = button(tr("Delete Remote Files"), "bDeleteRemoteFiles");
    bCancelDownload = button(tr("Cancel"), "bCancelDownload");
    bOpenDownloadFolder = button(tr("Open folder"), "bOpenDownloadFolder");
    buttons->addStretch(1);
    bCancelDownload->hide();
    layout->addWidget(list, 1);
    layout->addWidget(status);
    layout->addLayout(buttons);
}

void BulkReportPanel::SetEntries(const std::vector<remote::ReportEntry>& newEntries) {
    entries = newEntries;
    list->clear();
    QList<QTreeWidgetItem*> items;
    for (const remote::ReportEntry& entry : entries) {
        auto* item = new QTreeWidgetItem({QString::fromStdString(entry.path), QString::number(entry.size)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    list->addTopLevelItems(items);
}

void BulkReportPanel::ShowDownloadMode(bool download) {
    bDownload->setVisible(download);
    bDeleteRemoteFiles->setVisible(!download);
}

void BulkReportPanel::ShowRunning(bool running) {
    bDownload->setEnabled(!running);
    bDeleteRemoteFiles->setEnabled(!running);
    bPrepareDownloadList->setEnabled(!running);
    bCancelDownload->setVisible(running);
}

}  // namespace pellwick::gui
