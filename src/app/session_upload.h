// The upload services wired to the open project: settings captured from it, reports into its log and files.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

#include "app/session.h"
#include "common/log.h"
#include "upload/upload_batch.h"
#include "upload/upload_queue.h"
#include "upload/upload_reporter.h"
#include "upload/upload_settings.h"

namespace pellwick::app {

// UPLOAD_SETTINGS from the project's settings, the application's check settings and the context.
upload::UploadSettings CaptureUploadSettings(Session& session, bool forceUpload);
upload::QueueScanSettings QueueScanSettingsOf(Session& session, bool settingsValid);

// The worker's reports: log lines (error lines also to the Messages panel), the last reply, and saving the
// project's state files. Saves come at most once a second during a batch; SaveNow writes what is pending and
// gives the outcome of the last save, which the owner shows at the end of the batch.
class SessionUploadReporter final : public upload::UploadReporter {
  public:
    explicit SessionUploadReporter(Session& session);
    void AddMessage(const std::string& message) override;
    void SetServerReply(const std::string& reply) override;
    void UpdateUploadStats() override {}
    void SaveProject() override;
    void SetStatusPane(int pane, const std::string& text) override;
    [[nodiscard]] Status SaveNow();
    std::string LastReply() const;
    // The list that shows the log lines besides the log file (the window's log list); null: the file only.
    void SetLogList(LogListSink* list) { log_.lb = list; }

  private:
    Session& session_;
    TLog log_;
    mutable std::mutex mutex_;
    std::string lastReply_;
    bool savePending_ = false;
    Status lastSave_;
    std::chrono::steady_clock::time_point lastSaveTime_{};
};

}  // namespace pellwick::app
