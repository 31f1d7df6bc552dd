// Compresses and encodes upload chunks on a pool of long-lived threads, ahead of the requests that send them.
#include "upload/chunk_encoder.h"

#include <algorithm>
#include <utility>

#include "common/base64.h"
#include "common/fast_deflater.h"
#include "platform/processor_count.h"

namespace pellwick::upload {
namespace {

// The file is read in pieces of this size: small enough to stay in the cache, large enough to be cheap.
constexpr std::size_t kPieceBytes = 32768;
// What a stream may hold beyond an eighth more than its chunk: the zlib header, trailer and block headers.
constexpr std::size_t kStreamSlack = 2048;
// More threads than this outrun any connection the upload sends on.
constexpr unsigned kMostThreads = 4;

// What one thread reuses from chunk to chunk.
struct Scratch {
    FastestDeflater deflater;
    std::string piece = std::string(kPieceBytes, '\0');
    std::string compressed;
};

// The chunk's Base64 lines in out.buffer; false when it could not be read or compressed.
bool Encode(const std::string& path, const ChunkSpec& chunk, Scratch& scratch, CompressedChunk& out) {
    // Looked at before and after: bytes read while the file was being written belong to no one version.
    const std::optional<platform::FileVersion> before = platform::ReadFileVersion(path);
    const std::optional<std::size_t> size =
        CompressChunk(path, chunk, scratch.deflater, scratch.compressed, scratch.piece);
    const std::optional<platform::FileVersion> after = platform::ReadFileVersion(path);
    if (!size) {
        return false;
    }
    const std::string_view compressed = std::string_view(scratch.compressed).substr(0, *size);
    out.size = Base64LinesLength(compressed.size());
    // Made once with room for the text of any chunk's stream, so that a buffer that goes round is not
    // allocated again for a larger chunk than the one before.
    const auto chunkSize = static_cast<std::size_t>(std::max<std::int64_t>(chunk.chunkSize, 0));
    const std::size_t room = std::max(out.size, Base64LinesLength(chunkSize + chunkSize / 8 + kStreamSlack));
    if (out.buffer.size() < room) {
        out.buffer.resize(room);
    }
    EncodeBase64LinesTo(compressed, out.buffer.data());
    out.version = before && before == after ? before : std::nullopt;
    return true;
}

}  // namespace

ChunkEncoder::ChunkEncoder(unsigned threads) : window_(std::max(1u, threads)) {
    threads_.reserve(window_);
    for (std::size_t i = 0; i < window_; ++i) {
        threads_.emplace_back([this] { Run(); });
    }
}

ChunkEncoder::~ChunkEncoder() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

unsigned ChunkEncoder::DefaultThreadCount() {
    return std::clamp(platform::UsableProcessorCount(), 2u, kMostThreads);
}

void ChunkEncoder::Prepare(const std::string& path, const ChunkSpec& chunk) {
    {
        const std::lock_guard lock(mutex_);
        const bool underWay = std::any_of(slots_.begin(), slots_.end(), [&](const Slot& slot) {
            return slot.path == path && slot.chunk == chunk;
        });
        if (underWay) {
            return;
        }
        RestartLocked(path, chunk);
    }
    changed_.notify_all();
}

std::optional<CompressedChunk> ChunkEncoder::Take(const std::string& path, const ChunkSpec& chunk) {
    std::unique_lock lock(mutex_);
    const auto match = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& slot) {
        return slot.path == path && slot.chunk == chunk;
    });
    if (match == slots_.end()) {
        RestartLocked(path, chunk);
        changed_.notify_all();
    } else {
        for (auto slot = slots_.begin(); slot != match; ++slot) {
            DropSlotLocked(*slot);
        }
        slots_.erase(slots_.begin(), match);
    }
    const std::uint64_t number = slots_.front().number;
    // A Cancel or Prepare meanwhile may drop the slot: it is then encoded afresh here.
    changed_.wait(lock, [&] {
        return slots_.empty() || slots_.front().number != number || slots_.front().state == SlotState::Done;
    });
    if (slots_.empty() || slots_.front().number != number) {
        lock.unlock();
        return Take(path, chunk);
    }
    std::optional<CompressedChunk> result = std::move(slots_.front().result);
    slots_.pop_front();
    FillLocked();
    lock.unlock();
    changed_.notify_all();
    return result;
}

void ChunkEncoder::Recycle(CompressedChunk chunk) {
    chunk.size = 0;
    chunk.version.reset();
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(chunk));
}

void ChunkEncoder::Cancel() {
    const std::lock_guard lock(mutex_);
    for (Slot& slot : slots_) {
        DropSlotLocked(slot);
    }
    slots_.clear();
}

void ChunkEncoder::RestartLocked(const std::string& path, const ChunkSpec& chunk) {
    for (Slot& slot : slots_) {
        DropSlotLocked(slot);
    }
    slots_.clear();
    slots_.push_back({path, chunk, ++jobs_, SlotState::Waiting, std::nullopt});
    FillLocked();
}

void ChunkEncoder::FillLocked() {
    while (!slots_.empty() && slots_.size() < window_ &&
           slots_.back().chunk.chunkIdx < slots_.back().chunk.chunksTotal) {
        Slot next{slots_.back().path, slots_.back().chunk, ++jobs_, SlotState::Waiting, std::nullopt};
        ++next.chunk.chunkIdx;
        slots_.push_back(std::move(next));
    }
}

void ChunkEncoder::DropSlotLocked(Slot& slot) {
    if (slot.result) {
        spare_.push_back(std::move(*slot.result));
        slot.result.reset();
    }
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
    Scratch scratch;
    std::unique_lock lock(mutex_);
    const auto waiting = [this] {
        return std::find_if(slots_.begin(), slots_.end(),
                            [](const Slot& slot) { return slot.state == SlotState::Waiting; });
    };
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || waiting() != slots_.end(); });
        if (stopping_) {
            return;
        }
        Slot& slot = *waiting();
        slot.state = SlotState::Running;
        const std::string path = slot.path;
        const ChunkSpec chunk = slot.chunk;
        const std::uint64_t number = slot.number;
        CompressedChunk out = SpareBufferLocked();
        lock.unlock();
        const bool encoded = Encode(path, chunk, scratch, out);
        lock.lock();
        const auto mine = std::find_if(slots_.begin(), slots_.end(),
                                       [&](const Slot& candidate) { return candidate.number == number; });
        if (mine == slots_.end() || !encoded) {
            // Dropped meanwhile, or nothing to send: the buffer serves the next chunk.
            out.size = 0;
            spare_.push_back(std::move(out));
        } else {
            mine->result = std::move(out);
        }
        if (mine != slots_.end()) {
            mine->state = SlotState::Done;
        }
        changed_.notify_all();
    }
}

}  // namespace pellwick::upload
