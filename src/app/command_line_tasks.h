// The tasks a command line gives the window: snapshot, download, delete, the view's filters, and exit.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pellwick::app {

struct CommandLineTasks {
    bool snapshot = false;
    bool download = false;
    bool deleteRemote = false;
    // Empty values change nothing, so they are left out.
    std::optional<std::string> filter;
    // "1" or "0"; any other value changes nothing.
    std::optional<bool> showIdentical;
    std::optional<bool> showLocalOnly;
    std::optional<bool> showServerOnly;
    std::optional<bool> showModified;
    bool flatView = false;
    bool exitWhenDone = false;
    std::optional<std::string> downloadPath;
    bool skipSameSize = false;

    // The runs that wait for the download mutex and hold it.
    bool NeedsDownloadMutex() const { return snapshot || download; }
    // Work that ends by closing the program: a scheduled job, with nobody at the window to answer it.
    bool RunsUnattended() const { return exitWhenDone && (snapshot || download || deleteRemote); }
};

// Over the arguments without the program name.
CommandLineTasks ParseCommandLineTasks(const std::vector<std::string>& args);

}  // namespace pellwick::app
