// The comparison page's list and its run: the checked rows' contents compared by the agent's hashes (or by
// downloads with an older agent) on a worker, each verdict shown and recorded on the user-interface thread.
#include "gui/controllers/compare_wizard.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>
#include <cstdio>

#include "app/remote_project_fill.h"
#include "app/wizard_verdicts.h"
#include "common/files.h"
#include "common/text.h"
#include "core/wizard_lists.h"
#include "gui/dialogs/wizard_window.h"
#include "gui/widgets/keyword_filter_edit.h"
#include "remote/download_commands.h"
#include "remote/file_download.h"

namespace pellwick::gui {
namespace {

QString Percent(double percent) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.0f%%", percent);
    return QString::fromUtf8(shown);
}

}  // namespace

CompareWizard::CompareWizard(WizardWindow& window, WizardServices services)
    : QObject(&window), window_(window), services_(std::move(services)) {
    startDiffTool = [this](const std::string& local, const std::string& copy) {
        return remote::WinMergeFiles(services_.session.AppSettings().diffToolPath, local, copy);
    };
    connect(window_.bCompWizard_SelectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(window_.bCompWizard_SelectNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(window_.bCompWizard_Compare, &QPushButton::clicked, this, &CompareWizard::Compare);
    connect(window_.bWinMerge, &QPushButton::clicked, this, &CompareWizard::WinMerge);
    connect(window_.bCancelCompare, &QPushButton::clicked, &task_, &RemoteTask::Cancel);
    connect(window_.ed_comp_filter_include, &QLineEdit::textChanged, this, &CompareWizard::Fill);
}

void CompareWizard::Prepare() {
    // The run takes identical files out of the queue, so the queue is brought up to date first.
    services_.lookForModifiedFiles();
    window_.bCompWizard_Compare->setEnabled(true);
    Fill();
    window_.SelectComparePage();
}

void CompareWizard::Fill() {
    // The run holds on to the list's rows until it has recorded them.
    if (task_.Running()) {
        return;
    }
    if (services_.ComparisonRunning()) {
        fillWaiting_ = true;
        return;
    }
    fillWaiting_ = false;
    ShowWizardRows(*window_.lvCompareFiles,
                   CompareWizardRows(services_.session.Comparison(),
                                     window_.ed_comp_filter_include->text().toStdString()));
}

void CompareWizard::ComparisonEnded() {
    if (fillWaiting_) {
        Fill();
    }
}

void CompareWizard::CheckAll(bool checked) {
    QTreeWidget& list = *window_.lvCompareFiles;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        list.topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void CompareWizard::Compare() {
    if (task_.Running()) {
        return;
    }
    Ui& ui = services_.TheUi();
    const std::string& localRoot = services_.session.Context().localRootDir;
    auto run = std::make_shared<Run>();
    bool toldAlreadyCompared = false;
    QTreeWidget& list = *window_.lvCompareFiles;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list.topLevelItem(i);
        if (item->checkState(0) != Qt::Checked) {
            continue;
        }
        if (item->text(WizardWindow::kColResult) == QString::fromUtf8(remote::kWizardIdentical.data())) {
            item->setCheckState(0, Qt::Unchecked);
            if (!toldAlreadyCompared) {
                toldAlreadyCompared = true;
                ui.Information(std::string(remote::kAlreadyCompared));
            }
            continue;
        }
        item->setText(WizardWindow::kColResult, QString());
        const std::string relative = RelativeOfCaption(item->text(0).toStdString());
        remote::WizardPair pair;
        pair.files = {localRoot + relative, relative, item->data(0, kRemoteSizeRole).toLongLong()};
        pair.remoteDate = item->data(0, kRemoteDateRole).toDouble();
        run->totalBytes += pair.files.size;
        run->pairs.push_back(std::move(pair));
        run->items.push_back(item);
    }
    if (run->pairs.empty()) {
        ui.Information(std::string(remote::kNoFilesSelected));
        return;
    }
    if (ui.AskYesNoCancel(remote::CompareQuestion(run->pairs.size(), run->totalBytes)) != Answer::Yes) {
        return;
    }
    window_.bCompWizard_Compare->setEnabled(false);
    window_.ShowComparePanel();
    std::vector<remote::ContentPair> contents;
    for (remote::WizardPair& pair : run->pairs) {
        pair.localTimeBefore = FileAgeOrZero(pair.files.localPath);
        contents.push_back(pair.files);
    }
    ShowProgress(*run, 0);

    remote::ContentCheckOptions options;
    options.onProgress = [this, run](std::size_t done, std::size_t) {
        posted_.Post([this, run, done] { ShowProgress(*run, done); });
    };
    options.downloadEvents = DownloadLine();
    const remote::RemoteProject project = app::RemoteProjectFromSession(services_.session);
    task_.Start(
        [run, project, contents = std::move(contents), options, &ui](AgentClient& client,
                                                                     const std::atomic<bool>& cancel) {
            run->check = remote::CheckContents(client, project, contents, cancel, ui, options);
        },
        [this, run] {
            RecordOutcomes(*run);
            EndRun();
        });
}

remote::DownloadEvents CompareWizard::DownloadLine() {
    remote::DownloadEvents events;
    events.onProgress = [this, window = &window_](const remote::DownloadProgress& progress) {
        posted_.Post([window, progress] {
            window->labelDownload->setText(QString::fromStdString(
                remote::DownloadPanelText(progress.downloadedBytes, progress.remoteFileSize)));
            if (progress.remoteFileSize > 0) {
                window->progressDownload->setValue(
                    static_cast<int>(100 * progress.downloadedBytes / progress.remoteFileSize));
            }
            if (progress.chunkTotal > 1) {
                window->labelChunk->setText(
                    QString::fromStdString(remote::ChunkLabel(progress.chunk, progress.chunkTotal)));
                window->labelChunk->show();
            }
        });
    };
    return events;
}

void CompareWizard::ShowProgress(const Run& run, std::size_t done) {
    const std::size_t count = run.pairs.size();
    if (done >= count || !window_.CaptionPanel2x->isVisible()) {
        return;
    }
    std::int64_t bytesDone = 0;
    for (std::size_t i = 0; i < done; ++i) {
        bytesDone += run.pairs[i].files.size;
    }
    const double percent = run.totalBytes > 0
                               ? 100.0 * static_cast<double>(bytesDone) / static_cast<double>(run.totalBytes)
                               : 0.0;
    const std::string& relative = run.pairs[done].files.relativePath;
    window_.SetStatusText(
        QString::fromStdString(remote::ComparingStatus(done + 1, count, percent, relative)));
    window_.labelCompareStatus1->setText(QString::fromStdString("comparing file " + std::to_string(done + 1) +
                                                                " of " + std::to_string(count)));
    window_.progressCompare->setValue(static_cast<int>(std::lround(percent)));
    window_.labelComparePercent->setText(Percent(percent));
    window_.labelCompareStatus2->setText(QString::fromStdString(relative));
}

void CompareWizard::RecordOutcomes(const Run& run) {
    const app::WizardVerdicts verdicts = app::RecordWizardVerdicts(
        services_.session, run.pairs, run.check,
        [this](const std::string& relative) { return services_.GetFileQueueIdx(relative) >= 0; });
    for (std::size_t i = 0; i < run.items.size(); ++i) {
        if (const std::optional<bool> identical = verdicts.identical[i]) {
            run.items[i]->setText(WizardWindow::kColResult,
                                  QString::fromUtf8(*identical ? remote::kWizardIdentical.data()
                                                               : remote::kWizardDifferent.data()));
        }
    }
}

void CompareWizard::EndRun() {
    window_.bCompWizard_Compare->setEnabled(true);
    window_.SetStatusText(QString());
    window_.HideComparePanel();
    services_.refreshAfterWizard();
    emit ended();
}

void CompareWizard::WinMerge() {
    const QTreeWidgetItem* item = window_.lvCompareFiles->currentItem();
    if (!item || task_.Running()) {
        return;
    }
    const remote::RemoteProject project = app::RemoteProjectFromSession(services_.session);
    const std::string relative = RelativeOfCaption(item->text(0).toStdString());
    const std::string localPath = project.localRootDir + relative;
    const std::string serverPath = ReplaceAll(project.remoteRootDir + relative, "\\", "/");
    const std::string target = remote::WizardDiffCopyPath(project, localPath);
    // The download writes the copy anew and reports its own failure.
    static_cast<void>(DeleteIfExists(target));
    auto status = std::make_shared<Status>();
    Ui& ui = services_.TheUi();
    task_.Start(
        [project, serverPath, target, status, &ui, events = DownloadLine()](AgentClient& client,
                                                                            const std::atomic<bool>&) {
            *status = remote::HTTP_DownloadFile(client, project, serverPath, target, ui, events).status;
        },
        [this, status, localPath, target] {
            Ui& shown = services_.TheUi();
            if (!*status) {
                ShowError(shown, status->error());
                return;
            }
            if (const Status started = startDiffTool(localPath, target); !started) {
                ShowError(shown, started.error());
            }
        });
}

}  // namespace pellwick::gui
