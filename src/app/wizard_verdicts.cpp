// Each pair's verdict recorded as the comparison engine reads it, then everything saved.
#include "app/wizard_verdicts.h"

#include "app/remote_project_fill.h"
#include "common/date_time.h"
#include "common/log.h"
#include "remote/download_commands.h"

namespace pellwick::app {
namespace {

void SaveAfterVerdicts(Session& session, bool leftQueue) {
    Ui& ui = session.ProcessContext().ui;
    if (const Status saved = session.SaveProjectXX(false); !saved) {
        ShowError(ui, saved.error());
    }
    if (leftQueue) {
        ui.Notify("saving project");
    }
    if (const Status saved = session.SaveRemoteFileRecords(); !saved) {
        ShowError(ui, saved.error());
    }
}

}  // namespace

WizardVerdicts RecordWizardVerdicts(Session& session, const std::vector<remote::WizardPair>& pairs,
                                    const remote::ContentCheck& check,
                                    const std::function<bool(const std::string& relativePath)>& isQueued) {
    Ui& ui = session.ProcessContext().ui;
    const remote::RemoteProject project = RemoteProjectFromSession(session);
    TLog log;
    log.logFileName = session.ProcessContext().DataPath("upload.log");
    WizardVerdicts verdicts;
    verdicts.identical.resize(pairs.size());
    bool leftQueue = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const remote::WizardPair& pair = pairs[i];
        const remote::ContentVerdict verdict = check.outcomes[i].verdict;
        if (verdict == remote::ContentVerdict::NotChecked) {
            continue;
        }
        if (verdict != remote::ContentVerdict::Identical && verdict != remote::ContentVerdict::Different) {
            ui.Information(std::string(remote::kCouldNotDownload) + " " + pair.files.relativePath);
            continue;
        }
        const bool identical = verdict == remote::ContentVerdict::Identical;
        verdicts.identical[i] = identical;
        const bool queued = identical && isQueued(pair.files.relativePath);
        const remote::WizardRecord record = remote::RecordWizardVerdict(
            project, session.RemoteFiles(), session.Uploads(), pair, identical, queued);
        if (!record.recordFound) {
            ui.Information(std::string(remote::kRecordNotFound));
            continue;
        }
        if (identical) {
            for (const std::string& line : remote::IdenticalFileLog(pair)) {
                log.Write(line);
                ui.LogLine(FormatDateTimeSec(Now()) + ": " + line);
            }
        }
        leftQueue = leftQueue || record.leftQueue;
    }
    // A cancel stops the request under way; that is no error to show.
    if (!check.status && !check.canceled) {
        ShowError(ui, check.status.error());
    }
    SaveAfterVerdicts(session, leftQueue);
    return verdicts;
}

}  // namespace pellwick::app
