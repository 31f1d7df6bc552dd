// The comparison page of the wizard window: the same-size candidates, the content comparison of the checked
// ones on a worker with its progress panel and Cancel, the verdicts recorded, and "WinMerge".
#pragma once

#include <QObject>

#include <memory>
#include <vector>

#include "gui/controllers/remote_task.h"
#include "gui/controllers/wizard_services.h"
#include "gui/port/posted_calls.h"
#include "remote/file_download.h"
#include "remote/wizard_comparison.h"

class QTreeWidgetItem;

namespace pellwick::gui {

class WizardWindow;

class CompareWizard : public QObject {
    Q_OBJECT

  public:
    // Both outlive the page's logic.
    CompareWizard(WizardWindow& window, WizardServices services);

    // SetTab_CompWizard without the window's size: "Compare" enabled, the list filled, the page selected.
    void Prepare();
    // bCompWizard_FilterClick; while a comparison runs, only once it has ended (ComparisonEnded).
    void Fill();
    // A comparison run ended: the fill asked for while it ran.
    void ComparisonEnded();
    void CheckAll(bool checked);
    // bCompWizard_CompareClick: questions, then the run on the worker; it ends with `ended`.
    void Compare();
    // bWinMergeClick: the selected row's server copy beside the local file in the diff tool.
    void WinMerge();
    RemoteTask& Task() { return task_; }
    bool Running() const { return task_.Running(); }

    // The diff tool's start; the application settings' tool by default (tests put in their own).
    std::function<Status(const std::string& local, const std::string& copy)> startDiffTool;

  signals:
    // A comparison run has ended and its end step has run.
    void ended();

  private:
    struct Run {
        std::vector<remote::WizardPair> pairs;
        std::vector<QTreeWidgetItem*> items;
        std::int64_t totalBytes = 0;
        remote::ContentCheck check;
    };
    // The progress of a download, shown in the progress panel's download line.
    remote::DownloadEvents DownloadLine();
    void ShowProgress(const Run& run, std::size_t done);
    // The verdicts recorded and shown in the rows.
    void RecordOutcomes(const Run& run);
    void EndRun();

    WizardWindow& window_;
    WizardServices services_;
    PostedCalls posted_;
    RemoteTask task_;
    bool fillWaiting_ = false;
};

}  // namespace pellwick::gui
