// What the server reported about its files: one record per server file, and the ".remote_files" state file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/date_time.h"
#include "common/result.h"
#include "records/record_keys.h"

namespace pellwick {

struct TRemoteFileStatRecord {
    std::string FileName;  // full server path in lower case: the key
    std::int64_t FileSize = 0;
    DateTime ModifiedDtServerTimezone = 0;
    DateTime IdenticalWithLocalDt = 0;
    DateTime DifferentThanLocalDt = 0;
};

// What a load of the ".remote_files" file found besides the records.
struct RemoteFilesLoad {
    // Older lines were brought to the current form, so the project needs saving.
    bool upgraded = false;
    // For the user: "File not found: " and the local path, for each older line whose local file is missing.
    std::vector<std::string> notices;
};

// The remote file records of the open project, with the project values their lookups need.
class RemoteFileRecords {
  public:
    // The project's local root and remote root (both ending in "/") and the server's clock offset in hours.
    void SetProjectValues(std::string localRootDir, std::string remoteRootDir, double serverTimeOffsetHours);
    const std::string& LocalRootDir() const { return localRootDir_; }
    const std::string& RemoteRootDir() const { return remoteRootDir_; }
    double ServerTimeOffsetHours() const { return serverTimeOffsetHours_; }

    const std::vector<TRemoteFileStatRecord>& Records() const { return records_; }
    // The key of a record must not be changed through this reference.
    TRemoteFileStatRecord& At(int index) { return records_[static_cast<std::size_t>(index)]; }
    void Clear();

    // By a path relative to the roots; -1 when there is no record.
    int FindRemoteFile(std::string_view relativePath) const;
    // By a full local path.
    int FindRemoteFileOfLocal(std::string_view localPath) const;
    // By a full lower-case key.
    int FindByKey(std::string_view key) const;
    // Find or add by a full server path.
    int GetRemoteFileIdx(std::string_view serverPath);
    DateTime GetRemoteDtServerTimezone(std::string_view relativePath) const;
    // The server time less the offset; 0 stays 0.
    DateTime GetRemoteDtLocalTimezone(std::string_view relativePath) const;
    DateTime GetIdenticalWithLocalDt(std::string_view relativePath) const;
    DateTime GetDifferentThanLocalDt(std::string_view relativePath) const;
    // Records the server's new details and clears both comparison marks.
    void SetRemoteFileStat(std::string_view serverPath, DateTime modified, std::int64_t size);

    // Missing file: empty list. A line whose size or dates do not parse stops the load; earlier records stay.
    [[nodiscard]] RemoteFilesLoad LoadRemoteFilesStats(const std::string& path);
    // Does nothing (and succeeds) while the path is empty; the error says the remote file records could not
    // be saved, naming the file and the system's reason.
    [[nodiscard]] Status SaveRemoteFilesStats(const std::string& path) const;

  private:
    void Append(TRemoteFileStatRecord record);
    std::string KeyOfRelative(std::string_view relativePath) const;
    // The local file that belongs to a server path: the remote root swapped for the local root.
    std::string LocalPathOfServerPath(std::string_view serverPath) const;

    std::vector<TRemoteFileStatRecord> records_;
    std::unordered_map<std::string, int, KeyHash, std::equal_to<>> index_;
    std::string localRootDir_;
    std::string remoteRootDir_;
    double serverTimeOffsetHours_ = 0;
};

}  // namespace pellwick
