// Files that fail during their upload: a server that stays down or pushes back, a firewall's page, and a
// local file that is deleted, grown or rewritten between its chunks. Each failure names its file and why, and
// a changed file gets one more go.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/pushing_back_server.h"
#include "support/stopped_agent.h"
#include "upload/upload_fixture.h"

namespace pellwick::testing {
namespace {

using namespace std::chrono_literals;
constexpr std::size_t kThreeChunks = 3 * 262144 - 100;

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) {
        all += text + "\n";
    }
    return all;
}

class UploadFailureTest : public UploadTest {
  protected:
    // Starts the batch and waits for its end at most `limit`; false (and the batch cancelled, so that the
    // test ends) when it was still running then.
    bool RunBatchWithin(const std::vector<std::string>& files, const upload::UploadSettings& settings,
                        std::chrono::seconds limit) {
        upload::UploadBatchJob job;
        job.files = files;
        job.settings = settings;
        if (!worker_->StartBatch(std::move(job))) {
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + limit;
        while (worker_->Busy() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(50ms);
        }
        const bool ended = !worker_->Busy();
        if (!ended) {
            flags_.cancel.store(true);
            worker_->WaitUntilIdle();
        }
        return ended;
    }

    // RunBatchWithin, with the status lines seen meanwhile in retryTexts_.
    bool RunBatchWatchingTheStatus(const std::vector<std::string>& files,
                                   const upload::UploadSettings& settings, std::chrono::seconds limit) {
        std::atomic<bool> watching{true};
        std::thread watcher([&] {
            while (watching) {
                const std::string text = current_.RetryText();
                if (!text.empty() && (retryTexts_.empty() || retryTexts_.back() != text)) {
                    retryTexts_.push_back(text);
                }
                std::this_thread::sleep_for(20ms);
            }
        });
        const bool ended = RunBatchWithin(files, settings, limit);
        watching = false;
        watcher.join();
        return ended;
    }

    // Settings whose agent URL is a script beside the agent that stands in front of it.
    upload::UploadSettings SettingsThrough(const std::string& scriptName, const std::string& script) {
        upload::UploadSettings settings = Settings();
        std::ofstream(server_->WebRoot() + scriptName, std::ios::binary) << script;
        settings.url = UrlBeside(settings.url, scriptName);
        return settings;
    }
    // Where the agent script lies on the server.
    std::string AgentPath() const {
        const std::string url = Settings().url;
        return server_->WebRoot() + url.substr(url.rfind('/') + 1);
    }

    // The status lines seen while the batch ran.
    std::vector<std::string> retryTexts_;
};

std::size_t CountOf(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

struct PushbackCase {
    const char* name;
    int status;
    RetryAfterForm form;
    int waitSeconds;
    // The status line while the upload waits.
    const char* said;
};

// A rate limiter or a busy server refuses the first requests and any that comes before the wait it named:
// the upload waits as asked, says why, and then completes.
TEST_P(UploadFailureTest, AServerThatAsksToWaitIsWaitedForAndTheUploadCompletes) {
    const PushbackCase cases[] = {
        {"retry_after_seconds", 429, RetryAfterForm::Seconds, 1,
         "The server asks to wait (429 Too Many Requests), retrying in 1 s"},
        {"retry_after_date", 503, RetryAfterForm::HttpDate, 2,
         "The server asks to wait (503 Service Unavailable), retrying in "},
        {"no_retry_after", 429, RetryAfterForm::None, 1,
         "The server asks to wait (429 Too Many Requests), retrying in 1 s"},
    };
    for (const PushbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string state = server_->BaseFolder() + "server/" + c.name;
        const upload::UploadSettings settings =
            SettingsThrough(std::string(c.name) + ".php",
                            AgentBehindARateLimiter(AgentPath(), state, 2, c.status, c.form, c.waitSeconds));
        const std::string bytes = RandomLikeBytes(kThreeChunks);
        const std::string local = Local(std::string(c.name) + ".bin", bytes);
        retryTexts_.clear();
        const std::size_t messagesBefore = reporter_.Messages().size();
        ASSERT_TRUE(RunBatchWatchingTheStatus({local}, settings, 60s));
        std::vector<std::string> messages = reporter_.Messages();
        messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore));
        EXPECT_TRUE(BytesOf(ServerPath(std::string(c.name) + ".bin")) == bytes) << Joined(messages);
        EXPECT_TRUE(Recorded(local));
        EXPECT_EQ(worker_->LastTotals().uploaded, 1);
        EXPECT_EQ(EarlyRequests(BytesOf(state)), 0) << "a request went before the wait the server named";
        const std::string status =
            std::to_string(c.status) + (c.status == 429 ? " Too Many Requests" : " Service Unavailable");
        EXPECT_EQ(CountOf(messages, "*** the server asks to wait: " + status), 2u) << Joined(messages);
        ASSERT_FALSE(retryTexts_.empty());
        EXPECT_TRUE(retryTexts_.front().starts_with(c.said)) << Joined(retryTexts_);
        EXPECT_EQ(current_.RetryText(), "");
    }
}

TEST_P(UploadFailureTest, AServerThatKeepsAskingToWaitFailsTheFileAtTheRetryLimit) {
    const std::string state = server_->BaseFolder() + "server/limiter";
    upload::UploadSettings settings = SettingsThrough(
        "limited.php", AgentBehindARateLimiter(AgentPath(), state, 1000, 429, RetryAfterForm::Seconds, 1));
    settings.retry_for_seconds = 3;
    const std::string page = Local("page.html", "page");
    ASSERT_TRUE(RunBatchWatchingTheStatus({page}, settings, 60s));
    const std::vector<std::string> messages = reporter_.Messages();
    EXPECT_TRUE(
        Contains(messages, "*** error: " + page +
                               " was not uploaded: the server asks to wait (429 Too Many Requests) beyond "
                               "the retry time of 3 s"))
        << Joined(messages);
    EXPECT_TRUE(Contains(messages, "ERROR uploading file " + page));
    EXPECT_FALSE(Recorded(page));
    EXPECT_FALSE(std::filesystem::exists(ServerPath("page.html")));
    EXPECT_EQ(worker_->LastTotals().failed, 1);
    EXPECT_EQ(EarlyRequests(BytesOf(state)), 0);
    EXPECT_TRUE(Contains(retryTexts_, "The server asks to wait (429 Too Many Requests), retrying in 1 s"))
        << Joined(retryTexts_);
}

// A host's bot check answers 200 with its page: named, and nothing in it is taken for the agent's.
TEST_P(UploadFailureTest, AFirewallPageInPlaceOfTheAgentIsNamedAndNothingIsRecorded) {
    const upload::UploadSettings settings = SettingsThrough("checked.php", FirewallPage("Just a moment..."));
    const std::string page = Local("page.html", "page");
    ASSERT_TRUE(RunBatchWithin({page}, settings, 60s));
    EXPECT_TRUE(Contains(reporter_.Messages(),
                         "*** error: (CheckServerReply): " + page +
                             ": The server answered with a web page, not the agent (a firewall or the host's "
                             "protection may have caught the request): Just a moment..."))
        << Joined(reporter_.Messages());
    EXPECT_FALSE(Recorded(page));
    EXPECT_EQ(reporter_.Saves(), 0) << "no file details were read from the page";
    EXPECT_EQ(worker_->LastTotals().failed, 1);
}

TEST_P(UploadFailureTest, AServerLeftDownFailsTheFileWithTheLastErrorAfterTheRetryTime) {
    const std::string big = Local("big.bin", RandomLikeBytes(kThreeChunks));
    const std::string after = Local("after.txt", "never sent");
    reporter_.onReply = [this](int replies) {
        if (replies == 1) {
            server_->Stop();
        }
    };
    upload::UploadSettings settings = Settings();
    settings.retry_for_seconds = 3;
    std::atomic<bool> watching{true};
    std::thread watcher([&] {
        while (watching) {
            const std::string text = current_.RetryText();
            if (!text.empty() && (retryTexts_.empty() || retryTexts_.back() != text)) {
                retryTexts_.push_back(text);
            }
            std::this_thread::sleep_for(20ms);
        }
    });
    const bool ended = RunBatchWithin({big, after}, settings, 60s);
    watching = false;
    watcher.join();
    ASSERT_TRUE(ended) << "the batch still ran a minute after the server went down";
    const std::vector<std::string> messages = reporter_.Messages();
    EXPECT_TRUE(Contains(
        messages, "*** error: " + big + " was not uploaded: the server did not answer for 3 s (last error: "))
        << Joined(messages);
    EXPECT_TRUE(Contains(messages, "ERROR uploading file " + big));
    EXPECT_FALSE(Recorded(big));
    EXPECT_FALSE(Recorded(after));
    const upload::TThreadUpload::Totals totals = worker_->LastTotals();
    EXPECT_EQ(totals.failed, 1);
    EXPECT_EQ(totals.uploaded, 0);
    ASSERT_FALSE(retryTexts_.empty());
    EXPECT_TRUE(retryTexts_.front().starts_with("Server not answering, retrying in 1 s (last error: "))
        << retryTexts_.front();
    EXPECT_TRUE(Contains(retryTexts_, "retrying in 2 s")) << Joined(retryTexts_) << "the waits double";
    EXPECT_EQ(current_.RetryText(), "");
}

TEST_P(UploadFailureTest, CancelEndsAWaitBeforeARetry) {
    const std::string page = Local("page.html", "page");
    server_->Stop();
    upload::UploadSettings settings = Settings();
    settings.retry_for_seconds = 600;
    upload::UploadBatchJob job{{page}, 4, settings};
    ASSERT_TRUE(worker_->StartBatch(std::move(job)));
    // After 0.5 + 1 + 2 s of waits the next one is 4 s long.
    bool longWait = false;
    for (int i = 0; i < 400 && !longWait; ++i) {
        longWait = current_.RetryText().starts_with("Server not answering, retrying in 4 s");
        std::this_thread::sleep_for(25ms);
    }
    ASSERT_TRUE(longWait) << Joined(reporter_.Messages());
    flags_.cancel.store(true);
    bool ended = false;
    for (int i = 0; i < 40 && !ended; ++i) {
        std::this_thread::sleep_for(50ms);
        ended = !worker_->Busy();
    }
    EXPECT_TRUE(ended) << "the batch waited out the back-off after Cancel";
    worker_->WaitUntilIdle();
    EXPECT_FALSE(Recorded(page));
}

TEST_P(UploadFailureTest, AServerBackWithinTheRetryTimeCompletesTheUpload) {
    const std::string bytes = RandomLikeBytes(kThreeChunks);
    const std::string big = Local("big.bin", bytes);
    std::thread restarter;
    reporter_.onReply = [&](int replies) {
        if (replies == 1) {
            server_->Stop();
            restarter = std::thread([this] {
                std::this_thread::sleep_for(2500ms);
                server_->Restart();
            });
        }
    };
    upload::UploadSettings settings = Settings();
    settings.retry_for_seconds = 60;
    const bool ended = RunBatchWithin({big}, settings, 120s);
    restarter.join();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(Contains(reporter_.Messages(), "*** exception: IN winHttp1.Post: "));
    EXPECT_TRUE(BytesOf(ServerPath("big.bin")) == bytes);
    EXPECT_TRUE(Recorded(big));
    EXPECT_EQ(worker_->LastTotals().uploaded, 1);
}

// Pause holds the retries: no attempt goes out while paused, the time paused does not count against the
// retry time, and after Resume a server that came back meanwhile gets the file.
TEST_P(UploadFailureTest, PauseDuringARetryWaitHoldsTheAttemptsAndTheRetryTime) {
    const std::string page = Local("page.html", "page");
    server_->Stop();
    upload::UploadSettings settings = Settings();
    settings.retry_for_seconds = 5;
    upload::UploadBatchJob job{{page}, 4, settings};
    ASSERT_TRUE(worker_->StartBatch(std::move(job)));
    bool waiting = false;
    for (int i = 0; i < 200 && !waiting; ++i) {
        std::this_thread::sleep_for(25ms);
        waiting = !current_.RetryText().empty();
    }
    ASSERT_TRUE(waiting) << Joined(reporter_.Messages());
    flags_.pause.store(true);
    // The wait under way may end in one more attempt before the pause holds.
    std::this_thread::sleep_for(1500ms);
    const std::size_t attempts = reporter_.Messages().size();
    // Longer than the retry time.
    std::this_thread::sleep_for(5500ms);
    EXPECT_TRUE(worker_->Busy()) << Joined(reporter_.Messages());
    EXPECT_EQ(reporter_.Messages().size(), attempts) << Joined(reporter_.Messages());
    // The attempts after Resume fail again, and are given a retry time of their own.
    flags_.pause.store(false);
    std::this_thread::sleep_for(1000ms);
    EXPECT_TRUE(worker_->Busy()) << Joined(reporter_.Messages());
    EXPECT_GT(reporter_.Messages().size(), attempts);
    server_->Restart();
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        std::this_thread::sleep_for(50ms);
        ended = !worker_->Busy();
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(Recorded(page)) << Joined(reporter_.Messages());
    EXPECT_EQ(BytesOf(ServerPath("page.html")), "page");
}

// What a test does to the local file after a reply of the agent.
enum class Change { Delete, GrowOnce, RewriteOnce, GrowEveryTime };

struct LocalChangeCase {
    const char* name;
    Change change;
    bool uploaded;
    // In the log, after the file's path.
    const char* said;
};

TEST_P(UploadFailureTest, ALocalFileThatChangesBetweenChunksIsNamedWithWhatHappened) {
    const LocalChangeCase cases[] = {
        {"deleted", Change::Delete, false, " was deleted during the upload"},
        {"grown_once", Change::GrowOnce, true,
         " changed while it was being uploaded; it is sent again from the start"},
        {"rewritten_once", Change::RewriteOnce, true,
         " changed while it was being uploaded; it is sent again from the start"},
        {"grown_every_time", Change::GrowEveryTime, false,
         ": the file changed while it was being uploaded; it stays queued"},
    };
    for (const LocalChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".bin";
        // An older copy on the server: a request that claimed a local time of 0 would be told of a conflict.
        std::ofstream(ServerPath(name), std::ios::binary) << "the server copy";
        const std::string local = Local(name, RandomLikeBytes(kThreeChunks));
        int changes = 0;
        reporter_.onReply = [&](int) {
            if (changes > 0 && c.change != Change::GrowEveryTime) {
                return;
            }
            ++changes;
            if (c.change == Change::Delete) {
                std::filesystem::remove(local);
            } else if (c.change == Change::RewriteOnce) {
                std::string bytes = BytesOf(local);
                bytes[10] = static_cast<char>(bytes[10] ^ 0x5a);
                std::ofstream(local, std::ios::binary) << bytes;
                SetModified(local, std::time(nullptr) + 10);
            } else {
                std::ofstream(local, std::ios::binary | std::ios::app) << "more at the end";
            }
        };
        ui_.Clear();
        const std::size_t messagesBefore = reporter_.Messages().size();
        ASSERT_TRUE(RunBatchWithin({local}, Settings(), 60s));
        reporter_.onReply = nullptr;
        std::vector<std::string> messages = reporter_.Messages();
        messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore));
        EXPECT_TRUE(Contains(messages, local + c.said)) << Joined(messages);
        EXPECT_EQ(ui_.Texts("yesnocancel"), std::vector<std::string>()) << "no conflict question";
        EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>());
        EXPECT_EQ(Recorded(local), c.uploaded);
        EXPECT_EQ(worker_->LastTotals().failed, c.uploaded ? 0 : 1);
        if (c.uploaded) {
            EXPECT_TRUE(BytesOf(ServerPath(name)) == BytesOf(local))
                << "the server holds the file as it is now";
        } else {
            EXPECT_EQ(BytesOf(ServerPath(name)), "the server copy");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadFailureTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::testing
