// Runs the download and delete_remote tasks of the command line through the report panel's commands.
#include "gui/controllers/command_line_bulk_tasks.h"

#include <utility>

#include "gui/controllers/file_commands.h"

namespace pellwick::gui {
namespace {

void RunDeleteRemote(app::Session& session, FileCommands& files, const app::CommandLineTasks& tasks,
                     std::function<void()> done) {
    if (!tasks.deleteRemote || !session.HasProject()) {
        done();
        return;
    }
    session.isCommandLineTask = true;
    files.flagDisableDeleteConfirmation = true;
    files.OpenBulkReport(false);
    files.BulkDelete([&files, done = std::move(done)] {
        files.flagDisableDeleteConfirmation = false;
        done();
    });
}

}  // namespace

void RunCommandLineBulkTasks(app::Session& session, FileCommands& files, const app::CommandLineTasks& tasks,
                             std::function<void()> done) {
    if (!tasks.download || !session.HasProject()) {
        RunDeleteRemote(session, files, tasks, std::move(done));
        return;
    }
    session.isCommandLineTask = true;
    files.flagDontOpenDownloadFolder = true;
    files.OpenBulkReport(true);
    files.BulkDownload([&session, &files, tasks, done = std::move(done)]() mutable {
        RunDeleteRemote(session, files, tasks, std::move(done));
    });
}

}  // namespace pellwick::gui
