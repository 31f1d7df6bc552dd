// Which items of the file lists' popup menu are visible and enabled, by page, selection side and the
// selected row's sides.
#pragma once

#include <array>
#include <string_view>

namespace pellwick::gui {

enum class PopupId {
    ShellOpen,
    ViewInEditor,
    LocateInExplorer,
    DownloadOverwrite,
    DownloadBackup,
    DownloadTemp,
    DeleteFile,
    RenameFile,
    CompareAndUpdateStats,
    CompareWithDiffTool,
    AddToQueue,
    AddAllToQueue,
    RemoveFromQueue,
    ClearQueue,
    DownloadAll,
    DeleteRemoteFiles,
    FilesList,
    Count
};

inline constexpr std::array<std::string_view, static_cast<int>(PopupId::Count)> kPopupCaptions = {
    "Shell Open",
    "View in editor",
    "Locate in explorer",
    "Download and Overwrite Local File",
    "Download a backup (timestamped copy)",
    "Download a temp copy",
    "Delete file",
    "Rename file",
    "Compare and update stats",
    "Compare with Winmerge",
    "Add to upload queue",
    "Add all to upload queue",
    "Remove from upload queue ",
    "Clear upload queue",
    "Download all into .\\server_files",
    "Delete remote files",
    "Files List",
};

struct PopupState {
    bool queuePage = false;    // Q
    bool comparePage = false;  // C
    bool localSide = true;     // S
    bool hasLocal = false;     // L
    bool hasRemote = false;    // R
};

struct PopupItemState {
    bool visible = false;
    bool enabled = false;
    bool operator==(const PopupItemState&) const = default;
};

PopupItemState PopupItem(PopupId id, const PopupState& state);

}  // namespace pellwick::gui
