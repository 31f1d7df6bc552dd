// The popup menu's commands on the selected comparison row and the report panels' bulk operations.
#include "gui/file_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <memory>

#include "app/bulk_file_commands.h"
#include "app/file_compare.h"
#include "app/file_delete.h"
#include "app/file_download_commands.h"
#include "app/file_rename.h"
#include "app/remote_project_fill.h"
#include "common/files.h"
#include "common/forwarding_ui.h"
#include "common/shell.h"
#include "gui/comparison_page.h"
#include "gui/download_panel.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/queue_controller.h"
#include "gui/queue_page.h"
#include "gui/refresh_command.h"
#include "gui/report_panels.h"
#include "gui/snapshot_controller.h"
#include "records/record_keys.h"
#include "remote/bulk_operations.h"
#include "remote/listing_rebuild.h"
#include "remote/remote_file_operations.h"

namespace pellwick::gui {
namespace {

// Carries out popup menu and report panel commands on the selected file or on the rows in view. A
// command first turns the selection into a RowFiles value, then either acts at once on the local
// file or hands work to StartTask, which admits one remote task at a time. The work gets an
// AgentClient and leaves its outcome in a shared result; the completion handler then reports
// errors and starts a refresh or a new snapshot where one is due. Progress and status from running
// work reach the widgets through posted calls. Queue commands need AttachQueue to have been
// called.
std::string BareName(const std::string& path) {
    // Only '/' counts as a separator: "css/a.css" gives "a.css", "a.css" stays as it is, and a
    // path ending in '/' gives an empty name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps a path with spaces together as one argument on the editor's command line.
std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Fills only the server side of the row; localPath, fileName and hasRemote are the caller's
// business. Size and date are copied in any case, so they mean something only while
// remoteStatKnown is true.
void TakeServerFileOfRow(const ComparisonState& state, const TMergedFileRecord& record,
                         remote::RowFiles& row) {
    row.remoteFolder = RemoteDirOfRow(state, record);
    row.remoteStatKnown = record.FileRemote >= 0;
    row.remoteSize = record.sizeRemote;
    row.remoteModified = record.DateModifiedRemote;
}

// The bulk runs' status lines go to the report panel; everything else to the window's own port.
class ReportStatusUi final : public ForwardingUi {
  public:
    ReportStatusUi(Ui& inner, QLabel* status, PostedCalls& posted)
        : ForwardingUi(inner), status_(status), posted_(posted) {}
    // The posted call holds its own copy of the text and the label pointer, not this object or the
    // caller's string, so it may run after this function has returned and after the run's port is
    // gone. The label itself has to outlive it.
    void SetStatusText(const std::string& text) override {
        posted_.Post([label = status_, shown = QString::fromStdString(text)] { label->setText(shown); });
    }

  private:
    QLabel* status_;
    PostedCalls& posted_;
};

}  // namespace

// The comparison page must already exist, as it is dereferenced in the initialiser list. As a
// child of the window this object is deleted along with it.
FileCommands::FileCommands(app::Session& session, MainWindow& window, SnapshotController& snapshots,
                           RefreshCommand& refresh)
    : QObject(&window),
      session_(session),
      window_(window),
      page_(*window.Comparison()),
      snapshots_(snapshots),
      refresh_(refresh) {
    BuildMenu();
    BuildPanels();
    // Connected last, when the menu and panels that a popup command may use are in place.
    connect(&page_, &ComparisonPage::popupRequested, this, &FileCommands::ShowPopup);
}

FileCommands::~FileCommands() = default;

void FileCommands::BuildMenu() {
    popupMain_ = new QMenu(&window_);
    popupMain_->setObjectName("popupMain");
    // The position in items_, the value of the PopupId and the position in kPopupCaptions are one
    // and the same number. Adding or moving a command means changing the enumeration and the
    // captions together.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (static_cast<PopupId>(i) == PopupId::DownloadAll) {
            popupMain_->addSeparator()->setObjectName("separatorBulk");
        }
        const std::string_view caption = kPopupCaptions[i];
        items_[i] = popupMain_->addAction(ToQt(caption));
    }
    const auto on = [this](PopupId id, auto handler) {
        connect(Item(id), &QAction::triggered, this, handler);
    };
    // The handlers look up the selection again when they run and do nothing if it is empty, so
    // they do not depend on UpdateItems having disabled the action.
    on(PopupId::ShellOpen, [this] {
        if (const std::string file = SelectedLocalFile(); !file.empty()) {
            static_cast<void>(OpenWithShell(session_.ProcessContext().shellTools, file, "", ""));
        }
    });
    on(PopupId::LocateInExplorer, [this] {
        if (const std::string file = SelectedLocalFile(); !file.empty()) {
            LocateInExplorer(session_.ProcessContext().shellTools, file);
        }
    });
    on(PopupId::ViewInEditor, [this] { ViewInEditor(); });
    // The loop variable is captured by value; each of the three actions keeps its own variant.
    for (PopupId id : {PopupId::DownloadOverwrite, PopupId::DownloadBackup, PopupId::DownloadTemp}) {
        on(id, [this, id] { Download(id); });
    }
    on(PopupId::DeleteFile, [this] { DeleteFile(); });
    on(PopupId::RenameFile, [this] { RenameFile(); });
    on(PopupId::CompareAndUpdateStats, [this] { Compare(true); });
    on(PopupId::CompareWithDiffTool, [this] { Compare(false); });
    on(PopupId::FilesList, [this] { ShowFilesList(); });
    // The argument is the report's mode: true prepares a download, false a deletion on the server.
    on(PopupId::DownloadAll, [this] { OpenBulkReport(true); });
    on(PopupId::DeleteRemoteFiles, [this] { OpenBulkReport(false); });
}

// Call this once. A second call would connect the actions again, and a single click would then run
// each queue command twice. Before the call queue_ is null, UpdateItems keeps the four queue
// actions disabled and the other methods check the pointer.
void FileCommands::AttachQueue(QueueController& queue) {
    queue_ = &queue;
    connect(window_.Queue(), &QueuePage::popupRequested, this, &FileCommands::ShowPopup);
    const auto on = [this](PopupId id, auto handler) {
        connect(Item(id), &QAction::triggered, this, handler);
    };
    // These handlers use queue_ without a check, which holds because they are connected only after
    // it has been set.
    on(PopupId::AddToQueue, [this] { queue_->AddToQueue(SelectedLocalFile()); });
    on(PopupId::AddAllToQueue, [this] { EnqueueAllShown(); });
    on(PopupId::RemoveFromQueue, [this] { queue_->RemoveSelected(); });
    on(PopupId::ClearQueue, [this] { queue_->ClearQueue(); });
}

bool FileCommands::QueuePageShown() const {
    return window_.CurrentPage() == MainWindow::Page::UploadQueue;
}

// Empty means there is no local file to act on: nothing is selected, the row exists only on the
// server, or a page other than the queue and the comparison is open. Callers test for the empty
// string instead of an error.
std::string FileCommands::SelectedLocalFile() const {
    if (QueuePageShown()) {
        return queue_ != nullptr ? queue_->selectedQueueFn() : std::string();
    }
    if (window_.CurrentPage() != MainWindow::Page::LocalRemoteFiles) {
        return {};
    }
    const RowSelection selection = page_.Selection();
    return selection.mergedRow >= 0 && selection.hasLocal ? selection.localPath : std::string();
}

// Takes the rows of the current view, not the whole comparison, and skips those that exist only on
// the server.
void FileCommands::EnqueueAllShown() {
    const ViewRows* rows = page_.Model().Rows();
    if (rows == nullptr || queue_ == nullptr) {
        return;
    }
    const ComparisonState& state = session_.Comparison();
    std::vector<std::string> paths;
    for (std::int32_t index : rows->Items()) {
        const TMergedFileRecord& row = rows->Record(index);
        if (row.FileLocal >= 0) {
            // Folder and name are joined without a separator, so the text from LocalDirOfRow has
            // to end with one.
            paths.push_back(LocalDirOfRow(state, row) + std::string(row.FileName));
        }
    }
    queue_->EnqueueAllShown(paths);
}

void FileCommands::BuildPanels() {
    downloadPanel_ = new DownloadPanel(&window_);
    // This button and the report's own Cancel both stop the same task_. That is enough because
    // StartTask never lets two run side by side.
    connect(downloadPanel_->bCancel, &QPushButton::clicked, &task_, &RemoteTask::Cancel);
    filesList_ = new FilesListPanel(&window_);
    connect(filesList_->bGetReport, &QPushButton::clicked, this, &FileCommands::FillFilesList);
    bulkReport_ = new BulkReportPanel(&window_);
    connect(bulkReport_->bPrepareDownloadList, &QPushButton::clicked, this, &FileCommands::PrepareBulkList);
    // A lambda is needed because clicked passes a bool, which cannot be converted to the optional
    // completion callback that BulkDownload takes.
    connect(bulkReport_->bDownload, &QPushButton::clicked, this, [this] { BulkDownload(); });
    connect(bulkReport_->bDeleteRemoteFiles, &QPushButton::clicked, this, [this] { BulkDelete(); });
    connect(bulkReport_->bCancelDownload, &QPushButton::clicked, &task_, &RemoteTask::Cancel);
    connect(bulkReport_->bOpenDownloadFolder, &QPushButton::clicked, this, [this] {
        // The folder is worked out at each click, so it follows the session's present project.
        // Failure to open it is not reported.
        static_cast<void>(OpenFolder(session_.ProcessContext().shellTools,
                                     remote::ServerFilesFolder(app::RemoteProjectFromSession(session_))));
    });
}

Ui& FileCommands::TheUi() const {
    return session_.ProcessContext().ui;
}

void FileCommands::UpdateItems() {
    const RowSelection selection = page_.Selection();
    PopupState state;
    state.queuePage = window_.CurrentPage() == MainWindow::Page::UploadQueue;
    state.comparePage = window_.CurrentPage() == MainWindow::Page::LocalRemoteFiles;
    state.localSide = page_.LocalSideActive();
    state.hasLocal = selection.hasLocal;
    state.hasRemote = selection.hasRemote;
    // PopupItem alone decides from the state what is visible and enabled; the code after this loop
    // only takes away. The order matters, since the loop would enable the queue actions again if
    // it ran later.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PopupItemState item = PopupItem(static_cast<PopupId>(i), state);
        items_[i]->setVisible(item.visible);
        items_[i]->setEnabled(item.enabled);
    }
    if (queue_ == nullptr) {
        for (PopupId id :
             {PopupId::AddToQueue, PopupId::AddAllToQueue, PopupId::RemoveFromQueue, PopupId::ClearQueue}) {
            Item(id)->setEnabled(false);
        }
    }
    // The separator has no PopupId and is not in items_, so it is found by its object name. It is
    // shown only for the server side.
    for (QAction* action : popupMain_->actions()) {
        if (action->objectName() == "separatorBulk") {
            action->setVisible(!state.localSide);
        }
    }
}

void FileCommands::ShowPopup(const QPoint& globalPosition) {
    // The states are worked out at each opening because selection, side and page may have changed
    // since the last one. popup() returns at once, so they describe the moment of opening only.
    UpdateItems();
    popupMain_->popup(globalPosition);
}

// Copies what a command needs into row, so that work running later does not read the comparison's
// rows, which a Refresh may replace meanwhile. Returns false when nothing is selected.
bool FileCommands::SelectedRow(remote::RowFiles& row) const {
    if (QueuePageShown()) {
        // A queued file's server copy sits at its path below the remote root.
        row = {};
        row.localPath = SelectedLocalFile();
        row.fileName = BareName(row.localPath);
        // The queue knows only local paths, so a server copy is assumed. If the file has no row in
        // the comparison, or lies outside the local root, the result is still true but without
        // known server size and date.
        row.hasRemote = true;
        if (row.localPath.empty()) {
            return false;
        }
        // The comparison's row of the file knows the server copy's details, unless a Refresh is rebuilding
        // the rows.
        const ComparisonState& state = session_.Comparison();
        const std::optional<std::string> relative =
            TextAfterRootIgnoreCase(row.localPath, state.LocalRootDir);
        if (!refresh_.Running() && relative) {
            if (const Result<std::size_t> found = FindRowByLocalPath(state, *relative)) {
                TakeServerFileOfRow(state, state.MergedRows[*found], row);
            }
        }
        return true;
    }
    const RowSelection selection = page_.Selection();
    // Has to precede the cast below: a row of -1 would turn into the largest std::size_t and index
    // far past the rows.
    if (selection.mergedRow < 0) {
        return false;
    }
    const ComparisonState& state = session_.Comparison();
    const TMergedFileRecord& record = state.MergedRows[static_cast<std::size_t>(selection.mergedRow)];
    row.localPath = selection.localPath;
    row.fileName = std::string(record.FileName);
    row.hasRemote = record.FileRemote >= 0;
    TakeServerFileOfRow(state, record, row);
    return true;
}

// Returns false without calling then if a task is already running, so a caller that prepared its
// panel must undo that itself. Otherwise then runs after the work has ended, also when it was
// cancelled or failed; it has to look at its result.
bool FileCommands::StartTask(RemoteTask::Work work, std::function<void()> then) {
    if (task_.Running()) {
        return false;
    }
    page_.bStartCompareTrees->setEnabled(false);
    return task_.Start(std::move(work), [this, then = std::move(then)] {
        // The button is enabled before then runs. If then starts a Refresh that changes the
        // button, that change is not overwritten here.
        page_.bStartCompareTrees->setEnabled(true);
        if (then) {
            then();
        }
    });
}

remote::DownloadEvents FileCommands::PanelEvents() {
    remote::DownloadEvents events;
    events.onProgress = [this, panel = downloadPanel_](const remote::DownloadProgress& progress) {
        // Progress is copied into the posted call and not applied directly, because the events
        // come from the running work and widgets may be touched only from the GUI thread.
        posted_.Post([panel, progress] { panel->ShowProgress(progress); });
    };
    return events;
}

// Serves the three download commands and, for the server side, ViewInEditor. The last one is
// neither overwrite nor backup, so it ends up as a TempCopy.
void FileCommands::Download(PopupId variant) {
    remote::RowFiles row;
    // Overwrite and backup write beside the comparison row's local file: they need that row.
    const bool needsComparisonRow =
        variant == PopupId::DownloadOverwrite || variant == PopupId::DownloadBackup;
    // The order counts: SelectedRow fills row, and only then can row.hasRemote be read.
    if ((needsComparisonRow && QueuePageShown()) || !SelectedRow(row) || !row.hasRemote) {
        return;
    }
    const app::RowDownloadKind kind = variant == PopupId::DownloadOverwrite ? app::RowDownloadKind::Overwrite
                                      : variant == PopupId::DownloadBackup  ? app::RowDownloadKind::Backup
                                                                            : app::RowDownloadKind::TempCopy;
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    // Shared by both lambdas: the work writes it and the completion handler reads it afterwards,
    // so it needs no lock and lives as long as either of them.
    auto result = std::make_shared<app::RowDownloadResult>();
    const remote::DownloadEvents events = PanelEvents();
    downloadPanel_->Begin(QString::fromStdString(remote::RowServerPath(project, row)));
    StartTask(
        [this, kind, project, row, result, events](AgentClient& client, const std::atomic<bool>&) {
            *result = app::DownloadRow(client, project, row, kind, session_.RemoteFiles(), session_.Uploads(),
                                       TheUi(), events);
        },
        [this, variant, result] {
            // The panel is ended first on every path, so that it is not left open behind an error
            // message or the editor.
            downloadPanel_->End();
            if (!result->status) {
                // The user's Cancel stopped the request: nothing to report.
                if (!task_.Canceled()) {
                    ShowError(TheUi(), result->status.error());
                }
                return;
            }
            // Viewing returns here because a temporary copy needs neither the file manager nor a
            // refresh.
            if (variant == PopupId::ViewInEditor) {
                OpenInEditor(result->path);
                return;
            }
            if (result->showInFileManager) {
                LocateInExplorer(result->path);
            }
            if (result->refreshDue) {
                refresh_.Run();
            }
        });
}

void FileCommands::OpenInEditor(const std::string& path) {
    static_cast<void>(OpenWithShell(session_.ProcessContext().shellTools, session_.AppSettings().editorPath,
                                    Quoted(path), "", kEditor));
}

// On the queue page and on the local side the file on disk is opened directly. On the server side
// the editor opens only when the download's completion handler comes back with the path of the
// copy.
void FileCommands::ViewInEditor() {
    if (QueuePageShown()) {
        if (const std::string file = SelectedLocalFile(); !file.empty()) {
            OpenInEditor(file);
        }
        return;
    }
    const RowSelection selection = page_.Selection();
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

// With updateStats the outcome also updates the queue and the comparison; without it the result is
// only shown.
void FileCommands::Compare(bool updateStats) {
    remote::RowFiles row;
    if (!SelectedRow(row)) {
        return;
    }
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    auto result = std::make_shared<remote::ContentComparison>();
    // The queue as it stands now: the comparison runs on a worker while the queue may be rebuilt.
    std::function<bool(const std::string&)> isQueued;
    // Without a queue the function stays empty, so the comparison has to test it before calling.
    if (queue_ != nullptr) {
        isQueued = [files = queue_->Queue().Files()](const std::string& path) {
            // An exact text match: a path that differs in case or separators counts as not queued.
            return std::find(files.begin(), files.end(), path) != files.end();
        };
    }
    StartTask(
        [this, updateStats, project, row, result, isQueued](AgentClient& client, const std::atomic<bool>&) {
            *result = app::CompareWithServer(client, project, row, updateStats,
                                             {session_.RemoteFiles(), session_.Uploads(), isQueued}, TheUi());
        },
        [this, updateStats, result] {
            if (!result->status) {
                ShowError(TheUi(), result->status.error());
                return;
            }
            if (updateStats) {
                // The queue is checked again and the refresh started before the outcome is shown.
                // ShowComparison returns a status of its own, since showing can fail even though
                // the comparison succeeded.
                if (queue_ != nullptr) {
                    queue_->LookForModifiedFiles();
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

// The active side decides which copy goes: the local file is deleted at once, the server file by a
// task. The other copy is left alone in both cases.
void FileCommands::DeleteFile() {
    remote::RowFiles row;
    const RowSelection selection = page_.Selection();
    if (QueuePageShown() || !SelectedRow(row)) {
        return;
    }
    if (page_.LocalSideActive()) {
        if (!selection.hasLocal) {
            return;
        }
        const app::FileCommandResult deleted = app::DeleteLocalFile(row.localPath, TheUi());
        // Declining changes nothing, so no refresh follows. After a failure the error is shown and
        // the refresh still runs, which brings the list back in line with the disk.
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
    StartTask(
        [this, project, row, result](AgentClient& client, const std::atomic<bool>&) {
            *result = app::DeleteRemoteFile(client, project, row, TheUi());
        },
        [this, result, http = project.httpMode] {
            // The mode is captured when the task starts, so a project changed meanwhile does not
            // affect this step. As on the local side, a failure is reported and the list is
            // renewed all the same.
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

void FileCommands::RenameFile() {
    remote::RowFiles row;
    const RowSelection selection = page_.Selection();
    if (QueuePageShown() || !SelectedRow(row)) {
        return;
    }
    const std::optional<std::string> newName = app::AskNewName(row.fileName, TheUi());
    if (!newName) {
        return;
    }
    const std::string oldKey = page_.Model().Rows()->SelectionKey(selection.mergedRow);
    // Swaps the name at the end of the key and keeps the rest. For "css/old.css" the name has 7 of
    // 11 characters, so the first 4, "css/", are kept and "new.css" gives "css/new.css". This
    // relies on the key ending with the row's file name.
    const std::string newKey = oldKey.substr(0, oldKey.size() - row.fileName.size()) + *newName;
    if (page_.LocalSideActive()) {
        if (!selection.hasLocal) {
            return;
        }
        if (const Status renamed = app::RenameLocalFile(row.localPath, *newName); !renamed) {
            ShowError(TheUi(), renamed.error());
        }
        // The renamed file has a new key, so the old one would no longer find its row. It is set
        // before the refresh starts.
        refresh_.nextSelection = newKey;
        refresh_.Run();
        return;
    }
    if (!selection.hasRemote) {
        return;
    }
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    auto status = std::make_shared<Status>();
    StartTask(
        [project, row, name = *newName, status](AgentClient& client, const std::atomic<bool>&) {
            *status = app::RenameRemoteFile(client, project, row, name);
        },
        [this, status, newKey] {
            if (!*status) {
                ShowError(TheUi(), status->error());
            }
            // Kept until the task has ended, so a rename that StartTask turns away does not change
            // the next selection.
            refresh_.nextSelection = newKey;
            snapshots_.Generate();
        });
}

void FileCommands::ShowFilesList() {
    filesList_->Popup();
    FillFilesList();
}

// Also the handler of the panel's own button, so a changed check box or view takes effect at the
// next press. If the comparison has no rows yet, the lists keep what they had.
void FileCommands::FillFilesList() {
    const ViewRows* rows = page_.Model().Rows();
    if (!rows) {
        return;
    }
    const ComparisonState& state = session_.Comparison();
    const bool relative = filesList_->cbReportRelativePaths->isChecked();
    const auto shown = [relative](std::string full, const std::string& root) {
        if (relative) {
            // A path that does not lie below the root is listed in full instead of being dropped.
            full = TextAfterRootIgnoreCase(full, root).value_or(full);
        }
        return QString::fromStdString(full);
    };
    QStringList local;
    QStringList remote;
    for (std::int32_t index : rows->Items()) {
        const TMergedFileRecord& row = rows->Record(index);
        // A row with both copies goes into both lists and a one-sided row into one, so equal
        // positions in the two lists need not be the same file.
        if (row.FileLocal >= 0) {
            local << shown(LocalDirOfRow(state, row) + std::string(row.FileName), state.LocalRootDir);
        }
        if (row.FileRemote >= 0) {
            remote << shown(RemoteDirOfRow(state, row) + std::string(row.FileName), state.RemoteRootDir);
        }
    }
    filesList_->SetLists(local, remote);
}

void FileCommands::OpenBulkReport(bool download) {
    bulkReport_->ShowDownloadMode(download);
    bulkReport_->Popup();
    // Clears the last line of an earlier run, which would otherwise seem to belong to the new
    // list.
    bulkReport_->status->clear();
    PrepareBulkList();
}

void FileCommands::PrepareBulkList() {
    const ViewRows* rows = page_.Model().Rows();
    if (!rows) {
        return;
    }
    std::vector<std::size_t> shown;
    for (std::int32_t index : rows->Items()) {
        // Folder rows that the view added are left out; the remaining indexes refer to the
        // comparison's merged rows.
        if (!rows->IsAddedFolder(index)) {
            shown.push_back(static_cast<std::size_t>(index));
        }
    }
    // The bulk runs work from the panel's entries and not from the view. A filter changed after
    // this point counts only once the list is prepared again.
    bulkReport_->SetEntries(remote::PrepareReportList(session_.Comparison(), shown));
}

// The optional then is called in either case, whether the run finished or could not start, so a
// caller waiting for it is not left hanging.
void FileCommands::BulkDownload(const std::function<void()>& then) {
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    // The plan is made before the task starts, from the comparison as it stands. The work uses
    // only this constant copy, so it does not matter if rows or settings change during the run.
    auto plan = std::make_shared<const app::BulkDownloadPlan>(app::PlanBulkDownload(
        project, session_.Comparison(), bulkReport_->entries, downloadPath, skipSameSize));
    auto result = std::make_shared<remote::BulkResult>();
    // Held by a shared pointer because the work uses this port long after BulkDownload has
    // returned.
    auto ui = std::make_shared<ReportStatusUi>(TheUi(), bulkReport_->status, posted_);
    bulkReport_->ShowRunning(true);
    const bool started = StartTask(
        [this, project, plan, result, ui](AgentClient& client, const std::atomic<bool>& cancel) {
            *result =
                app::RunBulkDownload(client, project, *plan, cancel, flagDontLookForModifiedFiles_, *ui);
        },
        [this, result, folder = plan->options.baseFolder, then] {
            // The callback is captured by copy; the parameter is a reference that is no longer
            // valid when this runs.
            bulkReport_->ShowRunning(false);
            for (const Error& error : result->errors) {
                TheUi().AddErrorMessage(error.text);
            }
            // The folder is opened after errors or a cancelled run too, as some files may have
            // arrived by then.
            if (!flagDontOpenDownloadFolder) {
                static_cast<void>(OpenFolder(session_.ProcessContext().shellTools, folder));
            }
            if (then) {
                then();
            }
        });
    // Another task was running, so the completion handler will not come: the panel's running state
    // is taken back here.
    if (!started) {
        bulkReport_->ShowRunning(false);
        if (then) {
            then();
        }
    }
}

void FileCommands::BulkDelete(const std::function<void()>& then) {
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    auto result = std::make_shared<remote::BulkResult>();
    auto ui = std::make_shared<ReportStatusUi>(TheUi(), bulkReport_->status, posted_);
    bulkReport_->ShowRunning(true);
    const bool started = StartTask(
        [project, ask = !flagDisableDeleteConfirmation, entries = bulkReport_->entries, result, ui](
            AgentClient& client, const std::atomic<bool>& cancel) {
            *result = app::DeleteServerFiles(client, project, entries, ask, cancel, *ui);
        },
        [this, result, then] {
            bulkReport_->ShowRunning(false);
            // Each failed file brings its own message, unlike the bulk download, which adds its
            // errors through AddErrorMessage.
            for (const Error& error : result->errors) {
                ShowError(TheUi(), error);
            }
            if (then) {
                then();
            }
        });
    if (!started) {
        bulkReport_->ShowRunning(false);
        if (then) {
            then();
        }
    }
}

void FileCommands::RebuildFromListing() {
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    // Tested before the task starts, so in other modes the user gets the message at once and no
    // connection is used.
    if (!project.httpMode) {
        TheUi().Information("This function is only available in HTTP mode");
        return;
    }
    auto status = std::make_shared<Status>();
    StartTask(
        [this, project, status](AgentClient& client, const std::atomic<bool>&) {
            *status = remote::RebuildRemoteFilesFromListing(client, project, session_.RemoteFiles(), TheUi());
        },
        [this, status] {
            // Success is silent: the session's remote files have been rebuilt, but no refresh of
            // the comparison is started from here.
            if (!*status) {
                ShowError(TheUi(), status->error());
            }
        });
}

}  // namespace pellwick::gui
