// How a subcommand joins pellwick-cli: it adds its options to the parser and, when chosen, leaves the run.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

#include "common/context.h"

namespace pellwick::cli {

// Runs the chosen command over the process context, its data on out; returns the exit code.
using CommandRun = std::function<int(const Context& context, std::ostream& out)>;

struct ChosenCommand {
    CommandRun run;
    // Commands that only print help need no data folder.
    bool needsDataFolder = true;
};

// Sets chosen.run when the subcommand was given; the options live as long as the parser.
template <typename Options>
void WhenChosen(CLI::App& command, ChosenCommand& chosen, std::shared_ptr<Options> options,
                std::function<int(const Context&, const Options&, std::ostream&)> run) {
    command.final_callback([&chosen, options, run] {
        chosen.run = [options, run](const Context& context, std::ostream& out) {
            return run(context, *options, out);
        };
    });
}

// Reports an error on standard error through the Ui and gives the failure's exit code.
int Fail(const Context& context, const Error& error);

}  // namespace pellwick::cli
