// The window's part of the command-line run: the view's filters, the snapshot, the bulk tasks and the close.
#pragma once

#include <QObject>

#include "app/command_line_run.h"

namespace pellwick::gui {

class CompareRunner;
class FileCommands;
class MainWindow;
class RefreshCommand;
class SnapshotController;

// Owned by the session binding; the window and the commands outlive it.
class CommandLineSteps : public QObject, public app::CommandLineFrontEnd {
    Q_OBJECT

  public:
    struct Commands {
        SnapshotController& snapshots;
        RefreshCommand& refresh;
        CompareRunner& comparisons;
        FileCommands& files;
    };

    CommandLineSteps(MainWindow& window, app::Session& session, Commands commands);

    // This process handed over to another instance: the window closes without saving.
    bool HandedOver() const { return handedOver_; }
    // The run closes the window itself after its tasks: nobody is there to answer a question.
    bool ClosingAfterTasks() const { return closingAfterTasks_; }

    void ShowFlatView() override;
    void ShowProjects() override;
    void HandOver() override;
    void After(std::chrono::milliseconds delay, std::function<void()> then) override;
    bool KeepsWaiting() override;
    void ShowOpenProject(bool open) override;
    void GenerateSnapshot(std::function<void()> then) override;
    void ApplyViewTasks(const app::CommandLineTasks& tasks) override;
    void AfterComparison(std::function<void()> then) override;
    void RunBulkTasks(const app::CommandLineTasks& tasks, std::function<void()> then) override;
    void Finish(const app::CommandLineTasks& tasks) override;

  private:
    // The list rebuilt with the filters as they stand when the command line set them or the keyword box's
    // pause is still running.
    void RebuildViewNow(bool filtersSet);

    MainWindow& window_;
    app::Session& session_;
    Commands commands_;
    bool handedOver_ = false;
    bool closingAfterTasks_ = false;
};

// "Project "name" open" or "No project open" in the status bar.
void ShowOpenProjectStatus(MainWindow& window, const app::Session& session, bool open);

}  // namespace pellwick::gui
