// `queue` lists the files modified since their last upload; `upload` sends them and prints a summary.
#include "cli/upload_commands.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/remote_project_fill.h"
#include "app/session.h"
#include "app/session_upload.h"
#include "app/snapshot_after_upload.h"
#include "cli/exit_codes.h"
#include "cli/name_output.h"
#include "cli/open_project.h"
#include "cli/parse.h"
#include "common/forwarding_ui.h"
#include "common/number_format.h"
#include "common/text.h"
#include "common/ui.h"
#include "core/scan_problem.h"
#include "platform/interrupt_signal.h"
#include "upload/upload_batch.h"
#include "upload/upload_queue.h"
#include "upload/upload_worker.h"

namespace pellwick::cli {
namespace {

// ConflictAnswers knows the conflict question by this exact ending. If the question is worded
// differently elsewhere, the match fails, --on-conflict stops working without a word, and the
// question goes to the terminal instead.
constexpr std::string_view kConflictMarker = "Do you want to upload the file?";

// --gitignore honours the rules for this run alone, as when the project's option is on.
bool ScanQueue(app::Session& session, upload::UploadQueue& queue, const platform::DirectoryLister& lister,
               bool gitignore) {
    // Both commands build their queue here, so `queue` lists by the same settings that `upload`
    // sends by. False means the scan could not be set up; both callers report that as invalid
    // connection settings.
    upload::QueueScanSettings settings = app::QueueScanSettingsOf(session, session.IsHttpMode());
    settings.lister = &lister;
    // The flag can only switch the rules on: a project that already honours them keeps doing so
    // when --gitignore is left out.
    settings.honourGitignore = settings.honourGitignore || gitignore;
    return queue.LookForModifiedFiles(settings, session.Uploads(), session.RemoteFiles(),
                                      session.ProcessContext().ui);
}

// As `compare` refuses a local root that is not there: an empty queue would read as "nothing to upload".
bool LocalRootExists(const app::Session& session, Ui& ui) {
    const std::string& root = session.Context().localRootDir;
    // With an error code the check does not throw. A root that cannot be examined therefore gives
    // the same message and result as one that does not exist.
    std::error_code ignored;
    if (std::filesystem::is_directory(root, ignored)) {
        return true;
    }
    ui.Error("Path not found: " + root);
    return false;
}

// Named as `compare` names them; true when there were any, for the exit code: the queue lacks what lies
// there.
bool ReportScanProblems(const upload::UploadQueue& queue, Ui& ui) {
    for (const ScanProblem& problem : queue.ScanProblems()) {
        ui.AddErrorMessage(ScanProblemText(problem));
    }
    return !queue.ScanProblems().empty();
}

// Turns a row's caption into a path by dropping the space after each slash: "img/ logo.png"
// becomes "img/logo.png". The row must be a valid index into Rows(), as it is not checked here.
std::string RelativeOfRow(const upload::UploadQueue& queue, int row) {
    return ReplaceAll(queue.Rows()[static_cast<std::size_t>(row)].caption, "/ ", "/");
}

// Answers the conflict question from --on-conflict and hands every other text to the terminal.
class ConflictAnswers final : public ForwardingUi {
  public:
    ConflictAnswers(Ui& inner, std::optional<Answer> answer) : ForwardingUi(inner), answer_(answer) {}
    // Only a question that ends with the marker gets the preset answer. Any other Yes/No/Cancel
    // question must still reach the user, since "overwrite" says nothing about it.
    Answer AskYesNoCancel(const std::string& text) override {
        if (answer_ && text.ends_with(kConflictMarker)) {
            // The question is passed on as a notice, so that a conflict settled by the option
            // still leaves a trace.
            Inner().Notify(text);
            return *answer_;
        }
        return Inner().AskYesNoCancel(text);
    }

  private:
    std::optional<Answer> answer_;
};

// After Ctrl-C the user wants the program to end, not a new snapshot.
class SnapshotUnlessInterrupted final : public upload::FollowUpSnapshot {
  public:
    SnapshotUnlessInterrupted(upload::FollowUpSnapshot& inner, const platform::InterruptAsFlag& interrupt)
        : inner_(inner), interrupt_(interrupt) {}
    // The interrupt is looked at when the snapshot is requested, not when this object is built, so
    // a Ctrl-C at any time during the batch counts. The inner step then never hears of the
    // request, which RunUpload does not treat as a failed snapshot.
    void RequestSnapshot() override {
        if (!interrupt_.Interrupted()) {
            inner_.RequestSnapshot();
        }
    }

  private:
    // Both references are borrowed. RunUpload declares the snapshot and the interrupt guard before
    // this object, so they outlive it.
    upload::FollowUpSnapshot& inner_;
    const platform::InterruptAsFlag& interrupt_;
};

struct QueueOptions {
    std::string project;
    bool json = false;
    bool gitignore = false;
    // Set by AddQueueCommand before parsing; RunQueue dereferences it without a check.
    const platform::DirectoryLister* lister = nullptr;
};

struct UploadOptions {
    std::string project;
    std::vector<std::string> files;
    std::string onConflict = "ask";
    bool force = false;
    bool noSnapshot = false;
    bool json = false;
    bool gitignore = false;
    // Overrides the application's setting when given.
    std::optional<int> retryFor;
    const platform::DirectoryLister* lister = nullptr;
};

// After the files went up, the stored snapshot no longer shows the server.
std::string StaleComparisonText(const std::string& reason) {
    return "The upload is done, but the new server snapshot failed: " +
           (reason.empty() ? std::string("it was not stored") : reason) +
           "; the comparison is out of date until the next snapshot.";
}

// The preset answer to the conflict question; "ask" leaves it to the terminal (and to --yes).
std::optional<Answer> ConflictAnswerOf(const std::string& onConflict) {
    if (onConflict == "overwrite") {
        return Answer::Yes;
    }
    if (onConflict == "skip") {
        return Answer::No;
    }
    if (onConflict == "cancel") {
        return Answer::Cancel;
    }
    return std::nullopt;
}

// Builds the line from the batch's counts and the current file's state. The part in brackets
// appears only for a file sent in more than one chunk, and the retry text only while there is one.
std::string ProgressText(const upload::TThreadUpload& worker, const upload::CurrentUpload& current) {
    std::string text = "file " + FormatThousands(worker.currentFileIdx()) + " of " +
                       FormatThousands(worker.FileCount()) + ", " + FormatSize(worker.DoneBytes()) + " of " +
                       FormatSize(worker.TotalBytes()) + ": " + current.FileName();
    if (current.chunks_total.load() > 1) {
        text += " (" + current.StatusText() + ")";
    }
    if (const std::string retry = current.RetryText(); !retry.empty()) {
        text += " - " + retry;
    }
    return text;
}

// Opens the project for reading only, then checks the root, scans and prints. Scan problems are
// reported before the rows but do not stop them: they only turn the exit code into kExitFailed at
// the end, in both output forms.
int RunQueue(const Context& context, const QueueOptions& options, std::ostream& out) {
    const std::unique_ptr<OpenedProject> opened =
        OpenNamedProject(context, options.project, ProjectAccess::ReadOnly);
    if (!opened) {
        return kExitFailed;
    }
    app::Session& session = *opened->session;
    if (!LocalRootExists(session, context.ui)) {
        return kExitFailed;
    }
    upload::UploadQueue queue;
    if (!ScanQueue(session, queue, *options.lister, options.gitignore)) {
        context.ui.Error("The project's connection settings are not valid");
        return kExitFailed;
    }
    const bool unreadParts = ReportScanProblems(queue, context.ui);
    if (options.json) {
        nlohmann::json rows = nlohmann::json::array();
        // Counts by index because RelativeOfRow takes a row number, not a row.
        for (int i = 0; i < static_cast<int>(queue.Rows().size()); ++i) {
            const upload::QueueRow& row = queue.Rows()[static_cast<std::size_t>(i)];
            nlohmann::json item;
            PutName(item, "path", RelativeOfRow(queue, i), context.ui);
            item["size"] = row.bytes;
            item["date"] = row.date;
            item["remoteDate"] = row.remoteDate;
            item["lastUploaded"] = row.lastUploaded;
            item["serverCopyChanged"] = row.serverCopyChanged;
            rows.push_back(std::move(item));
        }
        // File names need not be valid UTF-8. With the replace handler such bytes become the
        // replacement character, where the default handler would throw and lose the whole listing.
        out << nlohmann::json{{"rows", rows}, {"totals", queue.TotalsText()}}.dump(
                   1, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
        return unreadParts ? kExitFailed : kExitDone;
    }
    for (int i = 0; i < static_cast<int>(queue.Rows().size()); ++i) {
        const upload::QueueRow& row = queue.Rows()[static_cast<std::size_t>(i)];
        out << TextName(RelativeOfRow(queue, i), context.ui) << '\t' << row.size << '\t' << row.date << '\t'
            << row.remoteDate << '\t' << row.lastUploaded << '\n';
    }
    out << queue.TotalsText() << "\n";
    return unreadParts ? kExitFailed : kExitDone;
}

// Only the files named on the command line go up, when any are; none, after telling the user, when one of
// them is not queued.
std::optional<upload::BatchStartOptions> StartWithNamedFiles(const upload::UploadQueue& queue,
                                                             const std::vector<std::string>& files, Ui& ui) {
    // There are two kinds of "empty" result. Options without selectedRowsOnly mean the whole
    // queue, while nullopt means a name was wrong and nothing may be sent.
    upload::BatchStartOptions start;
    if (files.empty()) {
        return start;
    }
    // One flag per queue row, in row order: with four rows and a file found at row 2 the result is
    // false, false, true, false. It fits only this queue as it stands, so the queue must not be
    // scanned again before the batch is collected. A file named twice sets the same flag twice.
    std::vector<bool> selected(queue.Rows().size(), false);
    for (const std::string& file : files) {
        const int row = queue.GetFileQueueIdx(file);
        if (row < 0) {
            ui.Error("Not in the upload queue: " + file);
            return std::nullopt;
        }
        selected[static_cast<std::size_t>(row)] = true;
    }
    start.selectedRowsOnly = std::move(selected);
    return start;
}

// Named on standard error also under --quiet: the file is still queued and the next upload asks again.
void ReportKeptServerCopies(const std::vector<std::string>& paths, const std::string& root, Ui& ui) {
    for (const std::string& path : paths) {
        // With the root "/srv/site/" the path "/srv/site/css/a.css" is shown as "css/a.css". A
        // path outside the root is shown whole.
        const std::string relative = path.starts_with(root) ? path.substr(root.size()) : path;
        ui.AddErrorMessage("warning: skipped, the server copy changed: " + EscapedName(relative));
    }
}

void PrintUploadSummary(std::ostream& out, const upload::TThreadUpload::Totals& totals, double seconds,
                        std::size_t queued, bool json) {
    if (json) {
        // Indent -1 puts the whole object on one line, unlike the indented JSON of `queue`. The
        // queued count appears only in this form.
        out << nlohmann::json{{"uploaded", totals.uploaded}, {"skipped", totals.skipped},
                              {"failed", totals.failed},     {"bytes", totals.bytes},
                              {"seconds", seconds},          {"queued", queued}}
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
    } else {
        // The time is given in milliseconds here, so 1.5 seconds is printed from 1500; the JSON
        // form keeps seconds.
        out << "uploaded: " << totals.uploaded << ", skipped: " << totals.skipped
            << ", failed: " << totals.failed << ", bytes: " << totals.bytes
            << ", time: " << FormatThousands(seconds * 1000) << " ms\n";
    }
}

int RunUpload(const Context& context, const UploadOptions& options, std::ostream& out) {
    // Stands in for context.ui from here on, and uploadContext carries it into the session and the
    // worker, so that conflict questions raised there meet the preset answer. It is declared
    // before them because they refer to it.
    ConflictAnswers ui(context.ui, ConflictAnswerOf(options.onConflict));
    const Context uploadContext{context.dataFolder, context.tempFolder, ui, context.shellTools};
    const std::unique_ptr<OpenedProject> opened =
        OpenNamedProject(uploadContext, options.project, ProjectAccess::Writing);
    if (!opened) {
        return kExitFailed;
    }
    app::Session* session = opened->session.get();
    if (!session->ConnectMethodChosen()) {
        ui.Error("Please specify a transfer method: HTTP/FTP");
        return kExitFailed;
    }
    if (!LocalRootExists(*session, ui)) {
        return kExitFailed;
    }
    upload::UploadQueue queue;
    if (!ScanQueue(*session, queue, *options.lister, options.gitignore)) {
        ui.Error("The project's connection settings are not valid");
        return kExitFailed;
    }
    // The files that could be read still go up; the exit code says the queue was not whole.
    const bool unreadParts = ReportScanProblems(queue, ui);
    const std::optional<upload::BatchStartOptions> start = StartWithNamedFiles(queue, options.files, ui);
    if (!start) {
        return kExitFailed;
    }
    std::optional<upload::UploadBatchJob> job = upload::CollectUploadBatch(queue, *start, ui);
    if (!job) {
        return kExitFailed;
    }
    job->settings = app::CaptureUploadSettings(*session, options.force);
    // An explicit 0 differs from no option at all: 0 replaces the setting, and an absent value
    // leaves what CaptureUploadSettings took from the session.
    if (options.retryFor) {
        job->settings.retry_for_seconds = *options.retryFor;
    }

    // The measured time leaves out opening the project and the first scan, but covers the batch,
    // saving the records and the second scan.
    const auto started = std::chrono::steady_clock::now();
    // The flags and the current file's state are shared by the interrupt guard, the worker, the
    // snapshot step and the progress callback, so they are declared ahead of all of these.
    upload::UploadFlags flags;
    upload::CurrentUpload current;
    app::SessionUploadReporter reporter(*session);
    app::SnapshotAfterUpload snapshot(app::RemoteProjectFromSession(*session), ui, flags.closing);
    upload::TThreadUpload::Totals totals;
    bool ran = false;
    // Kept outside the block because the guard and the worker end with it, while the exit code and
    // messages below still need their results.
    bool interrupted = false;
    {
        // Ctrl-C cancels the batch as the window's Cancel does, so the unfinished file's part is dropped.
        const platform::InterruptAsFlag interrupt(flags.cancel);
        // Must follow the guard, to which it holds a reference.
        SnapshotUnlessInterrupted snapshotStep(snapshot, interrupt);
        upload::TThreadUpload worker(upload::TransferContext{session->Uploads(), session->RemoteFiles(),
                                                             reporter, flags, current, uploadContext});
        upload::BatchEndOptions end;
        end.skipSnapshotAfterUpload = options.noSnapshot;
        end.httpMode = session->IsHttpMode();
        const Result<bool> batch =
            upload::RunUploadBatch(worker, std::move(*job), flags, end, &snapshotStep, ui, [&] {
                // The percentage multiplies before it divides, since integer division would
                // otherwise give 0 until the end: 1500 of 6000 bytes is 150000 / 6000 = 25. A
                // total of 0 would divide by zero, so -1 is passed instead.
                const std::int64_t total = worker.TotalBytes();
                ui.SetProgress(ProgressText(worker, current),
                               total > 0 ? static_cast<int>(worker.DoneBytes() * 100 / total) : -1);
            });
        // An error does not return early. Files sent before it need their records saved and the
        // summary printed, so the run goes on with `ran` false and fails at the end.
        if (!batch) {
            ShowError(ui, batch.error());
        }
        ran = batch.value_or(false);
        ui.SetProgress("", -1);
        // Read while the worker still exists; the summary, the kept copies and the exit code all
        // use this copy.
        totals = worker.LastTotals();
        interrupted = interrupt.Interrupted();
    }
    ReportKeptServerCopies(totals.keptServerCopy, session->Context().localRootDir, ui);
    // A batch whose records are not on disk would go up again, and over later server edits.
    const Status saved = session->SaveProjectXX(true);
    if (!saved) {
        ui.Error(saved.error().text);
    }
    // Scans again after the save so that the summary's queued count shows what is still waiting.
    // Problems met here are not reported; unreadParts keeps the first scan's result.
    ScanQueue(*session, queue, *options.lister, options.gitignore);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    PrintUploadSummary(out, totals, seconds, queue.Rows().size(), options.json);
    if (interrupted) {
        ui.Error("The upload was interrupted; the files not uploaded stay in the queue");
    }
    // A snapshot that was never requested, as after Ctrl-C, is not a failure; only one that was
    // requested and did not succeed is.
    const bool snapshotFailed = snapshot.Requested() && !snapshot.Succeeded();
    if (snapshotFailed) {
        ui.Error(StaleComparisonText(snapshot.FailureText()));
    }
    // Skipped files do not spoil the result: 5 uploaded, 2 skipped and 0 failed is still kExitDone
    // if the other conditions hold.
    return ran && !interrupted && totals.failed == 0 && saved && !snapshotFailed && !unreadParts
               ? kExitDone
               : kExitFailed;
}

}  // namespace

void AddQueueCommand(CLI::App& app, ChosenCommand& chosen, const platform::DirectoryLister& lister) {
    // CLI11 writes the parsed values into these fields after this function has returned, so they
    // live on the heap and the shared pointer is handed to WhenChosen. The lister is kept as a
    // bare pointer and must outlive the run.
    auto options = std::make_shared<QueueOptions>();
    options->lister = &lister;
    CLI::App* command = app.add_subcommand("queue", "list the files waiting for upload");
    command->footer(
        "Lists the files modified since their last upload: path, size, date, remote date and last upload\n"
        "(tab separated), then the totals. The remote date of a file whose conflict was skipped begins\n"
        "with \"(server copy changed)\". Local folders that cannot be read are named on standard error\n"
        "and the exit code is 1; the rows are printed all the same.");
    command->add_option("project", options->project, "the project's name")
        ->required()
        ->check(ProjectNameCheck());
    command->add_flag("--gitignore", options->gitignore, kGitignoreHelp);
    command->add_flag("--json", options->json, "print the rows and totals as JSON");
    WhenChosen<QueueOptions>(*command, chosen, options, RunQueue);
}

void AddUploadCommand(CLI::App& app, ChosenCommand& chosen, const platform::DirectoryLister& lister) {
    auto options = std::make_shared<UploadOptions>();
    options->lister = &lister;
    CLI::App* command = app.add_subcommand("upload", "upload the queued files");
    command->footer(
        "Uploads the queued files (or only the given ones, as paths relative to the local root), then\n"
        "takes a new server snapshot and prints: uploaded, skipped, failed, bytes, time. A file whose\n"
        "server copy changed and was kept (--on-conflict skip, or No) counts as skipped, is named on\n"
        "standard error and stays queued: the next upload asks again. A server that does not answer is\n"
        "tried again, after waits from half a second doubling up to 30 s, for --retry-for seconds; then the\n"
        "file fails with the last error, the rest stays queued and the exit code is 1. The exit code is 1\n"
        "also when the upload records could not be saved, the new snapshot failed (the comparison is then\n"
        "out of date) or a local folder could not be read (the files found elsewhere are uploaded).");
    command->add_option("project", options->project, "the project's name")
        ->required()
        ->check(ProjectNameCheck());
    // Takes every remaining argument as a file name. Names are not checked while parsing;
    // StartWithNamedFiles looks them up once the queue exists.
    command->add_option("files", options->files, "only these queued files, relative to the local root")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command
        ->add_option("--on-conflict", options->onConflict,
                     "the answer when the server's copy changed since the last upload")
        ->check(CLI::IsMember({"ask", "overwrite", "skip", "cancel"}));
    command->add_flag("--force", options->force,
                      "overwrite without checking whether the server's copy changed since the last upload");
    command->add_flag("--no-snapshot", options->noSnapshot, "do not take a new server snapshot afterwards");
    // The field is optional, so leaving the option out can be told from giving 0, which the range
    // allows.
    command
        ->add_option("--retry-for", options->retryFor,
                     "how many seconds a server that does not answer is tried again before the file fails "
                     "(default: the program's setting, 300)")
        ->check(CLI::Range(0, 31536000));
    command->add_flag("--gitignore", options->gitignore, kGitignoreHelp);
    command->add_flag("--json", options->json, "print the summary as JSON");
    WhenChosen<UploadOptions>(*command, chosen, options, RunUpload);
}

int RunQueueOrUploadCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err, const platform::DirectoryLister& lister) {
    // Registers both subcommands on the same parser, and the arguments decide which one runs. The
    // lister is captured by reference, so the caller must keep it alive until this returns.
    return ParseAndRun(context, args, out, err, [&lister](CLI::App& app, ChosenCommand& chosen) {
        AddQueueCommand(app, chosen, lister);
        AddUploadCommand(app, chosen, lister);
    });
}

}  // namespace pellwick::cli
