// Entry of the headless front end: parses the subcommand and runs it.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "common/folders.h"

namespace pellwick::cli {

// Where questions can be asked: without an input stream, questions need --yes.
struct CliTerminal {
    std::istream* in = nullptr;
    bool inputIsTerminal = false;
    bool errorIsTerminal = false;
};

// Exit code of a run whose command asked a question that had no answer.
inline constexpr int kExitUnansweredQuestion = 3;

// Runs pellwick-cli with its arguments (without the program name) over the folders main resolved for them;
// returns the process exit code. The run's context is those folders and the terminal Ui.
int RunCli(const std::vector<std::string>& args, const ResolvedFolders& folders, std::ostream& out,
           std::ostream& err, const CliTerminal& terminal = {});

}  // namespace pellwick::cli
