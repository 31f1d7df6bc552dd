// The tasks a command line gives the window.
#include "app/command_line_tasks.h"

#include "common/switches.h"

namespace pellwick::app {
namespace {

// Keeps three answers apart: "1" is on, "0" is off, and a missing switch or another value gives no
// answer. A missing value equals neither text, so it falls through both tests.
std::optional<bool> CheckBoxValue(const std::vector<std::string>& args, std::string_view name) {
    const std::optional<std::string> value = GetSwitchValueIn(args, name);
    if (value == "1") {
        return true;
    }
    if (value == "0") {
        return false;
    }
    return std::nullopt;
}

// Treats an empty value like a missing switch, so callers need only test whether there is a value.
std::optional<std::string> NonEmptyValue(const std::vector<std::string>& args, std::string_view name) {
    std::optional<std::string> value = GetSwitchValueIn(args, name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Reads each switch independently, so their order among the arguments does not matter here.
// Switches not named below are passed over without a message.
CommandLineTasks ParseCommandLineTasks(const std::vector<std::string>& args) {
    CommandLineTasks tasks;
    tasks.snapshot = HasSwitchIn(args, "snapshot");
    tasks.download = HasSwitchIn(args, "download");
    tasks.deleteRemote = HasSwitchIn(args, "delete_remote");
    tasks.filter = NonEmptyValue(args, "filter");
    tasks.showIdentical = CheckBoxValue(args, "cb_i");
    tasks.showLocalOnly = CheckBoxValue(args, "cb_l");
    tasks.showServerOnly = CheckBoxValue(args, "cb_s");
    tasks.showModified = CheckBoxValue(args, "cb_m");
    tasks.flatView = HasSwitchIn(args, "flatview");
    // Either spelling has the same effect.
    tasks.exitWhenDone = HasSwitchIn(args, "exit") || HasSwitchIn(args, "auto_exit");
    tasks.downloadPath = NonEmptyValue(args, "download_path");
    tasks.skipSameSize = HasSwitchIn(args, "skip_same_size");
    return tasks;
}

}  // namespace pellwick::app
