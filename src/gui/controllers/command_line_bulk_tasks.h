// The command line's bulk tasks on the open project: download all server files, then delete all remote files.
#pragma once

#include <functional>

#include "app/command_line_tasks.h"
#include "app/session.h"

namespace pellwick::gui {

class FileCommands;

// Each task prepares the report list as the window's "Download all" and "Delete remote files" do (the server
// files of the rows the comparison view shows) and runs over it without a question and without opening the
// download folder. Both set command-line task mode. `done` runs once both have ended, also when neither ran.
void RunCommandLineBulkTasks(app::Session& session, FileCommands& files, const app::CommandLineTasks& tasks,
                             std::function<void()> done);

}  // namespace pellwick::gui
