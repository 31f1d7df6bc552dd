// The comparison wizard's run without its window: the question, the pairs' content check, and the verdicts
// recorded for the comparison engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "remote/content_check.h"
#include "remote/remote_project.h"

namespace pellwick::remote {

inline constexpr std::string_view kWizardIdentical = "Identical";
inline constexpr std::string_view kWizardDifferent = "loose copy - synchronize manually";
inline constexpr std::string_view kAlreadyCompared =
    "Some files have already been compared successfully, and will be excluded from the new comparison";
inline constexpr std::string_view kNoFilesSelected = "No files are selected";

// One checked row of the wizard's list.
struct WizardPair {
    ContentPair files;             // the size is the server file's
    DateTime remoteDate = 0;       // the row's server time on the local clock
    DateTime localTimeBefore = 0;  // the local file's time when the run started
};

// "You are about to compare 3 files with their remote copies." CR "A total of 1.00KB will be downloaded and
// compared"
std::string CompareQuestion(std::size_t count, std::int64_t totalBytes);
// The status line of pair k (1-based) of count: "comparing file k of count, P%  : rel".
std::string ComparingStatus(std::size_t k, std::size_t count, double percent, const std::string& relative);

struct WizardRecord {
    // False when no remote file record was found after the server's details were stored: no mark is set.
    bool recordFound = true;
    // The file was queued and is taken out of the queue (identical pairs only).
    bool leftQueue = false;
};

// Stores the server file's size and time and marks the pair identical or different at the local file's
// current time; an identical file that is queued is recorded as uploaded at its time before the run.
WizardRecord RecordWizardVerdict(const RemoteProject& project, RemoteFileRecords& remoteFiles,
                                 UploadRecords& uploads, const WizardPair& pair, bool identical, bool queued);
// The log lines of an identical pair.
std::vector<std::string> IdenticalFileLog(const WizardPair& pair);

// Where "WinMerge" puts the server copy of a local file: the temporary folder + its bare name, cut before
// ".servercopy".
std::string WizardDiffCopyPath(const RemoteProject& project, const std::string& localPath);

}  // namespace pellwick::remote
