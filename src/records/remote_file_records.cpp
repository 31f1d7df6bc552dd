// Remote file record lookups and the ".remote_files" reader and writer with its upgrade of older lines.
#include "records/remote_file_records.h"

#include <charconv>
#include <filesystem>

#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"
#include "records/record_keys.h"

namespace pellwick {
namespace {

// Marks below this are "not set" and are not written.
constexpr DateTime kRecordedDate = 100.0;

// The fraction after the seconds is ignored; empty text reads as 0.
bool ReadDate(const std::string& text, DateTime& value) {
    if (text.empty()) {
        value = 0;
        return true;
    }
    std::optional<DateTime> parsed = ParseDateTime(TextBefore(".", text));
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

// The whole text must be a number that fits: "120" passes, while "", " 120", "120 kB" and a value
// beyond 64 bits fail.
bool ReadSize(const std::string& text, std::int64_t& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// An unset mark becomes an empty field, which ReadDate turns back into 0.
std::string FormatMark(DateTime mark) {
    return mark >= kRecordedDate ? FormatDateTimeMs(mark) : std::string();
}

}  // namespace

// Call this before LoadRemoteFilesStats, which maps older lines to local files through both roots.
// Records already held keep their keys when the roots change, while lookups by relative path use
// the new remote root at once.
void RemoteFileRecords::SetProjectValues(std::string localRootDir, std::string remoteRootDir,
                                         double serverTimeOffsetHours) {
    localRootDir_ = std::move(localRootDir);
    remoteRootDir_ = std::move(remoteRootDir);
    serverTimeOffsetHours_ = serverTimeOffsetHours;
}

// The index holds positions in records_, so the two must be emptied together.
void RemoteFileRecords::Clear() {
    records_.clear();
    index_.clear();
}

void RemoteFileRecords::Append(TRemoteFileStatRecord record) {
    // The position is the size before the push, and the name must be copied into the index before
    // the record is moved. emplace does not replace an entry, so with duplicate keys lookups find
    // the first record, though the later ones stay in the list and are saved.
    index_.emplace(record.FileName, static_cast<int>(records_.size()));
    records_.push_back(std::move(record));
}

int RemoteFileRecords::FindByKey(std::string_view key) const {
    auto found = index_.find(key);
    return found == index_.end() ? -1 : found->second;
}

// Keys are always lower case, so the relative part is lower-cased too; a mixed-case argument would
// otherwise never be found and every GetRemoteFileIdx would add another record for the same file.
std::string RemoteFileRecords::KeyOfRelative(std::string_view relativePath) const {
    // With the remote root "/Web/", the relative path "Img/A.png" gives the key "/web/img/a.png".
    return LowerCaseKey(remoteRootDir_) + LowerCaseKey(relativePath);
}

int RemoteFileRecords::FindRemoteFile(std::string_view relativePath) const {
    return FindByKey(KeyOfRelative(relativePath));
}

int RemoteFileRecords::FindRemoteFileOfLocal(std::string_view localPath) const {
    std::optional<std::string> relative = TextAfterRootIgnoreCase(localPath, localRootDir_);
    return FindRemoteFile(relative ? *relative : std::string(localPath));
}

int RemoteFileRecords::GetRemoteFileIdx(std::string_view serverPath) {
    // Normalizing first lets different spellings share a record: with the root "/web/", both
    // "\Web\Img\A.png" and "/web//img/a.png" end up as the key "/web/img/a.png".
    std::string path = NormalizeServerPath(serverPath);
    std::optional<std::string> relative = TextAfterRootIgnoreCase(path, remoteRootDir_);
    // A path outside the remote root is still recorded, under its own lower-case form.
    std::string key = relative ? KeyOfRelative(*relative) : LowerCaseKey(path);
    int index = FindByKey(key);
    if (index >= 0)
        return index;
    Append(TRemoteFileStatRecord{std::move(key), 0, 0, 0, 0});
    return static_cast<int>(records_.size() - 1);
}

// The result 0 stands both for a missing record and for a time that is not set. The two mark
// getters below answer the same way.
DateTime RemoteFileRecords::GetRemoteDtServerTimezone(std::string_view relativePath) const {
    int index = FindRemoteFile(relativePath);
    return index < 0 ? 0 : records_[static_cast<std::size_t>(index)].ModifiedDtServerTimezone;
}

DateTime RemoteFileRecords::GetRemoteDtLocalTimezone(std::string_view relativePath) const {
    DateTime server = GetRemoteDtServerTimezone(relativePath);
    // DateTime counts days, so the hours are divided by 24: an offset of 3 hours subtracts 0.125.
    // Without the test for 0, an unknown time would turn into a value such as -0.125.
    return server == 0 ? 0 : server - serverTimeOffsetHours_ / 24.0;
}

DateTime RemoteFileRecords::GetIdenticalWithLocalDt(std::string_view relativePath) const {
    int index = FindRemoteFile(relativePath);
    return index < 0 ? 0 : records_[static_cast<std::size_t>(index)].IdenticalWithLocalDt;
}

DateTime RemoteFileRecords::GetDifferentThanLocalDt(std::string_view relativePath) const {
    int index = FindRemoteFile(relativePath);
    return index < 0 ? 0 : records_[static_cast<std::size_t>(index)].DifferentThanLocalDt;
}

void RemoteFileRecords::SetRemoteFileStat(std::string_view serverPath, DateTime modified, std::int64_t size) {
    // The reference is good only until another record is added, since the vector may then move its
    // elements.
    TRemoteFileStatRecord& record = At(GetRemoteFileIdx(serverPath));
    record.FileSize = size;
    record.ModifiedDtServerTimezone = modified;
    record.IdenticalWithLocalDt = 0;
    record.DifferentThanLocalDt = 0;
}

std::string RemoteFileRecords::LocalPathOfServerPath(std::string_view serverPath) const {
    std::string path = NormalizeServerPath(serverPath);
    std::optional<std::string> relative = TextAfterRootIgnoreCase(path, remoteRootDir_);
    // With the roots "/web/" and "/home/me/site/", "/web/Img/a.png" becomes
    // "/home/me/site/Img/a.png". The result is used to look on disk, so it is not lower-cased as a
    // key would be.
    return localRootDir_ + (relative ? *relative : path);
}

RemoteFilesLoad RemoteFileRecords::LoadRemoteFilesStats(const std::string& path) {
    Clear();
    RemoteFilesLoad load;
    std::vector<std::string> lines;
    std::error_code ignored;
    // The error_code form of exists does not throw; a path that cannot be examined is treated like
    // a missing file.
    if (!std::filesystem::exists(path, ignored) || !LoadLinesWithRetry(lines, path))
        return load;
    for (const std::string& line : lines) {
        std::vector<std::string> parts = Explode(line, "|", true);
        // The two upgrade steps run in sequence: a line of three fields gains its fourth here and
        // its fifth in the next step, while a line of four fields takes only the next step.
        if (parts.size() == 3) {
            // The older form (also what a server listing gives) carries no comparison mark: a local file
            // that exists now is taken as the one the server copy was identical with.
            std::string localPath = LocalPathOfServerPath(parts[0]);
            std::string mark;
            // When the local file is missing, mark stays empty and the record loads with
            // IdenticalWithLocalDt 0.
            if (std::filesystem::exists(localPath, ignored))
                mark = FormatDateTimeMs(FileAgeOrZero(localPath));
            else
                load.notices.push_back("File not found: " + localPath);
            parts.push_back(mark);
            load.upgraded = true;
        }
        if (parts.size() == 4) {
            parts.emplace_back();
            load.upgraded = true;
        }
        // A line with another number of fields is skipped and loading goes on, unlike a bad size
        // or date, which ends it.
        if (parts.size() != 5)
            continue;
        TRemoteFileStatRecord record;
        // Lookups search with lower-case keys, so a name stored in mixed case would not be found
        // without this.
        record.FileName = LowerCaseKey(parts[0]);
        if (!ReadSize(parts[1], record.FileSize) || !ReadDate(parts[2], record.ModifiedDtServerTimezone) ||
            !ReadDate(parts[3], record.IdenticalWithLocalDt) ||
            !ReadDate(parts[4], record.DifferentThanLocalDt))
            return load;
        Append(std::move(record));
    }
    return load;
}

Status RemoteFileRecords::SaveRemoteFilesStats(const std::string& path) const {
    if (path.empty())
        return {};
    std::vector<std::string> lines;
    lines.reserve(records_.size());
    for (const TRemoteFileStatRecord& record : records_) {
        // The order of the fields must match parts[0] to parts[4] in LoadRemoteFilesStats. The
        // modification time is written even when it is 0; only the marks go through FormatMark.
        lines.push_back(record.FileName + "|" + std::to_string(record.FileSize) + "|" +
                        FormatDateTimeMs(record.ModifiedDtServerTimezone) + "|" +
                        FormatMark(record.IdenticalWithLocalDt) + "|" +
                        FormatMark(record.DifferentThanLocalDt));
    }
    if (Status saved = SaveLinesUtf8WithRetry(lines, path); !saved)
        return Error{"The remote file records could not be saved: " + saved.error().text};
    return {};
}

}  // namespace pellwick
