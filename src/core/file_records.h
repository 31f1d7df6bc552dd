// The records of a tree and of a comparison row, the comparison statuses, and one tree's lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "core/name_pool.h"

namespace pellwick {

// One file of a tree. The name lives in the owning FileTree's pool, followed there by its collation key,
// taken once when the record is made so that sorting and merging compare bytes only. Two short lengths and
// a pointer keep a record at 32 bytes: millions of them are held twice over.
struct TFileRecord {
    // No file system allows a name this long, nor does a key of such a name grow past it.
    static constexpr std::size_t kLongestText = 0xFFFF;

    const char* NameData = nullptr;
    std::uint16_t NameLength = 0;
    std::uint16_t SortKeyLength = 0;
    std::int32_t OwnerIdx = 0;
    std::int64_t Size = 0;
    DateTime DateM = 0;

    std::string_view FileName() const { return {NameData, NameLength}; }
    std::string_view SortKey() const { return {NameData + NameLength, SortKeyLength}; }
};

struct TDirectoryRecord {
    std::string Path;  // absolute, ending in the separator
    std::int64_t TotalSize = 0;
    std::int64_t RootSize = 0;
    std::int32_t TotalDirs = 0;
    std::int32_t RootDirs = 0;
    DateTime DateM = 0;
    DateTime DateC = 0;
    std::int32_t level = 0;
    std::int32_t TotalFiles = 0;
    std::int32_t RootFiles = 0;
};

// Stored as its ordinal; the order is fixed.
enum class TCompareStatus : std::uint8_t {
    ID_0_identical = 0,
    ID_4_updated = 1,
    ID_1_right_only_new = 2,
    ID_2_left_only_deleted = 3,
    ID_3_moved = 4,
    ID_10_identical_wizard = 5,
    ID_11_different_wizard = 6,
    // The file is on the server, and the local folder that would hold its twin could not be read: whether
    // it exists locally is unknown, so it is not server-only and must never be offered for deletion as such.
    ID_12_local_unreadable = 7,
    // The file is local, and the server folder that would hold its twin could not be read by the agent:
    // whether it exists on the server is unknown, so it is not local-only.
    ID_13_server_unreadable = 8,
};

// The identifier as the Status column shows it, e.g. "ID_4_updated".
std::string_view CompareStatusName(TCompareStatus status);

// What the upload and server-file records said about a pair of equal size when the rows were made. Few
// rows have any, so rows point to them rather than each holding five dates.
struct RowRecordDates {
    DateTime ActualUploadedDt = 0;
    DateTime LocalFileDtDuringUpload = 0;
    DateTime RemoteDtLocalTimezone = 0;
    DateTime IdenticalWithLocalDt = 0;
    DateTime DifferentThanLocalDt = 0;

    bool operator==(const RowRecordDates&) const = default;
};

// One comparison row. FileName points into a tree's pool (file rows) or the rows' own pool
// (directory rows), RecordDates into the state's RowRecords; both stay valid until the next comparison run
// empties the state.
struct TMergedFileRecord {
    std::int32_t FileRemote = -1;
    std::int32_t FileLocal = -1;
    std::string_view FileName;
    std::int64_t sizeLocal = 0;
    std::int64_t sizeRemote = 0;
    DateTime DateModifiedLocal = 0;
    DateTime DateModifiedRemote = 0;
    TCompareStatus Status = TCompareStatus::ID_0_identical;
    std::int32_t ReferenceIdx = 0;
    // None: all its dates are zero.
    const RowRecordDates* RecordDates = nullptr;

    bool IsDirectoryRow() const { return FileRemote == -2 || FileLocal == -2; }
    bool IsFileRow() const { return FileRemote >= 0 || FileLocal >= 0; }

    const RowRecordDates& Dates() const {
        static constexpr RowRecordDates kNone;
        return RecordDates ? *RecordDates : kNone;
    }
    DateTime ActualUploadedDt() const { return Dates().ActualUploadedDt; }
    DateTime LocalFileDtDuringUpload() const { return Dates().LocalFileDtDuringUpload; }
    DateTime RemoteDtLocalTimezone() const { return Dates().RemoteDtLocalTimezone; }
    DateTime IdenticalWithLocalDt() const { return Dates().IdenticalWithLocalDt; }
    DateTime DifferentThanLocalDt() const { return Dates().DifferentThanLocalDt; }
};

// The directory list and file list of one tree; every file points to its directory by index.
class FileTree {
  public:
    std::vector<TDirectoryRecord> Dirs;
    std::vector<TFileRecord> Files;

    // Appends a directory record (path completed with the separator) and returns its index.
    std::int32_t AddDirectory(std::string_view path, std::int32_t level);
    // Appends a file record; the name and its collation key are copied into the pool.
    void AddFile(std::string_view name, std::int32_t ownerIdx, std::int64_t size, DateTime dateM);
    // As AddFile, with a key the caller already computed by CollationKey.
    void AddFileWithKey(std::string_view name, std::string_view key, std::int32_t ownerIdx, std::int64_t size,
                        DateTime dateM);

    // The Path of the file's directory.
    const std::string& DirectoryOf(const TFileRecord& file) const {
        return Dirs[static_cast<std::size_t>(file.OwnerIdx)].Path;
    }
    std::string_view StoreText(std::string_view text) { return pool_.Store(text); }
    // Copies the names (and keys) of the files not marked into a new pool and lets the old one go: the
    // marked files' names point into another tree's pool, which must outlive this one's use of them.
    void KeepOnlyOwnNames(const std::vector<bool>& borrowed);
    void Clear();
    std::size_t PoolBytes() const { return pool_.ReservedBytes(); }

  private:
    NamePool pool_;
};

}  // namespace pellwick
