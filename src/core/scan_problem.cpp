// The user's line about a scan problem.
#include "core/scan_problem.h"

namespace pellwick {

std::string ScanProblemText(const ScanProblem& problem) {
    return "Cannot read " + problem.path + ": " + problem.reason;
}

}  // namespace pellwick
