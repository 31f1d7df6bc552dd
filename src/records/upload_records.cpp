// Upload record lookups and the ".uploaded_files" reader and writer.
#include "records/upload_records.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"
#include "records/record_keys.h"

namespace pellwick {
namespace {

// Remembers for each local file when it was uploaded, what file time it had then and whether a
// changed server copy was kept, and stores this as lines of four fields. Getters only look a path
// up and answer 0 or false without a record; setters go through FindOrAdd, which adds one, except
// that clearing the server mark of an unknown file does nothing. The index maps a lower-case path
// to its position in the list, so Append and Clear change both together. Loading replaces the
// whole list.
constexpr DateTime kTwoTenthsOfASecond = 2.3148148148148148e-06;
// In days, about 0.86 seconds; it serves to recognise the special values -1 and 0 in a
// floating-point time.
constexpr DateTime kSameValueTolerance = 1e-5;
// The second field was a placeholder that older versions write as "-" and never read, so they keep
// reading files that carry the mark there.
constexpr std::string_view kUnmarked = "-";
// Loading compares the entire field with this text, and anything else there counts as unmarked.
constexpr std::string_view kServerCopyChanged = "server-changed";

// Empty text reads as 0; anything else must parse.
bool ReadDate(const std::string& text, DateTime& value) {
    if (text.empty()) {
        value = 0;
        return true;
    }
    std::optional<DateTime> parsed = ParseDateTimeMs(text);
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

}  // namespace

void UploadRecords::Clear() {
    records_.clear();
    index_.clear();
}

int UploadRecords::FindByKey(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? -1 : found->second;
}

int UploadRecords::FindUploadedFile(std::string_view localPath) const {
    return FindByKey(LowerCaseKey(localPath));
}

DateTime UploadRecords::GetActualUploadedDt(std::string_view localPath) const {
    int index = FindUploadedFile(localPath);
    return index < 0 ? 0 : records_[static_cast<std::size_t>(index)].ACTUALUploadedDt;
}

DateTime UploadRecords::GetLocalFileDtDuringUpload(std::string_view localPath) const {
    int index = FindUploadedFile(localPath);
    return index < 0 ? 0 : records_[static_cast<std::size_t>(index)].LocalFileDtDuringUpload;
}

bool UploadRecords::GetServerCopyChanged(std::string_view localPath) const {
    int index = FindUploadedFile(localPath);
    return index >= 0 && records_[static_cast<std::size_t>(index)].ServerCopyChanged;
}

void UploadRecords::SetServerCopyChanged(std::string_view localPath, bool changed) {
    // Without this test, clearing the mark of an unknown file would add a record with both times
    // 0, which would then be saved.
    if (!changed && FindUploadedFile(localPath) < 0)
        return;
    At(FindOrAdd(localPath)).ServerCopyChanged = changed;
}

void UploadRecords::Append(TUploadedFileRecord record) {
    // emplace keeps an existing entry, so the first of several records with one key is the one
    // found. It must run before the push and the move, as it needs the old size and the name.
    index_.emplace(record.FileName, static_cast<int>(records_.size()));
    records_.push_back(std::move(record));
}

int UploadRecords::FindOrAdd(std::string_view localPath) {
    std::string key = LowerCaseKey(localPath);
    int index = FindByKey(key);
    if (index >= 0)
        return index;
    Append(TUploadedFileRecord{std::move(key), 0, 0, false});
    // Records are added only at the end, so an index stays valid until Clear.
    return static_cast<int>(records_.size() - 1);
}

void UploadRecords::SetActualUploadedDt(std::string_view localPath, DateTime uploaded) {
    At(FindOrAdd(localPath)).ACTUALUploadedDt = uploaded;
}

void UploadRecords::SetLocalFileDtDuringUpload(std::string_view localPath, DateTime fileTime) {
    int index = FindOrAdd(localPath);
    // The file is looked up by the path as given, not by the lower-case key, which may name no
    // file where letter case matters. A time of 0 from FileAgeOrZero is then stored as plain 0.
    if (std::fabs(fileTime + 1) < kSameValueTolerance)
        fileTime = FileAgeOrZero(std::string(localPath));
    // The extra 0.2 s keeps a file saved within the same second of its upload from counting as modified.
    At(index).LocalFileDtDuringUpload =
        std::fabs(fileTime) < kSameValueTolerance ? fileTime : fileTime + kTwoTenthsOfASecond;
}

void UploadRecords::LoadUploadedFiles(const std::string& path) {
    Clear();
    std::vector<std::string> lines;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored) || !LoadLinesWithRetry(lines, path))
        return;
    for (std::string& line : lines) {
        // The older form had no upload-time field.
        if (std::count(line.begin(), line.end(), '|') == 2)
            line += "|";
        // A line such as "/a.txt|-|" plus a date has two bars; with the one added above, its
        // fourth field is empty and ReadDate gives 0 for LocalFileDtDuringUpload.
        std::vector<std::string> parts = Explode(line, "|", true);
        // A wrong number of fields skips just this line, whereas a date that does not parse ends
        // the load.
        if (parts.size() != 4)
            continue;
        TUploadedFileRecord record;
        record.FileName = parts[0];
        record.ServerCopyChanged = parts[1] == kServerCopyChanged;
        if (!ReadDate(parts[2], record.ACTUALUploadedDt) ||
            !ReadDate(parts[3], record.LocalFileDtDuringUpload))
            return;
        Append(std::move(record));
    }
}

Status UploadRecords::SaveUploadedFiles(const std::string& path) const {
    std::vector<std::string> lines;
    lines.reserve(records_.size());
    for (const TUploadedFileRecord& record : records_) {
        // A line such as "|-||" loads as a record without a name; it is dropped here and not
        // written back.
        if (record.FileName.empty())
            continue;
        // The order of the fields must match parts[0] to parts[3] in LoadUploadedFiles.
        lines.push_back(record.FileName + "|" +
                        std::string(record.ServerCopyChanged ? kServerCopyChanged : kUnmarked) + "|" +
                        FormatDateTimeMs(record.ACTUALUploadedDt) + "|" +
                        FormatDateTimeMs(record.LocalFileDtDuringUpload));
    }
    if (Status saved = SaveLinesUtf8WithRetry(lines, path); !saved) {
        return Error{"The upload records could not be saved: " + saved.error().text};
    }
    return {};
}

}  // namespace pellwick
