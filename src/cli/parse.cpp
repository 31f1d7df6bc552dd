// CLI11 set-up shared by every command, and the mapping of its outcomes to exit codes.
#include "cli/parse.h"

#include "app/project_name.h"
#include "cli/exit_codes.h"

namespace pellwick::cli {

// Turns the arguments into one chosen command and an exit code. SetUpProgram prepares the parser,
// the commands are added to it, and Parse either ends the run with a code or leaves the chosen
// command to be run, as ParseAndRun shows in full. Usage errors found here end with kExitUsage,
// while Fail is for commands that were already running.
int Fail(const Context& context, const Error& error) {
    context.ui.Error(error.text);
    return kExitFailed;
}

void SetUpProgram(CLI::App& app, GlobalOptions& global) {
    app.name("pellwick-cli");
    app.description("Keeps the local copy of a web site in step with the copy on the server.");
    app.footer(std::string(kExitCodesHelp) +
               "\nData goes to standard output; messages, warnings and errors to standard error.");
    app.add_flag("-y,--yes", global.yes,
                 "answer every question with Yes or OK; without it, questions are asked on the terminal, and "
                 "have no answer when standard input is not a terminal");
    app.add_flag("-q,--quiet", global.quiet, "print only errors, warnings and questions");
    app.add_flag("--version", global.version, "show the program's version");
    // A repeated option takes its last value, as a shell alias followed by an override expects.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // None is accepted here, so that --version can stand alone; ParseAndRun reports a missing
    // command itself.
    app.require_subcommand(0, 1);
    // Lets a global flag follow the command too, as in `projects --quiet`.
    app.fallthrough();
}

CLI::Validator ProjectNameCheck() {
    return CLI::Validator(
        [](const std::string& name) -> std::string {
            // CLI11 takes an empty string as approval and any other text as the error, which Parse
            // then reports as a usage error.
            const Status usable = app::CheckProjectName(name);
            return usable ? std::string() : usable.error().text;
        },
        "NAME");
}

namespace {

// The first argument that is not an option, when it names no command.
std::optional<std::string> UnknownCommand(CLI::App& app, const std::vector<std::string>& args) {
    // Only the first argument without a dash is judged: --yes comprae returns comprae, while
    // compare site stops at compare. The global options are flags, so none of them puts a value
    // before the command.
    for (const std::string& arg : args) {
        if (arg.starts_with("-")) {
            continue;
        }
        try {
            app.get_subcommand(arg);
            return std::nullopt;
        } catch (const CLI::OptionNotFound&) {
            return arg;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    if (const std::optional<std::string> unknown = UnknownCommand(app, args)) {
        err << "pellwick-cli: unknown command: " << *unknown << "\nRun with --help for more information.\n";
        return kExitUsage;
    }
    // CLI11 takes its argument vector back to front, so show site is handed over as site, show.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // The two help exceptions derive from ParseError, so their handlers must stay ahead of the
        // general one, or asking for help would end as a usage error.
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e, out, err);
        return kExitDone;
    } catch (const CLI::CallForAllHelp& e) {
        app.exit(e, out, err);
        return kExitDone;
    } catch (const CLI::ParseError& e) {
        err << "pellwick-cli: " << e.what() << "\nRun with --help for more information.\n";
        return kExitUsage;
    }
    return std::nullopt;
}

int ParseAndRun(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err, const std::function<void(CLI::App&, ChosenCommand&)>& add) {
    CLI::App app;
    GlobalOptions global;
    // Must come before add: subcommands copy the option defaults and the fallthrough setting when
    // they are created.
    SetUpProgram(app, global);
    ChosenCommand chosen;
    add(app, chosen);
    if (const std::optional<int> ended = Parse(app, args, out, err)) {
        return *ended;
    }
    if (!chosen.run) {
        err << "pellwick-cli: no command given\nRun with --help for more information.\n";
        return kExitUsage;
    }
    return chosen.run(context, out);
}

}  // namespace pellwick::cli
