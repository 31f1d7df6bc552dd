// The popup menu's items wired to the commands on the selected file and to the report panels' bulk runs.
#include "gui/controllers/file_commands.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <memory>
#include <vector>

#include "app/remote_project_fill.h"
#include "common/shell.h"
#include "common/ui.h"
#include "gui/controllers/queue_controller.h"
#include "gui/pages/comparison_page.h"
#include "gui/pages/queue_page.h"
#include "gui/port/qt_text.h"
#include "gui/widgets/download_panel.h"
#include "gui/widgets/main_window.h"
#include "gui/widgets/report_panels.h"
#include "remote/bulk_operations.h"
#include "remote/listing_rebuild.h"

namespace pellwick::gui {

FileCommands::FileCommands(app::Session& session, MainWindow& window, SnapshotController& snapshots,
                           RefreshCommand& refresh)
    : QObject(&window),
      session_(session),
      window_(window),
      page_(*window.Comparison()),
      menu_(&window),
      selection_(session, window, refresh),
      rows_(
          session, page_, selection_, snapshots, refresh, task_,
          [this](RemoteTask::Work work, std::function<void()> then) {
              return StartTask(std::move(work), std::move(then));
          },
          &window),
      bulk_(
          session, window,
          [this](RemoteTask::Work work, std::function<void()> then) {
              return StartTask(std::move(work), std::move(then));
          },
          flagDontLookForModifiedFiles_) {
    ConnectItems();
    ConnectPanels();
    connect(&page_, &ComparisonPage::popupRequested, this, &FileCommands::ShowPopup);
}

FileCommands::~FileCommands() = default;

void FileCommands::ConnectItems() {
    const auto on = [this](PopupId id, auto handler) {
        connect(Item(id), &QAction::triggered, this, handler);
    };
    on(PopupId::ShellOpen, [this] {
        if (const std::string file = selection_.SelectedLocalFile(); !file.empty()) {
            ShowIfFailed(session_.ProcessContext().ui,
                         OpenWithShell(session_.ProcessContext().shellTools, file, "", ""));
        }
    });
    on(PopupId::LocateInExplorer, [this] {
        if (const std::string file = selection_.SelectedLocalFile(); !file.empty()) {
            ShowIfFailed(session_.ProcessContext().ui,
                         LocateInExplorer(session_.ProcessContext().shellTools, file));
        }
    });
    on(PopupId::ViewInEditor, [this] { ViewInEditor(); });
    for (PopupId id : {PopupId::DownloadOverwrite, PopupId::DownloadBackup, PopupId::DownloadTemp}) {
        on(id, [this, id] { Download(id); });
    }
    on(PopupId::DeleteFile, [this] { DeleteFile(); });
    on(PopupId::RenameFile, [this] { RenameFile(); });
    on(PopupId::CompareAndUpdateStats, [this] { Compare(true); });
    on(PopupId::CompareWithDiffTool, [this] { Compare(false); });
    on(PopupId::FilesList, [this] { ShowFilesList(); });
    on(PopupId::DownloadAll, [this] { OpenBulkReport(true); });
    on(PopupId::DeleteRemoteFiles, [this] { OpenBulkReport(false); });
}

void FileCommands::AttachQueue(QueueController& queue) {
    queue_ = &queue;
    selection_.AttachQueue(queue);
    connect(window_.Queue(), &QueuePage::popupRequested, this, &FileCommands::ShowPopup);
    const auto on = [this](PopupId id, auto handler) {
        connect(Item(id), &QAction::triggered, this, handler);
    };
    on(PopupId::AddToQueue, [this] { queue_->AddToQueue(selection_.SelectedLocalFile()); });
    on(PopupId::AddAllToQueue, [this] { EnqueueAllShown(); });
    on(PopupId::RemoveFromQueue, [this] { queue_->RemoveSelected(); });
    on(PopupId::ClearQueue, [this] { queue_->ClearQueue(); });
}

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
            paths.push_back(LocalDirOfRow(state, row) + std::string(row.FileName));
        }
    }
    queue_->EnqueueAllShown(paths);
}

void FileCommands::ConnectPanels() {
    connect(Downloads()->bCancel, &QPushButton::clicked, &task_, &RemoteTask::Cancel);
    connect(FilesList()->bGetReport, &QPushButton::clicked, this, &FileCommands::FillFilesList);
    BulkReportPanel* report = BulkReport();
    connect(report->bPrepareDownloadList, &QPushButton::clicked, this, &FileCommands::PrepareBulkList);
    connect(report->bDownload, &QPushButton::clicked, this, [this] { BulkDownload(); });
    connect(report->bDeleteRemoteFiles, &QPushButton::clicked, this, [this] { BulkDelete(); });
    connect(report->bCancelDownload, &QPushButton::clicked, &task_, &RemoteTask::Cancel);
    connect(report->bOpenDownloadFolder, &QPushButton::clicked, this, [this] {
        ShowIfFailed(session_.ProcessContext().ui,
                     OpenFolder(session_.ProcessContext().shellTools,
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
    menu_.Update(state, queue_ != nullptr);
}

void FileCommands::ShowPopup(const QPoint& globalPosition) {
    UpdateItems();
    Menu()->popup(globalPosition);
}

bool FileCommands::StartTask(RemoteTask::Work work, std::function<void()> then) {
    if (task_.Running()) {
        return false;
    }
    page_.bStartCompareTrees->setEnabled(false);
    return task_.Start(std::move(work), [this, then = std::move(then)] {
        page_.bStartCompareTrees->setEnabled(true);
        if (then) {
            then();
        }
    });
}

void FileCommands::BulkDownload(const std::function<void()>& then) {
    bulk_.BulkDownload(downloadPath, skipSameSize, !flagDontOpenDownloadFolder, then);
}

void FileCommands::BulkDelete(const std::function<void()>& then) {
    bulk_.BulkDelete(!flagDisableDeleteConfirmation, then);
}

void FileCommands::RebuildFromListing() {
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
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
            if (!*status) {
                ShowError(TheUi(), status->error());
            }
        });
}

}  // namespace pellwick::gui
