// Entry of the headless front end: parses the subcommand and runs it.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "common/folders.h"

namespace pellwick::cli {

// Where questions can be asked: without an input stream, questions need --yes.
struct CliTerminal {
    std::istream* in = nullptr;
    bool inputIsTerminal = false;
    bool errorIsTerminal = false;
};

// Runs pellwick-cli with its arguments (without the program name) over the folders main located for them;
// returns the process exit code (exit_codes.h). The data folder is never created: a command that needs it
// fails when it is missing.
int RunCli(const std::vector<std::string>& args, const ResolvedFolders& folders, std::ostream& out,
           std::ostream& err, const CliTerminal& terminal = {});

}  // namespace pellwick::cli
