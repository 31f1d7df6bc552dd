// The fixture of the upload tests: a local site, the agent on a real web server, records, flags and a worker.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "support/web_servers.h"
#include "upload/current_upload.h"
#include "upload/upload_reporter.h"
#include "upload/upload_settings.h"
#include "upload/upload_worker.h"

namespace pellwick::testing {

// Records the reports; onReply runs on the worker after each reply, with the chunk line then current.
class RecordingReporter final : public upload::UploadReporter {
  public:
    explicit RecordingReporter(const upload::CurrentUpload& current) : current_(current) {}
    void AddMessage(const std::string& message) override;
    void SetServerReply(const std::string& reply) override;
    void UpdateUploadStats() override {}
    void SaveProject() override;
    void SetStatusPane(int, const std::string&) override {}

    std::vector<std::string> Messages() const;
    std::vector<std::string> StatusTexts() const;
    int Saves() const;
    std::function<void(int repliesSoFar)> onReply;

  private:
    const upload::CurrentUpload& current_;
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    std::vector<std::string> statusTexts_;
    int saves_ = 0;
};

std::string BytesOf(const std::string& path);
std::string TextLikeBytes(std::size_t count);
std::string RandomLikeBytes(std::size_t count);
void SetModified(const std::string& path, std::time_t t);

class UploadTest : public ::testing::TestWithParam<WebServerKind> {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The PHP settings and user the server starts with.
    virtual PhpHost Host() const { return {}; }

    upload::UploadSettings Settings() const;
    // Runs one batch on the worker and waits for its end.
    void RunBatch(const std::vector<std::string>& files, const upload::UploadSettings& settings);
    void RunBatch(const std::vector<std::string>& files) { RunBatch(files, Settings()); }
    std::string Local(const std::string& relative, const std::string& bytes) const;
    std::string ServerPath(const std::string& relative) const { return server_->WebRoot() + relative; }
    bool Recorded(const std::string& localPath) const;

    TempFolder data_;
    TempFolder site_;
    RecordingUi ui_;
    Context process_{MakeTestContext(data_, ui_)};
    std::unique_ptr<AgentServer> server_;
    upload::CurrentUpload current_;
    upload::UploadFlags flags_;
    RecordingReporter reporter_{current_};
    UploadRecords uploads_;
    RemoteFileRecords remoteFiles_;
    std::unique_ptr<upload::TThreadUpload> worker_;
};

}  // namespace pellwick::testing
