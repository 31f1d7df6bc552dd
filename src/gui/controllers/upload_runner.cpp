// Starting, polling and ending the window's upload batches.
#include "gui/controllers/upload_runner.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <chrono>
#include <thread>

#include "gui/controllers/queue_controller.h"
#include "gui/controllers/snapshot_controller.h"
#include "gui/dialogs/upload_status_window.h"
#include "gui/pages/queue_page.h"
#include "gui/pages/upload_options_page.h"
#include "gui/widgets/debug_panel.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"

namespace pellwick::gui {

// The follow-up snapshot runs as the window's own Generate command, so the window stays responsive.
class UploadRunner::SnapshotAfterBatch final : public upload::FollowUpSnapshot {
  public:
    explicit SnapshotAfterBatch(SnapshotController& snapshots) : snapshots_(snapshots) {}
    void RequestSnapshot() override { snapshots_.Generate(); }

  private:
    SnapshotController& snapshots_;
};

UploadRunner::UploadRunner(app::Session& session, MainWindow& window, QueueController& queue,
                           SnapshotController& snapshots)
    : QObject(&window),
      session_(session),
      window_(window),
      queue_(queue),
      snapshots_(snapshots),
      bridge_(*this, flags_),
      workerUi_(bridge_, session.ProcessContext().ui),
      workerContext_{session.ProcessContext().dataFolder, session.ProcessContext().tempFolder, workerUi_,
                     session.ProcessContext().shellTools},
      sessionReporter_(session),
      reporter_(bridge_, sessionReporter_) {
    shiftHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    sessionReporter_.SetLogList(&window.LogView());
    reporter_.showServerReply = [this](const std::string& reply) {
        window_.Debug()->serverReply->setPlainText(QString::fromStdString(reply));
    };
    reporter_.showStatusPane = [this](int pane, const std::string& text) {
        if (pane == 1) {
            window_.SetStatusText1(QString::fromStdString(text));
        } else {
            window_.SetStatusText(QString::fromStdString(text));
        }
    };
    worker_ = std::make_unique<upload::TThreadUpload>(upload::TransferContext{
        session.Uploads(), session.RemoteFiles(), reporter_, flags_, current_, workerContext_});
    pollTimer_.setInterval(kPollMs);
    connect(&pollTimer_, &QTimer::timeout, this, &UploadRunner::Poll);
    QueuePage& page = *window.Queue();
    connect(page.bCancel, &QPushButton::clicked, this, &UploadRunner::Cancel);
    QCheckBox* force = window.UploadOptions()->cbForceUpload;
    connect(force, &QCheckBox::toggled, this,
            [this](bool ticked) { flags_.forceUpload.store(ticked, std::memory_order_release); });
}

UploadRunner::~UploadRunner() {
    Shutdown();
}

Ui& UploadRunner::TheUi() const {
    return session_.ProcessContext().ui;
}

bool UploadRunner::AutoUploadTicked() const {
    return window_.ToolBar()->autoUpload->isChecked();
}

void UploadRunner::UploadQueue(std::function<void()> finished) {
    static_cast<void>(StartBatch(BatchKind::Button, std::move(finished)));
}

void UploadRunner::AutoUploadQueue(std::function<void()> finished) {
    static_cast<void>(StartBatch(BatchKind::Automatic, std::move(finished)));
}

bool UploadRunner::AskAboutQueuedFiles() {
    if (queue_.Queue().Rows().empty()) {
        return true;
    }
    return StartBatch(BatchKind::AutoUploadTicked, {}) != Answer::Cancel;
}

bool UploadRunner::HasFilesToAutoUpload() const {
    const upload::UploadQueue& queue = queue_.Queue();
    for (int row = 0; row < static_cast<int>(queue.Rows().size()); ++row) {
        if (!heldBack_.Holds(queue.FullPathOfRow(row))) {
            return true;
        }
    }
    return false;
}

Answer UploadRunner::StartBatch(BatchKind kind, std::function<void()> finished) {
    QueuePage& page = *window_.Queue();
    if (!page.bUploadQueue1->isEnabled() || flagUploadingFiles_ || !worker_) {
        if (finished) {
            finished();
        }
        return Answer::Yes;
    }
    finished_ = std::move(finished);
    hadFocus_ = page.bUploadQueue1->hasFocus();
    flagUploadingFiles_ = true;
    queue_.UpdateUploadButtons();
    page.bUploadQueue1->hide();
    page.bCancel->show();
    flags_.cancel.store(false, std::memory_order_release);
    flags_.pause.store(false, std::memory_order_release);
    if (worker_->Busy()) {
        TheUi().Information("threadUpload.flag_wait = false");
        EndBatch(false);
        return Answer::Yes;
    }
    const bool shift = shiftHeld && shiftHeld();
    if (!session_.ConnectMethodChosen()) {
        TheUi().Information("Please specify a transfer method: HTTP/FTP");
        if (showConnectMethod) {
            showConnectMethod();
        }
        EndBatch(false);
        return Answer::Yes;
    }
    upload::BatchStartOptions options;
    if (kind == BatchKind::Automatic) {
        options.heldBack = &heldBack_;
    }
    if (shift) {
        std::vector<bool> selected(queue_.Queue().Rows().size(), false);
        for (int row : page.SelectedRows()) {
            selected[static_cast<std::size_t>(row)] = true;
        }
        options.selectedRowsOnly = std::move(selected);
    }
    std::optional<upload::UploadBatchJob> job = upload::CollectUploadFiles(queue_.Queue(), options, TheUi());
    if (!job) {
        EndBatch(false);
        return Answer::Cancel;
    }
    const Answer answer = Confirm(kind, *job);
    // An automatic batch with every queued file held back sends nothing, and so does not run.
    if (answer != Answer::Yes || (kind == BatchKind::Automatic && job->files.empty())) {
        EndBatch(false);
        return answer;
    }
    window_.repaint();
    job->settings = app::CaptureUploadSettings(session_, window_.UploadOptions()->cbForceUpload->isChecked());
    if (!StartRun(std::move(*job))) {
        EndBatch(false);
    }
    return answer;
}

Answer UploadRunner::Confirm(BatchKind kind, const upload::UploadBatchJob& job) {
    // With "Auto Upload" ticked the Upload button asks nothing, as an automatic batch.
    if (kind == BatchKind::Automatic || (kind == BatchKind::Button && AutoUploadTicked())) {
        return Answer::Yes;
    }
    const Answer answer = upload::AskUploadFiles(job, TheUi());
    if (kind == BatchKind::AutoUploadTicked && answer == Answer::No) {
        heldBack_.Hold(job.files);
    } else if (kind == BatchKind::AutoUploadTicked && answer == Answer::Yes) {
        heldBack_.Clear();
    }
    return answer;
}

bool UploadRunner::StartRun(upload::UploadBatchJob job) {
    statusWindow_ = std::make_unique<UploadStatusWindow>(flags_);
    statusWindow_->PlaceAtBottomRight();
    statusWindow_->show();
    statusWindow_->repaint();
    if (const Status started = worker_->StartBatch(std::move(job)); !started) {
        statusWindow_.reset();
        ShowError(TheUi(), started.error());
        return false;
    }
    ++batchesStarted_;
    pollTimer_.start();
    return true;
}

void UploadRunner::Poll() {
    if (!worker_->Busy()) {
        EndRun(true);
        return;
    }
    if (flags_.Closing()) {
        EndRun(false);
        return;
    }
    statusWindow_->ShowProgress(*worker_, current_);
}

void UploadRunner::EndRun(bool ran) {
    pollTimer_.stop();
    statusWindow_.reset();
    if (ran) {
        upload::BatchEndOptions end;
        end.skipSnapshotAfterUpload = window_.UploadOptions()->cbSkipSnapShotAfterUpload->isChecked();
        end.httpMode = session_.IsHttpMode();
        end.uploadTimerActive = uploadTimerActive;
        SnapshotAfterBatch snapshot(snapshots_);
        upload::FollowUpSnapshotStep(end, &snapshot, TheUi());
    }
    EndBatch(ran);
}

void UploadRunner::EndBatch(bool batchRan) {
    window_.SetStatusText1(tr("Ready"));
    window_.SetStatusText(QString());
    QueuePage& page = *window_.Queue();
    page.bCancel->hide();
    page.bUploadQueue1->show();
    flagUploadingFiles_ = false;
    queue_.UpdateUploadButtons();
    if (hadFocus_) {
        page.bUploadQueue1->setFocus();
    }
    if (batchRan && !flags_.Closing()) {
        Status saved = sessionReporter_.SaveNow();
        if (saved) {
            saved = session_.SaveUploadRecords();
        }
        if (!saved) {
            ShowError(TheUi(), saved.error());
        }
        queue_.LookForModifiedFiles();
    }
    // A program that is closing starts nothing after the batch.
    std::function<void()> finished = std::move(finished_);
    finished_ = nullptr;
    if (finished && !flags_.Closing()) {
        finished();
    }
}

bool UploadRunner::StopForClose() {
    if (!flagUploadingFiles_) {
        return true;
    }
    if (TheUi().AskYesNoCancel("An upload is running. Stop it and quit?") != Answer::Yes) {
        return false;
    }
    Cancel();
    return true;
}

void UploadRunner::Shutdown() {
    if (!worker_) {
        return;
    }
    flags_.closing.store(true, std::memory_order_release);
    if (pollTimer_.isActive()) {
        EndRun(false);
    }
    // The worker may be waiting for this thread: its calls are delivered (and dropped) until it is idle.
    while (worker_->Busy()) {
        bridge_.DeliverWaitingCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker_.reset();
}

}  // namespace pellwick::gui
