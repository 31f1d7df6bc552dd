// Thin subcommands over the remote services: options in, a service call, its result out.
#include "cli/remote_commands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/bulk_file_commands.h"
#include "app/download_mutex.h"
#include "app/file_download_commands.h"
#include "app/file_rename.h"
#include "app/remote_project_fill.h"
#include "cli/exit_codes.h"
#include "cli/name_output.h"
#include "cli/open_project.h"
#include "cli/parse.h"
#include "common/text.h"
#include "remote/bulk_operations.h"
#include "remote/snapshot_service.h"

namespace pellwick::cli {
namespace {

// Runs the commands that work on the server: snapshot, download, download-all, delete-remote and
// rename-remote. Each Run function opens the project for writing through OpenForRemote, calls a
// service with its own AgentClient, and turns the result into text or JSON and an exit code.
// Snapshot and download-all first take a DownloadTurn, so a wait for another run happens before
// the project is opened. The two bulk commands get their files from ServerFilesOf and report
// through PrintBulkResult. Data goes to the output stream, errors and warnings to the Ui.
struct SnapshotOptions {
    std::string project;
    double lockWait = static_cast<double>(app::kDefaultCommandLineLockWait.count());
    bool json = false;
};

struct DownloadOptions {
    std::string project;
    std::string path;
    std::string to;
    bool json = false;
};

// An empty filters list means every server file of the comparison, and an empty to means that no
// target folder was given.
struct DownloadAllOptions {
    std::string project;
    std::vector<std::string> filters;
    std::string to;
    double lockWait = static_cast<double>(app::kDefaultCommandLineLockWait.count());
    bool skipSameSize = false;
    bool json = false;
};

// An empty filters list selects every server file, so a bare `delete-remote site` asks about all
// of them.
struct DeleteRemoteOptions {
    std::string project;
    std::vector<std::string> filters;
    bool json = false;
};

struct RenameRemoteOptions {
    std::string project;
    std::string path;
    std::string newName;
    bool json = false;
};

// The open project and the service value filled from it.
struct RemoteRun {
    // Has to stay alive while the command works: it owns the session, which ServerFilesOf and
    // RunDownloadAll still use after the project value has been filled.
    std::unique_ptr<OpenedProject> opened;
    remote::RemoteProject project;
};

// Opens with Writing access even for downloads, so these commands are refused while another
// process has the project open. On nullopt the reason has been reported already, and callers just
// return kExitFailed.
std::optional<RemoteRun> OpenForRemote(const Context& context, const std::string& name) {
    std::unique_ptr<OpenedProject> opened = OpenNamedProject(context, name, ProjectAccess::Writing);
    if (!opened) {
        return std::nullopt;
    }
    // Filled before opened is moved into the result, because the pointer is null after the move.
    remote::RemoteProject project = app::RemoteProjectFromSession(*opened->session);
    return RemoteRun{std::move(opened), std::move(project)};
}

// Returns kExitFailed even for an empty list. A caller that may have no errors must therefore
// check first, as PrintBulkResult does, or ignore the return value, as RunSnapshot does.
int FailAll(const Context& context, const std::vector<Error>& errors) {
    for (const Error& error : errors) {
        context.ui.Error(error.text);
    }
    return kExitFailed;
}

// Starts from an explicit array, so that no errors prints as [] and not as null.
nlohmann::json ErrorTexts(const std::vector<Error>& errors) {
    nlohmann::json texts = nlohmann::json::array();
    for (const Error& error : errors) {
        texts.push_back(error.text);
    }
    return texts;
}

// Error texts may quote server names that are not UTF-8; the document stays valid JSON all the same.
void PrintJson(const nlohmann::json& document, std::ostream& out) {
    // An indent of -1 keeps the document on one line, so a script can read one line per run.
    out << document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// The server files the comparison of the stored snapshot shows, optionally only those matching a mask.
// Nothing when the comparison failed or no server file matches the masks (the error is on the Ui), or when
// it was cancelled.
std::optional<std::vector<remote::ReportEntry>> ServerFilesOf(const Context& context, RemoteRun& run,
                                                              const std::vector<std::string>& masks) {
    app::Session& session = *run.opened->session;
    // Progress texts go to the Ui, which keeps them out of the data on standard output.
    Result<app::ServerFileList> list =
        app::ServerFilesOfComparison(session.Comparison(), session.Uploads(), session.RemoteFiles(), masks,
                                     [&context](const std::string& text) { context.ui.Information(text); });
    if (!list) {
        FailAll(context, {list.error()});
        return std::nullopt;
    }
    // Gives the same empty result as an error but reports nothing here; the callers end with
    // kExitFailed in both cases.
    if (list->canceled) {
        return std::nullopt;
    }
    return std::move(list->entries);
}

// Writes the summary first and the error texts after it. Three files done, one skipped and two
// errors print "3 done, 1 skipped, 2 failed" and return kExitFailed. Only errors decide the code:
// a canceled or declined run without errors returns kExitDone, and those two flags show up in the
// JSON form only.
int PrintBulkResult(const Context& context, const remote::BulkResult& result, bool json, std::ostream& out) {
    if (json) {
        PrintJson({{"done", result.done},
                   {"skipped", result.skipped},
                   {"canceled", result.canceled},
                   {"declined", result.declined},
                   {"errors", ErrorTexts(result.errors)}},
                  out);
    } else {
        out << result.done << " done, " << result.skipped << " skipped, " << result.errors.size()
            << " failed\n";
    }
    // A declined question is no failure; RunCli turns one that nobody could answer into its own exit code.
    return result.errors.empty() ? kExitDone : FailAll(context, result.errors);
}

// Automated snapshot and download runs take turns with each other and with the window's: the mutex is
// held for the command, which is the whole process outside the tests. A script is not kept waiting
// without end behind a run that hangs: it gives up after lockWait seconds.
class DownloadTurn {
  public:
    // Takes the mutex in the constructor, so creating the object may block. The callback sleeps
    // for one step of 250 ms. The limit is turned into whole milliseconds: 2.5 seconds becomes
    // 2500, and a negative value becomes 0.
    DownloadTurn(Ui& ui, double lockWaitSeconds)
        : status_(app::AcquireDownloadMutex(
              ui, kStep,
              [] {
                  std::this_thread::sleep_for(kStep);
                  return true;
              },
              std::chrono::milliseconds(static_cast<long long>(std::max(0.0, lockWaitSeconds) * 1000)))) {}
    // Releases only what this object acquired. After a failed wait the mutex belongs to another
    // run, and releasing it here would be wrong.
    ~DownloadTurn() {
        if (status_) {
            app::ReleaseDownloadMutex();
        }
    }
    // A copy would release the same mutex a second time.
    DownloadTurn(const DownloadTurn&) = delete;
    DownloadTurn& operator=(const DownloadTurn&) = delete;
    // Must be checked before any work, since the constructor reports a failed wait only through
    // this status. The object needs a name and has to live to the end of the command: a temporary
    // would give the turn back at once.
    const Status& Taken() const { return status_; }

  private:
    // Static, so that the callback can use it without capturing anything.
    static constexpr std::chrono::milliseconds kStep{250};
    Status status_;
};

// Fetches a snapshot and reports it. The JSON document is printed for a failed request too, with
// stored telling the two apart, while text mode prints the path only when a snapshot was stored.
int RunSnapshot(const Context& context, const SnapshotOptions& options, std::ostream& out) {
    // Declared before the project, so that a run waiting for its turn does not hold the project
    // mutex. Locals are destroyed in reverse order, so the project is also closed before the turn
    // is given up.
    const DownloadTurn turn(context.ui, options.lockWait);
    if (!turn.Taken()) {
        return Fail(context, turn.Taken().error());
    }
    std::optional<RemoteRun> run = OpenForRemote(context, options.project);
    if (!run) {
        return kExitFailed;
    }
    AgentClient client;
    // Nothing in this command sets the flag; the service requires one, and here it stays false.
    const std::atomic<bool> canceled{false};
    const remote::SnapshotOutcome outcome =
        remote::RequestSnapshot(client, run->project, canceled, context.ui);
    if (options.json) {
        nlohmann::json document = {{"stored", outcome.stored}, {"attempts", outcome.attempts}};
        // Uses PutName because the path may hold bytes that are not UTF-8; a snapshotBytes field
        // then joins the document.
        PutName(document, "snapshot", run->project.snapshotFn, context.ui);
        document["errors"] = ErrorTexts(outcome.errors);
        nlohmann::json unreadable = nlohmann::json::array();
        // Folder names go in as they are. A bad byte in one is replaced when PrintJson writes the
        // document, without the warning and the exact bytes that PutName would add.
        for (const std::string& folder : outcome.unreadableFolders) {
            unreadable.push_back(folder);
        }
        document["unreadableFolders"] = std::move(unreadable);
        PrintJson(document, out);
    } else if (outcome.stored) {
        out << TextName(run->project.snapshotFn, context.ui) << '\n';
    }
    // The return value is ignored on purpose: the list may be empty, and the code is worked out
    // below. A snapshot that was stored but has one unreadable folder still ends with kExitFailed.
    FailAll(context, outcome.errors);
    // The agent named each folder on standard error as it was stored; a script must not take the snapshot
    // for the whole tree.
    return outcome.stored && outcome.unreadableFolders.empty() ? kExitDone : kExitFailed;
}

// Takes no DownloadTurn, so a single download does not wait behind a running snapshot or
// download-all; only the project mutex can refuse it.
int RunDownload(const Context& context, const DownloadOptions& options, std::ostream& out) {
    std::optional<RemoteRun> run = OpenForRemote(context, options.project);
    if (!run) {
        return kExitFailed;
    }
    AgentClient client;
    // An absent --to arrives as an empty string, which leaves the choice of the target to the
    // service.
    const Result<app::ServerFileDownload> downloaded =
        app::DownloadServerFile(client, run->project, options.path, options.to, context.ui);
    if (!downloaded) {
        return Fail(context, downloaded.error());
    }
    if (options.json) {
        nlohmann::json document;
        // The path of the file is shown from the service's result, not from the option, so it is
        // known even when --to was left out.
        PutName(document, "file", downloaded->file, context.ui);
        document["bytes"] = downloaded->bytes;
        document["requests"] = downloaded->requests;
        PrintJson(document, out);
    } else {
        out << TextName(downloaded->file, context.ui) << '\n';
    }
    return kExitDone;
}

// Goes from turn to project, to the list of server files, to a plan, and then to the downloads.
// Each of the first three steps can end the command, so no download starts after a failed one.
int RunDownloadAll(const Context& context, const DownloadAllOptions& options, std::ostream& out) {
    const DownloadTurn turn(context.ui, options.lockWait);
    if (!turn.Taken()) {
        return Fail(context, turn.Taken().error());
    }
    std::optional<RemoteRun> run = OpenForRemote(context, options.project);
    if (!run) {
        return kExitFailed;
    }
    const std::optional<std::vector<remote::ReportEntry>> entries =
        ServerFilesOf(context, *run, options.filters);
    if (!entries) {
        return kExitFailed;
    }
    // An empty --to is passed as nullopt, the same as leaving it out. Any other folder goes
    // through WithTrailingBackslash first, so the plan gets it in one form whether or not the user
    // typed the separator.
    const app::BulkDownloadPlan plan = app::PlanBulkDownload(
        run->project, run->opened->session->Comparison(), *entries,
        options.to.empty() ? std::nullopt : std::optional(WithTrailingBackslash(options.to)),
        options.skipSameSize);
    AgentClient client;
    const std::atomic<bool> cancel{false};
    std::atomic<bool> dontLook{false};
    return PrintBulkResult(context,
                           app::RunBulkDownload(client, run->project, plan, cancel, dontLook, context.ui),
                           options.json, out);
}

// Uses the same file list as RunDownloadAll but takes no DownloadTurn. The list is settled before
// the question is asked, so a mask that matches nothing ends the command without asking.
int RunDeleteRemote(const Context& context, const DeleteRemoteOptions& options, std::ostream& out) {
    std::optional<RemoteRun> run = OpenForRemote(context, options.project);
    if (!run) {
        return kExitFailed;
    }
    const std::optional<std::vector<remote::ReportEntry>> entries =
        ServerFilesOf(context, *run, options.filters);
    if (!entries) {
        return kExitFailed;
    }
    // The question is always asked: --yes answers it, a terminal lets the user answer it, and without
    // either it has no answer and nothing is deleted.
    AgentClient client;
    const std::atomic<bool> cancel{false};
    return PrintBulkResult(context,
                           app::DeleteServerFiles(client, run->project, *entries, true, cancel, context.ui),
                           options.json, out);
}

// Text mode prints nothing on success, so a script has to go by the exit code or use --json.
int RunRenameRemote(const Context& context, const RenameRemoteOptions& options, std::ostream& out) {
    std::optional<RemoteRun> run = OpenForRemote(context, options.project);
    if (!run) {
        return kExitFailed;
    }
    AgentClient client;
    const Result<std::string> serverPath =
        app::RenameServerFile(client, run->project, options.path, options.newName);
    if (!serverPath) {
        return Fail(context, serverPath.error());
    }
    if (options.json) {
        nlohmann::json document;
        // The first field is the path the service returned, the second the new name as typed. Each
        // can gain its own Bytes field if it is not valid UTF-8.
        PutName(document, "renamed", *serverPath, context.ui);
        PutName(document, "to", options.newName, context.ui);
        PrintJson(document, out);
    }
    return kExitDone;
}

// A new name stays in the file's folder.
CLI::Validator BareFileName() {
    return CLI::Validator(
        [](const std::string& name) -> std::string {
            // Both separators are refused, as are the two folder names: b.txt passes, while
            // old/b.txt, old\b.txt, .. and an empty name are usage errors. Without this check, a
            // rename could be given a path into another folder.
            if (name.empty() || name == "." || name == ".." ||
                name.find_first_of("/\\") != std::string::npos) {
                return "NEW-NAME is a bare file name: " + name;
            }
            return {};
        },
        "NAME");
}

// Registered before the other positional arguments by every command here, because CLI11 fills them
// in the order they were added.
CLI::Option* AddProjectArgument(CLI::App& command, std::string& project) {
    return command.add_option("project", project, "the project's name")
        ->required()
        ->check(ProjectNameCheck());
}

// The default in the help comes from the same constant as the lockWait fields, so the two cannot
// drift apart. A negative number is a usage error, while 0 is accepted.
CLI::Option* AddLockWaitOption(CLI::App& command, double& seconds) {
    return command
        .add_option("--lock-wait", seconds,
                    "seconds to wait while another run holds the download lock, then give up (default: " +
                        std::to_string(app::kDefaultCommandLineLockWait.count()) + ")")
        ->check(CLI::NonNegativeNumber);
}

}  // namespace

void AddSnapshotCommand(CLI::App& app, ChosenCommand& chosen) {
    // On the heap because CLI11 writes into the fields after this function has returned; the
    // pointer passed to WhenChosen shares the struct with the command's run. The other Add
    // functions here follow the same pattern.
    auto options = std::make_shared<SnapshotOptions>();
    CLI::App* command = app.add_subcommand("snapshot", "fetch and store the server snapshot");
    command->footer(
        "Asks the server agent for the listing of the remote root and stores it as the project's snapshot,\n"
        "which `compare` then reads. Prints the snapshot file's path. Waits while another snapshot or\n"
        "download-all run, of this program or of the window, is going on, for at most --lock-wait seconds.");
    AddProjectArgument(*command, options->project);
    AddLockWaitOption(*command, options->lockWait);
    command->add_flag("--json", options->json, "print the outcome as JSON");
    WhenChosen<SnapshotOptions>(*command, chosen, options, RunSnapshot);
}

void AddDownloadCommand(CLI::App& app, ChosenCommand& chosen) {
    auto options = std::make_shared<DownloadOptions>();
    CLI::App* command = app.add_subcommand("download", "download one server file");
    command->footer(
        "Downloads REMOTE-PATH (relative to the remote root) into the \"server_files\" folder of the local\n"
        "root, or to FILE with --to. Prints the file written.");
    AddProjectArgument(*command, options->project);
    // The path is not checked during the parse, so a bad one shows up as a failed download and not
    // as a usage error.
    command->add_option("remote-path", options->path, "the server file, relative to the remote root")
        ->required();
    command->add_option("--to", options->to, "the file to write");
    command->add_flag("--json", options->json, "print the outcome as JSON");
    WhenChosen<DownloadOptions>(*command, chosen, options, RunDownload);
}

void AddDownloadAllCommand(CLI::App& app, ChosenCommand& chosen) {
    auto options = std::make_shared<DownloadAllOptions>();
    CLI::App* command = app.add_subcommand("download-all", "download every server file of the comparison");
    command->footer(
        "Compares the local tree with the stored snapshot and downloads every server file, or those whose\n"
        "path (relative to the remote root) matches one of the FILTER masks, into the \"server_files\"\n"
        "folder of the local root, or below DIR with --to. Masks that match no server file are an error.\n"
        "Prints: done, skipped, failed. Waits while another snapshot or download-all run, of this program\n"
        "or of the window, is going on, for at most --lock-wait seconds.");
    AddProjectArgument(*command, options->project);
    command->add_option("filter", options->filters, "file masks such as *.txt or old/*")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    AddLockWaitOption(*command, options->lockWait);
    command->add_option("--to", options->to, "the folder to download into");
    command->add_flag("--skip-same-size", options->skipSameSize,
                      "leave out files that already exist there with the server's size");
    command->add_flag("--json", options->json, "print the outcome as JSON");
    WhenChosen<DownloadAllOptions>(*command, chosen, options, RunDownloadAll);
}

void AddDeleteRemoteCommand(CLI::App& app, ChosenCommand& chosen) {
    auto options = std::make_shared<DeleteRemoteOptions>();
    CLI::App* command = app.add_subcommand("delete-remote", "delete the server files of the comparison");
    command->footer(
        "Compares the local tree with the stored snapshot and deletes the server files whose path (relative\n"
        "to the remote root) matches one of the FILTER masks, or every server file without one; masks that\n"
        "match no server file are an error. It asks first: --yes answers, a terminal lets you answer, and\n"
        "otherwise nothing is deleted and the exit code is 3. Prints: done, skipped, failed.");
    AddProjectArgument(*command, options->project);
    // Every mask must be kept here as well, or files the user named would be left out of the
    // deletion.
    command->add_option("filter", options->filters, "file masks such as *.txt or old/*")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->add_flag("--json", options->json, "print the outcome as JSON");
    WhenChosen<DeleteRemoteOptions>(*command, chosen, options, RunDeleteRemote);
}

void AddRenameRemoteCommand(CLI::App& app, ChosenCommand& chosen) {
    auto options = std::make_shared<RenameRemoteOptions>();
    CLI::App* command = app.add_subcommand("rename-remote", "rename one server file in its folder");
    command->footer("PATH is relative to the remote root; NEW-NAME is the new file name, without a folder.");
    AddProjectArgument(*command, options->project);
    // Must stay ahead of new-name: `rename-remote site old/a.txt b.txt` is read as project, path
    // and new name in that order.
    command->add_option("path", options->path, "the server file, relative to the remote root")->required();
    command->add_option("new-name", options->newName, "the new file name")->required()->check(BareFileName());
    command->add_flag("--json", options->json, "print the outcome as JSON");
    WhenChosen<RenameRemoteOptions>(*command, chosen, options, RunRenameRemote);
}

}  // namespace pellwick::cli
