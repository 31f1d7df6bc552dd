// The run of the tasks a command line gives the window: the project opened once the download mutex is
// free, the snapshot, the view's filters, the bulk tasks and the exit, each step when the one before ended.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line_tasks.h"
#include "app/download_mutex.h"
#include "app/session.h"

namespace pellwick::app {

// The steps of the run that belong to the front end; each one that takes a `then` calls it once it has
// ended, from the front end's event loop.
class CommandLineFrontEnd {
  public:
    virtual ~CommandLineFrontEnd() = default;

    virtual void ShowFlatView() = 0;
    virtual void ShowProjects() = 0;
    // Another process shows the project now: this one ends without saving; the run stops here.
    virtual void HandOver() = 0;
    // Calls `then` after `delay` unless the front end goes meanwhile.
    virtual void After(std::chrono::milliseconds delay, std::function<void()> then) = 0;
    // False once nobody waits any longer (the window was closed).
    virtual bool KeepsWaiting() = 0;
    virtual void ShowOpenProject(bool open) = 0;
    virtual void GenerateSnapshot(std::function<void()> then) = 0;
    // The filters and check boxes the command line sets, and the list rebuilt with them.
    virtual void ApplyViewTasks(const CommandLineTasks& tasks) = 0;
    // Calls `then` once the comparison that the load or the snapshot started has ended.
    virtual void AfterComparison(std::function<void()> then) = 0;
    // The download and delete_remote tasks over the rows the view shows.
    virtual void RunBulkTasks(const CommandLineTasks& tasks, std::function<void()> then) = 0;
    // The tasks are done; with exitWhenDone the program closes without a question.
    virtual void Finish(const CommandLineTasks& tasks) = 0;
};

class CommandLineRun {
  public:
    // args: the command line's arguments without the program. Both outlive the run.
    CommandLineRun(Session& session, CommandLineFrontEnd& frontEnd, std::vector<std::string> args);

    // The start timer's run; the steps that wait go on from the front end's event loop.
    void Start();
    // The last step has run (not after a hand-over).
    bool Done() const { return done_; }

  private:
    void WaitForDownloadMutex();
    void OpenProject();
    void RunViewTasks();
    void Finish();

    Session& session_;
    CommandLineFrontEnd& frontEnd_;
    std::vector<std::string> args_;
    CommandLineTasks tasks_;
    std::optional<std::string> projectFn_;
    std::optional<DownloadMutexWait> mutexWait_;
    bool done_ = false;
};

}  // namespace pellwick::app
