// The upload tests' fixture: the agent served from a temporary web root, a worker fed one batch at a time.
#include "upload/upload_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <iostream>

#include "common/files.h"
#include "serverlink/agent_script.h"

namespace pellwick::testing {

namespace {
// Drives the upload worker against a real agent and records what it reports. SetUp writes this
// login into the agent script and Settings passes the same one to the worker, so both sides must
// keep using the constant. RunBatch returns only when the worker is idle, after which a test can
// look at the server's files, the upload records and the reporter. RecordingReporter guards its
// lists with a mutex, as the worker adds to them from its own thread.
const AgentLogin kUploadLogin{"uploader", "s3cret|pw"};
}

void RecordingReporter::AddMessage(const std::string& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
}

void RecordingReporter::SetServerReply(const std::string&) {
    int replies = 0;
    {
        std::lock_guard lock(mutex_);
        // The status line is copied now, because current_ moves on with the upload. The count is
        // taken after the push, so the first reply reports 1.
        statusTexts_.push_back(current_.StatusText());
        replies = static_cast<int>(statusTexts_.size());
    }
    // Called with the lock released: a callback that reads Messages() or StatusTexts() would
    // otherwise deadlock on mutex_.
    if (onReply) {
        onReply(replies);
    }
}

void RecordingReporter::SaveProject() {
    std::lock_guard lock(mutex_);
    ++saves_;
}

std::vector<std::string> RecordingReporter::Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> RecordingReporter::StatusTexts() const {
    std::lock_guard lock(mutex_);
    return statusTexts_;
}

int RecordingReporter::Saves() const {
    std::lock_guard lock(mutex_);
    return saves_;
}

std::string BytesOf(const std::string& path) {
    return ReadWholeFile(path).value_or(std::string());
}

std::string TextLikeBytes(std::size_t count) {
    static const std::string kLine =
        "<p class=\"intro\">Pellwick keeps the site in step, line after line.</p>\r\n";
    std::string text;
    while (text.size() < count) {
        text += kLine;
    }
    // The loop adds whole lines and may overshoot; the cut gives the exact length, often in the
    // middle of a line.
    text.resize(count);
    return text;
}

std::string RandomLikeBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // The start value must not be zero, since shifts and xors would then give zero for ever.
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

void SetModified(const std::string& path, std::time_t t) {
    // The first entry is the access time, the second the modification time; both get whole
    // seconds.
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void UploadTest::SetUp() {
    server_ = std::make_unique<AgentServer>(
        GetParam(),
        *ConfigureAgentScript(EmbeddedAgentScript(), kUploadLogin.username, kUploadLogin.password), Host());
    remoteFiles_.SetProjectValues(site_.Path(), server_->WebRoot(), 0);
    worker_ = std::make_unique<upload::TThreadUpload>(
        upload::TransferContext{uploads_, remoteFiles_, reporter_, flags_, current_, process_});
}

void UploadTest::TearDown() {
    // The worker goes first, while the server, records and reporter it works with still exist.
    // server_ is tested below because SetUp may have failed before creating it.
    worker_.reset();
    if (HasFailure() && server_) {
        std::cerr << server_->Logs();
        for (const std::string& message : reporter_.Messages()) {
            std::cerr << message << "\n";
        }
    }
}

upload::UploadSettings UploadTest::Settings() const {
    upload::UploadSettings settings;
    // The tests' files are sized in chunks of the default, as a project that sets it has them.
    settings.chunk_size = upload::kDefaultChunkSize;
    settings.url = server_->Url();
    settings.login = kUploadLogin;
    settings.localRootDir = site_.Path();
    settings.remoteRootUrlPath = server_->WebRoot();
    return settings;
}

void UploadTest::RunBatch(const std::vector<std::string>& files, const upload::UploadSettings& settings) {
    upload::UploadBatchJob job;
    job.files = files;
    job.settings = settings;
    const Status started = worker_->StartBatch(std::move(job));
    ASSERT_TRUE(started) << started.error().text;
    worker_->WaitUntilIdle();
}

std::string UploadTest::Local(const std::string& relative, const std::string& bytes) const {
    return site_.WriteFile(relative, bytes);
}

bool UploadTest::Recorded(const std::string& localPath) const {
    return uploads_.GetActualUploadedDt(localPath) > 100;
}

}  // namespace pellwick::testing
