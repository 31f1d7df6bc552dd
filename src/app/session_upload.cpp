// Wires the upload services to the session's project.
#include "app/session_upload.h"

#include <algorithm>

#include "common/text.h"

namespace pellwick::app {
namespace {

// Writing both state files after every file would cost more than the upload of a small file.
constexpr auto kSaveInterval = std::chrono::seconds(1);

}  // namespace

upload::UploadSettings CaptureUploadSettings(Session& session, bool forceUpload) {
    Session& s = session;
    const ProjectSettings& p = s.Settings();
    const ApplicationSettings& a = s.AppSettings();
    upload::UploadSettings settings;
    settings.chunk_size = p.uploadChunkSize > 0 ? static_cast<int>(p.uploadChunkSize) : 0;
    settings.force_upload = forceUpload;
    settings.url = p.applicationUrl;
    settings.project = s.ProjectStore().ProjectName();
    settings.login = {p.ftpUsername, p.ftpPassword};
    settings.temp_folder = p.httpTempFolderRelative;
    if (p.ftpImpersonationEnabled) {
        settings.ftp =
            FtpImpersonation{p.ftpImpersonationHostName,    static_cast<int>(p.ftpImpersonationPort),
                             p.ftpImpersonationUsername,    p.ftpImpersonationPassword,
                             p.ftpImpersonationPassiveMode, p.ftpImpersonationPathToHttpdocs};
    }
    settings.compile_php = a.compilePhpScripts;
    settings.php_path = a.phpPath;
    settings.compile_cs = a.compileCsScripts;
    settings.csc_path = a.cscPath;
    // A year at most, so that any number in the file fits.
    settings.retry_for_seconds =
        a.uploadRetryForSeconds > 0 ? static_cast<int>(std::min(a.uploadRetryForSeconds, 31536000.0)) : 0;
    settings.localRootDir = s.Context().localRootDir;
    settings.remoteRootUrlPath = s.Context().remoteRootUrlPath;
    return settings;
}

upload::QueueScanSettings QueueScanSettingsOf(Session& session, bool settingsValid) {
    Session& s = session;
    upload::QueueScanSettings settings;
    settings.settingsValid = settingsValid;
    settings.includeFilter = Trim(s.Settings().filterInclude).empty() ? "*.*" : s.Settings().filterInclude;
    settings.excludeFilter = s.Settings().filterExclude;
    settings.localRootDir = s.Context().localRootDir;
    settings.honourGitignore = s.Settings().honourGitignore;
    return settings;
}

SessionUploadReporter::SessionUploadReporter(Session& session) : session_(session) {
    log_.logFileName = session.ProcessContext().DataPath("upload.log");
}

void SessionUploadReporter::AddMessage(const std::string& message) {
    for (const std::string& line : Explode(message, "\r\n", false)) {
        // The match is case-sensitive and made per line: "error: 500" reaches the panel and the
        // log, "Error: 500" the log alone.
        if (line.find("error:") != std::string::npos || line.find("exception") != std::string::npos ||
            line.find("***") != std::string::npos) {
            session_.ProcessContext().ui.AddErrorMessage(line);
        }
        log_.Write(line);
    }
}

void SessionUploadReporter::SetServerReply(const std::string& reply) {
    std::lock_guard lock(mutex_);
    lastReply_ = reply;
}

void SessionUploadReporter::SaveProject() {
    std::lock_guard lock(mutex_);
    savePending_ = true;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastSaveTime_ < kSaveInterval) {
        return;
    }
    lastSaveTime_ = now;
    savePending_ = false;
    lastSave_ = session_.SaveProjectXX(true);
}

Status SessionUploadReporter::SaveNow() {
    std::lock_guard lock(mutex_);
    if (savePending_) {
        savePending_ = false;
        lastSaveTime_ = std::chrono::steady_clock::now();
        lastSave_ = session_.SaveProjectXX(true);
    }
    return lastSave_;
}

void SessionUploadReporter::SetStatusPane(int pane, const std::string& text) {
    // Text for panes other than 2 is dropped.
    if (pane == 2) {
        session_.ProcessContext().ui.SetStatusText(text);
    }
}

std::string SessionUploadReporter::LastReply() const {
    std::lock_guard lock(mutex_);
    return lastReply_;
}

}  // namespace pellwick::app
