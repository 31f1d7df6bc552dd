// pellwick-cli: the headless front end.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_main.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return pellwick::cli::RunCli(args, std::cout, std::cerr);
}
