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
        changed_.notify_all();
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

void ChunkEncoder::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || (wanted_ && !started_); });
        if (stopping_) {
            return;
        }
        const Job job = *wanted_;
        started_ = true;
        CompressedChunk out = SpareBufferLocked();
        lock.unlock();
        if (piece_.empty()) {
            piece_.resize(kPieceBytes);
        }
        const std::optional<std::size_t> size =
            CompressChunk(job.path, job.chunk, deflater_, out.buffer, piece_);
        lock.lock();
        if (!wanted_ || wanted_->number != job.number) {
            // Asked for something else meanwhile: the next round takes that up.
            spare_.push_back(std::move(out));
            continue;
        }
        if (size) {
            out.size = *size;
            result_ = std::move(out);
        } else {
            spare_.push_back(std::move(out));
        }
        done_ = true;
        changed_.notify_all();
    }
}

}  // namespace pellwick::upload
