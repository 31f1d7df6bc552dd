// Sends a file in one request or in chunks; the next request's chunk is compressed while one is in flight.
#include "upload/upload_transfer.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string_view>
#include <thread>
#include <utility>

#include "common/date_time.h"
#include "common/files.h"
#include "common/hex.h"
#include "common/number_format.h"
#include "common/text.h"
#include "core/remote_root_check.h"
#include "serverlink/file_stat.h"
#include "serverlink/retry_after.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"
#include "upload/chunk_fit.h"
#include "upload/part_drop.h"
#include "upload/script_checks.h"
#include "upload/upload_body.h"
#include "upload/upload_paths.h"

namespace pellwick::upload {
namespace {

// Uploads one local file per UploadFile call, whole or in numbered chunks. UploadFile checks the
// path, learns the server's limits, runs the script checks, then makes up to two passes of
// UploadFileInChunks. A pass loops over PostUploadRequest, and GoesOnAfter chooses between the
// next chunk, the same chunk again and the end. Members carry the state between the steps:
// trouble_ tells a local file problem from a server error, while pushback_ and lastTransportError_
// tell WaitToRetry why a request failed. The upload records change only after the last chunk is
// accepted or the file is skipped.
constexpr int kPollMs = 100;
constexpr int kFailedFileDelayMs = 3000;
constexpr std::string_view kConflictQuestion = "Do you want to upload the file?";
// A file that changed during its upload is sent again from the start once; a second change fails it.
constexpr int kPassesOfAChangingFile = 2;

// The web server could not reach PHP (restarting, down): the request never got to the agent.
bool IsGatewayFailure(int status) {
    return status == 502 || status == 504;
}

// Whole seconds, rounded up, so a wait of 300 ms does not read "0 s".
std::string SecondsText(std::chrono::milliseconds duration) {
    // 300 ms gives 1,299 / 1,000 = 1, while exactly 3,000 ms stays 3.
    return std::to_string((duration.count() + 999) / 1000) + " s";
}

// 128 random bits in hex: another program's upload of the same file never gets the same part file.
std::string NewUploadId() {
    std::random_device device;
    std::string bits(16, '\0');
    for (char& byte : bits) {
        // One byte is taken from each call, so the 16 bytes become 32 hex digits.
        byte = static_cast<char>(device() & 0xFF);
    }
    return HexText(bits, HexDigits::Lower);
}

std::string ExtensionLower(const std::string& path) {
    const std::string name = BareFileName(path);
    const std::size_t dot = name.rfind('.');
    // The dot stays in the result, so callers compare with ".php"; a name without a dot gives an
    // empty text.
    return dot == std::string::npos ? std::string() : LowerCase(name.substr(dot));
}

}  // namespace

// The initialisers read settings_, because the settings parameter has been moved from by then.
// projectChunkSize_ keeps the project's value, 0 or below included, before the body replaces it
// with the default; AskServerLimits needs the original. The progress callback captures this, so
// the object must stay at its address.
UploadTransfer::UploadTransfer(UploadSettings settings, TransferContext context,
                               PhpVersionNotices& phpNotices)
    : settings_(std::move(settings)),
      context_(context),
      phpNotices_(phpNotices),
      projectChunkSize_(settings_.chunk_size),
      client_(AgentClientSettings{.onUploadProgress =
                                      [this](std::int64_t sent, std::int64_t total) {
                                          // Progress of the request in flight, not of the whole
                                          // file. A total of 0 would otherwise divide by zero.
                                          uploadPercentage_.store(total == 0 ? 0.0F
                                                                             : static_cast<float>(sent) /
                                                                                   static_cast<float>(total),
                                                                  std::memory_order_relaxed);
                                      }}),
      retry_(std::chrono::seconds(std::max(0, settings_.retry_for_seconds))) {
    if (settings_.chunk_size <= 0) {
        settings_.chunk_size = kDefaultChunkSize;
    }
}

UploadTransfer::~UploadTransfer() = default;

// True means go on, false means cancelled. Without a pause the retry clock is left alone, so
// calling this before each request does not stretch the retry time.
bool UploadTransfer::WaitWhilePaused() {
    if (!context_.flags.Paused()) {
        return !context_.flags.Cancelled();
    }
    while (context_.flags.Paused() && !context_.flags.Cancelled()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    // The user held the upload: the time the server was down before does not count against it.
    retry_.Reset();
    return !context_.flags.Cancelled();
}

void UploadTransfer::SleepUnlessCancelled(int milliseconds) const {
    // Counts steps of kPollMs: 3,000 ms are 30 steps with a look at the cancel flag before each,
    // so a cancel ends the wait after about 100 ms at most.
    for (int waited = 0; waited < milliseconds && !context_.flags.Cancelled(); waited += kPollMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

TUploadResult UploadTransfer::UploadFile(const std::string& localPath) {
    const std::string serverDir =
        ServerDirectoryOf(localPath, settings_.localRootDir, settings_.remoteRootUrlPath);
    if (!FileExists(localPath)) {
        context_.process.ui.Error("File not found: " + localPath);
        return TUploadResult::UPLOAD_RESULT_OK;
    }
    // Checked with the name the server will get, after the server copy marker is cut off, not with
    // the local name.
    if (const Status below = CheckBelowRemoteRoot(serverDir + UploadFieldFileName(BareFileName(localPath)),
                                                  settings_.remoteRootUrlPath);
        !below) {
        context_.reporter.AddMessage("*** error: " + below.error().text);
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
    if (!AgentListsName(BareFileName(localPath))) {
        context_.reporter.AddMessage("*** error: " + localPath +
                                     " is not uploaded: the server agent lists no name that holds \"?\", so "
                                     "the file could not be seen on the server; it stays queued.");
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
    // Has to come before the script checks and the free-space check, which both read limits_, and
    // before the first chunk, since it can change the chunk size.
    if (!LearnServerLimits(localPath)) {
        return context_.flags.Cancelled() ? TUploadResult::UPLOAD_RESULT_RETRY
                                          : TUploadResult::UPLOAD_RESULT_ERROR;
    }
    if (!PassesScriptChecks(localPath)) {
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
    context_.reporter.AddMessage("\r\n---------------------------\r\nuploading file: " + localPath);
    if (!FitsFreeSpace(localPath)) {
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
    // A copy for this file. UploadFileInChunks gets it by reference, so a Yes to the overwrite
    // question holds for the remaining chunks and a second pass, but not for the next file.
    bool force = settings_.force_upload || context_.flags.forceUpload.load(std::memory_order_acquire);
    // Nothing of this file is on the server yet; while this is false, DropPart sends no request.
    chunkSent_ = false;
    // One id for every pass of this file: a pass that starts again from the first chunk takes over its part.
    uploadId_ = NewUploadId();
    DateTime uploadStart = 0;
    DateTime fileTime = 0;
    TUploadResult result = TUploadResult::UPLOAD_RESULT_OK;
    for (int pass = 1;; ++pass) {
        // Both times are read before the first byte goes out. A file saved during the upload is
        // then newer than the recorded time, and the next scan queues it again.
        uploadStart = Now();
        fileTime = FileAgeOrZero(localPath);
        result = UploadFileInChunks(localPath, serverDir, force);
        if (trouble_ != LocalFileTrouble::Changed || context_.flags.Cancelled()) {
            break;
        }
        if (pass == kPassesOfAChangingFile) {
            context_.reporter.AddMessage(LocalFileTroubleText(localPath, {trouble_, {}}));
            break;
        }
        context_.reporter.AddMessage(SentAgainText(localPath));
    }
    // Comes before any record is written: after a cancel the result can still be OK from an
    // earlier chunk, which does not mean that the whole file arrived.
    if (context_.flags.Cancelled()) {
        encoder_.Cancel();
        return result;
    }
    if (trouble_ != LocalFileTrouble::None) {
        // Nobody finishes the part of a file that is gone or would not hold still.
        DropPart(localPath, serverDir);
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
    if (result == TUploadResult::UPLOAD_RESULT_SKIPPED) {
        // The queue shows this flag as "(server copy changed)" until an upload of the file
        // succeeds and clears it.
        context_.uploads.SetServerCopyChanged(localPath, true);
        context_.reporter.AddMessage("skipped, the server copy changed: " + localPath);
        return result;
    }
    if (result != TUploadResult::UPLOAD_RESULT_OK) {
        return result;
    }
    context_.uploads.SetServerCopyChanged(localPath, false);
    context_.uploads.SetActualUploadedDt(localPath, uploadStart);
    // The queue scan compares the file's time with this value, so this is the line that takes the
    // file out of the queue.
    context_.uploads.SetLocalFileDtDuringUpload(localPath, fileTime);
    context_.reporter.UpdateUploadStats();
    return TUploadResult::UPLOAD_RESULT_OK;
}

bool UploadTransfer::PassesScriptChecks(const std::string& localPath) {
    const std::string extension = ExtensionLower(localPath);
    if (settings_.compile_php && extension == ".php") {
        // With the check switched on, a missing interpreter fails the file instead of letting it
        // go up unchecked.
        if (!FileExists(settings_.php_path)) {
            context_.process.ui.Information("PHP interpreter not found: " + settings_.php_path);
            return false;
        }
        ComparePhpVersions();
        if (!CheckPhpScript(localPath, settings_.php_path, context_.process)) {
            return false;
        }
    }
    // True for other extensions and when the check is switched off; CheckCsScript does not run
    // then.
    return !(settings_.compile_cs && extension == ".cs" &&
             !CheckCsScript(localPath, settings_.csc_path, context_.process));
}

bool UploadTransfer::LearnServerLimits(const std::string& localPath) {
    // The time spent retrying for an earlier file does not count against this one.
    retry_.Reset();
    while (!limitsAsked_) {
        // Leaves the loop on a cancel as well as on an answer; the return below tells the two
        // apart.
        if (!WaitWhilePaused() || AskServerLimits()) {
            break;
        }
        if (context_.flags.Cancelled() || !WaitToRetry(localPath)) {
            return false;
        }
    }
    return !context_.flags.Cancelled();
}

// False means that the request is worth repeating after WaitToRetry. True ends the asking, but
// does not promise that limits_ is set.
bool UploadTransfer::AskServerLimits() {
    pushback_.reset();
    const Result<AgentReply> reply = client_.Post(
        settings_.url,
        ServerLimitsRequest(settings_.login, settings_.remoteRootUrlPath, settings_.temp_folder));
    if (!reply) {
        lastTransportError_ = reply.error().text;
        context_.reporter.AddMessage("*** exception: IN winHttp1.Post: " + lastTransportError_);
        return false;
    }
    if (ReplyAsksToRetry(*reply)) {
        return false;
    }
    const std::vector<std::string>& lines = reply->Lines();
    // Anything else that is not the agent's answer (a firewall page, a wrong login) is told by the upload
    // request that follows, and asked again before the next file.
    if (!IsUnknownLimitsMode(lines) &&
        !CheckAgentReply(*reply, lines, settings_.url, LastReplyFn(context_.process.dataFolder))) {
        return true;
    }
    // An agent that does not know this request counts as asked too, so it is not bothered again
    // for the next file.
    limitsAsked_ = true;
    limits_ = ReadServerLimits(lines);
    if (limits_) {
        // Fitted from the project's own value, as chunk_size may hold the default by now. The size
        // must not change between two chunks of a file, because chunk offsets are computed from
        // it.
        settings_.chunk_size = static_cast<int>(FittedChunkSize(*limits_, projectChunkSize_));
        context_.reporter.AddMessage("chunks of " + FormatThousands(settings_.chunk_size) +
                                     " bytes, sized to the server's post_max_size of " +
                                     PhpSizeText(limits_->postMaxSize) + " and memory_limit of " +
                                     PhpSizeText(limits_->memoryLimit));
    }
    return true;
}

// Sorts out the replies that call for another try and leaves the reason for WaitToRetry: pushback_
// when the server asks to wait, lastTransportError_ when the gateway failed. The callers clear
// pushback_ before each request, so it does not need clearing here.
bool UploadTransfer::ReplyAsksToRetry(const AgentReply& reply) {
    const std::string status = std::to_string(reply.Status()) + " " + reply.StatusText();
    if (ServerAsksToWait(reply.Status())) {
        const std::optional<std::chrono::seconds> asked =
            RetryAfterWait(reply.Header().Value("Retry-After"), std::chrono::system_clock::now());
        // Retry-After can be a number of seconds or a date, which is why the current time is
        // passed in. Without a usable header the pushback carries no wait of its own.
        pushback_ = Pushback{status, asked ? std::optional<std::chrono::milliseconds>(*asked) : std::nullopt};
        context_.reporter.AddMessage("*** the server asks to wait: " + pushback_->status);
        return true;
    }
    if (IsGatewayFailure(reply.Status())) {
        lastTransportError_ = status;
        context_.reporter.AddMessage("*** exception: IN winHttp1.Post: " + lastTransportError_);
        return true;
    }
    return false;
}

bool UploadTransfer::FitsFreeSpace(const std::string& localPath) {
    // Unknown free space lets the file through, and so does a size exactly equal to the free
    // space.
    if (!limits_ || !limits_->freeSpace) {
        return true;
    }
    const std::int64_t size = FileSizeOrZero(localPath);
    if (size <= *limits_->freeSpace) {
        return true;
    }
    context_.reporter.AddMessage("*** error: " + localPath + " is not uploaded: it is " +
                                 FormatThousands(static_cast<double>(size)) + " bytes, and the server has " +
                                 FormatThousands(static_cast<double>(*limits_->freeSpace)) +
                                 " bytes free where uploads are written (" + limits_->partsFolder + ")");
    return false;
}

void UploadTransfer::ComparePhpVersions() {
    if (phpVersionsCompared_ || !limits_) {
        return;
    }
    // Set before the versions are read, so the comparison is made once even when one of them turns
    // out empty. The return above leaves it unset, so it is tried again once limits_ is known.
    phpVersionsCompared_ = true;
    const std::string server = MajorMinor(limits_->phpVersion);
    const std::string local = MajorMinor(LocalPhpVersion(settings_.php_path, context_.process.tempFolder));
    if (server.empty() || local.empty() || server == local) {
        return;
    }
    if (phpNotices_.FirstTime(settings_.project, local, server)) {
        context_.process.ui.Notify(PhpVersionsDifferText(local, server));
    }
}

TUploadResult UploadTransfer::UploadFileInChunks(const std::string& localPath, const std::string& serverDir,
                                                 bool& force) {
    CurrentUpload& current = context_.current;
    // Cleared for each pass, since UploadFile decides on another pass by what this one leaves
    // here.
    trouble_ = LocalFileTrouble::None;
    const std::optional<platform::FileVersion> started = platform::ReadFileVersion(localPath);
    if (!started) {
        trouble_ = LocalFileTrouble::Deleted;
        context_.reporter.AddMessage(LocalFileTroubleText(localPath, {trouble_, {}}));
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
    // Each chunk of the pass is checked against this version, and the size below comes from it
    // too, so the chunk plan and the check speak of the same state of the file.
    startedVersion_ = *started;
    const std::int64_t fileSize = started->size;
    current.file_size = fileSize;
    // An empty file has 0 chunks but is still sent once: the loop posts chunk 1 before GoesOnAfter
    // finds 2 above 0 and ends the pass.
    current.chunks_total = ChunksTotal(fileSize, settings_.chunk_size);
    current.current_chunk_idx = 1;
    current.SetFileName(BareFileName(localPath));
    retry_.Reset();

    TUploadResult result = TUploadResult::UPLOAD_RESULT_OK;
    while (true) {
        if (!WaitWhilePaused()) {
            break;
        }
        const int idx = current.current_chunk_idx;
        const std::int64_t end = ChunkEnd(idx, settings_.chunk_size, fileSize);
        current.chunk_end = end;
        current.SetStatusText(ChunkStatusText(idx, current.chunks_total, end, fileSize));
        result = PostUploadRequest(localPath, serverDir, force);
        if (context_.flags.Cancelled()) {
            break;
        }
        if (result == TUploadResult::UPLOAD_RESULT_CONFIRM_OVERWRITE) {
            if (const std::optional<TUploadResult> refused = RefusedOverwrite(idx)) {
                result = *refused;
                break;
            }
            // The same chunk goes out again at once. With force set, PostUploadRequest no longer
            // looks for a conflict, so the question is not repeated for later chunks.
            force = true;
            result = PostUploadRequest(localPath, serverDir, force);
            if (context_.flags.Cancelled()) {
                break;
            }
        }
        if (!GoesOnAfter(result, idx, localPath)) {
            break;
        }
    }
    current.chunk_end = 0;
    current.SetRetryText({});
    // Cancelled or abandoned: nobody finishes the part, so it goes now rather than lie on the server.
    if (context_.flags.Cancelled()) {
        DropPart(localPath, serverDir);
    }
    return result;
}

// Empty means go ahead with the upload. No gives SKIPPED, after which UploadFile marks the server
// copy as changed; Cancel gives ERROR, which leaves the upload records alone. A conflict on a
// later chunk is announced first, but the question still follows.
std::optional<TUploadResult> UploadTransfer::RefusedOverwrite(int chunkIndex) {
    if (chunkIndex != 1) {
        context_.process.ui.Information("CURRENT_UPLOAD_current_chunk_idx <> 1 (a)");
    }
    const Answer answer = context_.process.ui.AskYesNoCancel(context_.current.ConflictText());
    if (answer == Answer::No) {
        return TUploadResult::UPLOAD_RESULT_SKIPPED;
    }
    if (answer == Answer::Cancel) {
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
    return std::nullopt;
}

// Decides whether the loop runs again and prepares that round. OK moves on to the next chunk;
// RETRY waits and leaves the index alone, so the same chunk is sent again. When the retry time is
// used up, result itself is turned into ERROR for the caller.
bool UploadTransfer::GoesOnAfter(TUploadResult& result, int chunkIndex, const std::string& localPath) {
    if (result == TUploadResult::UPLOAD_RESULT_OK) {
        // An accepted chunk starts the retry time afresh, so the limit applies to one outage and
        // not to the whole file.
        retry_.Reset();
        context_.current.current_chunk_idx = chunkIndex + 1;
        // With 3 chunks, index 3 gives 4, which is above the total, and the pass ends with OK.
        return chunkIndex + 1 <= context_.current.chunks_total;
    }
    if (result == TUploadResult::UPLOAD_RESULT_ERROR) {
        // A local file that is gone or changed is told at once; the agent's errors stay readable a while.
        if (trouble_ == LocalFileTrouble::None) {
            SleepUnlessCancelled(kFailedFileDelayMs);
        }
        return false;
    }
    if (result == TUploadResult::UPLOAD_RESULT_RETRY && !WaitToRetry(localPath)) {
        result = TUploadResult::UPLOAD_RESULT_ERROR;
        return false;
    }
    return true;
}

bool UploadTransfer::WaitToRetry(const std::string& localPath) {
    const auto failedAt = std::chrono::steady_clock::now();
    const std::optional<std::chrono::milliseconds> wait =
        pushback_ ? retry_.AfterPushback(failedAt, pushback_->wait) : retry_.AfterFailure(failedAt);
    // No wait means that the retry time does not allow another try; the message names the cause
    // that belongs to this kind of failure.
    if (!wait) {
        context_.reporter.AddMessage(
            pushback_ ? "*** error: " + localPath + " was not uploaded: the server asks to wait (" +
                            pushback_->status + ") beyond the retry time of " + SecondsText(retry_.RetryFor())
                      : "*** error: " + localPath + " was not uploaded: the server did not answer for " +
                            SecondsText(retry_.RetryFor()) + " (last error: " + lastTransportError_ + ")");
        return false;
    }
    // Polled, so that Cancel ends the wait at once and the countdown stays current.
    const auto until = std::chrono::steady_clock::now() + *wait;
    for (auto now = std::chrono::steady_clock::now(); now < until && !context_.flags.Cancelled();
         now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        context_.current.SetRetryText(pushback_ ? "The server asks to wait (" + pushback_->status +
                                                      "), retrying in " + SecondsText(left)
                                                : "Server not answering, retrying in " + SecondsText(left) +
                                                      " (last error: " + lastTransportError_ + ")");
        // With 40 ms left it sleeps 40 and not 100, so the wait does not overrun by a whole step.
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(kPollMs)));
    }
    context_.current.SetRetryText({});
    // Also true when a cancel cut the wait short: the callers' loops begin with WaitWhilePaused,
    // which ends them then.
    return true;
}

void UploadTransfer::DropPart(const std::string& localPath, const std::string& serverDir) {
    if (!chunkSent_) {
        return;
    }
    // Cleared first, so the chunks sent so far lead to one drop request at most. The fields carry
    // the same upload id as those chunks.
    chunkSent_ = false;
    DropUnfinishedPart(settings_.url, FileFields(localPath, serverDir), localPath,
                       LastReplyFn(context_.process.dataFolder), context_.reporter);
}

bool UploadTransfer::LocalFileStayedPut(const std::string& localPath,
                                        const std::optional<CompressedChunk>& chunk) {
    // The chunk may have been read ahead, during the previous request, so the version it was read
    // from is handed over as well. PostUploadRequest uses the chunk without another test after a
    // true, and so relies on this check to report trouble when there is none.
    const LocalFileCheck check =
        CheckLocalFile(localPath, startedVersion_, chunk.has_value(), chunk ? chunk->version : std::nullopt);
    trouble_ = check.trouble;
    if (trouble_ == LocalFileTrouble::None) {
        return true;
    }
    // A change is told by the caller: once more from the start, or the file fails.
    if (trouble_ != LocalFileTrouble::Changed) {
        context_.reporter.AddMessage(LocalFileTroubleText(localPath, check));
    }
    return false;
}

ChunkSpec UploadTransfer::CurrentChunk() const {
    const CurrentUpload& current = context_.current;
    // PrepareNextRequest raises only the index of this spec, so for chunk 2 of 3 it equals the one
    // PostUploadRequest passes to Take one round later.
    return {current.current_chunk_idx, current.chunks_total, settings_.chunk_size, current.file_size.load()};
}

void UploadTransfer::PrepareNextRequest(const std::string& localPath) {
    ChunkSpec next = CurrentChunk();
    if (next.chunkIdx < next.chunksTotal) {
        ++next.chunkIdx;
        encoder_.Prepare(localPath, next);
        return;
    }
    // After the last chunk the encoder turns to the first chunk of the next file; an empty name
    // means that there is none.
    if (nextFile_.empty()) {
        return;
    }
    const std::int64_t size = FileSizeOrZero(nextFile_);
    // Count and size are worked out as UploadFileInChunks will do it, so the two specs agree as
    // long as the file stays the same.
    encoder_.Prepare(nextFile_, {1, ChunksTotal(size, settings_.chunk_size), settings_.chunk_size, size});
}

// The server copy as the records know it, dated in the server's time zone, or empty when they hold
// no such file. It is sent only without force, in the requests whose reply is searched for a
// conflict.
std::string UploadTransfer::ExpectedStat(const std::string& localPath, const std::string& serverDir) const {
    const int idx = context_.remoteFiles.FindRemoteFileOfLocal(localPath);
    if (idx < 0) {
        return {};
    }
    const TRemoteFileStatRecord& record = context_.remoteFiles.Records()[static_cast<std::size_t>(idx)];
    return FormatFileStat(serverDir + BareFileName(localPath), record.FileSize,
                          record.ModifiedDtServerTimezone);
}

TUploadResult UploadTransfer::PostUploadRequest(const std::string& localPath, const std::string& serverDir,
                                                bool force) {
    if (!WaitWhilePaused()) {
        // Reached only on a cancel; the caller looks at the cancel flag before it uses this
        // result.
        return TUploadResult::UPLOAD_RESULT_RETRY;
    }
    const CurrentUpload& current = context_.current;
    const int idx = current.current_chunk_idx;
    const int chunksTotal = current.chunks_total;
    std::optional<CompressedChunk> compressed = encoder_.Take(localPath, CurrentChunk());
    if (!LocalFileStayedPut(localPath, compressed)) {
        if (compressed) {
            encoder_.Recycle(std::move(*compressed));
        }
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
    UploadRequestFields fields = FileFields(localPath, serverDir);
    fields.fileSize = current.file_size;
    fields.localFileTime = FileAgeOrZero(localPath);
    fields.localSystemTime = Now();
    if (chunksTotal >= 2) {
        // The position is 1-based: chunk 3 with chunks of 262,144 bytes starts at 2 * 262,144 + 1
        // = 524,289. The flag is true for the last chunk only. A file sent whole leaves the field
        // unset.
        fields.chunk =
            UploadChunk{static_cast<std::int64_t>(idx - 1) * settings_.chunk_size + 1, idx == chunksTotal};
    }
    fields.force = force;
    if (!force) {
        fields.lastFilestat = ExpectedStat(localPath, serverDir);
    }
    const Base64FieldBody body = UploadRequestBody(UploadRequest(fields), compressed->Text());

    // Started before the post, so that compressing and sending overlap. It counts on the current
    // index still being that of the chunk about to go out.
    PrepareNextRequest(localPath);
    uploadPercentage_.store(0, std::memory_order_relaxed);
    // Set before the post, because a request that fails here may still have left a part on the
    // server. A file sent whole does not set it.
    chunkSent_ = chunkSent_ || fields.chunk.has_value();
    // Otherwise a transport failure now would be taken by WaitToRetry for an earlier request to
    // wait.
    pushback_.reset();
    const Result<AgentReply> reply = client_.PostBody(settings_.url, body);
    // The body only views the compressed text, so the buffers may go back no earlier than this.
    // Doing it before the reply is looked at covers each of the exits below.
    encoder_.Recycle(std::move(*compressed));
    if (!reply) {
        lastTransportError_ = reply.error().text;
        context_.reporter.AddMessage("*** exception: IN winHttp1.Post: " + lastTransportError_);
        return TUploadResult::UPLOAD_RESULT_RETRY;
    }
    if (ReplyAsksToRetry(*reply)) {
        return TUploadResult::UPLOAD_RESULT_RETRY;
    }
    const std::vector<std::string>& lines = reply->Lines();
    const std::string replyText = reply->Text();
    context_.reporter.SetServerReply(replyText);

    // Looked at before CheckAgentReply, so a conflict becomes a question whatever that check makes
    // of the reply.
    if (!force) {
        const std::string conflict = ReadSectionText(lines, "custom error");
        if (!conflict.empty() && conflict.find("Conflict Detected") != std::string::npos) {
            if (idx != 1) {
                context_.process.ui.Information("CURRENT_UPLOAD_current_chunk_idx <> 1 (b)");
            }
            context_.current.SetConflictText(conflict + "\r\r" + std::string(kConflictQuestion));
            return TUploadResult::UPLOAD_RESULT_CONFIRM_OVERWRITE;
        }
    }
    const Status check =
        CheckAgentReply(*reply, lines, settings_.url, LastReplyFn(context_.process.dataFolder));
    // An error told by the agent is final for the file; only transport failures and requests to
    // wait lead to RETRY.
    if (!check) {
        context_.reporter.AddMessage("*** error: (CheckServerReply): " + localPath + ": " +
                                     check.error().text);
        return TUploadResult::UPLOAD_RESULT_ERROR;
    }
    if (replyText.find("force_reask_stat") != std::string::npos) {
        context_.process.ui.Information("force_reask_stat not implemented");
    }
    const std::string details = ReadSectionText(lines, "file details");
    // A reply without details is no failure: the chunk counts as accepted and the records stay as
    // they are.
    if (!details.empty()) {
        ReadFileDetails(details);
    }
    return TUploadResult::UPLOAD_RESULT_OK;
}

// Shared by the upload and by the request that drops a part, so both name the same file, folder
// and upload id.
UploadRequestFields UploadTransfer::FileFields(const std::string& localPath,
                                               const std::string& serverDir) const {
    UploadRequestFields fields;
    fields.fileName = UploadFieldFileName(BareFileName(localPath));
    fields.savePath = serverDir;
    fields.login = settings_.login;
    fields.tempFolder = settings_.temp_folder;
    fields.ftp = settings_.ftp;
    fields.uploadId = uploadId_;
    return fields;
}

void UploadTransfer::ReadFileDetails(const std::string& details) {
    std::optional<TFileStat> stat = ParseFileStat(details);
    // Details that cannot be parsed leave the old record in place, and nothing is saved.
    if (!stat) {
        return;
    }
    // ExpectedStat reads this record for the next upload, so the copy just sent is the one the
    // server is then asked to compare with.
    context_.remoteFiles.SetRemoteFileStat(stat->path, stat->modified, stat->size);
    context_.reporter.SaveProject();
}

}  // namespace pellwick::upload
