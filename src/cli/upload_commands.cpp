// `queue` lists the files modified since their last upload; `upload` sends them and prints a summary.
#include "cli/upload_commands.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/session.h"
#include "app/session_upload.h"
#include "app/snapshot_after_upload.h"
#include "common/number_format.h"
#include "common/text.h"
#include "common/ui.h"
#include "upload/upload_batch.h"
#include "upload/upload_queue.h"
#include "upload/upload_worker.h"

namespace pellwick::cli {
namespace {

constexpr std::string_view kConflictMarker = "Do you want to upload the file?";

// The open project of a command line run; the session needs hooks that outlive it.
struct OpenedProject {
    app::NullSessionHooks hooks;
    std::unique_ptr<app::Session> session;
};

std::unique_ptr<OpenedProject> OpenProject(const Context& context, const std::string& project) {
    const std::string projectFn = context.DataPath(project + std::string(app::kProjectExtension));
    std::error_code ignored;
    if (!std::filesystem::exists(projectFn, ignored)) {
        context.ui.Information("Project not found: " + project);
        return nullptr;
    }
    app::SessionOptions options;
    options.isCommandLineTask = true;
    auto opened = std::make_unique<OpenedProject>();
    opened->session = std::make_unique<app::Session>(context, opened->hooks, options);
    if (!opened->session->LoadProject(projectFn) || !opened->session->HasProject()) {
        return nullptr;
    }
    return opened;
}

bool ScanQueue(app::Session& session, upload::UploadQueue& queue) {
    return queue.LookForModifiedFiles(app::QueueScanSettingsOf(session, session.IsHttpMode()),
                                      session.Uploads(), session.RemoteFiles(), session.ProcessContext().ui);
}

std::string RelativeOfRow(const upload::UploadQueue& queue, int row) {
    return ReplaceAll(queue.Rows()[static_cast<std::size_t>(row)].caption, "/ ", "/");
}

// Answers the conflict question from --on-conflict and hands every other text to the terminal.
class ConflictAnswers final : public Ui {
  public:
    ConflictAnswers(Ui& inner, std::optional<Answer> answer) : inner_(inner), answer_(answer) {}
    void Information(const std::string& text) override { inner_.Information(text); }
    void Error(const std::string& text) override { inner_.Error(text); }
    Answer AskYesNoCancel(const std::string& text) override {
        if (answer_ && text.ends_with(kConflictMarker)) {
            inner_.Notify(text);
            return *answer_;
        }
        return inner_.AskYesNoCancel(text);
    }
    bool AskOkCancel(const std::string& text) override { return inner_.AskOkCancel(text); }
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initialText) override {
        return inner_.InputBox(caption, prompt, initialText);
    }
    void Notify(const std::string& text) override { inner_.Notify(text); }
    void AddErrorMessage(const std::string& text) override { inner_.AddErrorMessage(text); }
    void SetStatusText(const std::string& text) override { inner_.SetStatusText(text); }
    void LogLine(const std::string& line) override { inner_.LogLine(line); }
    void SetProgress(const std::string& text, int percent) override { inner_.SetProgress(text, percent); }

  private:
    Ui& inner_;
    std::optional<Answer> answer_;
};

struct UploadOptions {
    std::string project;
    std::vector<std::string> files;
    std::optional<Answer> onConflict;
    bool force = false;
    bool noSnapshot = false;
    bool json = false;
};

std::optional<UploadOptions> ParseUploadOptions(const std::vector<std::string>& args, std::ostream& err) {
    UploadOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--on-conflict") {
            const std::string value = i + 1 < args.size() ? args[++i] : "";
            if (value == "overwrite") {
                options.onConflict = Answer::Yes;
            } else if (value == "skip") {
                options.onConflict = Answer::No;
            } else if (value == "cancel") {
                options.onConflict = Answer::Cancel;
            } else if (value != "ask") {
                err << "pellwick-cli upload: --on-conflict takes ask, overwrite, skip or cancel\n";
                return std::nullopt;
            }
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--no-snapshot") {
            options.noSnapshot = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg.starts_with("-")) {
            err << "pellwick-cli upload: unknown option: " << arg << "\n";
            return std::nullopt;
        } else if (options.project.empty()) {
            options.project = arg;
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.project.empty()) {
        err << "pellwick-cli upload: give the project's name\n";
        return std::nullopt;
    }
    return options;
}

std::string ProgressText(const upload::TThreadUpload& worker, const upload::CurrentUpload& current) {
    std::string text = "file " + FormatThousands(worker.currentFileIdx()) + " of " +
                       FormatThousands(worker.FileCount()) + ", " + FormatSize(worker.DoneBytes()) + " of " +
                       FormatSize(worker.TotalBytes()) + ": " + current.FileName();
    if (current.chunks_total.load() > 1) {
        text += " (" + current.StatusText() + ")";
    }
    return text;
}

}  // namespace

void PrintQueueHelp(std::ostream& out) {
    out << "Usage: pellwick-cli queue PROJECT [--json]\n"
           "\n"
           "Lists the files modified since their last upload: path, size, date, remote date and last upload\n"
           "(tab separated), then the totals.\n";
}

void PrintUploadHelp(std::ostream& out) {
    out << "Usage: pellwick-cli [--yes] upload PROJECT [--on-conflict ask|overwrite|skip|cancel] [--force]\n"
           "                    [--no-snapshot] [--json] [FILES...]\n"
           "\n"
           "Uploads the queued files (or only the given ones, as paths relative to the local root), then\n"
           "takes a new server snapshot and prints: uploaded, skipped, failed, bytes, time.\n";
}

int RunQueueCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        PrintQueueHelp(out);
        return 0;
    }
    std::string project;
    bool json = false;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (arg.starts_with("-") || !project.empty()) {
            err << "pellwick-cli queue: unexpected argument: " << arg << "\n";
            return 2;
        } else {
            project = arg;
        }
    }
    if (project.empty()) {
        err << "pellwick-cli queue: give the project's name\n";
        return 2;
    }
    const std::unique_ptr<OpenedProject> opened = OpenProject(context, project);
    if (!opened) {
        return 1;
    }
    app::Session& session = *opened->session;
    upload::UploadQueue queue;
    if (!ScanQueue(session, queue)) {
        context.ui.Error("The project's connection settings are not valid");
        return 1;
    }
    if (json) {
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 0; i < static_cast<int>(queue.Rows().size()); ++i) {
            const upload::QueueRow& row = queue.Rows()[static_cast<std::size_t>(i)];
            rows.push_back({{"path", RelativeOfRow(queue, i)},
                            {"size", row.bytes},
                            {"date", row.date},
                            {"remoteDate", row.remoteDate},
                            {"lastUploaded", row.lastUploaded}});
        }
        out << nlohmann::json{{"rows", rows}, {"totals", queue.TotalsText()}}.dump(
                   1, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
        return 0;
    }
    for (int i = 0; i < static_cast<int>(queue.Rows().size()); ++i) {
        const upload::QueueRow& row = queue.Rows()[static_cast<std::size_t>(i)];
        out << RelativeOfRow(queue, i) << '\t' << row.size << '\t' << row.date << '\t' << row.remoteDate
            << '\t' << row.lastUploaded << '\n';
    }
    out << queue.TotalsText() << "\n";
    return 0;
}

int RunUploadCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        PrintUploadHelp(out);
        return 0;
    }
    const std::optional<UploadOptions> options = ParseUploadOptions(args, err);
    if (!options) {
        return 2;
    }
    ConflictAnswers ui(context.ui, options->onConflict);
    const Context uploadContext{context.dataFolder, context.tempFolder, ui};
    const std::unique_ptr<OpenedProject> opened = OpenProject(uploadContext, options->project);
    if (!opened) {
        return 1;
    }
    app::Session* session = opened->session.get();
    if (session->Settings().connectMethod < 0) {
        ui.Information("Please specify a transfer method: HTTP/FTP");
        return 1;
    }
    upload::UploadQueue queue;
    if (!ScanQueue(*session, queue)) {
        ui.Error("The project's connection settings are not valid");
        return 1;
    }
    upload::BatchStartOptions start;
    if (!options->files.empty()) {
        std::vector<bool> selected(queue.Rows().size(), false);
        for (const std::string& file : options->files) {
            const int row = queue.GetFileQueueIdx(file);
            if (row < 0) {
                ui.Error("Not in the upload queue: " + file);
                return 1;
            }
            selected[static_cast<std::size_t>(row)] = true;
        }
        start.selectedRowsOnly = std::move(selected);
    }
    std::optional<upload::UploadBatchJob> job = upload::CollectUploadBatch(queue, start, ui);
    if (!job) {
        return 1;
    }
    job->settings = app::CaptureUploadSettings(*session, options->force);

    const auto started = std::chrono::steady_clock::now();
    upload::UploadFlags flags;
    upload::CurrentUpload current;
    app::SessionUploadReporter reporter(*session);
    app::SnapshotAfterUpload snapshot(*session);
    upload::TThreadUpload::Totals totals;
    bool ran = false;
    {
        upload::TThreadUpload worker(upload::TransferContext{session->Uploads(), session->RemoteFiles(),
                                                             reporter, flags, current, uploadContext});
        upload::BatchEndOptions end;
        end.skipSnapshotAfterUpload = options->noSnapshot;
        end.httpMode = session->IsHttpMode();
        ran = upload::RunUploadBatch(worker, std::move(*job), flags, end, &snapshot, ui, [&] {
            const std::int64_t total = worker.TotalBytes();
            ui.SetProgress(ProgressText(worker, current),
                           total > 0 ? static_cast<int>(worker.DoneBytes() * 100 / total) : -1);
        });
        ui.SetProgress("", -1);
        totals = worker.LastTotals();
    }
    reporter.SaveNow();
    session->SaveProjectXX(true);
    ScanQueue(*session, queue);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (options->json) {
        out << nlohmann::json{{"uploaded", totals.uploaded}, {"skipped", totals.skipped},
                              {"failed", totals.failed},     {"bytes", totals.bytes},
                              {"seconds", seconds},          {"queued", queue.Rows().size()}}
                   .dump()
            << "\n";
    } else {
        out << "uploaded: " << totals.uploaded << ", skipped: " << totals.skipped
            << ", failed: " << totals.failed << ", bytes: " << totals.bytes
            << ", time: " << FormatThousands(seconds * 1000) << " ms\n";
    }
    return ran && totals.failed == 0 ? 0 : 1;
}

}  // namespace pellwick::cli
