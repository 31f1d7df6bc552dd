// "Compare and update stats" and "Compare with diff tool" on a comparison row: the comparison, the records
// it updates, and what is shown at its end.
#pragma once

#include <functional>
#include <string>

#include "common/result.h"
#include "common/ui.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "remote/download_commands.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"

namespace pellwick::app {

// The records the comparison updates; the queue as it stood when the command started.
struct ComparisonRecords {
    RemoteFileRecords& remoteFiles;
    UploadRecords& uploads;
    std::function<bool(const std::string&)> isQueued;
};

// With updateStats, L and its server copy compared and the outcome recorded; a pair that differs also gets
// the server's copy for the diff tool. Without, only the copy downloaded.
[[nodiscard]] remote::ContentComparison CompareWithServer(AgentClient& client,
                                                          const remote::RemoteProject& project,
                                                          const remote::RowFiles& row, bool updateStats,
                                                          const ComparisonRecords& records, Ui& ui);

// The end of a comparison that succeeded: "Files are identical" when the stats were updated and the pair is
// identical, else the diff tool on both files; the error when the diff tool does not start.
[[nodiscard]] Status ShowComparison(const remote::ContentComparison& comparison, bool updateStats,
                                    const std::string& diffToolPath, Ui& ui);

}  // namespace pellwick::app
