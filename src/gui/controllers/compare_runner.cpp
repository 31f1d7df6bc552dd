// Starting a comparison job for the window and handing its reports over to the user-interface thread.
#include "gui/controllers/compare_runner.h"

#include "core/scan_problem.h"

namespace pellwick::gui {

CompareRunner::CompareRunner(app::Session& session, QObject* parent) : QObject(parent), session_(session) {}

CompareRunner::~CompareRunner() = default;

bool CompareRunner::CheckInputs() {
    if (const Status inputs = CheckCompareInputs(session_.Comparison()); !inputs) {
        ShowError(session_.ProcessContext().ui, inputs.error());
        return false;
    }
    return true;
}

bool CompareRunner::Start() {
    if (job_ || !CheckInputs()) {
        return false;
    }
    Ui& ui = session_.ProcessContext().ui;
    if (session_.DebugMode()) {
        ui.Notify("comparing trees");
    }
    // Both callbacks come on the job's thread; queued to this object, they run here in the window's own
    // loop, and are dropped when the runner is gone.
    CompareCallbacks callbacks;
    callbacks.onProgress = [this](const std::string& shownText) {
        posted_.Post([this, text = QString::fromStdString(shownText)] { emit progress(text); });
    };
    callbacks.onFinished = [this](const Result<CompareOutcome>& result) {
        posted_.Post([this, result] { Finish(result); });
    };
    // The port's boxes may be shown from any thread; the reading waits until the box is closed.
    callbacks.onNotice = [&ui](const std::string& text) { ui.Information(text); };
    auto job = std::make_unique<CompareJob>(session_.Comparison(), session_.Uploads(), session_.RemoteFiles(),
                                            std::move(callbacks));
    if (const Status started = job->Start(); !started) {
        ShowError(ui, started.error());
        return false;
    }
    job_ = std::move(job);
    return true;
}

void CompareRunner::Cancel() {
    if (job_) {
        job_->Cancel();
    }
}

void CompareRunner::Finish(const Result<CompareOutcome>& result) {
    // The job's thread made its last call; joining it takes no time.
    job_.reset();
    Ui& ui = session_.ProcessContext().ui;
    if (!result) {
        ShowError(ui, result.error());
    }
    const bool completed = result && *result == CompareOutcome::Completed;
    if (completed) {
        for (const ScanProblem& problem : session_.Comparison().ScanProblems) {
            ui.AddErrorMessage(ScanProblemText(problem));
        }
        for (const std::string& folder : session_.Comparison().ServerUnreadFolders) {
            ui.AddErrorMessage(ServerUnreadText(folder));
        }
    }
    emit finished(completed);
}

}  // namespace pellwick::gui
