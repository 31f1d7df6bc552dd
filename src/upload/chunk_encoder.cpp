// Compresses upload chunks on one long-lived thread, one chunk ahead of the request that sends them.
#include "upload/chunk_encoder.h"

#include <utility>

namespace pellwick::upload {
namespace {

// The file is read in pieces of this size: small enough to stay in the cache, large enough to be cheap.
constexpr std::size_t kPieceBytes = 32768;

}  // namespace

ChunkEncoder::ChunkEncoder() : thread_([this] { Run(); }) {}

ChunkEncoder::~ChunkEncoder() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ChunkEncoder::Prepare(const std::string& path, const ChunkSpec& chunk) {
    {
        const std::lock_guard lock(mutex_);
        if (wanted_ && wanted_->path == path && wanted_->chunk == chunk) {
            return;
        }
        RequestLocked(path, chunk);
    }
    changed_.notify_all();
}

std::optional<CompressedChunk> ChunkEncoder::Take(const std::string& path, const ChunkSpec& chunk) {
    std::unique_lock lock(mutex_);
    if (!wanted_ || wanted_->path != path || wanted_->chunk != chunk) {
        RequestLocked(path, chunk);
    }
    if (!started_ && !compressing_) {
        // The thread has not picked it up yet: compressing it here beats waiting for the thread's turn.
        started_ = true;
        compressing_ = true;
        CompressedChunk out = SpareBufferLocked();
        lock.unlock();
        const std::optional<std::size_t> size = Compress(path, chunk, out);
        lock.lock();
        compressing_ = false;
        FinishLocked(size, std::move(out));
    }
    changed_.wait(lock, [this] { return done_; });
    std::optional<CompressedChunk> result = std::exchange(result_, std::nullopt);
    wanted_.reset();
    started_ = false;
    done_ = false;
    return result;
}

void ChunkEncoder::Recycle(CompressedChunk chunk) {
    chunk.size = 0;
    chunk.version.reset();
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(chunk));
}

void ChunkEncoder::RequestLocked(const std::string& path, const ChunkSpec& chunk) {
    if (result_) {
        spare_.push_back(std::move(*result_));
        result_.reset();
    }
    wanted_ = Job{path, chunk, ++jobs_};
    started_ = false;
    done_ = false;
}

CompressedChunk ChunkEncoder::SpareBufferLocked() {
    if (spare_.empty()) {
        return {};
    }
    CompressedChunk spare = std::move(spare_.back());
    spare_.pop_back();
    return spare;
}

std::optional<std::size_t> ChunkEncoder::Compress(const std::string& path, const ChunkSpec& chunk,
                                                  CompressedChunk& out) {
    if (piece_.empty()) {
        piece_.resize(kPieceBytes);
    }
    // Looked at before and after: bytes read while the file was being written belong to no one version.
    const std::optional<platform::FileVersion> before = platform::ReadFileVersion(path);
    const std::optional<std::size_t> size = CompressChunk(path, chunk, deflater_, out.buffer, piece_);
    const std::optional<platform::FileVersion> after = platform::ReadFileVersion(path);
    out.version = before && before == after ? before : std::nullopt;
    return size;
}

void ChunkEncoder::FinishLocked(std::optional<std::size_t> size, CompressedChunk out) {
    if (size) {
        out.size = *size;
        result_ = std::move(out);
    } else {
        spare_.push_back(std::move(out));
    }
    done_ = true;
    changed_.notify_all();
}

void ChunkEncoder::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || (wanted_ && !started_ && !compressing_); });
        if (stopping_) {
            return;
        }
        const Job job = *wanted_;
        started_ = true;
        compressing_ = true;
        CompressedChunk out = SpareBufferLocked();
        lock.unlock();
        const std::optional<std::size_t> size = Compress(job.path, job.chunk, out);
        lock.lock();
        compressing_ = false;
        if (!wanted_ || wanted_->number != job.number) {
            // Asked for something else meanwhile: the next round takes that up.
            spare_.push_back(std::move(out));
            changed_.notify_all();
            continue;
        }
        FinishLocked(size, std::move(out));
    }
}

}  // namespace pellwick::upload
