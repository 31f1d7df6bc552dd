// The command line's tasks run step by step; the wait for the download mutex is a state the front end's timer
// polls, so the window keeps its own event loop meanwhile.
#include "app/command_line_run.h"

#include "app/startup.h"

namespace pellwick::app {

CommandLineRun::CommandLineRun(Session& session, CommandLineFrontEnd& frontEnd, std::vector<std::string> args)
    : session_(session), frontEnd_(frontEnd), args_(std::move(args)), tasks_(ParseCommandLineTasks(args_)) {}

void CommandLineRun::Start() {
    if (tasks_.flatView) {
        frontEnd_.ShowFlatView();
    }
    session_.CollectAppUrlsAndFilter();
    frontEnd_.ShowProjects();
    Ui& ui = session_.ProcessContext().ui;
    if (const Status named = CheckCommandLineProjectName(args_); !named) {
        ShowError(ui, named.error());
    }
    projectFn_ = ProjectToOpenAtStart(args_, session_.AppSettings(), session_.DataFolderPath());
    if (projectFn_ && AnotherInstanceShowsProjectFile(args_, *projectFn_)) {
        frontEnd_.HandOver();
        return;
    }
    if (tasks_.snapshot) {
        session_.isCommandLineTask = true;
    }
    if (!tasks_.NeedsDownloadMutex()) {
        OpenProject();
        return;
    }
    mutexWait_.emplace(ui, kDownloadNoticeInterval);
    WaitForDownloadMutex();
}

void CommandLineRun::WaitForDownloadMutex() {
    const Result<DownloadMutexWait::State> looked = mutexWait_->Poll();
    if (looked && *looked == DownloadMutexWait::State::Waiting) {
        frontEnd_.After(kDownloadNoticeInterval, [this] {
            if (!frontEnd_.KeepsWaiting()) {
                ShowError(session_.ProcessContext().ui, DownloadMutexWait::Stopped());
                OpenProject();
                return;
            }
            WaitForDownloadMutex();
        });
        return;
    }
    if (!looked) {
        ShowError(session_.ProcessContext().ui, looked.error());
    }
    OpenProject();
}

void CommandLineRun::OpenProject() {
    mutexWait_.reset();
    session_.SetProject(projectFn_.value_or(std::string()));
    frontEnd_.ShowOpenProject(session_.HasProject());
    if (tasks_.snapshot && session_.HasProject()) {
        session_.isCommandLineTask = true;
        frontEnd_.GenerateSnapshot([this] { RunViewTasks(); });
        return;
    }
    RunViewTasks();
}

void CommandLineRun::RunViewTasks() {
    frontEnd_.ApplyViewTasks(tasks_);
    if (!tasks_.download && !tasks_.deleteRemote) {
        Finish();
        return;
    }
    // The bulk lists are the rows the view shows once the comparison of the load or the snapshot is in.
    frontEnd_.AfterComparison([this] { frontEnd_.RunBulkTasks(tasks_, [this] { Finish(); }); });
}

void CommandLineRun::Finish() {
    done_ = true;
    frontEnd_.Finish(tasks_);
}

}  // namespace pellwick::app
