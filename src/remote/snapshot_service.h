// Fetching the server tree's snapshot from the agent and storing it as the project's ".snapshot" file.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "common/result.h"
#include "common/ui.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::remote {

inline constexpr int kSnapshotAttempts = 5;

enum class SnapshotAttemptResult { Stored, Failed, Canceled };

struct SnapshotAttempt {
    SnapshotAttemptResult result = SnapshotAttemptResult::Failed;
    // What the user is to be told of a failure; none for the silent retry of a reply without a version.
    std::optional<Error> error;
    // The request was ended by the stop before its reply came.
    bool requestStopped = false;
    // The reply's header when one came, for the wait a server that pushes back asks.
    TWinHTTPResponseHeader replyHeader = {};
};

// One "get_snapshot" request; on success the file at project.snapshotFn is replaced. A request ended by
// the cancel flag is Canceled; the flag must also be the client's cancel flag for a running request to end.
// The names the agent left out of a stored snapshot, and the folders it could not read, go to the Ui's
// Messages panel.
[[nodiscard]] SnapshotAttempt RequestSnapshotOnce(AgentClient& client, const RemoteProject& project,
                                                  bool lastAttempt, const std::atomic<bool>& canceled,
                                                  Ui& ui);

struct SnapshotOutcome {
    bool stored = false;
    // snapshotCanceled: the running attempt was cancelled and no further attempt followed.
    bool canceled = false;
    // The cancelled request was ended by the stop before its reply came.
    bool requestStopped = false;
    int attempts = 0;
    // The failures to show, in the order they happened ("Remote path not defined" alone when no root).
    std::vector<Error> errors;
    // Stored, but the agent could not read these server folders (absolute paths ending in "/"): the
    // snapshot lacks what is below them, which a front end warns of.
    std::vector<std::string> unreadableFolders;
};

// The warning for a stored snapshot that lacks the given server folders' contents; one line per folder.
std::string UnreadableFoldersWarning(const std::vector<std::string>& folders);

// Up to five attempts, "retrying snapshot" noticed through the Ui before each further one. Nothing is
// requested when the remote root is empty.
[[nodiscard]] SnapshotOutcome RequestSnapshot(AgentClient& client, const RemoteProject& project,
                                              const std::atomic<bool>& canceled, Ui& ui);

// The reply's lines after "[snapshot]" (none without that line), written atomically as UTF-8 with a
// byte-order mark and CR LF line ends; the reply's agent version and the folders it could not read go to the
// snapshot's agent record.
[[nodiscard]] bool WriteSnapshotFile(const std::vector<std::string>& replyLines, const std::string& path);

// The age of the file as "1d 1h 1m 1s" ("0s" under a second, "<expired>" for a time in the future);
// empty when there is no such file.
std::string SnapshotAge(const std::string& snapshotFn);
std::string SnapshotAge(const std::string& snapshotFn, DateTime now);

// The steps that follow a Generate command; each may be left empty.
struct SnapshotCommandSteps {
    std::function<void()> updateAge;
    // The Refresh command.
    std::function<void()> afterSnapshot;
    // Empties the synchronization wizard's list of chosen files.
    std::function<void()> cleanUp;
};
// After a cancel the age update and the Refresh are skipped; the clean-up runs in every case.
void FinishSnapshotCommand(const SnapshotOutcome& outcome, const SnapshotCommandSteps& steps);

}  // namespace pellwick::remote
