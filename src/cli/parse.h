// Parsing pellwick-cli's arguments with CLI11: help and errors to their streams, with the shared exit codes.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace pellwick::cli {

// The program's parser with its global options (--yes, --quiet, --version) and the exit codes in its help.
struct GlobalOptions {
    bool yes = false;
    bool quiet = false;
    bool version = false;
};
void SetUpProgram(CLI::App& app, GlobalOptions& global);

// The check of every option that names a project: a name that is not a plain file name (CheckProjectName)
// is a usage error, like any other value an option does not take.
CLI::Validator ProjectNameCheck();

// The help of --gitignore, which compare, queue and upload share.
inline constexpr const char* kGitignoreHelp =
    "leave out what the .gitignore files (and .git/info/exclude) of the local root ignore, on both sides, "
    "as the project option \"Honour .gitignore\" does; only when the local root is the top folder of a git "
    "work tree (holds .git): elsewhere nothing is ignored, as for git";

// Parses args (without the program name). Returns the exit code when the parse ends the run: 0 after help
// was printed on out, 2 after a usage error on err; nullopt when the chosen command is to run.
std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

// For tests of one command: a parser with only the commands `add` adds, parsed and run over the context.
int ParseAndRun(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err, const std::function<void(CLI::App&, ChosenCommand&)>& add);

}  // namespace pellwick::cli
