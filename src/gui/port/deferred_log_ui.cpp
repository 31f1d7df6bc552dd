// Keeps a worker's log lines until the user-interface thread writes them.
#include "gui/port/deferred_log_ui.h"

#include <utility>

namespace pellwick::gui {

void DeferredLogUi::Keep(const std::string& line) {
    const std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<std::string> DeferredLogUi::TakeLogLines() {
    const std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
}

}  // namespace pellwick::gui
