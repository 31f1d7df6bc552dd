// The `compare` subcommand: runs the comparison and prints its rows and totals, as text or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "common/context.h"
#include "core/file_records.h"
#include "platform/directory_lister.h"

namespace pellwick::cli {

// The status in plain words: "identical", "modified", "local only", "server only", "same (checked)",
// "different (checked)".
std::string_view StatusWords(TCompareStatus status);

// Adds `compare`; the lister reads the local tree and must outlive the parser's run.
void AddCompareCommand(CLI::App& app, ChosenCommand& chosen,
                       const platform::DirectoryLister& lister = platform::SystemDirectoryLister());

// args: the options after "compare". The exit code: 0 when the comparison completed (with --exit-code: and
// the trees are the same), 1 when it failed, local parts could not be read (rows printed, problems on
// standard error) or, with --exit-code, the trees differ; 2 on wrong options.
int RunCompareCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err,
                      const platform::DirectoryLister& lister = platform::SystemDirectoryLister());

}  // namespace pellwick::cli
