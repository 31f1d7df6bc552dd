// Folders of the view: interned by path with their parents first, the files' statuses added up towards the
// root, and the folders without a directory row given one.
#include "core/view_folders.h"

#include <algorithm>

#include "common/collation.h"

namespace pellwick {
namespace {

// Builds the folder tree behind the view from the merged rows. Build interns a folder for each
// directory row and each listed file, adds statuses and sides up towards the root, gives folders
// without a directory row one of their own, and then sorts the children. Folders are handed out as
// entry numbers: those below firstAdded_ are merged row positions, those from there on are added
// rows. The numbers hold for one build, as Build starts by clearing everything. The side constants
// are bits, so a folder on both sides has 1 | 2 = 3.
constexpr std::uint8_t kLocalSide = 1;
constexpr std::uint8_t kRemoteSide = 2;

// ChildEntries returns a reference, so the answer for an unknown path needs an object that
// outlives the call.
const std::vector<std::int32_t> kNoEntries;

// The file must be a real position, not -1 or -2, as it is used as an index unchecked.
std::int32_t OwnerOf(const FileTree& tree, std::int32_t file) {
    return tree.Files[static_cast<std::size_t>(file)].OwnerIdx;
}

}  // namespace

// The complement sets the bits of all other statuses, so a status added later counts as a
// difference unless it is named here.
StatusSet DifferenceStatuses() {
    return static_cast<StatusSet>(
        ~(StatusBit(TCompareStatus::ID_0_identical) | StatusBit(TCompareStatus::ID_10_identical_wizard)));
}

// The loop ends at ID_13_server_unreadable, so a status with a higher value would be left out
// until this bound is raised.
StatusSet ShownStatuses(const ViewFilter& filter) {
    StatusSet shown = 0;
    for (unsigned ordinal = 0; ordinal <= static_cast<unsigned>(TCompareStatus::ID_13_server_unreadable);
         ++ordinal) {
        const auto status = static_cast<TCompareStatus>(ordinal);
        if (StatusShown(filter, status)) {
            shown |= StatusBit(status);
        }
    }
    return shown;
}

void ViewFolders::Clear() {
    built_ = false;
    firstAdded_ = 0;
    paths_.Clear();
    folders_.clear();
    byPath_.clear();
    folderOfMergedRow_.clear();
    folderOfAdded_.clear();
    addedRows_.clear();
    addedKeys_.clear();
    childEntries_.clear();
}

// Returns the folder's index, adding the folder and its missing ancestors when the path is new.
// The recursion ends at the empty path, whose parent is -1: "img/icons/" in an empty list stores
// "", then "img/", then "img/icons/".
std::int32_t ViewFolders::Intern(std::string_view path) {
    if (const auto found = byPath_.find(path); found != byPath_.end()) {
        return found->second;
    }
    // The parent first, so that every folder comes after its parent and one backward pass adds up a tree.
    const std::int32_t parent = path.empty() ? -1 : Intern(ParentFolder(path));
    Folder folder;
    folder.path = paths_.Store(path);
    folder.parent = parent;
    // Taken after the parent has been interned, since that call may itself append to folders_.
    const auto index = static_cast<std::int32_t>(folders_.size());
    folders_.push_back(folder);
    // The key is the stored path and not the argument, whose text need not outlive this call.
    byPath_.emplace(folder.path, index);
    return index;
}

// Remembers the folder of each tree directory, with -1 for not yet asked, so that many files in
// one directory cost a single path lookup.
std::int32_t ViewFolders::FolderOf(std::size_t treeFolder, const std::vector<std::string>& relative,
                                   std::vector<std::int32_t>& known) {
    if (known[treeFolder] < 0) {
        known[treeFolder] = Intern(relative[treeFolder]);
    }
    return known[treeFolder];
}

// localRelative and remoteRelative hold one path for each directory of their tree, and
// localFilesHidden one flag for each local directory, since all three are indexed by a file's
// owner.
void ViewFolders::Build(const ComparisonState& state, const std::vector<std::string>& localRelative,
                        const std::vector<std::string>& remoteRelative,
                        const std::vector<char>& localFilesHidden) {
    Clear();
    const std::vector<TMergedFileRecord>& rows = state.MergedRows;
    // The root is interned first and so has index 0. The later loops over parents and added rows
    // rely on this when they leave out index 0.
    Intern("");
    std::vector<std::int32_t> localKnown(state.Local.Dirs.size(), -1);
    std::vector<std::int32_t> remoteKnown(state.Remote.Dirs.size(), -1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TMergedFileRecord& row = rows[i];
        const std::uint8_t sides = static_cast<std::uint8_t>((row.FileLocal != -1 ? kLocalSide : 0) |
                                                             (row.FileRemote != -1 ? kRemoteSide : 0));
        if (row.IsDirectoryRow()) {
            const std::int32_t f = Intern(row.FileName);
            Folder& folder = folders_[static_cast<std::size_t>(f)];
            folder.sides |= sides;
            // The first directory row of a path becomes the folder's entry; a further row with the
            // same path adds only its sides.
            if (folder.entry < 0) {
                folder.entry = static_cast<std::int32_t>(i);
                folderOfMergedRow_.emplace(folder.entry, f);
            }
            continue;
        }
        if (!row.IsFileRow()) {
            continue;
        }
        // The 0 is a filler for a row without a local file. The test below asks for FileLocal
        // first, so the filler never looks up a hidden flag.
        const auto localOwner =
            row.FileLocal >= 0 ? static_cast<std::size_t>(OwnerOf(state.Local, row.FileLocal)) : 0;
        // A local file of the download folder is never listed, so it makes no difference below.
        if (row.FileLocal >= 0 && localFilesHidden[localOwner]) {
            continue;
        }
        // A file is in the folder the view lists it in: its server folder when it has one.
        const std::int32_t f = row.FileRemote >= 0
                                   ? FolderOf(static_cast<std::size_t>(OwnerOf(state.Remote, row.FileRemote)),
                                              remoteRelative, remoteKnown)
                                   : FolderOf(localOwner, localRelative, localKnown);
        // The reference is taken after FolderOf, because interning may grow folders_ and move its
        // elements.
        Folder& folder = folders_[static_cast<std::size_t>(f)];
        folder.below |= StatusBit(row.Status);
        folder.sides |= sides;
    }
    // Runs from the last folder down to index 1. With "img/" at 1 and "img/icons/" at 2, folder 2
    // is added to 1 before 1 is added to the root, so the root receives both.
    for (std::size_t f = folders_.size(); f-- > 1;) {
        Folder& parent = folders_[static_cast<std::size_t>(folders_[f].parent)];
        parent.below |= folders_[f].below;
        parent.sides |= folders_[f].sides;
    }
    // This must come before ListChildren, which copies the entry numbers and would otherwise copy
    // -1 for the folders still without a row.
    AddRowsForFoldersWithout(static_cast<std::int32_t>(rows.size()));
    ListChildren();
    built_ = true;
}

// The three added lists grow in step, so entry - firstAdded_ finds the same folder in each. After
// 100 merged rows, the third folder added gets entry 102 and position 2.
void ViewFolders::AddRowsForFoldersWithout(std::int32_t firstAdded) {
    firstAdded_ = firstAdded;
    for (std::size_t f = 1; f < folders_.size(); ++f) {
        Folder& folder = folders_[f];
        if (folder.entry >= 0) {
            continue;
        }
        TMergedFileRecord& row = addedRows_.emplace_back();
        row.FileName = folder.path;
        // The sides already include everything below, so a folder counts as present on a side when
        // a file deep inside it is.
        row.FileLocal = (folder.sides & kLocalSide) != 0 ? -2 : -1;
        row.FileRemote = (folder.sides & kRemoteSide) != 0 ? -2 : -1;
        folder.entry = firstAdded_ + static_cast<std::int32_t>(folderOfAdded_.size());
        folderOfAdded_.push_back(static_cast<std::int32_t>(f));
        addedKeys_.push_back(CollationKey(folder.path));
    }
}

// Sorts by folder index and stores entry numbers at the end. The key computed for an added row is
// reused; the other folders get theirs here.
void ViewFolders::ListChildren() {
    std::vector<std::string> keys(folders_.size());
    std::vector<std::vector<std::int32_t>> children(folders_.size());
    for (std::size_t f = 1; f < folders_.size(); ++f) {
        const Folder& folder = folders_[f];
        keys[f] = IsAdded(folder.entry) ? std::string(AddedNameKey(folder.entry)) : CollationKey(folder.path);
        children[static_cast<std::size_t>(folder.parent)].push_back(static_cast<std::int32_t>(f));
    }
    childEntries_.resize(folders_.size());
    for (std::size_t f = 0; f < folders_.size(); ++f) {
        std::vector<std::int32_t>& inside = children[f];
        std::sort(inside.begin(), inside.end(), [&](std::int32_t a, std::int32_t b) {
            const std::string& keyA = keys[static_cast<std::size_t>(a)];
            const std::string& keyB = keys[static_cast<std::size_t>(b)];
            // Equal keys fall back to the folder index, since std::sort does not keep the order of
            // equal elements.
            return keyA != keyB ? keyA < keyB : a < b;
        });
        childEntries_[f].reserve(inside.size());
        for (std::int32_t child : inside) {
            childEntries_[f].push_back(folders_[static_cast<std::size_t>(child)].entry);
        }
    }
}

// The reference is good until the next Clear or Build. An unknown path gives an empty list.
const std::vector<std::int32_t>& ViewFolders::ChildEntries(std::string_view path) const {
    const auto found = byPath_.find(path);
    return found == byPath_.end() ? kNoEntries : childEntries_[static_cast<std::size_t>(found->second)];
}

// A merged row that is no folder's entry, such as a file row or a repeated directory row, gives
// the empty set.
StatusSet ViewFolders::StatusesBelow(std::int32_t entry) const {
    if (IsAdded(entry)) {
        const auto f = folderOfAdded_[static_cast<std::size_t>(entry - firstAdded_)];
        return folders_[static_cast<std::size_t>(f)].below;
    }
    const auto found = folderOfMergedRow_.find(entry);
    return found == folderOfMergedRow_.end() ? 0 : folders_[static_cast<std::size_t>(found->second)].below;
}

// The entry must be that of an added row; a merged row position would give a negative offset.
const TMergedFileRecord& ViewFolders::AddedRow(std::int32_t entry) const {
    return addedRows_[static_cast<std::size_t>(entry - firstAdded_)];
}

std::string_view ViewFolders::AddedNameKey(std::int32_t entry) const {
    return addedKeys_[static_cast<std::size_t>(entry - firstAdded_)];
}

// An estimate: each map element is counted with two pointers of overhead, whatever the library
// really uses.
std::size_t ViewFolders::MemoryBytes() const {
    std::size_t bytes =
        paths_.ReservedBytes() + folders_.capacity() * sizeof(Folder) +
        byPath_.size() * (sizeof(std::string_view) + sizeof(std::int32_t) + 2 * sizeof(void*)) +
        folderOfMergedRow_.size() * (2 * sizeof(std::int32_t) + 2 * sizeof(void*)) +
        folderOfAdded_.capacity() * sizeof(std::int32_t) + addedRows_.capacity() * sizeof(TMergedFileRecord);
    for (const std::string& key : addedKeys_) {
        bytes += sizeof(std::string) + key.capacity();
    }
    for (const std::vector<std::int32_t>& inside : childEntries_) {
        bytes += sizeof(inside) + inside.capacity() * sizeof(std::int32_t);
    }
    return bytes;
}

}  // namespace pellwick
