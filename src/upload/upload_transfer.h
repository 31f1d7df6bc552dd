// The transfer of one file to the server through the agent: chunk loop, conflicts, retries, records.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/context.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "serverlink/agent_client.h"
#include "serverlink/server_limits.h"
#include "upload/chunk_encoder.h"
#include "upload/current_upload.h"
#include "upload/local_file_check.h"
#include "upload/php_versions.h"
#include "upload/retry_backoff.h"
#include "upload/upload_reporter.h"
#include "upload/upload_settings.h"

namespace pellwick::upload {

enum class TUploadResult {
    UPLOAD_RESULT_OK = 0,
    UPLOAD_RESULT_ERROR = 1,
    UPLOAD_RESULT_RETRY = 2,
    UPLOAD_RESULT_CONFIRM_OVERWRITE = 3,
    // The conflict question was answered No: the server's copy stays, nothing is recorded, the file stays
    // queued with its mark and the batch goes on.
    UPLOAD_RESULT_SKIPPED = 4
};

// What the transfer shares with the rest of the program.
struct TransferContext {
    UploadRecords& uploads;
    RemoteFileRecords& remoteFiles;
    UploadReporter& reporter;
    UploadFlags& flags;
    CurrentUpload& current;
    // The data folder (the last agent reply), the temporary folder (the check tools) and the Ui.
    const Context& process;
};

// One per batch: its client keeps the connection to the agent alive from one request to the next.
class UploadTransfer {
  public:
    // phpNotices outlives the transfer: it remembers across batches which projects were told of their PHPs.
    UploadTransfer(UploadSettings settings, TransferContext context, PhpVersionNotices& phpNotices);
    ~UploadTransfer();
    UploadTransfer(const UploadTransfer&) = delete;
    UploadTransfer& operator=(const UploadTransfer&) = delete;

    // Maps the path, runs the script checks and the chunk loop, and records the upload (or, for a file the
    // user chose not to overwrite, that its server copy changed).
    TUploadResult UploadFile(const std::string& localPath);
    // The file that follows the next UploadFile (empty: none), so its first request can be compressed
    // while the last one of the file before is in flight.
    void SetNextFile(std::string localPath) { nextFile_ = std::move(localPath); }

    // Bytes sent / total of the running request body.
    float UploadPercentage() const { return uploadPercentage_.load(std::memory_order_relaxed); }
    // The settings after the defaults were applied and the chunks were sized to the host.
    const UploadSettings& Settings() const { return settings_; }

  private:
    // Asks the agent once per batch for the host's limits and sizes the chunks to them. An agent that does
    // not know the request keeps the chunk size of the project or the default. A request that does not get
    // through or is pushed back is tried again as an upload request is; false when the file fails so (said)
    // or the user cancelled.
    bool LearnServerLimits(const std::string& localPath);
    // One limits request: false when it did not get through or the server asked to wait.
    bool AskServerLimits();
    // The last reply pushed back (429, 503: pushback_ set) or came from a gateway that could not reach PHP
    // (502, 504): said, and the request is to go again.
    bool ReplyAsksToRetry(const AgentReply& reply);
    // False (and said, naming the file) when the host reported less free space than the file needs.
    bool FitsFreeSpace(const std::string& localPath);
    // The checks of .php and .cs files that are switched on; false when one fails (said by the check).
    bool PassesScriptChecks(const std::string& localPath);
    // Tells once per project when the local PHP that checks the scripts is not the server's major.minor.
    void ComparePhpVersions();
    // One pass over the file's chunks from the first; force becomes true when a conflict was answered Yes.
    TUploadResult UploadFileInChunks(const std::string& localPath, const std::string& serverDir, bool& force);
    TUploadResult PostUploadRequest(const std::string& localPath, const std::string& serverDir, bool force);
    // The conflict question about the refused chunk: the result to end the pass with for No (the server's
    // copy stays) and Cancel, nothing for Yes.
    std::optional<TUploadResult> RefusedOverwrite(int chunkIndex);
    // Whether the pass goes on after a chunk's result: with the next chunk, or the same one after a wait.
    bool GoesOnAfter(TUploadResult& result, int chunkIndex, const std::string& localPath);
    // A request that did not get through or was pushed back: waits before it goes again, or, once the retry
    // time is used up, fails the file with the last error. False when it failed.
    bool WaitToRetry(const std::string& localPath);
    // False (with trouble_ set, and said unless the file only changed) when the file is not the one the
    // pass started from or the chunk could not be read.
    bool LocalFileStayedPut(const std::string& localPath, const std::optional<CompressedChunk>& chunk);
    void DropPart(const std::string& localPath, const std::string& serverDir);
    // The fields every request about this file carries; the chunk, the stat and the force flag are not set.
    UploadRequestFields FileFields(const std::string& localPath, const std::string& serverDir) const;
    ChunkSpec CurrentChunk() const;
    // Starts compressing what the request after the current one sends: the file's next chunk, or the
    // first one of the next file.
    void PrepareNextRequest(const std::string& localPath);
    std::string ExpectedStat(const std::string& localPath, const std::string& serverDir) const;
    void ReadFileDetails(const std::string& details);
    // Sleeps in steps of 100 ms; false when the user cancelled. A pause starts the retry time afresh.
    bool WaitWhilePaused();
    void SleepUnlessCancelled(int milliseconds) const;

    UploadSettings settings_;
    TransferContext context_;
    PhpVersionNotices& phpNotices_;
    // The chunk size the project set; 0 or below: none.
    std::int64_t projectChunkSize_ = 0;
    bool limitsAsked_ = false;
    // None from an agent that does not report them.
    std::optional<ServerLimits> limits_;
    bool phpVersionsCompared_ = false;
    AgentClient client_;
    std::atomic<float> uploadPercentage_{0};
    std::string nextFile_;
    // A chunk of the file in transfer went out, so the agent may hold its part file.
    bool chunkSent_ = false;
    // The version of the local file that the running pass sends.
    platform::FileVersion startedVersion_;
    // What was wrong with the local file in the running pass.
    LocalFileTrouble trouble_ = LocalFileTrouble::None;
    RetryBackoff retry_;
    // The transport's text for the last request that did not get through.
    std::string lastTransportError_;
    // The server pushed the last request back: its status ("429 Too Many Requests") and the wait it named.
    struct Pushback {
        std::string status;
        std::optional<std::chrono::milliseconds> wait;
    };
    std::optional<Pushback> pushback_;
    // Names the agent's part file of this upload of the file in transfer; new for each file.
    std::string uploadId_;
    ChunkEncoder encoder_;
};

}  // namespace pellwick::upload
