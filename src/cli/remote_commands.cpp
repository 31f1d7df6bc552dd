// Thin subcommands over the remote services: options in, a service call, its result out.
#include "cli/remote_commands.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "app/remote_project_fill.h"
#include "app/session.h"
#include "cli/json_text.h"
#include "common/context.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "common/ui.h"
#include "core/compare_job.h"
#include "remote/bulk_operations.h"
#include "remote/file_download.h"
#include "remote/remote_file_operations.h"
#include "remote/safe_paths.h"
#include "remote/snapshot_service.h"

namespace pellwick::cli {
namespace {

struct CommandLine {
    std::vector<std::string> positional;
    std::set<std::string> flags;
    std::map<std::string, std::string> values;
};

// Flags take no value, value options take the next argument; anything else starting with "--" is wrong.
std::optional<CommandLine> Parse(const std::string& command, const std::vector<std::string>& args,
                                 const std::set<std::string>& flags,
                                 const std::set<std::string>& valueOptions, std::size_t minPositional,
                                 std::size_t maxPositional, const std::string& usage, std::ostream& err) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (flags.count(arg)) {
            line.flags.insert(arg);
        } else if (valueOptions.count(arg) && i + 1 < args.size()) {
            line.values[arg] = args[++i];
        } else if (arg.rfind("--", 0) == 0) {
            err << "pellwick-cli " << command << ": unknown option or missing value: " << arg << "\n";
            return std::nullopt;
        } else {
            line.positional.push_back(arg);
        }
    }
    if (line.positional.size() < minPositional || line.positional.size() > maxPositional) {
        err << "Usage: pellwick-cli " << command << " " << usage << "\n";
        return std::nullopt;
    }
    return line;
}

// Errors go to standard error through the terminal Ui, whatever box a window would show them in.
int Fail(Ui& ui, const std::vector<Error>& errors) {
    for (const Error& error : errors) {
        ui.Error(error.text);
    }
    return 1;
}

// The open project and the service value filled from it; the hooks outlive the session.
struct OpenProject {
    std::unique_ptr<app::NullSessionHooks> hooks;
    std::unique_ptr<app::Session> session;
    remote::RemoteProject project;
};

std::optional<OpenProject> Open(const Context& context, const std::string& name) {
    const std::string projectFn = context.DataPath(name + std::string(app::kProjectExtension));
    std::error_code ignored;
    if (!std::filesystem::exists(projectFn, ignored)) {
        Fail(context.ui, {Error{"Project not found: " + name, ErrorKind::Refusal}});
        return std::nullopt;
    }
    app::SessionOptions options;
    options.isCommandLineTask = true;
    OpenProject open{std::make_unique<app::NullSessionHooks>(), nullptr, {}};
    open.session = std::make_unique<app::Session>(context, *open.hooks, options);
    if (!open.session->LoadProject(projectFn) || !open.session->HasProject()) {
        return std::nullopt;
    }
    open.project = app::RemoteProjectFromSession(*open.session);
    return open;
}

std::string JsonList(const std::vector<Error>& errors) {
    std::string list = "[";
    for (std::size_t i = 0; i < errors.size(); ++i) {
        list += (i > 0 ? "," : "") + JsonText(errors[i].text);
    }
    return list + "]";
}

// The server files the comparison of the stored snapshot shows, optionally only those matching a mask.
// Nothing when the comparison failed (its error is on the Ui) or was cancelled.
std::optional<std::vector<remote::ReportEntry>> ServerFilesOf(Ui& ui, OpenProject& open,
                                                              const std::vector<std::string>& masks) {
    ComparisonState& state = open.session->Comparison();
    const Result<CompareOutcome> compared =
        CompareTrees(state, open.session->Uploads(), open.session->RemoteFiles(), {});
    if (!compared) {
        Fail(ui, {compared.error()});
        return std::nullopt;
    }
    if (*compared != CompareOutcome::Completed) {
        return std::nullopt;
    }
    std::vector<remote::ReportEntry> entries;
    for (remote::ReportEntry& entry : remote::PrepareReportList(state)) {
        const bool wanted =
            masks.empty() || std::any_of(masks.begin(), masks.end(), [&](const std::string& mask) {
                return MatchesFileMask(mask, entry.path);
            });
        if (wanted) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

int PrintBulkResult(Ui& ui, const remote::BulkResult& result, bool json, std::ostream& out) {
    if (json) {
        out << "{\"done\":" << result.done << ",\"skipped\":" << result.skipped
            << ",\"canceled\":" << (result.canceled ? "true" : "false")
            << ",\"errors\":" << JsonList(result.errors) << "}\n";
    } else {
        out << result.done << " done, " << result.skipped << " skipped, " << result.errors.size()
            << " failed\n";
    }
    if (!result.errors.empty()) {
        Fail(ui, result.errors);
    }
    // A declined question is no failure; RunCli turns one that nobody could answer into its own exit code.
    return result.errors.empty() ? 0 : 1;
}

}  // namespace

int RunSnapshotCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                       std::ostream& err) {
    const auto line = Parse("snapshot", args, {"--json"}, {}, 1, 1, "PROJECT [--json]", err);
    if (!line) {
        return 2;
    }
    std::optional<OpenProject> open = Open(context, line->positional[0]);
    if (!open) {
        return 1;
    }
    TWinHttpX client;
    const std::atomic<bool> canceled{false};
    const remote::SnapshotOutcome outcome =
        remote::RequestSnapshot(client, open->project, canceled, context.ui);
    if (line->flags.count("--json")) {
        out << "{\"stored\":" << (outcome.stored ? "true" : "false") << ",\"attempts\":" << outcome.attempts
            << ",\"snapshot\":" << JsonText(open->project.snapshotFn)
            << ",\"errors\":" << JsonList(outcome.errors) << "}\n";
    } else if (outcome.stored) {
        out << open->project.snapshotFn << "\n";
    }
    Fail(context.ui, outcome.errors);
    return outcome.stored ? 0 : 1;
}

int RunDownloadCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                       std::ostream& err) {
    const auto line =
        Parse("download", args, {"--json"}, {"--to"}, 2, 2, "PROJECT REMOTE-PATH [--to FILE] [--json]", err);
    if (!line) {
        return 2;
    }
    std::optional<OpenProject> open = Open(context, line->positional[0]);
    if (!open) {
        return 1;
    }
    const std::string& relative = line->positional[1];
    const std::string base = remote::ServerFilesFolder(open->project);
    std::optional<std::string> target = line->values.count("--to") ? std::optional(line->values.at("--to"))
                                                                   : remote::PathInsideFolder(base, relative);
    if (!target) {
        return Fail(context.ui, {Error{remote::PathOutsideFolderText(relative, base), ErrorKind::Refusal}});
    }
    TWinHttpX client;
    const std::string serverPath = ReplaceAll(JoinPath(open->project.remoteRootDir, relative), "\\", "/");
    const remote::DownloadResult result = remote::HTTP_DownloadFile(
        client, open->project, serverPath, JoinPath(open->project.tempFolder, "download"), context.ui);
    if (!result.Ok()) {
        return Fail(context.ui, {result.status.error()});
    }
    if (!DeleteIfExists(*target) || !RenameCreatingFolders(result.destination, *target)) {
        return Fail(context.ui, {Error{"Could not move " + result.destination + " to " + *target}});
    }
    if (line->flags.count("--json")) {
        out << "{\"file\":" << JsonText(*target) << ",\"bytes\":" << result.bytes
            << ",\"requests\":" << result.requests << "}\n";
    } else {
        out << *target << "\n";
    }
    return 0;
}

int RunDownloadAllCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
    const auto line = Parse("download-all", args, {"--json", "--skip-same-size"}, {"--to"}, 1, 1,
                            "PROJECT [--to DIR] [--skip-same-size] [--json]", err);
    if (!line) {
        return 2;
    }
    std::optional<OpenProject> open = Open(context, line->positional[0]);
    if (!open) {
        return 1;
    }
    const std::optional<std::vector<remote::ReportEntry>> entries = ServerFilesOf(context.ui, *open, {});
    if (!entries) {
        return 1;
    }
    remote::BulkOptions options;
    options.baseFolder = line->values.count("--to") ? WithTrailingBackslash(line->values.at("--to")) : "";
    options.skipSameSize = line->flags.count("--skip-same-size") > 0;
    TWinHttpX client;
    const std::atomic<bool> cancel{false};
    std::atomic<bool> dontLook{false};
    return PrintBulkResult(
        context.ui,
        remote::BulkDownload(client, open->project, *entries, options, cancel, dontLook, context.ui),
        line->flags.count("--json") > 0, out);
}

int RunDeleteRemoteCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err) {
    const auto line = Parse("delete-remote", args, {"--json", "--yes"}, {}, 1, SIZE_MAX,
                            "PROJECT [FILTER...] --yes [--json]", err);
    if (!line) {
        return 2;
    }
    std::optional<OpenProject> open = Open(context, line->positional[0]);
    if (!open) {
        return 1;
    }
    const std::optional<std::vector<remote::ReportEntry>> entries =
        ServerFilesOf(context.ui, *open, {line->positional.begin() + 1, line->positional.end()});
    if (!entries) {
        return 1;
    }
    remote::BulkOptions options;
    // Without --yes the question goes to the terminal, which fails when nobody can answer it.
    options.askConfirmation = line->flags.count("--yes") == 0;
    TWinHttpX client;
    const std::atomic<bool> cancel{false};
    return PrintBulkResult(context.ui,
                           remote::BulkDelete(client, open->project, *entries, options, cancel, context.ui),
                           line->flags.count("--json") > 0, out);
}

int RunRenameRemoteCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err) {
    const auto line =
        Parse("rename-remote", args, {"--json"}, {}, 3, 3, "PROJECT PATH NEW-NAME [--json]", err);
    if (!line) {
        return 2;
    }
    const std::string& newName = line->positional[2];
    if (newName.find_first_of("/\\") != std::string::npos || newName == ".." || newName == ".") {
        err << "pellwick-cli rename-remote: NEW-NAME is a bare file name\n";
        return 2;
    }
    std::optional<OpenProject> open = Open(context, line->positional[0]);
    if (!open) {
        return 1;
    }
    TWinHttpX client;
    const std::string serverPath =
        ReplaceAll(JoinPath(open->project.remoteRootDir, line->positional[1]), "\\", "/");
    if (const Status renamed = remote::RemoteRenameFile(client, open->project, serverPath, newName);
        !renamed) {
        return Fail(context.ui, {renamed.error()});
    }
    if (line->flags.count("--json")) {
        out << "{\"renamed\":" << JsonText(serverPath) << ",\"to\":" << JsonText(newName) << "}\n";
    }
    return 0;
}

}  // namespace pellwick::cli
