// The popup menu of the comparison list and its commands: downloads, compare, delete and rename on either
// side, the editor and the shell, the files list and the bulk report. Server work runs on a RemoteTask.
#pragma once

#include <QObject>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "app/session.h"
#include "gui/popup_table.h"
#include "gui/posted_calls.h"
#include "gui/remote_task.h"
#include "remote/download_commands.h"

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
    QAction* Item(PopupId id) const { return items_[static_cast<std::size_t>(id)]; }
    QMenu* Menu() const { return popupMain_; }
    RemoteTask& Task() { return task_; }
    DownloadPanel* Downloads() const { return downloadPanel_; }
    FilesListPanel* FilesList() const { return filesList_; }
    BulkReportPanel* BulkReport() const { return bulkReport_; }

    // The command line's "download_path" and "skip_same_size", for every bulk download of the process.
    std::optional<std::string> downloadPath;
    bool skipSameSize = false;
    // Set by the command line's tasks: no folder opened after a bulk download, no question before a bulk
    // delete.
    bool flagDontOpenDownloadFolder = false;
    bool flagDisableDeleteConfirmation = false;

    void Download(PopupId variant);
    void ViewInEditor();
    void Compare(bool updateStats);
    void DeleteFile();
    void RenameFile();
    void ShowFilesList();
    void FillFilesList();
    void OpenBulkReport(bool download);
    void PrepareBulkList();
    // `then` runs once the run has ended, also when it could not start.
    void BulkDownload(const std::function<void()>& then = {});
    void BulkDelete(const std::function<void()>& then = {});
    // The debug page's "Get HTTP list (not snapshot)": the remote file records rebuilt from a listing.
    void RebuildFromListing();

  private:
    void BuildMenu();
    void BuildPanels();
    // The selected row's files for the download services (on the queue page: the selected queue file, with
    // the server details of its comparison row when there is one); false without one.
    bool SelectedRow(remote::RowFiles& row) const;
    bool QueuePageShown() const;
    // The file the shell, locate and add-to-queue items work on: the selected queue file on the queue page,
    // the selected row's local file on the comparison page.
    std::string SelectedLocalFile() const;
    void EnqueueAllShown();
    // Refresh is held back while server work runs, so the comparison never reads records being written.
    bool StartTask(RemoteTask::Work work, std::function<void()> then);
    remote::DownloadEvents PanelEvents();
    void OpenInEditor(const std::string& path);
    Ui& TheUi() const;

    app::Session& session_;
    MainWindow& window_;
    ComparisonPage& page_;
    SnapshotController& snapshots_;
    RefreshCommand& refresh_;
    QueueController* queue_ = nullptr;
    PostedCalls posted_;
    RemoteTask task_;
    QMenu* popupMain_ = nullptr;
    std::array<QAction*, static_cast<std::size_t>(PopupId::Count)> items_{};
    DownloadPanel* downloadPanel_ = nullptr;
    FilesListPanel* filesList_ = nullptr;
    BulkReportPanel* bulkReport_ = nullptr;
    std::atomic<bool> flagDontLookForModifiedFiles_{false};
};

}  // namespace pellwick::gui
