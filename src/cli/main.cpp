// pellwick-cli: the headless front end.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_main.h"
#include "common/switches.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    pellwick::SetCommandLineArguments(args);
    using pellwick::platform::IsTerminal;
    using pellwick::platform::StandardStream;
    const pellwick::cli::CliTerminal terminal{&std::cin, IsTerminal(StandardStream::Input),
                                              IsTerminal(StandardStream::Error)};
    return pellwick::cli::RunCli(args, std::cout, std::cerr, terminal);
}
