// CURRENT_UPLOAD: the file in transfer, written by the worker and polled by the status display.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace pellwick::upload {

// Numbers are atomics and texts sit behind a lock, so a poll from another thread never sees a torn value.
class CurrentUpload {
  public:
    std::atomic<std::int64_t> file_size{0};
    std::atomic<int> current_chunk_idx{0};
    std::atomic<int> chunks_total{0};
    std::atomic<std::int64_t> chunk_end{0};

    void SetFileName(std::string name);
    std::string FileName() const;
    void SetStatusText(std::string text);
    std::string StatusText() const;
    void SetConflictText(std::string text);
    std::string ConflictText() const;
    // While a request waits to be sent again after the server did not answer or asked to wait: what the
    // status shows ("Server not answering, retrying in 8 s (last error: ...)", "The server asks to wait (429
    // Too Many Requests), retrying in 2 s"); empty otherwise.
    void SetRetryText(std::string text);
    std::string RetryText() const;

  private:
    mutable std::mutex mutex_;
    std::string file_name_;
    std::string status_text_;
    std::string conflict_text_;
    std::string retry_text_;
};

// The flags the user-interface thread sets and the worker polls: each written by one side only.
struct UploadFlags {
    std::atomic<bool> cancel{false};
    std::atomic<bool> pause{false};
    std::atomic<bool> closing{false};
    // "Force Upload" ticked while a batch runs: the files after the running one go up without the check.
    std::atomic<bool> forceUpload{false};

    bool Cancelled() const { return cancel.load(std::memory_order_acquire) || Closing(); }
    bool Paused() const { return pause.load(std::memory_order_acquire); }
    bool Closing() const { return closing.load(std::memory_order_acquire); }
};

}  // namespace pellwick::upload
