// Status names and the tree lists' append operations.
#include "core/file_records.h"

#include <stdexcept>
#include <string>

#include "common/collation.h"
#include "common/folders.h"
#include "core/path_keys.h"

namespace pellwick {

std::string_view CompareStatusName(TCompareStatus status) {
    switch (status) {
        case TCompareStatus::ID_0_identical:
            return "ID_0_identical";
        case TCompareStatus::ID_4_updated:
            return "ID_4_updated";
        case TCompareStatus::ID_1_right_only_new:
            return "ID_1_right_only_new";
        case TCompareStatus::ID_2_left_only_deleted:
            return "ID_2_left_only_deleted";
        case TCompareStatus::ID_3_moved:
            return "ID_3_moved";
        case TCompareStatus::ID_10_identical_wizard:
            return "ID_10_identical_wizard";
        case TCompareStatus::ID_11_different_wizard:
            return "ID_11_different_wizard";
        case TCompareStatus::ID_12_local_unreadable:
            return "ID_12_local_unreadable";
        case TCompareStatus::ID_13_server_unreadable:
            return "ID_13_server_unreadable";
    }
    return "";
}

std::int32_t FileTree::AddDirectory(std::string_view path, std::int32_t level) {
    TDirectoryRecord& record = Dirs.emplace_back();
    record.Path = WithTrailingBackslash(path, EmptyFolder::IsTheRoot);
    record.level = level;
    return static_cast<std::int32_t>(Dirs.size() - 1);
}

void FileTree::AddFile(std::string_view name, std::int32_t ownerIdx, std::int64_t size, DateTime dateM) {
    AddFileWithKey(name, NameKey(name), ownerIdx, size, dateM);
}

void FileTree::AddFileWithKey(std::string_view name, std::string_view key, std::int32_t ownerIdx,
                              std::int64_t size, DateTime dateM) {
    if (name.size() > TFileRecord::kLongestText || key.size() > TFileRecord::kLongestText)
        throw std::length_error("a file name of " + std::to_string(name.size()) +
                                " bytes is too long to compare");
    TFileRecord& record = Files.emplace_back();
    record.NameData = pool_.StorePair(name, key).data();
    record.NameLength = static_cast<std::uint16_t>(name.size());
    record.SortKeyLength = static_cast<std::uint16_t>(key.size());
    record.OwnerIdx = ownerIdx;
    record.Size = size;
    record.DateM = dateM;
}

void FileTree::KeepOnlyOwnNames(const std::vector<bool>& borrowed) {
    NamePool kept;
    for (std::size_t k = 0; k < Files.size(); ++k) {
        TFileRecord& file = Files[k];
        if (borrowed[k])
            continue;
        file.NameData = kept.StorePair(file.FileName(), file.SortKey()).data();
    }
    pool_ = std::move(kept);
}

void FileTree::Clear() {
    // Swapped out rather than cleared so a million-file tree gives its memory back.
    std::vector<TDirectoryRecord>().swap(Dirs);
    std::vector<TFileRecord>().swap(Files);
    pool_.Clear();
}

}  // namespace pellwick
