// Subcommand dispatch of pellwick-cli.
#include "cli/cli_main.h"

#include <filesystem>
#include <sstream>

#include "cli/agent_command.h"
#include "cli/check_command.h"
#include "cli/compare_command.h"
#include "cli/parse.h"
#include "cli/project_command.h"
#include "cli/projects_command.h"
#include "cli/remote_commands.h"
#include "cli/terminal_ui.h"
#include "cli/upload_commands.h"
#include "cli/verify_command.h"
#include "common/context.h"
#include "common/switches.h"
#include "common/version.h"

namespace pellwick::cli {
namespace {

// `help [COMMAND...]`: the help of the program or of the named (sub)command.
void AddHelpCommand(CLI::App& app, ChosenCommand& chosen, std::ostream& out) {
    // Shared because the parser fills it, and the run reads it, after this function has returned.
    // The references captured below must also outlive the run; in RunCli they do.
    auto topic = std::make_shared<std::vector<std::string>>();
    CLI::App* command = app.add_subcommand("help", "show the help of the program or of a command");
    command->add_option("command", *topic, "the command, e.g. compare or project new");
    command->final_callback([&app, &chosen, &out, topic] {
        // Help then works even where the data folder is missing, as RunCli tests for the folder
        // only when this is set.
        chosen.needsDataFolder = false;
        chosen.run = [&app, &out, topic](const Context& context, std::ostream&) {
            CLI::App* shown = &app;
            std::string usage = app.get_name();
            for (const std::string& name : *topic) {
                try {
                    // Each word is looked up below the command found so far, so "project new" goes
                    // from the program to project and then to new, while usage grows along with
                    // it. An unknown word throws, which ends the help with the usage exit code.
                    shown = shown->get_subcommand(name);
                } catch (const CLI::OptionNotFound&) {
                    context.ui.Error("unknown command: " + name);
                    return kExitUsage;
                }
                usage += " " + shown->get_name();
            }
            // Not shown->help(): that shows the help of the command chosen on this run, `help` itself.
            out << shown->get_formatter()->make_help(shown, usage, CLI::AppFormatMode::Normal);
            return kExitDone;
        };
    });
}

// The "noinstall" switch chooses the data folder; main has already read it.
std::vector<std::string> WithoutFolderSwitches(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    for (const std::string& arg : args) {
        // Each argument is tested alone, as a list of one, so that HasSwitchIn decides about that
        // argument only. The others keep their order, and the parser never meets a switch it has
        // no option for.
        if (!HasSwitchIn({arg}, "noinstall")) {
            rest.push_back(arg);
        }
    }
    return rest;
}

bool FolderExists(const std::string& path) {
    // With an error code the test reports failure as false and does not throw, so a path that
    // cannot be examined counts as missing.
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const ResolvedFolders& folders, std::ostream& out,
           std::ostream& err, const CliTerminal& terminal) {
    CLI::App app;
    GlobalOptions global;
    SetUpProgram(app, global);
    ChosenCommand chosen;
    AddHelpCommand(app, chosen, out);
    AddProjectsCommand(app, chosen);
    AddProjectCommand(app, chosen);
    AddAgentCommand(app, chosen);
    AddCheckCommand(app, chosen);
    AddCompareCommand(app, chosen);
    AddQueueCommand(app, chosen);
    AddUploadCommand(app, chosen);
    AddSnapshotCommand(app, chosen);
    AddDownloadCommand(app, chosen);
    AddDownloadAllCommand(app, chosen);
    AddDeleteRemoteCommand(app, chosen);
    AddRenameRemoteCommand(app, chosen);
    AddVerifyCommand(app, chosen);
    // A value means that parsing has already settled the run and its exit code, so nothing below
    // may start.
    if (const std::optional<int> ended = Parse(app, WithoutFolderSwitches(args), out, err)) {
        return *ended;
    }
    if (global.version) {
        out << kProgramTitle << "\n";
        return kExitDone;
    }
    // Reached when no subcommand left a run. The version test stands before it, so --version needs
    // no command.
    if (!chosen.run) {
        out << app.help();
        return kExitUsage;
    }

    TerminalUiOptions options;
    if (global.yes) {
        options.presetAnswer = Answer::Yes;
    }
    // An empty stream stands in for absent input: a read from it ends at once, and the Ui has a
    // valid stream to refer to.
    std::istringstream noInput;
    std::istream& in = terminal.in ? *terminal.in : noInput;
    // Both are required: piped input is still readable through in but does not count as
    // interactive.
    options.interactive = terminal.in && terminal.inputIsTerminal;
    options.progressLine = terminal.errorIsTerminal;
    options.quiet = global.quiet;
    TerminalUi ui(in, err, options);
    ScopedUi installed(ui);
    const Context context = MakeContext(folders, ui);
    if (chosen.needsDataFolder && !FolderExists(folders.dataFolder)) {
        ui.Error("The data folder does not exist: " + folders.dataFolder +
                 "\rCreate it, or point PELLWICK_DATA_DIR at the folder that holds your projects.");
        return kExitFailed;
    }
    const int code = chosen.run(context, out);
    // An unanswered question overrides the command's own code, success included, so a script can
    // tell that a decision was missing. Only a usage error keeps its code.
    if (ui.HadUnansweredQuestion() && code != kExitUsage) {
        return kExitUnansweredQuestion;
    }
    return code;
}

}  // namespace pellwick::cli
