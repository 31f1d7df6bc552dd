// Options, the run with a progress line, and the row and totals output of `compare`.
#include "cli/compare_command.h"

#include <memory>

#include "app/project_context.h"
#include "app/project_files.h"
#include "app/session.h"
#include "cli/compare_rows.h"
#include "cli/exit_codes.h"
#include "cli/parse.h"
#include "common/text.h"
#include "core/compare_job.h"
#include "core/scan_problem.h"

namespace pellwick::cli {
namespace {

struct CompareOptions {
    std::string project;
    std::string localRoot;
    std::string snapshot;
    std::string remoteRoot;
    std::string offset;
    std::string uploadedFiles;
    std::string remoteFiles;
    bool json = false;
    bool changesOnly = false;
    bool exitCode = false;
    bool gitignore = false;
};

constexpr const char* kCompareHelp =
    "Compares the local tree with the stored snapshot of the server tree (it does not contact the server;\n"
    "`snapshot` fetches a new one). One line per row: status, relative path, local size and date, remote\n"
    "size and date (tab separated), then the totals.\n"
    "\n"
    "Statuses:\n"
    "  identical            same size and time on both sides\n"
    "  modified             both sides exist and differ in size or time\n"
    "  local only           only in the local tree (new)\n"
    "  server only          only on the server (deleted locally)\n"
    "  same (checked)       the contents were compared and found identical, and neither side changed since\n"
    "  different (checked)  the contents were compared and found different, and neither side changed since\n"
    "  local unreadable     on the server, below a local folder that could not be read\n"
    "  server unreadable    local, below a server folder that the server agent could not read\n"
    "With --json each row also carries the status identifier (statusId).\n"
    "\n"
    "--offset (hours the server's clock is ahead) changes only the times read from the upload and content\n"
    "records; the snapshot's times are already in local time.\n"
    "Local folders or files that cannot be read, and server folders the snapshot's agent could not read, "
    "are\n"
    "named on standard error and the exit code is 1; the rows are printed all the same.";

// Rows equal by size and time and rows found equal by content both count as the same. Every other
// status counts as a difference, "moved" and "local unreadable" included. The --changes-only
// filter and TreesDiffer share this rule.
bool IsSame(TCompareStatus status) {
    return status == TCompareStatus::ID_0_identical || status == TCompareStatus::ID_10_identical_wizard;
}

// Looks at the rows in the state and not at the printed ones, so --changes-only has no influence
// on the answer. Folder rows are tested like file rows, and the first difference ends the search.
bool TreesDiffer(const ComparisonState& state) {
    for (const TMergedFileRecord& row : state.MergedRows) {
        if (!IsSame(row.Status)) {
            return true;
        }
    }
    return false;
}

int Compare(Ui& ui, ComparisonState& state, const UploadRecords& uploads, const RemoteFileRecords& remotes,
            const CompareOptions& options, const platform::DirectoryLister& lister, std::ostream& out) {
    state.LocalLister = &lister;
    state.HonourGitignore = state.HonourGitignore || options.gitignore;
    // The window's two-line folder text becomes one line, as a terminal progress line rewrites one line.
    const Result<CompareOutcome> result = CompareTrees(
        state, uploads, remotes,
        [&ui](const std::string& shown) { ui.SetProgress(ReplaceAll(shown, "\r\n", " "), -1); },
        [&ui](const std::string& text) { ui.Information(text); });
    ui.SetProgress("", -1);
    if (!result) {
        ui.Error(result.error().text);
        return kExitFailed;
    }
    if (*result != CompareOutcome::Completed) {
        return kExitFailed;
    }
    for (const ScanProblem& problem : state.ScanProblems) {
        ui.AddErrorMessage(ScanProblemText(problem));
    }
    for (const std::string& folder : state.ServerUnreadFolders) {
        ui.AddErrorMessage(ServerUnreadText(folder));
    }
    PrintCompareRows(state, {options.json, options.changesOnly}, ui, out);
    // A script must not take the rows for the whole tree.
    if (!state.ScanProblems.empty() || !state.ServerUnreadFolders.empty()) {
        return kExitFailed;
    }
    return options.exitCode && TreesDiffer(state) ? kExitFailed : kExitDone;
}

int RunCompare(const Context& context, const CompareOptions& options, std::ostream& out,
               const platform::DirectoryLister& lister) {
    if (!options.project.empty()) {
        const Result<app::ProjectSettings> settings = app::ReadProjectSettings(context, options.project);
        if (!settings) {
            return Fail(context, settings.error());
        }
        // Reading only: the window may have the project open, and the recent list stays the window's.
        app::SessionOptions sessionOptions;
        sessionOptions.isCommandLineTask = true;
        sessionOptions.forceNomutex = true;
        sessionOptions.keepsRecentProjects = false;
        // Declared before the session, so it is destroyed after it.
        app::NullSessionHooks hooks;
        auto session = std::make_unique<app::Session>(context, hooks, sessionOptions);
        // Both tests are needed: the load must succeed and the session must then hold a project,
        // or there is nothing to compare.
        if (!session->LoadProject(app::ProjectFilePath(context, options.project)) || !session->HasProject()) {
            return kExitFailed;
        }
        // Folders, offset and records all come from the session here; the parser refuses the
        // explicit tree options together with --project, so none of them is silently ignored.
        return Compare(context.ui, session->Comparison(), session->Uploads(), session->RemoteFiles(), options,
                       lister, out);
    }
    // Without a project the state is built by hand from the options. The folder and offset texts
    // pass through the app's own conversion functions, and the snapshot path is taken as given.
    ComparisonState state;
    state.LocalRootDir = app::LocalRootDirFrom(options.localRoot);
    state.RemoteRootDir = app::RemoteRootDirFrom(app::RemoteRootUrlPathFrom(options.remoteRoot));
    state.ServerTimeOffsetHours = app::ServerTimeOffsetFromText(options.offset);
    state.SnapshotFn = options.snapshot;
    UploadRecords uploads;
    // The records files are optional. Without them the collections are passed to the comparison
    // with nothing loaded from a file.
    if (!options.uploadedFiles.empty()) {
        uploads.LoadUploadedFiles(options.uploadedFiles);
    }
    RemoteFileRecords remotes;
    // Must follow the assignments to the state above, because it hands over the converted roots
    // and offset. It also comes before the load, so the records are read with those values already
    // set.
    remotes.SetProjectValues(state.LocalRootDir, state.RemoteRootDir, state.ServerTimeOffsetHours);
    if (!options.remoteFiles.empty()) {
        for (const std::string& notice : remotes.LoadRemoteFilesStats(options.remoteFiles).notices) {
            context.ui.Information(notice);
        }
    }
    return Compare(context.ui, state, uploads, remotes, options, lister, out);
}

}  // namespace

std::string_view StatusWords(TCompareStatus status) {
    switch (status) {
        case TCompareStatus::ID_0_identical:
            return "identical";
        case TCompareStatus::ID_4_updated:
            return "modified";
        case TCompareStatus::ID_1_right_only_new:
            return "local only";
        case TCompareStatus::ID_2_left_only_deleted:
            return "server only";
        case TCompareStatus::ID_3_moved:
            return "moved";
        case TCompareStatus::ID_10_identical_wizard:
            return "same (checked)";
        case TCompareStatus::ID_11_different_wizard:
            return "different (checked)";
        case TCompareStatus::ID_12_local_unreadable:
            return "local unreadable";
        case TCompareStatus::ID_13_server_unreadable:
            return "server unreadable";
    }
    return "unknown";
}

void AddCompareCommand(CLI::App& app, ChosenCommand& chosen, const platform::DirectoryLister& lister) {
    auto options = std::make_shared<CompareOptions>();
    CLI::App* command = app.add_subcommand("compare", "compare the local tree with the server snapshot");
    command->footer(kCompareHelp);
    CLI::Option* project = command->add_option("--project", options->project, "the project to compare")
                               ->check(ProjectNameCheck());
    CLI::Option* local = command->add_option("--local", options->localRoot, "the local root folder");
    CLI::Option* snapshot = command->add_option("--snapshot", options->snapshot, "the snapshot file");
    CLI::Option* remote =
        command->add_option("--remote-root", options->remoteRoot, "the server's root folder");
    CLI::Option* offset = command->add_option("--offset", options->offset, "hours the server is ahead of us");
    CLI::Option* uploaded =
        command->add_option("--uploaded-files", options->uploadedFiles, "the upload records file");
    CLI::Option* remoteFiles =
        command->add_option("--remote-files", options->remoteFiles, "the content comparison records file");
    for (CLI::Option* explicitTree : {local, snapshot, remote, offset, uploaded, remoteFiles}) {
        project->excludes(explicitTree);
    }
    local->needs(snapshot, remote);
    snapshot->needs(local, remote);
    remote->needs(local, snapshot);
    command->add_flag("--json", options->json, "print the rows and totals as JSON");
    command->add_flag("--changes-only", options->changesOnly, "leave out identical rows and folder rows");
    command->add_flag("--exit-code", options->exitCode, "end with 1 when the trees differ, as git diff does");
    command->add_flag("--gitignore", options->gitignore, kGitignoreHelp);
    command->parse_complete_callback([command] {
        if (command->count("--project") == 0 && command->count("--local") == 0) {
            throw CLI::RequiredError("--project or --local, --snapshot and --remote-root");
        }
    });
    WhenChosen<CompareOptions>(
        *command, chosen, options,
        [&lister](const Context& context, const CompareOptions& given, std::ostream& out) {
            return RunCompare(context, given, out, lister);
        });
}

int RunCompareCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err, const platform::DirectoryLister& lister) {
    // The arguments come without the command's name, but the parser knows compare only as a
    // subcommand, so the name is put in front: "--project", "site" is parsed as "compare",
    // "--project", "site".
    std::vector<std::string> all{"compare"};
    all.insert(all.end(), args.begin(), args.end());
    return ParseAndRun(context, all, out, err, [&lister](CLI::App& app, ChosenCommand& chosen) {
        AddCompareCommand(app, chosen, lister);
    });
}

}  // namespace pellwick::cli
