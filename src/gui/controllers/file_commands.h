// The popup menu of the comparison and queue lists wired to its commands: those on the selected file
// (RowCommands), the files list and the bulk report (BulkReportCommands), the shell and the queue. Server
// work runs on one RemoteTask, one operation at a time.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "app/session.h"
#include "gui/controllers/bulk_report_commands.h"
#include "gui/controllers/file_selection.h"
#include "gui/controllers/popup_table.h"
#include "gui/controllers/remote_task.h"
#include "gui/controllers/row_commands.h"
#include "gui/widgets/file_popup_menu.h"

class QAction;
class QMenu;

namespace pellwick::gui {

class BulkReportPanel;
class ComparisonPage;
class DownloadPanel;
class FilesListPanel;
class MainWindow;
class QueueController;
class RefreshCommand;
class SnapshotController;

class FileCommands : public QObject {
    Q_OBJECT

  public:
    // Everything handed in outlives the commands.
    FileCommands(app::Session& session, MainWindow& window, SnapshotController& snapshots,
                 RefreshCommand& refresh);
    ~FileCommands() override;

    // The queue page's list opens the same menu, and the queue items act on the queue.
    void AttachQueue(QueueController& queue);
    // A bulk download writes into the local tree: the queue is not scanned meanwhile.
    bool DontLookForModifiedFiles() const { return flagDontLookForModifiedFiles_.load(); }

    // Sets the items by the page, the side and the selected row, and opens the menu there.
    void ShowPopup(const QPoint& globalPosition);
    // The items' states as the table gives them for the current selection (what ShowPopup applies).
    void UpdateItems();
    QAction* Item(PopupId id) const { return menu_.Item(id); }
    QMenu* Menu() const { return menu_.Menu(); }
    RemoteTask& Task() { return task_; }
    DownloadPanel* Downloads() const { return rows_.Downloads(); }
    FilesListPanel* FilesList() const { return bulk_.FilesList(); }
    BulkReportPanel* BulkReport() const { return bulk_.BulkReport(); }

    // The command line's "download_path" and "skip_same_size", for every bulk download of the process.
    std::optional<std::string> downloadPath;
    bool skipSameSize = false;
    // Set by the command line's tasks: no folder opened after a bulk download, no question before a bulk
    // delete.
    bool flagDontOpenDownloadFolder = false;
    bool flagDisableDeleteConfirmation = false;

    void Download(PopupId variant) { rows_.Download(variant); }
    void ViewInEditor() { rows_.ViewInEditor(); }
    void Compare(bool updateStats) { rows_.Compare(updateStats); }
    void DeleteFile() { rows_.DeleteFile(); }
    void RenameFile() { rows_.RenameFile(); }
    void ShowFilesList() { bulk_.ShowFilesList(); }
    void FillFilesList() { bulk_.FillFilesList(); }
    void OpenBulkReport(bool download) { bulk_.OpenBulkReport(download); }
    void PrepareBulkList() { bulk_.PrepareBulkList(); }
    // `then` runs once the run has ended, also when it could not start.
    void BulkDownload(const std::function<void()>& then = {});
    void BulkDelete(const std::function<void()>& then = {});
    // The debug page's "Get HTTP list (not snapshot)": the remote file records rebuilt from a listing.
    void RebuildFromListing();

  private:
    void ConnectItems();
    void ConnectPanels();
    void EnqueueAllShown();
    // Refresh is held back while server work runs, so the comparison never reads records being written.
    bool StartTask(RemoteTask::Work work, std::function<void()> then);
    Ui& TheUi() const;

    app::Session& session_;
    MainWindow& window_;
    ComparisonPage& page_;
    QueueController* queue_ = nullptr;
    std::atomic<bool> flagDontLookForModifiedFiles_{false};
    FilePopupMenu menu_;
    FileSelection selection_;
    // Before the task: its worker still uses them until the task has joined it.
    RowCommands rows_;
    BulkReportCommands bulk_;
    RemoteTask task_;
};

}  // namespace pellwick::gui
