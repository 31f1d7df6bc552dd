// The upload worker's loop: wait for a batch, upload its files in order, stop at the first failure.
#include "upload/upload_worker.h"

#include <chrono>
#include <exception>

#include "common/files.h"
#include "common/number_format.h"

namespace pellwick::upload {
namespace {

// Runs one long-lived thread that takes a batch, uploads its files in order and goes back to
// waiting. StartBatch fills job_ and clears flagWait_ under the mutex; Execute copies the job,
// runs it without holding the lock, then empties the list and sets flagWait_ again. An idle worker
// therefore has flagWait_ set and no files in job_, which is what StartBatch, Busy and
// WaitUntilIdle test. The progress counters are atomics, so they can be polled without the mutex.
constexpr auto kIdlePoll = std::chrono::milliseconds(200);
constexpr auto kPausePoll = std::chrono::milliseconds(100);

std::string Thousands(std::int64_t n) {
    return FormatThousands(static_cast<double>(n));
}

}  // namespace

// thread_ is declared last in the class, so the mutex, the flag and the counters exist before
// Execute starts using them.
TThreadUpload::TThreadUpload(TransferContext context) : context_(context), thread_([this] { Execute(); }) {}

TThreadUpload::~TThreadUpload() {
    context_.flags.closing.store(true, std::memory_order_release);
    changed_.notify_all();
    thread_.join();
}

Status TThreadUpload::StartBatch(UploadBatchJob job) {
    {
        std::lock_guard lock(mutex_);
        const char* reason = !flagWait_            ? "threadUpload.flag_wait = false"
                             : !job_.files.empty() ? "threadUpload.queue_files_sl > 0"
                                                   : nullptr;
        if (reason != nullptr) {
            return Error{reason, ErrorKind::Refusal};
        }
        totals_ = {};
        fileCount_.store(static_cast<int>(job.files.size()));
        totalBytes_.store(job.totalBytes);
        completedBytes_.store(0);
        currentFileIdx_.store(0);
        job_ = std::move(job);
        // The lock publishes the list and the settings before the worker sees the flag.
        flagWait_ = false;
    }
    changed_.notify_all();
    return {};
}

bool TThreadUpload::Busy() const {
    std::lock_guard lock(mutex_);
    return !flagWait_ || !job_.files.empty();
}

void TThreadUpload::WaitUntilIdle() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (flagWait_ && job_.files.empty()) || context_.flags.Closing(); });
}

// chunk_end is set before its chunk is posted, so the sum includes the chunk in flight: 1000
// completed bytes and a chunk_end of 262144 give 263144.
std::int64_t TThreadUpload::DoneBytes() const {
    return completedBytes_.load(std::memory_order_relaxed) + context_.current.chunk_end.load();
}

float TThreadUpload::winHttpXUploadPercentage() const {
    const UploadTransfer* transfer = transfer_.load(std::memory_order_acquire);
    return transfer == nullptr ? 0.0F : transfer->UploadPercentage();
}

TThreadUpload::Totals TThreadUpload::LastTotals() const {
    std::lock_guard lock(mutex_);
    return totals_;
}

void TThreadUpload::Execute() {
    while (true) {
        UploadBatchJob job;
        {
            std::unique_lock lock(mutex_);
            while (flagWait_ && !context_.flags.Closing()) {
                // The timeout matters because the destructor sets the closing flag without the
                // mutex: a notify that falls between the test and the wait is lost, and the loop
                // then sees the flag after at most about 200 ms.
                changed_.wait_for(lock, kIdlePoll);
            }
            if (context_.flags.Closing()) {
                // A batch handed over just before the close never runs: it counts as ended.
                job_.files.clear();
                flagWait_ = true;
                changed_.notify_all();
                return;
            }
            // Copied, not moved: job_ keeps its file list while the batch runs, and RunBatch can
            // read its own copy without the lock.
            job = job_;
        }
        RunBatch(job);
        {
            std::lock_guard lock(mutex_);
            // Emptying the list is what ends the batch for the window.
            job_.files.clear();
            flagWait_ = true;
        }
        changed_.notify_all();
    }
}

void TThreadUpload::RunBatch(const UploadBatchJob& job) {
    UploadTransfer transfer(job.settings, context_, phpNotices_);
    transfer_.store(&transfer, std::memory_order_release);
    const int count = static_cast<int>(job.files.size());
    for (int i = 1; i <= count; ++i) {
        const std::string& path = job.files[static_cast<std::size_t>(i - 1)];
        if (!FileExists(path)) {
            std::lock_guard lock(mutex_);
            ++totals_.skipped;
            continue;
        }
        currentFileIdx_.store(i);
        context_.reporter.SetStatusPane(
            2, "uploading file " + Thousands(i) + " of " + Thousands(count) + ": " + path);
        while (context_.flags.Paused() && !context_.flags.Cancelled()) {
            std::this_thread::sleep_for(kPausePoll);
        }
        if (context_.flags.Cancelled()) {
            uploadResult_.store(TUploadResult::UPLOAD_RESULT_ERROR);
            break;
        }
        context_.reporter.SetStatusPane(1, "uploading");
        transfer.SetNextFile(i < count ? job.files[static_cast<std::size_t>(i)] : std::string());
        const TUploadResult result = UploadOne(transfer, path);
        uploadResult_.store(result);
        if (context_.flags.Closing() || context_.flags.Cancelled()) {
            break;
        }
        if (result == TUploadResult::UPLOAD_RESULT_ERROR) {
            context_.reporter.AddMessage("ERROR uploading file " + path);
            std::lock_guard lock(mutex_);
            ++totals_.failed;
            break;
        }
        context_.current.chunk_end = 0;
        const std::int64_t size = FileSizeOrZero(path);
        completedBytes_.fetch_add(size);
        std::lock_guard lock(mutex_);
        if (result == TUploadResult::UPLOAD_RESULT_SKIPPED) {
            ++totals_.skipped;
            totals_.keptServerCopy.push_back(path);
            continue;
        }
        ++totals_.uploaded;
        totals_.bytes += size;
    }
    transfer_.store(nullptr, std::memory_order_release);
}

TUploadResult TThreadUpload::UploadOne(UploadTransfer& transfer, const std::string& path) {
    // A failure that escapes the transfer (a check tool that cannot start) fails this file only.
    try {
        // An exception that left the thread function would end the program. The ERROR returned
        // instead makes RunBatch stop the batch.
        return transfer.UploadFile(path);
    } catch (const std::exception& e) {
        context_.reporter.AddMessage(std::string("*** exception: ") + e.what());
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
}

}  // namespace pellwick::upload
