// Option parsing, the run with a progress line, and the row and totals output of `compare`.
#include "cli/compare_command.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "app/project_context.h"
#include "app/project_list.h"
#include "app/session.h"
#include "cli/json_text.h"
#include "common/date_time.h"
#include "common/number_format.h"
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
};

std::optional<CompareOptions> ParseOptions(const std::vector<std::string>& args, std::ostream& err) {
    CompareOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        std::string* value = arg == "--project"          ? &options.project
                             : arg == "--local"          ? &options.localRoot
                             : arg == "--snapshot"       ? &options.snapshot
                             : arg == "--remote-root"    ? &options.remoteRoot
                             : arg == "--offset"         ? &options.offset
                             : arg == "--uploaded-files" ? &options.uploadedFiles
                             : arg == "--remote-files"   ? &options.remoteFiles
                                                         : nullptr;
        if (!value || i + 1 == args.size()) {
            err << "pellwick-cli compare: " << (value ? "missing value for " : "unknown option: ") << arg
                << "\n";
            return std::nullopt;
        }
        *value = args[++i];
    }
    if (options.project.empty() &&
        (options.localRoot.empty() || options.snapshot.empty() || options.remoteRoot.empty())) {
        err << "pellwick-cli compare: give --project, or --local, --snapshot and --remote-root\n";
        return std::nullopt;
    }
    return options;
}

struct Totals {
    std::int64_t localFiles = 0, localSize = 0, remoteFiles = 0, remoteSize = 0;
};

void PrintRows(const ComparisonState& state, bool json, std::ostream& out) {
    Totals totals;
    if (json)
        out << "{\"rows\":[";
    bool first = true;
    for (const TMergedFileRecord& row : state.MergedRows) {
        const bool directory = row.IsDirectoryRow();
        const std::string path = directory
                                     ? std::string(row.FileName)
                                     : RowRelativeDir(state, row, state.LocalRootDir, state.RemoteRootDir) +
                                           std::string(row.FileName);
        const bool hasLocal = row.FileLocal >= 0;
        const bool hasRemote = row.FileRemote >= 0;
        if (hasLocal) {
            ++totals.localFiles;
            totals.localSize += row.sizeLocal;
        }
        if (hasRemote) {
            ++totals.remoteFiles;
            totals.remoteSize += row.sizeRemote;
        }
        const std::string localDate = hasLocal ? FormatDateTimeSec(row.DateModifiedLocal) : "";
        const std::string remoteDate = hasRemote ? FormatDateTimeSec(row.DateModifiedRemote) : "";
        if (json) {
            out << (first ? "" : ",") << "\n{\"status\":" << JsonText(CompareStatusName(row.Status))
                << ",\"path\":" << JsonText(path) << ",\"directory\":" << (directory ? "true" : "false");
            out << ",\"local\":";
            if (hasLocal)
                out << "{\"size\":" << row.sizeLocal << ",\"date\":" << JsonText(localDate) << "}";
            else
                out << (row.FileLocal == -2 ? "{}" : "null");
            out << ",\"remote\":";
            if (hasRemote)
                out << "{\"size\":" << row.sizeRemote << ",\"date\":" << JsonText(remoteDate) << "}";
            else
                out << (row.FileRemote == -2 ? "{}" : "null");
            out << "}";
        } else {
            out << CompareStatusName(row.Status) << '\t' << path << '\t'
                << (hasLocal ? std::to_string(row.sizeLocal) : "") << '\t' << localDate << '\t'
                << (hasRemote ? std::to_string(row.sizeRemote) : "") << '\t' << remoteDate << '\n';
        }
        first = false;
    }
    if (json) {
        out << "\n],\"totals\":{\"localFiles\":" << totals.localFiles << ",\"localSize\":" << totals.localSize
            << ",\"remoteFiles\":" << totals.remoteFiles << ",\"remoteSize\":" << totals.remoteSize
            << "},\"sameSizeUpdated\":" << state.SameSizeUpdatedCount << ",\"problems\":[";
        for (std::size_t k = 0; k < state.ScanProblems.size(); ++k) {
            const ScanProblem& problem = state.ScanProblems[k];
            out << (k == 0 ? "" : ",") << "{\"path\":" << JsonText(problem.path)
                << ",\"reason\":" << JsonText(problem.reason) << "}";
        }
        out << "]}\n";
        return;
    }
    out << "Total files (Local): " << FormatThousands(static_cast<double>(totals.localFiles))
        << ", total size: " << FormatSize(totals.localSize) << "," << std::string(25, ' ')
        << "Total files (Remote): " << FormatThousands(static_cast<double>(totals.remoteFiles))
        << ", total size: " << FormatSize(totals.remoteSize) << "\n";
}

// Errors go to standard error through the terminal Ui, whatever box a window would show them in.
int Fail(Ui& ui, const Error& error) {
    ui.Error(error.text);
    return 1;
}

int Compare(Ui& ui, ComparisonState& state, const UploadRecords& uploads, const RemoteFileRecords& remotes,
            bool json, const platform::DirectoryLister& lister, std::ostream& out) {
    state.LocalLister = &lister;
    // The window's two-line folder text becomes one line, as a terminal progress line rewrites one line.
    const Result<CompareOutcome> result =
        CompareTrees(state, uploads, remotes,
                     [&ui](const std::string& shown) { ui.SetProgress(ReplaceAll(shown, "\r\n", " "), -1); });
    if (!result)
        return Fail(ui, result.error());
    if (*result != CompareOutcome::Completed)
        return 1;
    for (const ScanProblem& problem : state.ScanProblems)
        ui.AddErrorMessage(ScanProblemText(problem));
    PrintRows(state, json, out);
    // A script must not take the rows for the whole tree.
    return state.ScanProblems.empty() ? 0 : kExitLocalScanProblems;
}

}  // namespace

void PrintCompareHelp(std::ostream& out) {
    out << "Usage: pellwick-cli compare --project NAME [--json]\n"
           "       pellwick-cli compare --local DIR --snapshot FILE --remote-root PATH [--offset HOURS]\n"
           "                            [--uploaded-files FILE] [--remote-files FILE] [--json]\n"
           "\n"
           "Compares the local tree with the stored snapshot of the server tree and prints one line per "
           "row:\n"
           "status, relative path, local size and date, remote size and date (tab separated), then the "
           "totals.\n"
           "Local folders or files that cannot be read are named on standard error; the exit code is then "
           "4.\n";
}

int RunCompareCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err, const platform::DirectoryLister& lister) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        PrintCompareHelp(out);
        return 0;
    }
    const std::optional<CompareOptions> options = ParseOptions(args, err);
    if (!options)
        return 2;

    if (!options->project.empty()) {
        const std::string projectFn =
            context.DataPath(options->project + std::string(app::kProjectExtension));
        std::error_code ignored;
        if (!std::filesystem::exists(projectFn, ignored))
            return Fail(context.ui, Error{"Project not found: " + options->project, ErrorKind::Refusal});
        app::SessionOptions sessionOptions;
        sessionOptions.isCommandLineTask = true;
        app::NullSessionHooks hooks;
        auto session = std::make_unique<app::Session>(context, hooks, sessionOptions);
        if (!session->LoadProject(projectFn) || !session->HasProject())
            return 1;
        return Compare(context.ui, session->Comparison(), session->Uploads(), session->RemoteFiles(),
                       options->json, lister, out);
    }

    ComparisonState state;
    state.LocalRootDir = app::LocalRootDirFrom(options->localRoot);
    state.RemoteRootDir = app::RemoteRootDirFrom(app::RemoteRootUrlPathFrom(options->remoteRoot));
    state.ServerTimeOffsetHours = app::ServerTimeOffsetFromText(options->offset);
    state.SnapshotFn = options->snapshot;
    UploadRecords uploads;
    if (!options->uploadedFiles.empty())
        uploads.LoadUploadedFiles(options->uploadedFiles);
    RemoteFileRecords remotes;
    remotes.SetProjectValues(state.LocalRootDir, state.RemoteRootDir, state.ServerTimeOffsetHours);
    if (!options->remoteFiles.empty())
        for (const std::string& notice : remotes.LoadRemoteFilesStats(options->remoteFiles).notices)
            context.ui.Information(notice);
    return Compare(context.ui, state, uploads, remotes, options->json, lister, out);
}

}  // namespace pellwick::cli
