// The report panels' lists and the bulk runs they start, with the runs' outcome shown.
#include "gui/controllers/bulk_report_commands.h"

#include <QCheckBox>
#include <QLabel>

#include <memory>
#include <utility>
#include <vector>

#include "app/bulk_file_commands.h"
#include "app/remote_project_fill.h"
#include "common/forwarding_ui.h"
#include "common/shell.h"
#include "common/ui.h"
#include "gui/pages/comparison_page.h"
#include "gui/widgets/main_window.h"
#include "gui/widgets/report_panels.h"
#include "records/record_keys.h"

namespace pellwick::gui {
namespace {

// The bulk runs' status lines go to the report panel; everything else to the window's own port.
class ReportStatusUi final : public ForwardingUi {
  public:
    ReportStatusUi(Ui& inner, QLabel* status, PostedCalls& posted)
        : ForwardingUi(inner), status_(status), posted_(posted) {}
    void SetStatusText(const std::string& text) override {
        posted_.Post([label = status_, shown = QString::fromStdString(text)] { label->setText(shown); });
    }

  private:
    QLabel* status_;
    PostedCalls& posted_;
};

}  // namespace

BulkReportCommands::BulkReportCommands(app::Session& session, MainWindow& window, StartServerWork start,
                                       std::atomic<bool>& flagDontLookForModifiedFiles)
    : session_(session),
      page_(*window.Comparison()),
      start_(std::move(start)),
      flagDontLookForModifiedFiles_(flagDontLookForModifiedFiles),
      filesList_(new FilesListPanel(&window)),
      bulkReport_(new BulkReportPanel(&window)) {}

Ui& BulkReportCommands::TheUi() const {
    return session_.ProcessContext().ui;
}

void BulkReportCommands::ShowFilesList() {
    filesList_->Popup();
    FillFilesList();
}

void BulkReportCommands::FillFilesList() {
    const ViewRows* rows = page_.Model().Rows();
    if (!rows) {
        return;
    }
    const ComparisonState& state = session_.Comparison();
    const bool relative = filesList_->cbReportRelativePaths->isChecked();
    const auto shown = [relative](std::string full, const std::string& root) {
        if (relative) {
            full = TextAfterRootIgnoreCase(full, root).value_or(full);
        }
        return QString::fromStdString(full);
    };
    QStringList local;
    QStringList remote;
    for (std::int32_t index : rows->Items()) {
        const TMergedFileRecord& row = rows->Record(index);
        if (row.FileLocal >= 0) {
            local << shown(LocalDirOfRow(state, row) + std::string(row.FileName), state.LocalRootDir);
        }
        if (row.FileRemote >= 0) {
            remote << shown(RemoteDirOfRow(state, row) + std::string(row.FileName), state.RemoteRootDir);
        }
    }
    filesList_->SetLists(local, remote);
}

void BulkReportCommands::OpenBulkReport(bool download) {
    bulkReport_->ShowDownloadMode(download);
    bulkReport_->Popup();
    bulkReport_->status->clear();
    PrepareBulkList();
}

void BulkReportCommands::PrepareBulkList() {
    const ViewRows* rows = page_.Model().Rows();
    if (!rows) {
        return;
    }
    std::vector<std::size_t> shown;
    for (std::int32_t index : rows->Items()) {
        if (!rows->IsAddedFolder(index)) {
            shown.push_back(static_cast<std::size_t>(index));
        }
    }
    bulkReport_->SetEntries(remote::PrepareReportList(session_.Comparison(), shown));
}

void BulkReportCommands::BulkDownload(const std::optional<std::string>& folder, bool skipSameSize,
                                      bool openFolder, const std::function<void()>& then) {
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    auto plan = std::make_shared<const app::BulkDownloadPlan>(
        app::PlanBulkDownload(project, session_.Comparison(), bulkReport_->entries, folder, skipSameSize));
    auto result = std::make_shared<remote::BulkResult>();
    auto ui = std::make_shared<ReportStatusUi>(TheUi(), bulkReport_->status, posted_);
    bulkReport_->ShowRunning(true);
    const bool started = start_(
        [this, project, plan, result, ui](AgentClient& client, const std::atomic<bool>& cancel) {
            *result =
                app::RunBulkDownload(client, project, *plan, cancel, flagDontLookForModifiedFiles_, *ui);
        },
        [this, result, folder = plan->options.baseFolder, openFolder, then] {
            bulkReport_->ShowRunning(false);
            for (const Error& error : result->errors) {
                TheUi().AddErrorMessage(error.text);
            }
            if (openFolder) {
                ShowIfFailed(session_.ProcessContext().ui,
                             OpenFolder(session_.ProcessContext().shellTools, folder));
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

void BulkReportCommands::BulkDelete(bool askConfirmation, const std::function<void()>& then) {
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    auto result = std::make_shared<remote::BulkResult>();
    auto ui = std::make_shared<ReportStatusUi>(TheUi(), bulkReport_->status, posted_);
    bulkReport_->ShowRunning(true);
    const bool started = start_(
        [project, ask = askConfirmation, entries = bulkReport_->entries, result, ui](
            AgentClient& client, const std::atomic<bool>& cancel) {
            *result = app::DeleteServerFiles(client, project, entries, ask, cancel, *ui);
        },
        [this, result, then] {
            bulkReport_->ShowRunning(false);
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

}  // namespace pellwick::gui
