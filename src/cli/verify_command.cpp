// The same-size pairs of the comparison, their content check (hashes, or downloads with an older agent),
// and the list of the pairs that differ.
#include "cli/verify_command.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/remote_project_fill.h"
#include "cli/exit_codes.h"
#include "cli/name_output.h"
#include "cli/open_project.h"
#include "cli/parse.h"
#include "common/text.h"
#include "core/compare_job.h"
#include "core/comparison_state.h"
#include "remote/content_check.h"

namespace pellwick::cli {
namespace {

// Lists which same-size pairs really hold the same content. RunVerify opens the project read-only,
// lets SameSizePairs run the tree comparison and pick its pairs, hands those to
// remote::CheckContents and folds the outcomes into counts, printed paths or JSON, and problems.
// The results go to the output stream first, the problems to the Ui after them, and both together
// with --exit-code decide the exit code. AddVerifyCommand only declares the options and registers
// RunVerify for when the subcommand is chosen.
struct VerifyOptions {
    std::string project;
    bool json = false;
    bool exitCode = false;
};

// The pairs whose local and server files have the same size; nothing when the comparison failed (its error
// is on the Ui) or was cancelled.
std::optional<std::vector<remote::ContentPair>> SameSizePairs(const Context& context, app::Session& session) {
    // CompareTrees works on the session's own comparison state, and the loop below reads rows and
    // root folder from that same object, so the comparison has to run first.
    ComparisonState& state = session.Comparison();
    const Result<CompareOutcome> compared =
        CompareTrees(state, session.Uploads(), session.RemoteFiles(), {},
                     [&context](const std::string& text) { context.ui.Information(text); });
    if (!compared) {
        Fail(context, compared.error());
        return std::nullopt;
    }
    // A cancelled comparison gives nullopt without a message, so the caller fails instead of
    // reporting on a partial set of rows.
    if (*compared != CompareOutcome::Completed) {
        return std::nullopt;
    }
    std::vector<remote::ContentPair> pairs;
    for (const TMergedFileRecord& row : state.MergedRows) {
        // A negative index means that side has no file. Pairs of unequal size are skipped too:
        // they appear in no count and no list.
        if (row.FileLocal < 0 || row.FileRemote < 0 || row.sizeLocal != row.sizeRemote) {
            continue;
        }
        const std::string remoteFolder = RemoteDirOfRow(state, row);
        // A folder that is not below the remote root keeps its full path. The name is appended
        // without a separator, so the folder text has to bring its own trailing slash.
        const std::string relativeFolder =
            TextAfterRootIgnoreCase(remoteFolder, state.RemoteRootDir).value_or(remoteFolder);
        pairs.push_back({LocalDirOfRow(state, row) + std::string(row.FileName),
                         relativeFolder + std::string(row.FileName), row.sizeLocal});
    }
    return pairs;
}

const char* ResultWords(remote::ContentVerdict verdict) {
    switch (verdict) {
        case remote::ContentVerdict::Identical:
            return "identical";
        case remote::ContentVerdict::Different:
            return "different";
        case remote::ContentVerdict::ServerMissing:
            return "missing on the server";
        case remote::ContentVerdict::Failed:
            return "not compared";
        // Leaves the switch for the shared return below; without a default label the compiler can
        // still warn about a verdict added later.
        case remote::ContentVerdict::NotChecked:
            break;
    }
    return "not checked";
}

// One compact line, with non-ASCII text left unescaped. The replace handler substitutes bytes that
// are not UTF-8, where the default handler would throw.
void PrintJson(const nlohmann::json& document, std::ostream& out) {
    out << document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

int RunVerify(const Context& context, const VerifyOptions& options, std::ostream& out) {
    const std::unique_ptr<OpenedProject> opened =
        OpenNamedProject(context, options.project, ProjectAccess::ReadOnly);
    if (!opened) {
        return kExitFailed;
    }
    const std::optional<std::vector<remote::ContentPair>> pairs = SameSizePairs(context, *opened->session);
    // Only a missing list ends the run here; an empty one goes on and is reported as 0 pairs.
    if (!pairs) {
        return kExitFailed;
    }
    AgentClient client;
    const std::atomic<bool> cancel{false};
    remote::ContentCheckOptions checkOptions;
    // With 3 of 8 done the percentage is 300 / 8 = 37; a total of 0 passes -1 instead of dividing
    // by zero.
    checkOptions.onProgress = [&](std::size_t done, std::size_t total) {
        context.ui.SetProgress("compared " + std::to_string(done) + " of " + std::to_string(total),
                               total > 0 ? static_cast<int>(done * 100 / total) : -1);
    };
    const remote::ContentCheck check = remote::CheckContents(
        client, app::RemoteProjectFromSession(*opened->session), *pairs, cancel, context.ui, checkOptions);
    context.ui.SetProgress("", -1);

    std::vector<Error> problems;
    std::size_t identical = 0;
    std::size_t different = 0;
    nlohmann::json files = nlohmann::json::array();
    for (std::size_t i = 0; i < pairs->size(); ++i) {
        // Outcomes are matched to pairs by index alone, so the check has to return one for each
        // pair, in the same order.
        const remote::PairOutcome& outcome = check.outcomes[i];
        const std::string& path = (*pairs)[i].relativePath;
        if (outcome.verdict == remote::ContentVerdict::Identical) {
            ++identical;
        } else if (outcome.verdict == remote::ContentVerdict::Different) {
            ++different;
            if (!options.json) {
                out << TextName(path, context.ui) << '\n';
            }
        } else if (outcome.verdict != remote::ContentVerdict::NotChecked) {
            // A file missing on the server or a failed comparison lands here and makes the run
            // fail. An unchecked pair adds to no count, so the three counts can sum to less than
            // the number of pairs.
            problems.push_back(Error{path + ": " + outcome.reason});
        }
        if (options.json) {
            nlohmann::json file;
            PutName(file, "path", path, context.ui);
            file["result"] = ResultWords(outcome.verdict);
            if (!outcome.reason.empty()) {
                file["reason"] = outcome.reason;
            }
            files.push_back(std::move(file));
        }
    }
    const char* method = check.method == remote::ContentMethod::Hashes ? "hashes" : "downloads";
    if (options.json) {
        PrintJson({{"pairs", pairs->size()},
                   {"identical", identical},
                   {"different", different},
                   {"method", method},
                   {"files", std::move(files)}},
                  out);
    } else {
        // problems.size() serves as the "not compared" count, so this must come before the check's
        // own error is appended below, which would raise it by one.
        out << pairs->size() << " same-size pairs: " << identical << " identical, " << different
            << " different, " << problems.size() << " not compared (by " << method << ")\n";
    }
    if (!check.status) {
        problems.push_back(check.status.error());
    }
    for (const Error& problem : problems) {
        context.ui.Error(problem.text);
    }
    // A cancelled check may leave no problem behind, so it is tested separately.
    const bool complete = problems.empty() && !check.canceled;
    // With 2 differing pairs and no problems the run ends in kExitDone, or in kExitFailed when
    // --exit-code was given.
    return complete && !(options.exitCode && different > 0) ? kExitDone : kExitFailed;
}

}  // namespace

void AddVerifyCommand(CLI::App& app, ChosenCommand& chosen) {
    // The parser writes into these fields after this function has returned, so they live in a
    // shared object that is also passed to WhenChosen.
    auto options = std::make_shared<VerifyOptions>();
    CLI::App* command =
        app.add_subcommand("verify", "compare the same-size pairs by content and list those that differ");
    command->footer(
        "Compares the local tree with the stored snapshot, then compares every pair of a local file and its\n"
        "server copy that have the same size by content: by the SHA-256 the server agent reports, or, with "
        "an\n"
        "agent older than 1.0.0.28, by downloading each server copy. Prints the pairs that differ (paths\n"
        "relative to the roots), then: pairs, identical, different, not compared. Changes nothing.");
    command->add_option("project", options->project, "the project's name")
        ->required()
        ->check(ProjectNameCheck());
    command->add_flag("--json", options->json, "print every pair's result as JSON");
    command->add_flag("--exit-code", options->exitCode, "end with 1 when a pair differs, as git diff does");
    WhenChosen<VerifyOptions>(*command, chosen, options, RunVerify);
}

}  // namespace pellwick::cli
