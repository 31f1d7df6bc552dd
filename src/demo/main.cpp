// pellwick-demo-setup: builds the demo folder that ./run.sh starts the program on.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "demo/demo_setup.h"

// Exit code 2 stands for wrong usage, 1 for a set-up that failed and 0 for success.
int main(int argc, char** argv) {
    pellwick::demo::DemoSetupOptions options;
    // Counts the plain arguments: 0 waits for the folder, 1 for the port, 2 is complete and 3
    // means too many. "--reset" may stand anywhere and does not count.
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--reset") {
            options.reset = true;
        } else if (positional == 0) {
            options.demoFolder = argument;
            ++positional;
        } else if (positional == 1) {
            const auto [end, error] =
                std::from_chars(argument.data(), argument.data() + argument.size(), options.port);
            // The whole argument must be a number. "80x" would leave 80 behind, so the port goes
            // back to 0, which SetUpDemo refuses with its own message.
            if (error != std::errc() || end != argument.data() + argument.size()) {
                options.port = 0;
            }
            ++positional;
        } else {
            // No branch leaves 3 again, so the usage text follows.
            positional = 3;
        }
    }
    if (positional != 2) {
        std::cerr << "usage: pellwick-demo-setup [--reset] DEMO_FOLDER PORT\n";
        return 2;
    }
    pellwick::StandardErrorUi ui;
    const pellwick::demo::DemoSetupResult result = pellwick::demo::SetUpDemo(options, ui);
    if (!result.ok) {
        std::cerr << "pellwick-demo-setup: " << result.error << "\n";
        return 1;
    }
    const pellwick::demo::DemoLayout& layout = result.layout;
    // Paths go to standard output and errors to standard error, so the two can be redirected
    // apart.
    std::cout << "local site:  " << layout.localRoot << "\n"
              << "server site: " << layout.remoteRoot << "\n"
              << "web root:    " << layout.webRoot << "\n"
              << "agent URL:   " << layout.agentUrl << "\n"
              << "data folder: " << layout.dataFolder << "\n"
              << "project:     " << layout.projectFn << "\n";
    return 0;
}
