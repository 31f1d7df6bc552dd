// The `compare` subcommand: runs the comparison and prints its rows and totals, as text or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/context.h"
#include "platform/directory_lister.h"

namespace pellwick::cli {

// Exit code of a comparison that completed, but could not read some local folders or files.
inline constexpr int kExitLocalScanProblems = 4;

// args: the options after "compare". Returns the exit code: 0 when the comparison completed, 1 when it
// could not run or failed (the reason on standard error), 2 on wrong options, kExitLocalScanProblems when
// the rows were printed but parts of the local tree could not be read (each is on standard error). The
// lister reads the local tree.
int RunCompareCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err,
                      const platform::DirectoryLister& lister = platform::SystemDirectoryLister());

void PrintCompareHelp(std::ostream& out);

}  // namespace pellwick::cli
