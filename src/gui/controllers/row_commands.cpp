// The commands on the selected file, each over its app operation, and where their outcome is shown.
#include "gui/controllers/row_commands.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "app/file_compare.h"
#include "app/file_delete.h"
#include "app/file_download_commands.h"
#include "app/file_rename.h"
#include "app/remote_project_fill.h"
#include "common/shell.h"
#include "common/ui.h"
#include "gui/controllers/file_selection.h"
#include "gui/controllers/queue_controller.h"
#include "gui/controllers/refresh_command.h"
#include "gui/controllers/snapshot_controller.h"
#include "gui/pages/comparison_page.h"
#include "gui/widgets/download_panel.h"

namespace pellwick::gui {
namespace {

// Carries out the popup menu's commands on one file, split between local work done on the spot and
// server work handed to the shared start function. A server command copies what it needs from the
// session and the selection, lets the worker write into a shared result, and shows the outcome in
// a second callback that runs once the work has ended. The queue page and the comparison page
// offer different sides of a file, so each command first checks which page and side are active.
// Commands that change files finish by asking for a new comparison or a new snapshot.
std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

RowCommands::RowCommands(app::Session& session, ComparisonPage& page, const FileSelection& selection,
                         SnapshotController& snapshots, RefreshCommand& refresh, const RemoteTask& task,
                         StartServerWork start, QWidget* panelParent)
    : session_(session),
      page_(page),
      selection_(selection),
      snapshots_(snapshots),
      refresh_(refresh),
      task_(task),
      start_(std::move(start)),
      downloadPanel_(new DownloadPanel(panelParent)) {}

Ui& RowCommands::TheUi() const {
    return session_.ProcessContext().ui;
}

// The progress callback is called from the download on the worker thread, so it does not touch the
// panel itself but posts the update. The progress is copied into the posted call, because the
// reference is good only during the callback.
remote::DownloadEvents RowCommands::PanelEvents() {
    remote::DownloadEvents events;
    events.onProgress = [this, panel = downloadPanel_](const remote::DownloadProgress& progress) {
        posted_.Post([panel, progress] { panel->ShowProgress(progress); });
    };
    return events;
}

void RowCommands::Download(PopupId variant) {
    remote::RowFiles row;
    // Overwrite and backup write beside the comparison row's local file: they need that row.
    const bool needsComparisonRow =
        variant == PopupId::DownloadOverwrite || variant == PopupId::DownloadBackup;
    if ((needsComparisonRow && selection_.QueuePageShown()) || !selection_.SelectedRow(row) ||
        !row.hasRemote) {
        return;
    }
    // Every variant other than overwrite and backup becomes a temporary copy, and that includes
    // the editor's download.
    const app::RowDownloadKind kind = variant == PopupId::DownloadOverwrite ? app::RowDownloadKind::Overwrite
                                      : variant == PopupId::DownloadBackup  ? app::RowDownloadKind::Backup
                                                                            : app::RowDownloadKind::TempCopy;
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    // Shared by both callbacks: the worker fills it, and the second callback reads it after the
    // work has ended. A local variable would be gone by then, as this method returns right after
    // the start.
    auto result = std::make_shared<app::RowDownloadResult>();
    const remote::DownloadEvents events = PanelEvents();
    downloadPanel_->Begin(QString::fromStdString(remote::RowServerPath(project, row)));
    start_(
        [this, kind, project, row, result, events](AgentClient& client, const std::atomic<bool>&) {
            *result = app::DownloadRow(client, project, row, kind, session_.RemoteFiles(), session_.Uploads(),
                                       TheUi(), events);
        },
        [this, variant, result] {
            // Ended before the status is looked at, so that the panel closes its download after
            // success, failure and cancel alike.
            downloadPanel_->End();
            if (!result->status) {
                // The user's Cancel stopped the request: nothing to report.
                if (!task_.Canceled()) {
                    ShowError(TheUi(), result->status.error());
                }
                return;
            }
            // The editor's copy is opened and nothing more: the file manager and the refresh below
            // are left to the other variants.
            if (variant == PopupId::ViewInEditor) {
                OpenInEditor(result->path);
                return;
            }
            if (result->showInFileManager) {
                ShowIfFailed(session_.ProcessContext().ui,
                             LocateInExplorer(session_.ProcessContext().shellTools, result->path));
            }
            if (result->refreshDue) {
                refresh_.Run();
            }
        });
}

// The path is quoted so that one with spaces reaches the editor as a single argument.
void RowCommands::OpenInEditor(const std::string& path) {
    ShowIfFailed(session_.ProcessContext().ui,
                 OpenWithShell(session_.ProcessContext().shellTools, session_.AppSettings().editorPath,
                               Quoted(path), "", kEditor));
}

// Picks the file by page and side: the queue page opens the selected local file, the comparison
// page's local side opens the row's local path, and its server side goes through a download that
// ends in the editor.
void RowCommands::ViewInEditor() {
    if (selection_.QueuePageShown()) {
        if (const std::string file = selection_.SelectedLocalFile(); !file.empty()) {
            OpenInEditor(file);
        }
        return;
    }
    const RowSelection selection = page_.Selection();
    // A negative merged row means that no row is selected.
    if (selection.mergedRow < 0) {
        return;
    }
    if (page_.LocalSideActive()) {
        OpenInEditor(selection.localPath);
        return;
    }
    // The server side: a temporary copy of the server file, opened instead of the local file.
    Download(PopupId::ViewInEditor);
}

void RowCommands::Compare(bool updateStats) {
    remote::RowFiles row;
    if (!selection_.SelectedRow(row)) {
        return;
    }
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    auto result = std::make_shared<remote::ContentComparison>();
    // The queue as it stands now: the comparison runs on a worker while the queue may be rebuilt.
    std::function<bool(const std::string&)> isQueued;
    if (selection_.Queue() != nullptr) {
        isQueued = [files = selection_.Queue()->Queue().Files()](const std::string& path) {
            // An exact string match, so a path counts as queued only when it is spelled as in the
            // queue's list.
            return std::find(files.begin(), files.end(), path) != files.end();
        };
    }
    start_(
        [this, updateStats, project, row, result, isQueued](AgentClient& client, const std::atomic<bool>&) {
            *result = app::CompareWithServer(client, project, row, updateStats,
                                             {session_.RemoteFiles(), session_.Uploads(), isQueued}, TheUi());
        },
        [this, updateStats, result] {
            if (!result->status) {
                ShowError(TheUi(), result->status.error());
                return;
            }
            // Reached only after a comparison that worked. The queue is scanned again before the
            // Refresh is started, and the outcome is shown last; Run does not wait for the
            // comparison, which goes on in the event loop.
            if (updateStats) {
                if (selection_.Queue() != nullptr) {
                    selection_.Queue()->LookForModifiedFiles();
                }
                refresh_.Run();
            }
            if (const Status shown =
                    app::ShowComparison(*result, updateStats, session_.AppSettings().diffToolPath, TheUi());
                !shown) {
                ShowError(TheUi(), shown.error());
            }
        });
}

void RowCommands::DeleteFile() {
    remote::RowFiles row;
    const RowSelection selection = page_.Selection();
    if (selection_.QueuePageShown() || !selection_.SelectedRow(row)) {
        return;
    }
    // The active side decides which copy goes: the local file is deleted here on the calling
    // thread, the server file on the worker.
    if (page_.LocalSideActive()) {
        if (!selection.hasLocal) {
            return;
        }
        const app::FileCommandResult deleted = app::DeleteLocalFile(row.localPath, TheUi());
        // A declined question has changed nothing, so no Refresh follows. A failed deletion does
        // get one after its message, and the list then shows what is on disk.
        if (deleted.declined) {
            return;
        }
        if (!deleted.status) {
            ShowError(TheUi(), deleted.status.error());
        }
        refresh_.Run();
        return;
    }
    if (!selection.hasRemote) {
        return;
    }
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    auto result = std::make_shared<app::FileCommandResult>();
    start_(
        [this, project, row, result](AgentClient& client, const std::atomic<bool>&) {
            *result = app::DeleteRemoteFile(client, project, row, TheUi());
        },
        [this, result, http = project.httpMode] {
            // Checked before the status, so that a declined deletion ends without a message or a
            // new snapshot.
            if (result->declined) {
                return;
            }
            if (!result->status) {
                ShowError(TheUi(), result->status.error());
            }
            if (http) {
                snapshots_.Generate();
            }
        });
}

void RowCommands::RenameFile() {
    remote::RowFiles row;
    const RowSelection selection = page_.Selection();
    if (selection_.QueuePageShown() || !selection_.SelectedRow(row)) {
        return;
    }
    const std::optional<std::string> newName = app::AskNewName(row.fileName, TheUi());
    // No name given means the user backed out; nothing has been touched at this point.
    if (!newName) {
        return;
    }
    // Read while the rows still hold the old name, since the comparison that follows replaces
    // them.
    const std::string oldKey = page_.Model().Rows()->SelectionKey(selection.mergedRow);
    // Swaps the file name at the end of the key and keeps what stands before it. With the key
    // "css/site.css" and the file name "site.css", 12 - 8 = 4 characters stay, and the new name
    // "main.css" gives "css/main.css". The key therefore has to end with the row's file name.
    const std::string newKey = oldKey.substr(0, oldKey.size() - row.fileName.size()) + *newName;
    if (page_.LocalSideActive()) {
        if (!selection.hasLocal) {
            return;
        }
        if (const Status renamed = app::RenameLocalFile(row.localPath, *newName); !renamed) {
            ShowError(TheUi(), renamed.error());
        }
        // Set before Run, because the comparison takes the key when it starts and remembers the
        // selected row only if the key is empty.
        refresh_.nextSelection = newKey;
        refresh_.Run();
        return;
    }
    if (!selection.hasRemote) {
        return;
    }
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    auto status = std::make_shared<Status>();
    // The worker gets copies of the project, the row and the new name, so a change of selection in
    // the window meanwhile does not affect the rename.
    start_(
        [project, row, name = *newName, status](AgentClient& client, const std::atomic<bool>&) {
            *status = app::RenameRemoteFile(client, project, row, name);
        },
        [this, status, newKey] {
            if (!*status) {
                ShowError(TheUi(), status->error());
            }
            // Left for the next comparison, whenever that starts; generating the snapshot comes
            // first, so the key has to be in place before it.
            refresh_.nextSelection = newKey;
            snapshots_.Generate();
        });
}

}  // namespace pellwick::gui
