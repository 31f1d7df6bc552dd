// The user's line about a scan problem.
#include "core/scan_problem.h"

namespace pellwick {

std::string ServerUnreadText(std::string_view folder) {
    return "The server could not read the folder " + std::string(folder) +
           " when the snapshot was made: the local files below it are \"server unreadable\"";
}

std::string ScanProblemText(const ScanProblem& problem) {
    return "Cannot read " + problem.path + ": " + problem.reason;
}

}  // namespace pellwick
