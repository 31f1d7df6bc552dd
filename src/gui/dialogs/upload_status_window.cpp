// Layout of the upload status window and what one poll shows.
#include "gui/dialogs/upload_status_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <cmath>

#include "common/number_format.h"
#include "gui/port/qt_text.h"
#include "upload/current_upload.h"
#include "upload/upload_worker.h"

namespace pellwick::gui {
namespace {

constexpr int kMargin = 8;
constexpr int kInner = UploadStatusWindow::kClientWidth - 2 * kMargin;

QLabel* MakeLabel(QWidget* parent, const char* objectName, QRect geometry, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QProgressBar* MakeBar(QWidget* parent, const char* objectName, QRect geometry, int maximum) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setGeometry(geometry);
    bar->setRange(0, maximum);
    bar->setTextVisible(false);
    return bar;
}

// A panel of a text line over a progress bar.
QWidget* MakePanel(QWidget* parent, const char* objectName, QLabel** label, const char* labelName,
                   QProgressBar** bar, const char* barName) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(objectName);
    panel->setGeometry(0, UploadStatusWindow::kPanelTop, UploadStatusWindow::kClientWidth,
                       UploadStatusWindow::kPanelHeight);
    *label = MakeLabel(panel, labelName, QRect(kMargin, 0, kInner, 18), Qt::AlignLeft);
    *bar = MakeBar(panel, barName, QRect(kMargin, 20, kInner, 14), 100);
    return panel;
}

}  // namespace

UploadStatusWindow::UploadStatusWindow(upload::UploadFlags& flags)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      flags_(flags) {
    setObjectName("FormUploadStatus");
    setWindowTitle(tr("Uploading..."));
    setFixedSize(kClientWidth, kClientHeight);
    Label3 = MakeLabel(this, "Label3", QRect(kMargin, 6, 220, 18), Qt::AlignLeft);
    Label4 = MakeLabel(this, "Label4", QRect(kClientWidth - kMargin - 120, 6, 120, 18), Qt::AlignRight);
    Label5 = MakeLabel(this, "Label5", QRect(kClientWidth - kMargin - 50, 24, 50, 18), Qt::AlignRight);
    pbTotalFiles = MakeBar(this, "pbTotalFiles", QRect(kMargin, 27, kInner - 56, 14), 1000);
    Panel2 = MakePanel(this, "Panel2", &Label2, "Label2", &ProgressBar2, "ProgressBar2");
    Panel1 = MakePanel(this, "Panel1", &Label1, "Label1", &ProgressBar1, "ProgressBar1");
    Panel2->hide();
    labelRetry = MakeLabel(this, "labelRetry", QRect(kMargin, kPanelTop + 2 * kPanelHeight - 4, kInner, 16),
                           Qt::AlignLeft);
    labelRetry->hide();
    bPause = new QPushButton(tr("Pause"), this);
    bPause->setObjectName("bPause");
    bPause->setGeometry(kClientWidth - 2 * (80 + kMargin), kClientHeight - 32, 80, 26);
    bCancel = new QPushButton(tr("Cancel"), this);
    bCancel->setObjectName("bCancel");
    bCancel->setGeometry(kClientWidth - 80 - kMargin, kClientHeight - 32, 80, 26);
    connect(bPause, &QPushButton::clicked, this, &UploadStatusWindow::TogglePause);
    connect(bCancel, &QPushButton::clicked, this,
            [this] { flags_.cancel.store(true, std::memory_order_release); });
}

void UploadStatusWindow::PlaceAtBottomRight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    move(area.width() - width(), area.height() - height());
}

void UploadStatusWindow::TogglePause() {
    const bool paused = !flags_.pause.load(std::memory_order_acquire);
    flags_.pause.store(paused, std::memory_order_release);
    bPause->setText(paused ? tr("Resume") : tr("Pause"));
}

void UploadStatusWindow::ShowProgress(const upload::TThreadUpload& worker,
                                      const upload::CurrentUpload& current) {
    ++polls_;
    const std::int64_t total = worker.TotalBytes();
    const std::int64_t done = worker.DoneBytes();
    const double ratio = total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total);
    Label3->setText(ToQt("Uploaded " + FormatSize(done) + " of " + FormatSize(total)));
    pbTotalFiles->setValue(static_cast<int>(ratio * 1000));
    Label5->setText(QString::number(static_cast<int>(ratio * 100)) + "%");
    Label4->setText(ToQt("file " + FormatThousands(worker.currentFileIdx()) + " of " +
                         FormatThousands(worker.FileCount())));
    Label1->setText(ToQt(current.FileName()));
    Label2->setText(ToQt(current.StatusText()));
    const QString retry = ToQt(current.RetryText());
    // The line is narrow: the whole text, last error and all, is in its tip.
    labelRetry->setText(labelRetry->fontMetrics().elidedText(retry, Qt::ElideRight, labelRetry->width()));
    labelRetry->setToolTip(retry);
    labelRetry->setVisible(!retry.isEmpty());
    ProgressBar1->setValue(static_cast<int>(
        std::lround(ProgressBar1->maximum() * static_cast<double>(worker.winHttpXUploadPercentage()))));
    const int chunksTotal = current.chunks_total.load();
    const double chunkRatio =
        chunksTotal == 0 ? 0.0 : static_cast<double>(current.current_chunk_idx.load()) / chunksTotal;
    ProgressBar2->setValue(static_cast<int>(std::lround(ProgressBar2->maximum() * chunkRatio)));
    if ((chunksTotal > 1) != Panel2->isVisibleTo(this)) {
        ShowChunkPanel(chunksTotal > 1);
    }
}

void UploadStatusWindow::ShowChunkPanel(bool visible) {
    Panel2->setVisible(visible);
    Panel2->move(0, kPanelTop);
    Panel1->move(0, visible ? kPanelTop + kPanelHeight : kPanelTop);
}

void UploadStatusWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

}  // namespace pellwick::gui
