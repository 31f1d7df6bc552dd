// A local folder or entry that the scan could not read, and the lines that tell the user of it and of a
// server folder that the agent could not read.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

struct ScanProblem {
    std::string path;    // absolute; a folder ends in the separator
    std::string reason;  // the system's text, e.g. "Permission denied"
    bool operator==(const ScanProblem&) const = default;
};

// "Cannot read " + path + ": " + reason.
std::string ScanProblemText(const ScanProblem& problem);

// For a server folder that the snapshot's agent could not read.
std::string ServerUnreadText(std::string_view folder);

}  // namespace pellwick
