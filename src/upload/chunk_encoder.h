// The upload's encoder pool: compresses and Base64-encodes the next chunks while the current one is sent.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/file_version.h"
#include "upload/upload_body.h"

namespace pellwick::upload {

// A chunk as the Base64 lines of one zlib stream, in a buffer that goes back to the encoder for reuse.
struct CompressedChunk {
    std::string buffer;
    std::size_t size = 0;
    // The file's version while the chunk was read; none when it changed during the read.
    std::optional<platform::FileVersion> version;

    std::string_view Text() const { return std::string_view(buffer).substr(0, size); }
};

// N threads (one per usable processor, at least 2, at most 4) work ahead on the next N chunks of a file and
// hand them over in order. Memory is bounded by the pool: at most N encoded chunks wait, one more is being
// sent, and each thread holds its chunk's compressed copy. The destructor stops and joins the threads.
class ChunkEncoder {
  public:
    explicit ChunkEncoder(unsigned threads = DefaultThreadCount());
    ~ChunkEncoder();
    ChunkEncoder(const ChunkEncoder&) = delete;
    ChunkEncoder& operator=(const ChunkEncoder&) = delete;

    [[nodiscard]] static unsigned DefaultThreadCount();

    // Works ahead from this chunk on through the file's next ones, unless it is already among those under
    // way; chunks prepared before and not taken are dropped.
    void Prepare(const std::string& path, const ChunkSpec& chunk);
    // The encoded chunk, once it is ready; the chunks prepared before it are dropped. None when the file
    // cannot be read or was read short.
    std::optional<CompressedChunk> Take(const std::string& path, const ChunkSpec& chunk);
    // Hands a taken chunk's buffer back for the next chunks.
    void Recycle(CompressedChunk chunk);
    // Drops the work ahead: each thread stops after the chunk it is at.
    void Cancel();

  private:
    enum class SlotState { Waiting, Running, Done };
    struct Slot {
        std::string path;
        ChunkSpec chunk;
        // Told apart from an earlier request for the same chunk, whose result may be stale.
        std::uint64_t number = 0;
        SlotState state = SlotState::Waiting;
        std::optional<CompressedChunk> result;
    };

    void Run();
    void RestartLocked(const std::string& path, const ChunkSpec& chunk);
    // Queues the file's following chunks until the pool has as many as it has threads.
    void FillLocked();
    void DropSlotLocked(Slot& slot);
    CompressedChunk SpareBufferLocked();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Slot> slots_;
    std::vector<CompressedChunk> spare_;
    std::uint64_t jobs_ = 0;
    bool stopping_ = false;
    std::size_t window_;
    std::vector<std::thread> threads_;
};

}  // namespace pellwick::upload
