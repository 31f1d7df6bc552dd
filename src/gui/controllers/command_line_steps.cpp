// The command-line run's steps on the window: check boxes and filter box set, the list rebuilt, the snapshot
// and bulk commands started, the window closed.
#include "gui/controllers/command_line_steps.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <iterator>

#include "gui/controllers/command_line_bulk_tasks.h"
#include "gui/controllers/compare_runner.h"
#include "gui/controllers/refresh_command.h"
#include "gui/controllers/snapshot_controller.h"
#include "gui/pages/comparison_page.h"
#include "gui/pages/project_manager_page.h"
#include "gui/widgets/keyword_filter_edit.h"
#include "gui/widgets/main_window.h"

namespace pellwick::gui {

CommandLineSteps::CommandLineSteps(MainWindow& window, app::Session& session, Commands commands)
    : window_(window), session_(session), commands_(commands) {}

void CommandLineSteps::ShowFlatView() {
    window_.Comparison()->cbFlatView->setChecked(true);
}

void CommandLineSteps::ShowProjects() {
    window_.ProjectManager()->ShowProjects();
}

void CommandLineSteps::HandOver() {
    handedOver_ = true;
    window_.close();
    QCoreApplication::exit(0);
}

void CommandLineSteps::After(std::chrono::milliseconds delay, std::function<void()> then) {
    QTimer::singleShot(delay, this, std::move(then));
}

bool CommandLineSteps::KeepsWaiting() {
    return !handedOver_ && window_.isVisible();
}

void CommandLineSteps::ShowOpenProject(bool open) {
    ShowOpenProjectStatus(window_, session_, open);
}

void CommandLineSteps::GenerateSnapshot(std::function<void()> then) {
    commands_.snapshots.Generate(std::move(then));
}

void CommandLineSteps::ApplyViewTasks(const app::CommandLineTasks& tasks) {
    ComparisonPage& page = *window_.Comparison();
    if (tasks.filter) {
        page.edCompareTreesFilter->setText(QString::fromStdString(*tasks.filter));
    }
    const std::pair<const std::optional<bool>&, QCheckBox*> boxes[] = {
        {tasks.showIdentical, page.cbShowIdentical},
        {tasks.showLocalOnly, page.cbShowLocal},
        {tasks.showServerOnly, page.cbShowServer},
        {tasks.showModified, page.cbShowModified}};
    for (const auto& [value, box] : boxes) {
        if (value) {
            box->setChecked(*value);
        }
    }
    if (tasks.flatView) {
        page.cbFlatView->setChecked(true);
    }
    const bool boxesSet = std::any_of(std::begin(boxes), std::end(boxes),
                                      [](const auto& box) { return box.first.has_value(); });
    RebuildViewNow(boxesSet || tasks.flatView);
}

void CommandLineSteps::RebuildViewNow(bool filtersSet) {
    ComparisonPage& page = *window_.Comparison();
    QTimer& keywordPause = page.edCompareTreesFilter->Timer();
    const bool pending = keywordPause.isActive();
    keywordPause.stop();
    // A running comparison rebuilds the list with these filters when it ends.
    if ((pending || filtersSet) && !commands_.refresh.Running() && !commands_.comparisons.IsRunning()) {
        page.Rebuild();
    }
}

void CommandLineSteps::AfterComparison(std::function<void()> then) {
    if (!commands_.refresh.Running()) {
        then();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        connect(&commands_.refresh, &RefreshCommand::ended, this, [connection, then = std::move(then)] {
            QObject::disconnect(*connection);
            then();
        });
}

void CommandLineSteps::RunBulkTasks(const app::CommandLineTasks& tasks, std::function<void()> then) {
    RunCommandLineBulkTasks(session_, commands_.files, tasks, std::move(then));
}

void CommandLineSteps::Finish(const app::CommandLineTasks& tasks) {
    if (tasks.exitWhenDone) {
        closingAfterTasks_ = true;
        window_.close();
    }
}

void ShowOpenProjectStatus(MainWindow& window, const app::Session& session, bool open) {
    const std::string& name = session.ProjectName();
    window.SetStatusText(open && !name.empty() ? QString::fromStdString("Project \"" + name + "\" open")
                                               : QStringLiteral("No project open"));
}

}  // namespace pellwick::gui
