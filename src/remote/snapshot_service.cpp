// The snapshot request, its five attempts (apart by the wait a busy server asks), the stored file and its
// age.
#include "remote/snapshot_service.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"
#include "core/snapshot_agent.h"
#include "core/snapshot_file_lines.h"
#include "core/snapshot_reader.h"
#include "remote/agent_exchange.h"
#include "remote/snapshot_stream.h"
#include "serverlink/agent_request.h"
#include "serverlink/name_lines.h"
#include "serverlink/retry_after.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"

namespace pellwick::remote {
namespace {

// Fetches the server snapshot in a bounded series of attempts, stores it and reports the stored
// file's age. RequestSnapshot runs the loop and collects errors, while RequestSnapshotOnce makes
// one request and writes the file only after the reply has passed its checks.
// FinishSnapshotCommand then runs the caller's follow-up steps according to the outcome.
constexpr std::string_view kNoRemoteRoot = "Remote path not defined";
constexpr std::string_view kHttpOnly = "This function is only available in HTTP mode";

constexpr std::string_view kSnapshotHeader = "[snapshot]";
constexpr std::string_view kFormatMarker = "|files.v2|";
constexpr std::string_view kOldSnapshotKept = "; the stored snapshot was kept.";

// A server that names a longer wait still gets its five attempts within minutes.
constexpr std::chrono::seconds kLongestWaitAsked{60};
constexpr std::chrono::milliseconds kCancelPoll{100};

// After a reply that asks to wait (429, 503) with a Retry-After: waits that long, at most a minute; false
// when the user cancelled meanwhile.
bool WaitAsTheServerAsked(const TWinHTTPResponseHeader& reply, const std::atomic<bool>& canceled) {
    if (!ServerAsksToWait(reply.StatusCode)) {
        return true;
    }
    const std::optional<std::chrono::seconds> asked =
        RetryAfterWait(reply.Value("Retry-After"), std::chrono::system_clock::now());
    if (!asked) {
        return true;
    }
    const auto until = std::chrono::steady_clock::now() + std::min(*asked, kLongestWaitAsked);
    while (!canceled.load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kCancelPoll);
    }
    return !canceled.load();
}

// The server's words for a folder PHP could not open; the local files below it are then "server unreadable".
std::string UnreadableFolderText(const std::string& folder) {
    return "Warning: the server could not read the folder " + folder + "; the snapshot lacks its files";
}

bool ReplyContains(const std::vector<std::string>& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A reply is a snapshot only with all of it: the section, its format marker, the remote root's folder line,
// and no line that names something outside the root. Otherwise what is missing or wrong.
Status CheckSnapshotReply(const std::vector<std::string>& lines, const std::string& root) {
    const auto header = std::find(lines.begin(), lines.end(), kSnapshotHeader);
    if (header == lines.end()) {
        return Error{"The server's reply holds no " + std::string(kSnapshotHeader) + " section" +
                     std::string(kOldSnapshotKept)};
    }
    const std::size_t first = static_cast<std::size_t>(header - lines.begin()) + 1;
    if (first >= lines.size() || Trim(lines[first]) != kFormatMarker) {
        return Error{"The server's snapshot lacks its format line \"" + std::string(kFormatMarker) + "\"" +
                     std::string(kOldSnapshotKept)};
    }
    const std::string rootLine = "|" + root;
    if (first + 1 >= lines.size() || Trim(lines[first + 1]) != rootLine) {
        return Error{"The server's snapshot lacks the folder line of the remote root \"" + rootLine + "\"" +
                     std::string(kOldSnapshotKept)};
    }
    const std::span<const std::string> body(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
    if (const std::optional<SnapshotDamage> damage = CheckSnapshotLines(body, root)) {
        return Error{"The server's snapshot was refused at line " +
                     std::to_string(first + damage->lineNumber) + " of the reply (\"" + damage->line +
                     "\"): " + damage->reason + std::string(kOldSnapshotKept)};
    }
    return {};
}

// The checks of a snapshot reply, and the file written from it.
SnapshotAttempt StoreSnapshotReply(const AgentReply& reply, const RemoteProject& project, bool lastAttempt,
                                   Ui& ui) {
    const std::vector<std::string>& lines = reply.Lines();
    if (!lastAttempt && !ReplyContains(lines, "script version")) {
        return {SnapshotAttemptResult::Failed, {}};
    }
    if (const Status checked = CheckAgentReply(reply, lines, project.agentUrl, project.lastReplyFn);
        !checked) {
        return {SnapshotAttemptResult::Failed, checked.error()};
    }
    // The native separator is the wire's "/", so the paths are stored as the agent sent them.
    if (HoldsOutsideFileNames(lines, "error:")) {
        return {SnapshotAttemptResult::Failed, Error{JoinLines(lines), ErrorKind::AgentReport}};
    }
    if (const Status whole = CheckSnapshotReply(lines, NormalizeRemoteFolder(project.remoteRootDirectory));
        !whole) {
        return {SnapshotAttemptResult::Failed, whole.error()};
    }
    for (const std::string& message : UnlistedNameMessages(lines)) {
        ui.AddErrorMessage(message);
    }
    if (!WriteSnapshotFile(lines, project.snapshotFn)) {
        return {SnapshotAttemptResult::Failed, Error{"Could not write " + project.snapshotFn}};
    }
    for (const std::string& folder : ReadSection(lines, "unreadable folders")) {
        ui.AddErrorMessage(UnreadableFolderText(folder));
    }
    return {SnapshotAttemptResult::Stored, {}};
}

// The stored form of a streamed snapshot: its format line and the remote root's folder line first, and no
// line that names something outside the root.
Status CheckSnapshotFile(const std::string& path, const std::string& root) {
    SnapshotFileLines head;
    std::string_view line;
    if (!head.Open(path) || !head.Next(line) || Trim(line) != kFormatMarker) {
        return Error{"The server's snapshot lacks its format line \"" + std::string(kFormatMarker) + "\"" +
                     std::string(kOldSnapshotKept)};
    }
    const std::string rootLine = "|" + root;
    if (!head.Next(line) || Trim(line) != rootLine) {
        return Error{"The server's snapshot lacks the folder line of the remote root \"" + rootLine + "\"" +
                     std::string(kOldSnapshotKept)};
    }
    SnapshotFileLines lines;
    if (!lines.Open(path)) {
        return Error{"Could not read " + path + std::string(kOldSnapshotKept)};
    }
    if (const std::optional<SnapshotDamage> damage = CheckSnapshotLines(lines, root)) {
        return Error{"The server's snapshot was refused at its line " + std::to_string(damage->lineNumber) +
                     " (\"" + damage->line + "\"): " + damage->reason + std::string(kOldSnapshotKept)};
    }
    return {};
}

// The checks of a streamed reply, whose snapshot lines are already in the temporary file, and that file put
// in place of the stored one.
SnapshotAttempt StoreStreamedSnapshot(const TWinHTTPResponseHeader& header, SnapshotReplyStream& stream,
                                      const RemoteProject& project, bool lastAttempt, Ui& ui) {
    const AgentReply others(header, JoinLines(stream.OtherLines()));
    const std::vector<std::string>& lines = others.Lines();
    if (!lastAttempt && !ReplyContains(lines, "script version")) {
        return {SnapshotAttemptResult::Failed, {}};
    }
    if (const Status checked = CheckAgentReply(others, lines, project.agentUrl, project.lastReplyFn);
        !checked) {
        return {SnapshotAttemptResult::Failed, checked.error()};
    }
    if (HoldsOutsideFileNames(lines, "error:")) {
        return {SnapshotAttemptResult::Failed, Error{JoinLines(lines), ErrorKind::AgentReport}};
    }
    if (const Status whole = stream.CheckComplete(); !whole) {
        return {SnapshotAttemptResult::Failed, whole.error()};
    }
    if (const Status stored =
            CheckSnapshotFile(stream.TemporaryFn(), NormalizeRemoteFolder(project.remoteRootDirectory));
        !stored) {
        return {SnapshotAttemptResult::Failed, stored.error()};
    }
    for (const std::string& message : UnlistedNameMessages(lines)) {
        ui.AddErrorMessage(message);
    }
    // The old record goes first, so that a new snapshot is never credited to the agent of the one before.
    if (!DeleteIfExists(SnapshotAgentFn(project.snapshotFn))) {
        return {SnapshotAttemptResult::Failed, Error{"Could not write " + project.snapshotFn}};
    }
    if (const Status placed = stream.PutInPlace(); !placed) {
        return {SnapshotAttemptResult::Failed, placed.error()};
    }
    const std::vector<std::string> version = ReadSection(lines, "script version");
    const std::vector<std::string> unreadable = ReadSection(lines, "unreadable folders");
    if (!version.empty() && !WriteSnapshotAgent(project.snapshotFn, Trim(version.front()), unreadable)) {
        return {SnapshotAttemptResult::Failed,
                Error{"Could not write " + SnapshotAgentFn(project.snapshotFn)}};
    }
    for (const std::string& folder : unreadable) {
        ui.AddErrorMessage(UnreadableFolderText(folder));
    }
    return {SnapshotAttemptResult::Stored, {}};
}

}  // namespace

SnapshotAttempt RequestSnapshotOnce(AgentClient& client, const RemoteProject& project, bool lastAttempt,
                                    const std::atomic<bool>& canceled, Ui& ui) {
    if (!project.httpMode) {
        return {SnapshotAttemptResult::Failed, Error{std::string(kHttpOnly), ErrorKind::Refusal}};
    }
    // An agent before 1.0.0.37 does not know the field and answers in the old form.
    AgentRequest request =
        SnapshotRequest(project.remoteRootDirectory, project.serverTimeOffsetHours, project.login);
    request.push_back({"snapshot_stream", "1"});
    SnapshotReplyStream stream(project.snapshotFn);
    const Result<AgentReply> reply =
        client.PostToSink(project.agentUrl, request, [&](std::string_view text) { stream.Take(text); });
    const bool stopped = !reply && client.Canceled();
    if (stopped || canceled.load()) {
        return {SnapshotAttemptResult::Canceled, {}, stopped};
    }
    if (!reply) {
        // A connection dropped in the middle of a streamed snapshot, or a fatal error that spoilt its
        // compressed stream.
        return {SnapshotAttemptResult::Failed, stream.Streamed()
                                                   ? Error{reply.error().text + std::string(kOldSnapshotKept)}
                                                   : reply.error()};
    }
    SnapshotAttempt attempt = stream.Streamed()
                                  ? StoreStreamedSnapshot(reply->Header(), stream, project, lastAttempt, ui)
                                  : StoreSnapshotReply(AgentReply(reply->Header(), stream.TakeWholeReply()),
                                                       project, lastAttempt, ui);
    attempt.replyHeader = reply->Header();
    return attempt;
}

SnapshotOutcome RequestSnapshot(AgentClient& client, const RemoteProject& project,
                                const std::atomic<bool>& canceled, Ui& ui) {
    SnapshotOutcome outcome;
    if (NormalizeRemoteFolder(project.remoteRootDirectory).empty()) {
        outcome.errors.push_back(Error{std::string(kNoRemoteRoot), ErrorKind::Refusal});
        return outcome;
    }
    for (int attempt = 1; attempt <= kSnapshotAttempts; ++attempt) {
        outcome.attempts = attempt;
        const SnapshotAttempt result =
            RequestSnapshotOnce(client, project, attempt == kSnapshotAttempts, canceled, ui);
        if (result.result == SnapshotAttemptResult::Stored) {
            outcome.stored = true;
            outcome.unreadableFolders = SnapshotUnreadFolders(project.snapshotFn);
            return outcome;
        }
        if (result.result == SnapshotAttemptResult::Canceled) {
            outcome.canceled = true;
            outcome.requestStopped = result.requestStopped;
            return outcome;
        }
        if (result.error) {
            outcome.errors.push_back(*result.error);
        }
        if (attempt < kSnapshotAttempts) {
            ui.Notify("retrying snapshot");
            if (!WaitAsTheServerAsked(result.replyHeader, canceled)) {
                outcome.canceled = true;
                return outcome;
            }
        }
    }
    return outcome;
}

bool WriteSnapshotFile(const std::vector<std::string>& replyLines, const std::string& path) {
    const auto header = std::find(replyLines.begin(), replyLines.end(), "[snapshot]");
    const std::vector<std::string> body(header == replyLines.end() ? replyLines.end() : header + 1,
                                        replyLines.end());
    // The old record goes first, so that a new snapshot is never credited to the agent of the one before.
    if (!DeleteIfExists(SnapshotAgentFn(path)) || !SaveLinesUtf8(body, path)) {
        return false;
    }
    const std::vector<std::string> version = ReadSection(replyLines, "script version");
    return version.empty() ||
           WriteSnapshotAgent(path, Trim(version.front()), ReadSection(replyLines, "unreadable folders"));
}

std::string UnreadableFoldersWarning(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) {
        text += (text.empty() ? "" : "\r\n") + UnreadableFolderText(folder);
    }
    return text;
}

std::string SnapshotAge(const std::string& snapshotFn) {
    return SnapshotAge(snapshotFn, Now());
}

std::string SnapshotAge(const std::string& snapshotFn, DateTime now) {
    // Zero stands for "no file", whether the name is empty or the lookup finds nothing.
    const DateTime written = snapshotFn.empty() ? 0 : FileAgeOrZero(snapshotFn);
    if (written == 0) {
        return {};
    }
    // FormatAge is given the age mirrored into the future: a file written 2 hours ago is passed as
    // now plus 2 hours. A file dated ahead of now becomes a past time, hence "<expired>".
    const std::string age = FormatAge(now + (now - written), false, now);
    return age.empty() ? "0" : age;
}

// Only canceled is tested, so a run that failed in all its attempts still updates the age and
// refreshes, in that order.
void FinishSnapshotCommand(const SnapshotOutcome& outcome, const SnapshotCommandSteps& steps) {
    if (!outcome.canceled) {
        if (steps.updateAge) {
            steps.updateAge();
        }
        if (steps.afterSnapshot) {
            steps.afterSnapshot();
        }
    }
    if (steps.cleanUp) {
        steps.cleanUp();
    }
}

}  // namespace pellwick::remote
