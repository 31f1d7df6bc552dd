// pellwick-cli: the headless front end.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_main.h"
#include "common/folders.h"
#include "platform/terminal.h"

// Hands the process's arguments, standard streams and terminal state to RunCli, whose result
// becomes the exit code. The program name is dropped first, and LocateFolders sees the same
// arguments as RunCli.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    using pellwick::platform::IsTerminal;
    using pellwick::platform::StandardStream;
    const pellwick::cli::CliTerminal terminal{&std::cin, IsTerminal(StandardStream::Input),
                                              IsTerminal(StandardStream::Error)};
    return pellwick::cli::RunCli(args, pellwick::LocateFolders(args), std::cout, std::cerr, terminal);
}
