// Layout and updates of the download panel.
#include "gui/widgets/download_panel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pellwick::gui {

DownloadPanel::DownloadPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("panelDownload");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(tr("Downloading"), this);
    caption->setStyleSheet("font-weight: bold");
    labelFile = new QLabel(this);
    labelProgress = new QLabel(this);
    labelProgress->setObjectName("labelDownloadProgress");
    labelChunk = new QLabel(this);
    labelChunk->setObjectName("labelChunk");
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 1000);
    bCancel = new QPushButton(tr("Cancel"), this);
    bCancel->setObjectName("bCancelDownload");
    for (QWidget* widget :
         std::initializer_list<QWidget*>{caption, labelFile, labelProgress, labelChunk, progressBar}) {
        layout->addWidget(widget);
    }
    layout->addWidget(bCancel, 0, Qt::AlignHCenter);
    resize(420, 170);
    hide();
}

void DownloadPanel::Begin(const QString& fileName) {
    labelFile->setText(fileName);
    labelProgress->clear();
    labelChunk->hide();
    progressBar->setValue(0);
    if (parentWidget()) {
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    }
    show();
    raise();
}

void DownloadPanel::ShowProgress(const remote::DownloadProgress& progress) {
    labelProgress->setText(
        QString::fromStdString(remote::DownloadPanelText(progress.downloadedBytes, progress.remoteFileSize)));
    if (progress.remoteFileSize > 0) {
        progressBar->setValue(
            static_cast<int>(progressBar->maximum() * progress.downloadedBytes / progress.remoteFileSize));
    }
    if (progress.chunkTotal > 1) {
        labelChunk->setText(QString::fromStdString(remote::ChunkLabel(progress.chunk, progress.chunkTotal)));
        labelChunk->show();
    }
}

void DownloadPanel::End() {
    hide();
}

}  // namespace pellwick::gui
