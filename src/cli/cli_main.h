// Entry of the headless front end: parses the subcommand and runs it.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace pellwick::cli {

// Where questions can be asked: without an input stream, questions need --yes.
struct CliTerminal {
    std::istream* in = nullptr;
    bool inputIsTerminal = false;
    bool errorIsTerminal = false;
};

// Exit code of a run whose command asked a question that had no answer.
inline constexpr int kExitUnansweredQuestion = 3;

// Runs pellwick-cli with its arguments (without the program name); returns the process exit code. The
// terminal Ui is installed for the run.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliTerminal& terminal = {});

}  // namespace pellwick::cli
