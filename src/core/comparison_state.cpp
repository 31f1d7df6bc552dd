// Progress hand-over, clearing the state, and the row lookups by path.
#include "core/comparison_state.h"

#include "records/record_keys.h"

namespace pellwick {

// Hands progress texts between threads, empties the comparison state and turns merged rows back
// into paths. A row holds an index into each tree's file list, negative where that side has no
// file, so rows are usable only while their trees are filled. Set copies the listener and calls it
// outside the lock, so a listener may itself use the same ProgressText without deadlock.
void ProgressText::Set(std::string text) {
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
        if (!listener_)
            return;
        listener = listener_;
    }
    // Reads the text afresh, so with several writers the listener may get a later text than the
    // one set here.
    listener(Get());
}

void ProgressText::SetListener(std::function<void(const std::string&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::string ProgressText::Get() const {
    std::lock_guard lock(mutex_);
    return text_;
}

std::string ProgressDisplayText(const std::string& progress) {
    if (!progress.empty() && progress.front() == '>')
        return "processing folder\r\n" + progress;
    return progress;
}

void ComparisonState::ClearTreesAndRows() {
    std::vector<TMergedFileRecord>().swap(MergedRows);
    MergedNames.Clear();
    std::deque<RowRecordDates>().swap(RowRecords);
    Local.Clear();
    Remote.Clear();
    ScanProblems.clear();
    ServerUnreadFolders.clear();
}

std::string LocalDirOfRow(const ComparisonState& state, const TMergedFileRecord& row) {
    if (row.FileLocal < 0)
        return {};
    return state.Local.DirectoryOf(state.Local.Files[static_cast<std::size_t>(row.FileLocal)]);
}

std::string RemoteDirOfRow(const ComparisonState& state, const TMergedFileRecord& row) {
    if (row.FileRemote < 0)
        return {};
    return state.Remote.DirectoryOf(state.Remote.Files[static_cast<std::size_t>(row.FileRemote)]);
}

std::string RowRelativeDir(const ComparisonState& state, const TMergedFileRecord& row,
                           std::string_view localRoot, std::string_view remoteRoot) {
    std::string dir;
    std::string_view root;
    if (row.FileRemote >= 0) {
        dir = RemoteDirOfRow(state, row);
        root = remoteRoot;
    } else if (row.FileLocal >= 0) {
        dir = LocalDirOfRow(state, row);
        root = localRoot;
    } else {
        return "undefined path";
    }
    std::optional<std::string> relative = TextAfterRootIgnoreCase(dir, root);
    // When the directory does not lie under the root, it is returned whole.
    return relative ? *relative : dir;
}

Result<std::size_t> FindRowByLocalPath(const ComparisonState& state, std::string_view relativePath) {
    // Both sides are compared as keys: under the root "/a/", the file "/a/Docs/X.txt" is found by
    // "docs/x.txt" too.
    const std::string wanted = LowerCaseKey(relativePath);
    for (std::size_t i = 0; i < state.MergedRows.size(); ++i) {
        const TMergedFileRecord& row = state.MergedRows[i];
        if (row.FileLocal < 0)
            continue;
        std::string full = LocalDirOfRow(state, row);
        full += row.FileName;
        std::optional<std::string> relative = TextAfterRootIgnoreCase(full, state.LocalRootDir);
        if (LowerCaseKey(relative ? *relative : full) == wanted)
            return i;
    }
    return Error{"file not found: " + std::string(relativePath), ErrorKind::Refusal};
}

}  // namespace pellwick
