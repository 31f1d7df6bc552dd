// A local folder or entry that the scan could not read, and the line that tells the user.
#pragma once

#include <string>

namespace pellwick {

struct ScanProblem {
    std::string path;    // absolute; a folder ends in the separator
    std::string reason;  // the system's text, e.g. "Permission denied"
    bool operator==(const ScanProblem&) const = default;
};

// "Cannot read " + path + ": " + reason.
std::string ScanProblemText(const ScanProblem& problem);

}  // namespace pellwick
