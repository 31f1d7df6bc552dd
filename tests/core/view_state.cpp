// Building a merged comparison state from path lists.
#include "core/view_state.h"

#include <algorithm>

#include "core/folder_order.h"
#include "core/merge_engine.h"

namespace pellwick::testing {
namespace {

// Cuts the path at its last slash: "img/logo.png" becomes the folder root + "img/" and the name
// "logo.png"; without a slash the file belongs to the root.
void Add(FileTree& tree, const std::string& root, const ViewFile& file) {
    const std::size_t slash = file.relative.rfind('/');
    const std::string folder = root + (slash == std::string::npos ? "" : file.relative.substr(0, slash + 1));
    const std::string name = slash == std::string::npos ? file.relative : file.relative.substr(slash + 1);
    std::int32_t owner = -1;
    for (std::size_t d = 0; d < tree.Dirs.size(); ++d) {
        if (tree.Dirs[d].Path == folder) {
            owner = static_cast<std::int32_t>(d);
        }
    }
    if (owner < 0) {
        // The depth is the number of slashes after the root, so "img/icons/" has depth 2. Only the
        // file's own folder is added: "img/icons/a.png" alone makes no entry for "img/".
        owner = tree.AddDirectory(
            folder,
            static_cast<int>(std::count(folder.begin() + static_cast<long>(root.size()), folder.end(), '/')));
    }
    tree.AddFile(name, owner, file.size, file.date);
}

}  // namespace

ViewState::ViewState() {
    // Both roots end in a slash, because Add appends relative folders directly and Row cuts paths
    // by the root's length.
    state.LocalRootDir = "/home/u/site/";
    state.RemoteRootDir = "/var/www/site/";
    remotes.SetProjectValues(state.LocalRootDir, state.RemoteRootDir, 0);
}

void ViewState::Build(const std::vector<ViewFile>& local, const std::vector<ViewFile>& remote) {
    // Lets a test call Build again on the same object without keeping earlier rows.
    state.ClearTreesAndRows();
    // The scan and the snapshot always list the root.
    state.Local.AddDirectory(state.LocalRootDir, 0);
    state.Remote.AddDirectory(state.RemoteRootDir, 0);
    for (const ViewFile& file : local) {
        Add(state.Local, state.LocalRootDir, file);
    }
    for (const ViewFile& file : remote) {
        Add(state.Remote, state.RemoteRootDir, file);
    }
    // The folders of a tree are ordered first because sorting its files needs that order.
    // MergeTrees takes both orders over, so they cannot be used after it.
    FolderOrder remoteFolders = OrderFolders(state.Remote, state.RemoteRootDir);
    SortFileRecords(state.Remote.Files, remoteFolders);
    FolderOrder localFolders = OrderFolders(state.Local, state.LocalRootDir);
    SortFileRecords(state.Local.Files, localFolders);
    MergeTrees(state, std::move(remoteFolders), std::move(localFolders), uploads, remotes);
}

std::int32_t ViewState::Row(const std::string& relative) const {
    for (std::size_t i = 0; i < state.MergedRows.size(); ++i) {
        const TMergedFileRecord& row = state.MergedRows[i];
        std::string path;
        // A row with a local side is found by its local path and a server-only row by its remote
        // one. Directory rows have neither index and already hold their relative path as name.
        if (row.FileLocal >= 0) {
            path = LocalDirOfRow(state, row).substr(state.LocalRootDir.size()) + std::string(row.FileName);
        } else if (row.FileRemote >= 0) {
            path = RemoteDirOfRow(state, row).substr(state.RemoteRootDir.size()) + std::string(row.FileName);
        } else {
            path = std::string(row.FileName);
        }
        if (path == relative) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

}  // namespace pellwick::testing
