// Subcommand dispatch of pellwick-cli.
#include "cli/cli_main.h"

#include <sstream>

#include "cli/compare_command.h"
#include "cli/projects_command.h"
#include "cli/remote_commands.h"
#include "cli/terminal_ui.h"
#include "cli/upload_commands.h"
#include "common/context.h"
#include "common/version.h"

namespace pellwick::cli {
namespace {

void PrintHelp(std::ostream& out) {
    out << "Usage: pellwick-cli [--yes] [--help] [--version] <command> [options]\n"
           "\n"
           "Keeps the local copy of a web site in step with the copy on the server.\n"
           "\n"
           "Options:\n"
           "  --help       show this text\n"
           "  --version    show the program's version\n"
           "  --yes, -y    answer every question with Yes or OK; without it, questions are asked\n"
           "               on the terminal, and fail when standard input is not a terminal\n"
           "\n"
           "Commands:\n"
           "  compare      compare the local tree with the server snapshot (compare --help)\n"
           "  projects     list the projects with their server agent URLs (projects --help)\n"
           "  queue        list the files waiting for upload (queue --help)\n"
           "  upload       upload the queued files (upload --help)\n"
           "  snapshot PROJECT                   fetch and store the server snapshot\n"
           "  download PROJECT REMOTE-PATH [--to FILE]\n"
           "                                     download one server file (default: into server_files)\n"
           "  download-all PROJECT [--to DIR] [--skip-same-size]\n"
           "                                     download every server file of the comparison\n"
           "  delete-remote PROJECT [FILTER...] --yes\n"
           "                                     delete the server files of the comparison (file masks)\n"
           "  rename-remote PROJECT PATH NEW-NAME\n"
           "                                     rename one server file (PATH relative to the remote root)\n";
}

int RunCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        PrintHelp(out);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        out << kProgramTitle << "\n";
        return 0;
    }
    if (args[0] == "projects") {
        return RunProjectsCommand(context, {args.begin() + 1, args.end()}, out, err);
    }
    if (args[0] == "queue") {
        return RunQueueCommand(context, {args.begin() + 1, args.end()}, out, err);
    }
    if (args[0] == "upload") {
        return RunUploadCommand(context, {args.begin() + 1, args.end()}, out, err);
    }
    if (args[0] == "compare") {
        return RunCompareCommand(context, {args.begin() + 1, args.end()}, out, err);
    }
    using Command = int (*)(const Context&, const std::vector<std::string>&, std::ostream&, std::ostream&);
    const std::pair<const char*, Command> remoteCommands[] = {{"snapshot", RunSnapshotCommand},
                                                              {"download", RunDownloadCommand},
                                                              {"download-all", RunDownloadAllCommand},
                                                              {"delete-remote", RunDeleteRemoteCommand},
                                                              {"rename-remote", RunRenameRemoteCommand}};
    for (const auto& [name, command] : remoteCommands) {
        if (args[0] == name) {
            return command(context, {args.begin() + 1, args.end()}, out, err);
        }
    }
    err << "pellwick-cli: unknown command: " << args[0] << "\n";
    return 2;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const ResolvedFolders& folders, std::ostream& out,
           std::ostream& err, const CliTerminal& terminal) {
    TerminalUiOptions options;
    std::vector<std::string> rest;
    for (const std::string& arg : args) {
        // Global options come before the command; what follows belongs to the command.
        if (rest.empty() && (arg == "--yes" || arg == "-y")) {
            options.presetAnswer = Answer::Yes;
        } else {
            rest.push_back(arg);
        }
    }
    std::istringstream noInput;
    std::istream& in = terminal.in ? *terminal.in : noInput;
    options.interactive = terminal.in && terminal.inputIsTerminal;
    options.progressLine = terminal.errorIsTerminal;

    TerminalUi ui(in, out, err, options);
    ScopedUi installed(ui);
    const Context context = MakeContext(folders, ui);
    const int code = RunCommand(context, rest, out, err);
    if (code == 0 && ui.HadUnansweredQuestion()) {
        return kExitUnansweredQuestion;
    }
    return code;
}

}  // namespace pellwick::cli
