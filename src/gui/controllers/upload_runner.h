// The window's upload batches (bUploadQueue1Click / RunUploadBatch): the start checks and questions, the
// long-lived worker, the status window polled every 100 ms, and the end step.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/session.h"
#include "app/session_upload.h"
#include "gui/port/upload_worker_bridge.h"
#include "upload/current_upload.h"
#include "upload/held_back_files.h"
#include "upload/upload_batch.h"
#include "upload/upload_worker.h"

namespace pellwick::gui {

class MainWindow;
class QueueController;
class SnapshotController;
class UploadStatusWindow;

class UploadRunner : public QObject {
    Q_OBJECT

  public:
    static constexpr int kPollMs = 100;

    // Starts the worker, idle. Everything handed in outlives the runner.
    UploadRunner(app::Session& session, MainWindow& window, QueueController& queue,
                 SnapshotController& snapshots);
    // Stops the worker as Shutdown does.
    ~UploadRunner() override;

    // bUploadQueue1Click: one batch of the queue. Returns at once; `finished` runs on this thread once the
    // batch has ended, whatever its outcome (before returning when no batch starts), unless the program is
    // closing.
    void UploadQueue(std::function<void()> finished = {});
    // The change monitor's batch, as UploadQueue without the question; the files held back stay out, and
    // when nothing else is queued no batch starts.
    void AutoUploadQueue(std::function<void()> finished);
    // "Auto Upload" has just been ticked: asks about the files already queued as the Upload button does.
    // Yes sends them now; No holds them back from automatic batches until they are saved again. False on
    // Cancel, which leaves the box unticked.
    bool AskAboutQueuedFiles();
    // Queued files that an automatic batch would send.
    bool HasFilesToAutoUpload() const;
    // flagUploadingFiles.
    bool Uploading() const { return flagUploadingFiles_; }
    // Batches handed to the worker since the window was made.
    int BatchesStarted() const { return batchesStarted_; }
    // The window's Cancel button.
    void Cancel() { flags_.cancel.store(true, std::memory_order_release); }
    // The window is asked to close: while a batch runs, asks whether to stop it; Yes cancels it. False when
    // the window stays (and the batch runs on).
    bool StopForClose();
    // The program closes: the batch is abandoned (no save, no rescan) and the worker stopped.
    void Shutdown();

    // While a batch runs; null otherwise.
    UploadStatusWindow* StatusWindow() const { return statusWindow_.get(); }
    upload::UploadFlags& Flags() { return flags_; }
    const upload::TThreadUpload& Worker() const { return *worker_; }

    // Shift held when the batch starts: only the selected rows go up. Defaults to the keyboard's state.
    std::function<bool()> shiftHeld;
    // The upload notification timer runs (a local change is pending): the follow-up snapshot waits.
    std::function<bool()> uploadTimerActive;
    // No transfer method is chosen: shows and focuses the method choice.
    std::function<void()> showConnectMethod;

  private:
    class SnapshotAfterBatch;
    enum class BatchKind { Button, Automatic, AutoUploadTicked };

    // The answer to "Upload N files?"; Yes when it was not asked, Cancel when a question about a protected
    // file was cancelled.
    Answer StartBatch(BatchKind kind, std::function<void()> finished);
    // The question this kind of batch asks, if any; after ticking "Auto Upload", No holds the files back.
    Answer Confirm(BatchKind kind, const upload::UploadBatchJob& job);
    bool StartRun(upload::UploadBatchJob job);
    void Poll();
    void EndRun(bool ran);
    void EndBatch(bool batchRan);
    bool AutoUploadTicked() const;
    Ui& TheUi() const;

    app::Session& session_;
    MainWindow& window_;
    QueueController& queue_;
    SnapshotController& snapshots_;
    upload::UploadFlags flags_;
    upload::CurrentUpload current_;
    UiThreadBridge bridge_;
    WorkerUi workerUi_;
    Context workerContext_;
    app::SessionUploadReporter sessionReporter_;
    WindowUploadReporter reporter_;
    std::unique_ptr<upload::TThreadUpload> worker_;
    std::unique_ptr<UploadStatusWindow> statusWindow_;
    QTimer pollTimer_;
    bool flagUploadingFiles_ = false;
    int batchesStarted_ = 0;
    bool hadFocus_ = false;
    std::function<void()> finished_;
    upload::HeldBackFiles heldBack_;
};

}  // namespace pellwick::gui
