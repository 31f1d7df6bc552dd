// The batch on the worker against nginx + php-fpm and Apache + mod_php: conflicts, pause, cancel, outages,
// failures, script checks.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/date_time.h"
#include "common/text.h"
#include "common/text_files.h"
#include "common/zlib_codec.h"
#include "serverlink/agent_client.h"
#include "serverlink/agent_request.h"
#include "serverlink/agent_script.h"
#include "serverlink/script_version.h"
#include "support/stopped_agent.h"
#include "upload/upload_batch.h"
#include "upload/upload_fixture.h"

namespace pellwick::testing {
namespace {

using upload::TUploadResult;
// With chunks of 262,144 bytes this makes four full ones and a last one of 151,424 bytes.
constexpr std::size_t kFiveChunks = 1200000;

// Looks for a part of a text, because the messages also carry paths and details that a test does
// not want to spell out.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

class UploadBatchTest : public UploadTest {
  protected:
    // A file uploaded once, then changed on the server behind our back, then changed locally.
    std::string PrepareConflict(const std::string& name) {
        std::string local = Local(name, "first version");
        RunBatch({local});
        EXPECT_TRUE(Recorded(local));
        std::ofstream(ServerPath(name), std::ios::binary) << "changed on the server";
        SetModified(ServerPath(name), std::time(nullptr) + 60);
        std::ofstream(local, std::ios::binary) << "second version";
        uploads_.SetLocalFileDtDuringUpload(local, 0);
        ui_.Clear();
        return local;
    }
};

struct ConflictCase {
    const char* name;
    Answer answer;
    const char* serverAfter;
    bool recorded;
    bool markedChanged;
    // The totals of a batch of the conflicting file and one more after it.
    int uploaded;
    int skipped;
    int failed;
};

TEST_P(UploadBatchTest, ConflictQuestionAnswers) {
    const ConflictCase cases[] = {
        {"yes_overwrites", Answer::Yes, "second version", true, false, 2, 0, 0},
        {"no_keeps_the_server_copy_and_the_file_queued", Answer::No, "changed on the server", false, true, 1,
         1, 0},
        {"cancel_ends_the_batch", Answer::Cancel, "changed on the server", false, false, 0, 0, 1},
    };
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".html";
        const std::string local = PrepareConflict(name);
        uploads_.SetActualUploadedDt(local, 0);
        const std::string next = Local(std::string(c.name) + "_next.txt", "the file after it");
        ui_.ScriptYesNoCancel(c.answer);
        RunBatch({local, next});
        const std::vector<std::string> questions = ui_.Texts("yesnocancel");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].find("Conflict Detected. Could not upload file. (2)"), std::string::npos);
        EXPECT_TRUE(questions[0].ends_with("\r\rDo you want to upload the file?")) << questions[0];
        EXPECT_EQ(BytesOf(ServerPath(name)), c.serverAfter);
        EXPECT_EQ(Recorded(local), c.recorded);
        // Still 0 unless recorded: the next scan queues the file again.
        EXPECT_EQ(uploads_.GetLocalFileDtDuringUpload(local) > 0, c.recorded);
        EXPECT_EQ(uploads_.GetServerCopyChanged(local), c.markedChanged);
        EXPECT_EQ(Recorded(next), c.failed == 0);
        const upload::TThreadUpload::Totals totals = worker_->LastTotals();
        EXPECT_EQ(totals.uploaded, c.uploaded);
        EXPECT_EQ(totals.skipped, c.skipped);
        EXPECT_EQ(totals.failed, c.failed);
        EXPECT_EQ(totals.keptServerCopy,
                  c.markedChanged ? std::vector<std::string>{local} : std::vector<std::string>{});
    }
}

TEST_P(UploadBatchTest, AConflictSkippedAsksAgainInTheNextBatchAndYesClearsTheMark) {
    const std::string local = PrepareConflict("kept.html");
    uploads_.SetActualUploadedDt(local, 0);
    ui_.ScriptYesNoCancel(Answer::No);
    RunBatch({local});
    ASSERT_TRUE(uploads_.GetServerCopyChanged(local));
    EXPECT_FALSE(Recorded(local));
    EXPECT_TRUE(Contains(reporter_.Messages(), "skipped, the server copy changed: " + local));
    ui_.Clear();
    ui_.ScriptYesNoCancel(Answer::Yes);
    RunBatch({local});
    const std::vector<std::string> questions = ui_.Texts("yesnocancel");
    ASSERT_EQ(questions.size(), 1u) << "the next batch asks again";
    EXPECT_NE(questions[0].find("Conflict Detected"), std::string::npos) << questions[0];
    EXPECT_EQ(BytesOf(ServerPath("kept.html")), "second version");
    EXPECT_FALSE(uploads_.GetServerCopyChanged(local));
    EXPECT_TRUE(Recorded(local));
    EXPECT_EQ(worker_->LastTotals().uploaded, 1);
}

// The pause is set from the reply to chunk 2, so the worker is held with chunk 3 as the current
// one and no third status text. The target does not exist on the server yet: it appears only once
// the upload has been completed.
TEST_P(UploadBatchTest, PauseHoldsTheNextChunkUntilResume) {
    const std::string bytes = RandomLikeBytes(kFiveChunks);
    const std::string local = Local("big.bin", bytes);
    reporter_.onReply = [this](int replies) {
        if (replies == 2) {
            flags_.pause.store(true);
        }
    };
    upload::UploadBatchJob job{{local}, static_cast<std::int64_t>(bytes.size()), Settings()};
    // Started without waiting for the end, since the test has to look at the worker while it is
    // paused.
    ASSERT_TRUE(worker_->StartBatch(std::move(job)));
    // Waits up to five seconds, 100 times 50 milliseconds, for the second reply.
    for (int i = 0; i < 100 && !flags_.pause.load(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Gives a worker that ignored the pause time to send another chunk, which the checks below
    // would then notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(worker_->Busy());
    EXPECT_EQ(current_.current_chunk_idx.load(), 3);
    EXPECT_EQ(reporter_.StatusTexts().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(ServerPath("big.bin")));
    flags_.pause.store(false);
    // The server copy and the record are final only when the worker is idle.
    worker_->WaitUntilIdle();
    EXPECT_TRUE(BytesOf(ServerPath("big.bin")) == bytes);
    EXPECT_TRUE(Recorded(local));
}

// The small first file takes one reply, so reply 3 belongs to the second chunk of "big.bin". The
// cancel therefore falls in the middle of that file: the one before it stays recorded, while the
// cut file leaves no target on the server and the last one is not sent.
TEST_P(UploadBatchTest, CancelMidBatchRecordsNothingAfterIt) {
    const std::string first = Local("a.txt", "first");
    const std::string big = Local("big.bin", RandomLikeBytes(kFiveChunks));
    const std::string last = Local("z.txt", "last");
    reporter_.onReply = [this](int replies) {
        if (replies == 3) {
            flags_.cancel.store(true);
        }
    };
    RunBatch({first, big, last});
    EXPECT_TRUE(Recorded(first));
    EXPECT_FALSE(Recorded(big));
    EXPECT_FALSE(Recorded(last));
    EXPECT_FALSE(std::filesystem::exists(ServerPath("big.bin")));
    EXPECT_FALSE(std::filesystem::exists(ServerPath("z.txt")));
    EXPECT_EQ(worker_->LastTotals().uploaded, 1);
    // The worker serves the next batch.
    flags_.cancel.store(false);
    reporter_.onReply = nullptr;
    RunBatch({last});
    EXPECT_TRUE(Recorded(last));
}

// The server goes down after two chunks and comes back about 1.5 seconds later. The batch has to
// survive the failed posts and finish both files, and until then the old server copy must stay
// whole and no upload be recorded.
TEST_P(UploadBatchTest, WebServerStoppedMidBatchAndRestarted) {
    std::ofstream(ServerPath("big.bin"), std::ios::binary) << "old server copy";
    // Each half has 600,000 bytes. The first two chunks are pure text, and the third, from 524,288
    // to 786,432, holds the change from text to binary.
    const std::string bytes = TextLikeBytes(kFiveChunks / 2) + RandomLikeBytes(kFiveChunks / 2);
    const std::string big = Local("big.bin", bytes);
    const std::string after = Local("after.txt", "after the outage");
    std::atomic<bool> stopped{false};
    std::string serverCopyWhileDown;
    // Starts as true so that the check below fails if the callback never sets it.
    bool recordedWhileDown = true;
    std::thread restarter;
    reporter_.onReply = [&](int replies) {
        if (replies != 2) {
            return;
        }
        server_->Stop();
        serverCopyWhileDown = BytesOf(ServerPath("big.bin"));
        recordedWhileDown = Recorded(big);
        stopped = true;
        // Restarted from another thread, so that the callback can return and the worker meets a
        // server that is really down.
        restarter = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            server_->Restart();
        });
    };
    upload::UploadSettings settings = Settings();
    // The server already has a "big.bin" that no upload recorded, and no answer is scripted for a
    // question about it.
    settings.force_upload = true;
    RunBatch({big, after}, settings);
    // Joined before the first ASSERT, which may leave the test early: destroying a std::thread
    // that is still joinable ends the program.
    restarter.join();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(serverCopyWhileDown, "old server copy");
    EXPECT_FALSE(recordedWhileDown);
    EXPECT_TRUE(Contains(reporter_.Messages(), "*** exception: IN winHttp1.Post: "));
    EXPECT_TRUE(BytesOf(ServerPath("big.bin")) == bytes) << "server copy is not the new file";
    EXPECT_EQ(BytesOf(ServerPath("after.txt")), "after the outage");
    EXPECT_TRUE(Recorded(big));
    EXPECT_TRUE(Recorded(after));
}

TEST_P(UploadBatchTest, AgentErrorEndsTheBatch) {
    const std::string first = Local("a.txt", "first");
    // A file on the server where the second file needs a folder: the agent cannot create the folder.
    std::ofstream(ServerPath("blocked"), std::ios::binary) << "a file, not a folder";
    const std::string failing = Local("blocked/b.txt", "second");
    const std::string last = Local("c.txt", "third");
    RunBatch({first, failing, last});
    EXPECT_TRUE(Recorded(first));
    EXPECT_FALSE(Recorded(failing));
    EXPECT_FALSE(Recorded(last));
    EXPECT_FALSE(std::filesystem::exists(ServerPath("c.txt")));
    EXPECT_TRUE(Contains(reporter_.Messages(), "*** error: (CheckServerReply): " + failing + ": "));
    EXPECT_TRUE(Contains(reporter_.Messages(), "ERROR uploading file " + failing));
    EXPECT_EQ(worker_->LastTotals().failed, 1);
}

// The missing semicolon is found by the check before the upload, so the broken script never
// reaches the server. The single box belongs to it; the valid script, with its extension in
// capitals, goes up without one.
TEST_P(UploadBatchTest, PhpSyntaxErrorStopsTheFile) {
    const std::string good = Local("good.PHP", "<?php echo 'fine';\n");
    const std::string bad = Local("bad.php", "<?php echo 'broken'\n$x = ;\n");
    upload::UploadSettings settings = Settings();
    settings.compile_php = true;
    RunBatch({good, bad}, settings);
    EXPECT_TRUE(Recorded(good));
    EXPECT_TRUE(std::filesystem::exists(ServerPath("good.PHP")));
    EXPECT_FALSE(Recorded(bad));
    EXPECT_FALSE(std::filesystem::exists(ServerPath("bad.php")));
    const std::vector<std::string> boxes = ui_.Texts("information");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with("Compile_PHP_Script: ")) << boxes[0];
    EXPECT_NE(boxes[0].find("syntax error"), std::string::npos) << boxes[0];
}

// A check that was asked for but cannot run fails the file; it is not sent unchecked.
TEST_P(UploadBatchTest, PhpInterpreterMissing) {
    const std::string file = Local("index.php", "<?php\n");
    upload::UploadSettings settings = Settings();
    settings.compile_php = true;
    settings.php_path = "/nonexistent/php";
    RunBatch({file}, settings);
    EXPECT_FALSE(Recorded(file));
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"PHP interpreter not found: /nonexistent/php"});
}

// The library has no Main method, and that alone must not count as an error. Only the class that
// really fails to compile is stopped, with the compiler's message in the box.
TEST_P(UploadBatchTest, CSharpFileWithoutEntryPointPassesAndErrorsStop) {
    const std::string library = Local("Lib.cs", "public class Lib { public int Two() { return 2; } }\n");
    const std::string broken = Local("Broken.cs", "public class Broken { int x = ; }\n");
    upload::UploadSettings settings = Settings();
    settings.compile_cs = true;
    RunBatch({library, broken}, settings);
    EXPECT_TRUE(Recorded(library));
    EXPECT_TRUE(std::filesystem::exists(ServerPath("Lib.cs")));
    EXPECT_FALSE(Recorded(broken));
    const std::vector<std::string> boxes = ui_.Texts("information");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("error CS"), std::string::npos) << boxes[0];
}

// Here the failure shows up as an exception among the reporter's messages, not as a box as with a
// missing PHP interpreter. The second batch, with the fixture's own settings, proves that the
// worker still runs after it.
TEST_P(UploadBatchTest, CheckToolThatCannotStartFailsTheFileAndTheWorkerGoesOn) {
    const std::string source = Local("Tool.cs", "public class Tool {}\n");
    upload::UploadSettings settings = Settings();
    settings.compile_cs = true;
    settings.csc_path = "/nonexistent/mcs";
    RunBatch({source}, settings);
    EXPECT_FALSE(Recorded(source));
    EXPECT_TRUE(Contains(reporter_.Messages(), "*** exception: Could not execute command line!"));
    RunBatch({source});
    EXPECT_TRUE(Recorded(source));
}

// The marker and the repeated extension are dropped from the name, while the folder keeps its
// capital letter.
TEST_P(UploadBatchTest, ServerCopyGoesUpUnderTheOriginalName) {
    const std::string copy = Local("Images/report.pdf.servercopy.pdf", "pdf bytes");
    RunBatch({copy});
    EXPECT_EQ(BytesOf(ServerPath("Images/report.pdf")), "pdf bytes");
}

// A queued path that climbs out of the local root would put the file beside the remote root.
TEST_P(UploadBatchTest, AFileWhoseServerPathLeavesTheRemoteRootIsRefused) {
    const TempFolder elsewhere;
    const std::string folder = std::filesystem::path(elsewhere.Path()).parent_path().filename().string();
    const std::string climbing = site_.Path() + "../" + folder + "/page.html";
    std::ofstream(elsewhere.Path() + "page.html", std::ios::binary) << "page";
    RunBatch({climbing});
    EXPECT_EQ(worker_->uploadResult(), upload::TUploadResult::UPLOAD_RESULT_ERROR);
    EXPECT_FALSE(Recorded(climbing));
    EXPECT_FALSE(std::filesystem::exists(server_->BaseFolder() + folder + "/page.html"));
    EXPECT_TRUE(Contains(reporter_.Messages(), "*** error: Refused \"" + server_->WebRoot() + "../" + folder +
                                                   "/page.html\": it does not lie below the remote root " +
                                                   server_->WebRoot() + "; nothing was sent to the server."))
        << ::testing::PrintToString(reporter_.Messages());
}

// An agent that a fatal error stopped after it had written its first lines, where display_errors is off:
// PHP answers 500 with those lines, which read as a whole reply.
TEST_P(UploadBatchTest, AReplyCutShortByAFatalErrorIsAFailedUpload) {
    std::ofstream(server_->WebRoot() + "stopped.php")
        << AgentStoppedByAFatalError({"[file upload stats]", "saving as: x"});
    upload::UploadSettings settings = Settings();
    settings.url = UrlBeside(settings.url, "stopped.php");
    const std::string page = Local("page.html", "page");
    RunBatch({page}, settings);
    EXPECT_EQ(worker_->uploadResult(), upload::TUploadResult::UPLOAD_RESULT_ERROR);
    EXPECT_FALSE(Recorded(page));
    EXPECT_TRUE(
        Contains(reporter_.Messages(),
                 "*** error: (CheckServerReply): " + page +
                     ": The server answered 500 Internal Server Error; the reply may be incomplete - URL:" +
                     settings.url));
}

// Counts the requests instead of taking a snapshot, so a test can tell one from none.
class CountingSnapshot final : public upload::FollowUpSnapshot {
  public:
    void RequestSnapshot() override { ++requests; }
    int requests = 0;
};

// The notification timer is asked when the batch ends, so a change that came during the batch counts.
TEST_P(UploadBatchTest, AChangeDuringTheBatchPostponesTheSnapshot) {
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a change during the batch" : "no change");
        std::atomic<bool> timerActive{false};
        reporter_.onReply = [&](int) { timerActive = change; };
        upload::UploadBatchJob job;
        job.files = {Local(change ? "changed.html" : "quiet.html", "<p>")};
        job.settings = Settings();
        upload::BatchEndOptions end;
        end.uploadTimerActive = [&] { return timerActive.load(); };
        CountingSnapshot snapshot;
        ui_.Clear();
        ASSERT_TRUE(upload::RunUploadBatch(*worker_, std::move(job), flags_, end, &snapshot, ui_, {})
                        .value_or(false));
        EXPECT_EQ(snapshot.requests, change ? 0 : 1);
        EXPECT_EQ(ui_.Texts("notify"),
                  change ? std::vector<std::string>{"skipping snapshot, TimerNotifyUploadTimer is active"}
                         : std::vector<std::string>{});
    }
    reporter_.onReply = nullptr;
}

// The part file of an upload that ends unfinished, on every test server.
class UploadPartTest : public UploadTest {
  protected:
    // What the agent keeps in its part folder (above the web root here).
    static std::vector<std::string> PartFiles(const AgentServer& server) {
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(server.BaseFolder() + ".pellwick-parts", error)) {
            files.push_back(entry.path().filename().string());
        }
        return files;
    }
    // No line of the log that the window would put in its Messages panel, and no box.
    void ExpectNoError() const {
        for (const std::string& message : reporter_.Messages()) {
            EXPECT_EQ(message.find("error:"), std::string::npos) << message;
            EXPECT_EQ(message.find("***"), std::string::npos) << message;
            EXPECT_EQ(message.find("exception"), std::string::npos) << message;
        }
        EXPECT_EQ(ui_.Texts("error"), std::vector<std::string>());
        EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>());
    }
    // A batch of one five-chunk file that `stop` ends after the second reply; the server's copy is older.
    std::string StopAfterTwoChunks(const std::string& name, std::atomic<bool>& stop,
                                   upload::UploadSettings settings, const std::string& serverFolder) {
        std::ofstream(serverFolder + name, std::ios::binary) << "old server copy";
        std::string big = Local(name, RandomLikeBytes(kFiveChunks));
        const int before = static_cast<int>(reporter_.StatusTexts().size());
        reporter_.onReply = [&stop, before](int replies) {
            if (replies == before + 2) {
                stop.store(true);
            }
        };
        settings.force_upload = true;
        RunBatch({big}, settings);
        // An abandoned batch ends with the worker; only then is its last request done. A new worker serves
        // the next batch.
        worker_.reset();
        flags_.cancel.store(false);
        flags_.closing.store(false);
        worker_ = std::make_unique<upload::TThreadUpload>(
            upload::TransferContext{uploads_, remoteFiles_, reporter_, flags_, current_, process_});
        return big;
    }
};

// The agent as it was before the drop request: 1.0.0.30 answers the mode with an error, the first agents
// answered any unknown mode with their version alone.
std::string AgentBeforeTheDropMode(bool versionAlone, const AgentLogin& login) {
    std::string script = *ConfigureAgentScript(EmbeddedAgentScript(), login.username, login.password);
    const std::size_t from = script.find("    case 'file_drop_part':");
    const std::size_t to = script.find("    default:", from);
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
    script.erase(from, to - from);
    script = ReplaceAll(script, "'" + std::string(kAgentScriptVersion) + "'", "'1.0.0.30'");
    if (versionAlone) {
        script = ReplaceAll(script, "pw_fail('error: unknown mode ' . $mode);", "break;");
    }
    return script;
}

TEST_P(UploadPartTest, ACancelledOrAbandonedChunkedUploadDropsItsPartAndKeepsTheServerFile) {
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "the program closes" : "the user cancels");
        const std::string name = closing ? "abandoned.bin" : "cancelled.bin";
        const std::string big = StopAfterTwoChunks(name, closing ? flags_.closing : flags_.cancel, Settings(),
                                                   server_->WebRoot());
        EXPECT_EQ(PartFiles(*server_), std::vector<std::string>());
        EXPECT_EQ(BytesOf(ServerPath(name)), "old server copy");
        EXPECT_FALSE(Recorded(big));
        EXPECT_TRUE(Contains(reporter_.Messages(), "removed the part file of " + big + " from the server"));
        ExpectNoError();
    }
}

TEST_P(UploadPartTest, AnAgentWithoutTheDropModeKeepsThePartAndNoErrorShows) {
    for (const bool versionAlone : {false, true}) {
        SCOPED_TRACE(versionAlone ? "the oldest agents" : "1.0.0.30");
        const AgentServer old(GetParam(), AgentBeforeTheDropMode(versionAlone, Settings().login));
        upload::UploadSettings settings = Settings();
        settings.url = old.Url();
        settings.remoteRootUrlPath = old.WebRoot();
        const std::string name = versionAlone ? "oldest.bin" : "older.bin";
        const std::string big = StopAfterTwoChunks(name, flags_.cancel, settings, old.WebRoot());
        EXPECT_EQ(PartFiles(old).size(), 2u) << "the part and its marker stay";
        EXPECT_EQ(BytesOf(old.WebRoot() + name), "old server copy");
        EXPECT_TRUE(Contains(reporter_.Messages(),
                             "the agent is older than 1.0.0.31 and keeps the part file of " + big));
        ExpectNoError();
    }
}

// Another program, older and so without upload ids, is halfway through its upload of the same file: the
// program's own upload writes a part of its own, and the other one then finishes and wins.
TEST_P(UploadPartTest, AnotherProgramsUploadOfTheSameFileKeepsItsPart) {
    const std::string name = "shared.bin";
    std::ofstream(ServerPath(name), std::ios::binary) << "old server copy";
    std::string theirs = RandomLikeBytes(200000);
    std::reverse(theirs.begin(), theirs.end());
    const auto sendTheirs = [&](std::size_t from, std::size_t length) {
        UploadRequestFields fields;
        fields.compressedBytes = DeflateZlibFastest(theirs.substr(from, length));
        fields.fileName = name;
        fields.fileSize = static_cast<std::int64_t>(theirs.size());
        fields.savePath = server_->WebRoot();
        fields.localFileTime = EncodeDateTime(2024, 2, 3, 4, 5, 6);
        fields.localSystemTime = Now();
        fields.login = Settings().login;
        fields.chunk = UploadChunk{static_cast<std::int64_t>(from) + 1, from + length == theirs.size()};
        fields.force = true;
        AgentClient client;
        const Result<AgentReply> reply = client.Post(server_->Url(), UploadRequest(fields));
        return reply ? reply->Text() : reply.error().text;
    };
    const std::string first = sendTheirs(0, 100000);
    ASSERT_NE(first.find("msg: waiting for next chunk"), std::string::npos) << first;

    upload::UploadSettings settings = Settings();
    settings.force_upload = true;
    const std::string mine = Local(name, RandomLikeBytes(kFiveChunks));
    RunBatch({mine}, settings);
    EXPECT_TRUE(Recorded(mine));
    EXPECT_TRUE(BytesOf(ServerPath(name)) == RandomLikeBytes(kFiveChunks));
    ExpectNoError();

    const std::string last = sendTheirs(100000, 100000);
    EXPECT_EQ(last.find("error:"), std::string::npos) << last;
    EXPECT_NE(last.find("web saved OK"), std::string::npos) << last;
    EXPECT_TRUE(BytesOf(ServerPath(name)) == theirs);
    EXPECT_EQ(PartFiles(*server_), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadPartTest, testing::RealWebServers(), testing::WebServerParamName);

INSTANTIATE_TEST_SUITE_P(Hosted, UploadBatchTest, testing::HostedWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::testing
