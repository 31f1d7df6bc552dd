// Subcommand dispatch of pellwick-cli.
#include "cli/cli_main.h"

#include "common/version.h"

namespace pellwick::cli {
namespace {

void PrintHelp(std::ostream& out) {
    out << "Usage: pellwick-cli [--help] [--version] <command> [options]\n"
           "\n"
           "Keeps the local copy of a web site in step with the copy on the server.\n"
           "\n"
           "Options:\n"
           "  --help       show this text\n"
           "  --version    show the program's version\n";
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintHelp(out);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        out << kProgramTitle << "\n";
        return 0;
    }
    err << "pellwick-cli: unknown command: " << args[0] << "\n";
    return 2;
}

}  // namespace pellwick::cli
