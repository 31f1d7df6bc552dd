// How the popup menu's commands start their server work: one operation at a time on the commands' task.
#pragma once

#include <functional>

#include "gui/controllers/remote_task.h"

namespace pellwick::gui {

// `then` runs once the work has ended; false, and nothing started, while other work runs.
using StartServerWork = std::function<bool(RemoteTask::Work work, std::function<void()> then)>;

}  // namespace pellwick::gui
