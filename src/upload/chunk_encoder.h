// The upload's encoder thread: compresses the next chunk while the current one is sent, in reused buffers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/zlib_codec.h"
#include "platform/file_version.h"
#include "upload/upload_body.h"

namespace pellwick::upload {

// A chunk as one zlib stream at the fastest level, in a buffer that goes back to the encoder for reuse.
struct CompressedChunk {
    std::string buffer;
    std::size_t size = 0;
    // The file's version while the chunk was read; none when it changed during the read.
    std::optional<platform::FileVersion> version;

    std::string_view Bytes() const { return std::string_view(buffer).substr(0, size); }
};

// One chunk is compressed ahead at a time, so at most two buffers exist: the one being sent and the one
// being filled. The destructor stops and joins the thread.
class ChunkEncoder {
  public:
    ChunkEncoder();
    ~ChunkEncoder();
    ChunkEncoder(const ChunkEncoder&) = delete;
    ChunkEncoder& operator=(const ChunkEncoder&) = delete;

    // Starts compressing this chunk, unless it is the one already under way; a chunk prepared before and
    // not taken is dropped.
    void Prepare(const std::string& path, const ChunkSpec& chunk);
    // The compressed chunk: the prepared one when it matches, otherwise compressed now, on the calling
    // thread when the encoder's is not at it yet. None when the file cannot be read or was read short.
    std::optional<CompressedChunk> Take(const std::string& path, const ChunkSpec& chunk);
    // Hands a taken chunk's buffer back for the next chunks.
    void Recycle(CompressedChunk chunk);

  private:
    struct Job {
        std::string path;
        ChunkSpec chunk;
        // Told apart from an earlier request for the same chunk, whose result may be stale.
        std::uint64_t number = 0;
    };

    void Run();
    // Under the lock: a new job replaces the one asked for before.
    void RequestLocked(const std::string& path, const ChunkSpec& chunk);
    CompressedChunk SpareBufferLocked();
    // Whoever set compressing_ (the thread, or Take on the caller's thread) uses the deflater.
    std::optional<std::size_t> Compress(const std::string& path, const ChunkSpec& chunk,
                                        CompressedChunk& out);
    void FinishLocked(std::optional<std::size_t> size, CompressedChunk out);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> wanted_;
    bool started_ = false;  // the wanted job is being compressed or done
    bool done_ = false;
    bool compressing_ = false;
    std::optional<CompressedChunk> result_;
    std::vector<CompressedChunk> spare_;
    std::uint64_t jobs_ = 0;
    bool stopping_ = false;
    // Used by one thread at a time: the one that set compressing_.
    FastestDeflater deflater_;
    std::string piece_;
    std::thread thread_;
};

}  // namespace pellwick::upload
