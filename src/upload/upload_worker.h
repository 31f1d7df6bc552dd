// TThreadUpload: the long-lived worker that uploads the files of one batch after another.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/result.h"
#include "upload/upload_transfer.h"

namespace pellwick::upload {

// What the worker needs for one batch; the settings are a copy taken when the batch starts.
struct UploadBatchJob {
    std::vector<std::string> files;  // full local paths in upload order
    std::int64_t totalBytes = 0;
    UploadSettings settings;
};

class TThreadUpload {
  public:
    // Starts the thread, idle. The context outlives the worker.
    explicit TThreadUpload(TransferContext context);
    // Sets the closing flag and joins the thread.
    ~TThreadUpload();
    TThreadUpload(const TThreadUpload&) = delete;
    TThreadUpload& operator=(const TThreadUpload&) = delete;

    // Hands a batch to an idle worker; the refusal "threadUpload.flag_wait = false" when it is busy, or
    // "threadUpload.queue_files_sl > 0" when it still holds files.
    [[nodiscard]] Status StartBatch(UploadBatchJob job);
    // True while a batch runs; false once the worker emptied its list.
    bool Busy() const;
    // Blocks until the running batch ended or the program is closing.
    void WaitUntilIdle() const;

    // The counters the status display polls.
    int currentFileIdx() const { return currentFileIdx_.load(std::memory_order_relaxed); }
    int FileCount() const { return fileCount_.load(std::memory_order_relaxed); }
    std::int64_t TotalBytes() const { return totalBytes_.load(std::memory_order_relaxed); }
    // Completed files plus the part of the running file that was sent.
    std::int64_t DoneBytes() const;
    float winHttpXUploadPercentage() const;
    TUploadResult uploadResult() const { return uploadResult_.load(); }
    // Per batch: files done, skipped (vanished, or their server copy kept at a conflict) and failed, and the
    // bytes of the files done.
    struct Totals {
        int uploaded = 0;
        int skipped = 0;
        int failed = 0;
        std::int64_t bytes = 0;
        // Full local paths of the files whose conflict was answered No, in upload order.
        std::vector<std::string> keptServerCopy;
    };
    Totals LastTotals() const;

  private:
    void Execute();
    void RunBatch(const UploadBatchJob& job);
    TUploadResult UploadOne(UploadTransfer& transfer, const std::string& path);

    TransferContext context_;
    PhpVersionNotices phpNotices_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool flagWait_ = true;  // under mutex_
    UploadBatchJob job_;    // under mutex_; files emptied when the batch ends
    Totals totals_;         // under mutex_
    std::atomic<int> currentFileIdx_{0};
    std::atomic<int> fileCount_{0};
    std::atomic<std::int64_t> totalBytes_{0};
    std::atomic<std::int64_t> completedBytes_{0};
    std::atomic<UploadTransfer*> transfer_{nullptr};
    std::atomic<TUploadResult> uploadResult_{TUploadResult::UPLOAD_RESULT_OK};
    std::thread thread_;
};

}  // namespace pellwick::upload
