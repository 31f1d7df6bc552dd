// What this program uploaded: one record per local file, and the ".uploaded_files" state file.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/date_time.h"
#include "common/result.h"
#include "records/record_keys.h"

namespace pellwick {

struct TUploadedFileRecord {
    std::string FileName;  // full local path in lower case: the key
    DateTime ACTUALUploadedDt = 0;
    DateTime LocalFileDtDuringUpload = 0;
    // A conflict was answered No: the server's copy changed since the last upload and was kept.
    bool ServerCopyChanged = false;
};

// The upload records of the open project. Lookups lower-case their argument and compare it exactly with
// FileName; a hash index stands in for the linear search and answers with the first record of a key.
class UploadRecords {
  public:
    const std::vector<TUploadedFileRecord>& Records() const { return records_; }
    // The key of a record must not be changed through this reference.
    TUploadedFileRecord& At(int index) { return records_[static_cast<std::size_t>(index)]; }
    void Clear();

    // -1 when there is no record for the path.
    int FindUploadedFile(std::string_view localPath) const;
    // As FindUploadedFile with a key that is already lower case.
    int FindByKey(std::string_view key) const;
    DateTime GetActualUploadedDt(std::string_view localPath) const;
    DateTime GetLocalFileDtDuringUpload(std::string_view localPath) const;
    void SetActualUploadedDt(std::string_view localPath, DateTime uploaded);
    // -1 takes the file's modification time now, 0 is stored as 0 (queued), other times get 0.2 s added.
    void SetLocalFileDtDuringUpload(std::string_view localPath, DateTime fileTime);
    bool GetServerCopyChanged(std::string_view localPath) const;
    void SetServerCopyChanged(std::string_view localPath, bool changed);

    // Missing file: empty list. A line whose dates do not parse stops the load; earlier records stay.
    void LoadUploadedFiles(const std::string& path);
    // The error says the upload records could not be saved, naming the file and the system's reason.
    [[nodiscard]] Status SaveUploadedFiles(const std::string& path) const;

  private:
    int FindOrAdd(std::string_view localPath);
    void Append(TUploadedFileRecord record);

    std::vector<TUploadedFileRecord> records_;
    std::unordered_map<std::string, int, KeyHash, std::equal_to<>> index_;
};

}  // namespace pellwick
