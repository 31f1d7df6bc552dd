// The upload queue page and the upload status window against the agent under php -S, driven through the
// window: Get Files, Upload, Shift for the selected rows, pause / resume / cancel, the conflict question, the
// queue items of the popup menu, and automatic upload of local changes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/forwarding_ui.h"
#include "common/text.h"
#include "gui/controllers/change_monitor_binding.h"
#include "gui/controllers/file_commands.h"
#include "gui/controllers/queue_controller.h"
#include "gui/controllers/snapshot_controller.h"
#include "gui/controllers/upload_runner.h"
#include "gui/dialogs/options_panel.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/dialogs/upload_status_window.h"
#include "gui/models/queue_model.h"
#include "gui/pages/queue_page.h"
#include "gui/pages/upload_options_page.h"
#include "gui/widgets/debug_panel.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"
#include "serverlink/agent_script.h"
#include "serverlink/server_limits.h"
#include "support/agent_project_file.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "support/web_servers.h"
#include "upload/php_versions.h"

namespace pellwick::gui {
namespace {

namespace fs = std::filesystem;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

constexpr std::string_view kConflictQuestion = "Do you want to upload the file?";
constexpr std::string_view kCloseQuestion = "An upload is running. Stop it and quit?";
// The Upload button's question about the one file "<p>queued before</p>" (20 bytes).
const std::string kUploadOneFileQuestion = "Upload 1 files?\rTotal size: 20b";
constexpr std::size_t kChunkSize = 65536;

std::string Bytes(const std::string& path) {
    return ReadWholeFile(path).value_or(std::string());
}

// Replaces an existing file as a whole. The stream is a temporary that closes at the end of its
// statement, so the bytes have been handed over when the function returns.
void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the same bytes on each call with the same count, so a failure can be repeated. The content
// changes from byte to byte, so chunks joined in the wrong order, lost or sent twice would show in
// a comparison.
std::string Varied(std::size_t count) {
    std::string bytes(count, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        // Unsigned arithmetic wraps at 2^32 by definition, which the generator needs. The top
        // eight bits are taken because the low bits of such a generator repeat after a short
        // period.
        state = state * 1103515245U + 12345U;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The recording Ui, with a hook that runs when a question is asked (on the thread that asks it).
class HookedUi final : public ForwardingUi {
  public:
    HookedUi() : ForwardingUi(recording) {}
    Answer AskYesNoCancel(const std::string& text) override {
        if (beforeAnswer) {
            beforeAnswer(text);
        }
        return recording.AskYesNoCancel(text);
    }

    RecordingUi recording;
    // Left empty by tests that don't need it. A hook that captures locals by reference has to be
    // reset before they go out of scope.
    std::function<void(const std::string& question)> beforeAnswer;
};

class UploadWindowTest : public ::testing::Test {
  protected:
    explicit UploadWindowTest(testing::WebServerKind kind = testing::WebServerKind::PhpBuiltIn)
        : server_(kind, *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret")),
          site_(server_.BaseFolder() + "site/") {
        fs::create_directories(site_);
        data_.WriteFile(project_ + ".synch",
                        testing::AgentProjectFile(local_.Path(), site_, server_.Url(),
                                                  "[edFilterExclude.Text]\r\n>*.psd; drafts\r\n"
                                                  "[edUploadChunkSize.Value]\r\n" +
                                                      std::to_string(kChunkSize) + ".00000\r\n"));
    }

    std::string Local(const std::string& relative, const std::string& bytes) const {
        Write(local_.Path() + relative, bytes);
        return local_.Path() + relative;
    }
    // Opens the project on the queue page; no snapshot is taken after a batch unless asked for.
    void Open(bool snapshotAfterUpload = false) {
        window_.AttachSession(context_, {project_});
        window_.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_.Binding()->StartTimerDone(); }, 10000));
        window_.UploadOptions()->cbSkipSnapShotAfterUpload->setChecked(!snapshotAfterUpload);
        window_.ToolBar()->viewQueue->trigger();
        ASSERT_EQ(window_.CurrentPage(), MainWindow::Page::UploadQueue);
        // The comparison at load asked about a snapshot; the tests look at what comes after.
        ui_.recording.Clear();
    }
    // The watch's reports of the test's own file changes (they come from its thread within moments) have had
    // their tick.
    bool MonitorIdle() {
        QTest::qWait(300);
        return QTest::qWaitFor([&] { return !window_.Binding()->Monitor().TimerActive(); }, 5000);
    }
    // Opens the project and ticks "Auto Upload"; the tick that ticking runs has found nothing to send.
    void OpenWithAutoUpload() {
        Open();
        window_.ToolBar()->autoUpload->click();
        ASSERT_TRUE(window_.ToolBar()->autoUpload->isChecked());
        ASSERT_TRUE(Settled());
        ASSERT_EQ(Rows(), QStringList());
    }
    const upload::ChangeMonitor& Watcher() { return window_.Binding()->Monitor().Monitor(); }
    // No tick pending and no batch running.
    bool Settled() {
        return QTest::qWaitFor([&] { return !Watcher().TimerActive() && !Runner().Uploading(); }, 20000);
    }
    QueuePage& Page() { return *window_.Queue(); }
    QueueController& Queue() { return window_.Binding()->Queue(); }
    UploadRunner& Runner() { return window_.Binding()->Uploads(); }
    QStringList Rows() {
        QStringList rows;
        const QueueModel& model = Queue().Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            rows << model.data(model.index(row, QueueModel::kFilename), Qt::DisplayRole).toString();
        }
        return rows;
    }
    bool WaitForBatchEnd() {
        return QTest::qWaitFor(
            [&] { return !Runner().Uploading() && !window_.Binding()->Snapshots().Running(); }, 60000);
    }
    bool Held() const { return fs::exists(server_.BaseFolder() + "server/held"); }
    // The part files the agent keeps, wherever it keeps them.
    std::vector<std::string> PartFiles() const {
        std::vector<std::string> parts;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(server_.BaseFolder())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() &&
                (name.ends_with(".part") || name.find(".part_") != std::string::npos)) {
                parts.push_back(name);
            }
        }
        return parts;
    }
    // Holds the agent's replies from the first upload request on (the host's limits are answered), starts
    // the upload and waits until that request is held.
    void StartHeldUpload() {
        server_.HoldRepliesAfter(1);
        ui_.recording.ScriptYesNoCancel(Answer::Yes);
        window_.actionUpload->trigger();
        ASSERT_TRUE(Runner().Uploading());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Held(); }, 15000));
    }

    // A file uploaded through the window, then changed on the server behind our back, then changed locally
    // and found again by Get Files.
    std::string PrepareConflict(const std::string& name) {
        std::string local = Local(name, "first version");
        Page().bGetFiles->click();
        ui_.recording.ScriptYesNoCancel(Answer::Yes);
        Page().bUploadQueue1->click();
        EXPECT_TRUE(WaitForBatchEnd()) << server_.Logs();
        EXPECT_EQ(Bytes(site_ + name), "first version");
        Write(site_ + name, "changed on the server");
        fs::last_write_time(site_ + name, fs::file_time_type::clock::now() + std::chrono::minutes(1));
        Write(local, "second version");
        fs::last_write_time(local, fs::file_time_type::clock::now() + std::chrono::seconds(5));
        Page().bGetFiles->click();
        EXPECT_EQ(Rows(), QStringList({QString::fromStdString(name)}));
        ui_.recording.Clear();
        return local;
    }

    // A parameterised test's name holds a "/", which a project name may not.
    const std::string project_ = ReplaceAll(
        std::string("upw_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(), "/", "_");
    testing::AgentServer server_;
    std::string site_;
    TempFolder data_;
    TempFolder local_;
    HookedUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    MainWindow window_;
};

class UploadWindowServersTest : public UploadWindowTest,
                                public ::testing::WithParamInterface<testing::WebServerKind> {
  protected:
    UploadWindowServersTest() : UploadWindowTest(GetParam()) {}
};

TEST_F(UploadWindowTest, GetFilesThenUploadSendsTheQueueAndEmptiesIt) {
    const std::string index = Local("index.html", "<p>home</p>");
    const std::string style = Local("css/site.css", "body { margin: 0 }");
    const std::string big = Local("media/big.bin", Varied(3 * kChunkSize + 100));
    // The project's patterns are only *.psd and drafts, so this file has to be kept out by
    // something other than them.
    Local("notes.bak", "never queued");
    Local("drafts/next.html", "excluded by the project's pattern");
    Open(true);
    EXPECT_EQ(Rows(), QStringList({"index.html", "css/ site.css", "media/ big.bin"})) << "scanned at load";
    // The row must vanish after the refresh: Get Files builds the queue from what is on disk now
    // and does not merely add to it.
    fs::remove(index);
    window_.actionRefresh->trigger();  // F5 on this page: Get Files
    EXPECT_EQ(Rows(), QStringList({"css/ site.css", "media/ big.bin"}));
    Local("index.html", "<p>home</p>");
    Page().bGetFiles->click();
    ASSERT_EQ(Rows(), QStringList({"index.html", "css/ site.css", "media/ big.bin"}));
    // 11 bytes of index.html, 18 of site.css and 3 * 65536 + 100 = 196708 of big.bin make 196737
    // bytes; divided by 1024 that is 192.13KB.
    EXPECT_EQ(Page().labelQueueTotals->text().toStdString(), "Total files (Local): 3, total size: 192.13KB");
    EXPECT_EQ(Page().edFilterInclude->text(), "*.*");
    EXPECT_EQ(Page().edFilterExclude->text(), "*.psd; drafts");
    EXPECT_EQ(window_.ToolBar()->upload->text(), " Upload (3)");
    EXPECT_TRUE(window_.ToolBar()->upload->isEnabled());
    EXPECT_TRUE(Page().bUploadQueue1->isEnabled());

    // A change pending at the batch's end would postpone the follow-up snapshot.
    ASSERT_TRUE(MonitorIdle());
    // The question is asked and answered inside the key press, which is why the batch is already
    // running on the next line.
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    QTest::keyClick(&window_, Qt::Key_F9);
    ASSERT_TRUE(Runner().Uploading());
    EXPECT_TRUE(Page().bCancel->isVisible());
    EXPECT_FALSE(Page().bUploadQueue1->isVisible());
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").back(), "Upload 3 files?\rTotal size: 192.13KB");
    // Remembered so that the end of the test can show that Ctrl+U on an empty queue asked nothing
    // more.
    const std::size_t questions = ui_.recording.Texts("yesnocancel").size();
    EXPECT_EQ(Bytes(site_ + "index.html"), "<p>home</p>");
    EXPECT_EQ(Bytes(site_ + "css/site.css"), "body { margin: 0 }");
    // Compared inside EXPECT_TRUE, so that a failure does not print nearly 200 KB of binary data
    // twice.
    EXPECT_TRUE(Bytes(site_ + "media/big.bin") == Bytes(big));
    EXPECT_EQ(Rows(), QStringList());
    EXPECT_FALSE(Page().labelQueueTotals->text().isEmpty());
    EXPECT_EQ(window_.ToolBar()->upload->text(), " Upload");
    EXPECT_FALSE(window_.ToolBar()->upload->isEnabled());
    EXPECT_FALSE(Page().bCancel->isVisible());
    EXPECT_TRUE(Page().bUploadQueue1->isVisible());
    // The window is gone once the batch has ended, so a pointer to it must not be used after that.
    EXPECT_EQ(Runner().StatusWindow(), nullptr);
    // The follow-up snapshot was taken, and the log list shows the batch.
    EXPECT_TRUE(fs::exists(data_.Path() + project_ + ".snapshot")) << [&] {
        // Runs only if the check fails, because gtest evaluates the streamed message in the
        // failing branch alone.
        std::string texts;
        for (const auto& event : ui_.recording.Events()) {
            texts += event.kind + ": " + event.text + "\n";
        }
        return texts;
    }();
    EXPECT_GT(window_.LogList()->count(), 0);
    // Matched by its end, which leaves room for text that the log puts in front. A size of exactly
    // one also rules out that the file was sent twice.
    EXPECT_TRUE(window_.LogList()
                    ->findItems("uploading file: " + QString::fromStdString(style), Qt::MatchEndsWith)
                    .size() == 1);
    // The records reached the project's state file: a new window finds nothing to upload.
    EXPECT_NE(data_.ReadFile(project_ + ".uploaded_files").find("site.css"), std::string::npos);
    // Ctrl+U with an empty queue does nothing.
    QTest::keyClick(&window_, Qt::Key_U, Qt::ControlModifier);
    EXPECT_FALSE(Runner().Uploading());
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").size(), questions);
}

// The records of the batch cannot be written (a folder stands where their file goes): the window says so in
// an error box, naming the file and the system's reason, instead of ending as if all were well.
TEST_F(UploadWindowTest, RecordsThatCannotBeSavedAreAnErrorAtTheBatchEnd) {
    Local("index.html", "<p>home</p>");
    Open();
    ASSERT_EQ(Rows(), QStringList({"index.html"}));
    const std::string recordsFn = data_.Path() + project_ + ".uploaded_files";
    fs::remove(recordsFn);
    fs::create_directory(recordsFn);
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    Page().bUploadQueue1->click();
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    EXPECT_EQ(Bytes(site_ + "index.html"), "<p>home</p>");
    EXPECT_EQ(
        ui_.recording.Texts("error"),
        std::vector<std::string>{"The upload records could not be saved: " + recordsFn + ": Is a directory"});
}

TEST_F(UploadWindowTest, ShiftUploadsOnlyTheSelectedRows) {
    Local("a.txt", "a");
    Local("b.txt", "b");
    Local("c.txt", "c");
    Open();
    ASSERT_EQ(Rows(), QStringList({"a.txt", "b.txt", "c.txt"}));
    // Rows count from 0, so this is b.txt.
    Page().SelectRow(1);
    // Takes the place of the real keyboard state, and has to be set before the click that starts
    // the upload.
    Runner().shiftHeld = [] { return true; };
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    Page().bUploadQueue1->click();
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    // The question counts the selection and not the queue: one file holding the single byte "b".
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").back(), "Upload 1 files?\rTotal size: 1b");
    EXPECT_TRUE(fs::exists(site_ + "b.txt"));
    EXPECT_FALSE(fs::exists(site_ + "a.txt"));
    EXPECT_EQ(Rows(), QStringList({"a.txt", "c.txt"}));
}

TEST_F(UploadWindowTest, StatusWindowPausesResumesAndShowsTheChunks) {
    // 327670 bytes, ten short of five full chunks. The short last chunk keeps "5" from being a
    // plain division: 327670 / 65536 is 4.9998 and has to be rounded up.
    const std::string bytes = Varied(5 * kChunkSize - 10);
    Local("big.bin", bytes);
    Open();
    StartHeldUpload();
    UploadStatusWindow* status = Runner().StatusWindow();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->windowTitle(), "Uploading...");
    EXPECT_TRUE(status->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(status->parentWidget(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->Panel2->isVisible(); }, 5000));
    EXPECT_EQ(status->Label1->text(), "big.bin");
    // The first chunk is counted while its reply is still held, so this line tells what is being
    // sent and not what the server has confirmed.
    EXPECT_EQ(status->Label2->text().toStdString(), "chunk 1 of 5, bytes: 65,536 of 327,670");
    EXPECT_EQ(status->Label4->text(), "file 1 of 1");
    EXPECT_EQ(status->Panel1->y(), UploadStatusWindow::kPanelTop + UploadStatusWindow::kPanelHeight);

    // Pause lets the running request end, then the next chunk waits: the chunk bar shows chunk 2 of 5
    // while the chunk line and the byte count still tell what was sent.
    status->bPause->click();
    EXPECT_EQ(status->bPause->text(), "Resume");
    // Released only after the pause was set. The other way round, the second chunk could leave
    // before the click took effect.
    server_.HoldReplies(false);
    // The bar stands at chunk 2 of 5, and 2 / 5 is 40 percent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->ProgressBar2->value() == 40; }, 10000));
    // Gives an upload that ignored the pause time to go on; the values are then checked again.
    QTest::qWait(800);
    EXPECT_EQ(status->ProgressBar2->value(), 40);
    EXPECT_TRUE(status->Label2->text().startsWith("chunk 1 of 5")) << status->Label2->text().toStdString();
    // 65536 / 1024 is 64.00 and 327670 / 1024 is 319.99.
    EXPECT_EQ(status->Label3->text().toStdString(), "Uploaded 64.00KB of 319.99KB");
    EXPECT_EQ(status->Label5->text(), "20%");
    // The share sent is 65536 / 327670, about 0.2. The label gives it in percent and this bar in
    // thousandths.
    EXPECT_EQ(status->pbTotalFiles->value(), 200);
    // One chunk of five has arrived, and the target must not appear before the file is complete.
    EXPECT_FALSE(fs::exists(site_ + "big.bin"));
    EXPECT_TRUE(Runner().Uploading());

    status->bPause->click();
    EXPECT_EQ(status->bPause->text(), "Pause");
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    EXPECT_TRUE(Bytes(site_ + "big.bin") == bytes);
    EXPECT_EQ(Rows(), QStringList());
}

TEST_F(UploadWindowTest, CancelEndsTheBatchAfterTheRunningRequest) {
    Local("a.bin", Varied(3 * kChunkSize));
    Local("b.txt", "second");
    Open();
    StartHeldUpload();
    UploadStatusWindow* status = Runner().StatusWindow();
    ASSERT_NE(status, nullptr);
    // Clicked while the first of a.bin's three chunks is held. That request still ends, but
    // neither the rest of the file nor b.txt may follow.
    status->bCancel->click();
    server_.HoldReplies(false);
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    EXPECT_FALSE(fs::exists(site_ + "a.bin"));
    EXPECT_FALSE(fs::exists(site_ + "b.txt"));
    EXPECT_EQ(Rows(), QStringList({"a.bin", "b.txt"})) << "both stay queued";
    // The worker serves the next batch.
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    Page().bUploadQueue1->click();
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    EXPECT_TRUE(fs::exists(site_ + "b.txt"));
    EXPECT_EQ(Rows(), QStringList());
}

TEST_F(UploadWindowTest, ClosingTheStatusWindowIsRefusedWhileTheBatchRuns) {
    Local("a.bin", Varied(2 * kChunkSize));
    Open();
    StartHeldUpload();
    UploadStatusWindow* status = Runner().StatusWindow();
    ASSERT_NE(status, nullptr);
    // QWidget::close() returns false when the window ignores the close event.
    EXPECT_FALSE(status->close());
    EXPECT_TRUE(status->isVisible());
    server_.HoldReplies(false);
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    EXPECT_TRUE(fs::exists(site_ + "a.bin"));
}

struct ConflictCase {
    const char* name;
    Answer answer;
    const char* serverAfter;
    bool staysQueued;
};

TEST_F(UploadWindowTest, ConflictQuestionWhileTheWindowStaysResponsive) {
    const ConflictCase cases[] = {
        {"yes_overwrites_it", Answer::Yes, "second version", false},
        {"no_keeps_the_server_copy", Answer::No, "changed on the server", true},
    };
    Open();
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".html";
        PrepareConflict(name);

        // While the question is open, as in a message box's own loop, the status window goes on polling
        // and its buttons answer.
        int pollsDuringQuestion = 0;
        QString pauseCaption;
        ui_.beforeAnswer = [&](const std::string& question) {
            if (!question.ends_with(kConflictQuestion)) {
                return;
            }
            UploadStatusWindow* status = Runner().StatusWindow();
            ASSERT_NE(status, nullptr);
            const int before = status->Polls();
            QTest::qWait(400);
            pollsDuringQuestion = status->Polls() - before;
            status->bPause->click();
            pauseCaption = status->bPause->text();
            status->bPause->click();
        };
        ui_.recording.ScriptYesNoCancel(Answer::Yes);
        ui_.recording.ScriptYesNoCancel(c.answer);
        Page().bUploadQueue1->click();
        ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
        ui_.beforeAnswer = nullptr;
        const std::vector<std::string> questions = ui_.recording.Texts("yesnocancel");
        ASSERT_EQ(questions.size(), 2u);
        EXPECT_NE(questions[1].find("Conflict Detected"), std::string::npos) << questions[1];
        EXPECT_TRUE(questions[1].ends_with(kConflictQuestion));
        EXPECT_GE(pollsDuringQuestion, 2);
        EXPECT_EQ(pauseCaption, "Resume");
        EXPECT_EQ(Bytes(site_ + name), c.serverAfter);
        EXPECT_EQ(Rows(), c.staysQueued ? QStringList({QString::fromStdString(name)}) : QStringList());
    }
}

TEST_P(UploadWindowServersTest, NoToTheConflictKeepsTheFileQueuedWithItsMarkAndTheNextUploadAsksAgain) {
    Open();
    PrepareConflict("kept.html");
    Local("other.html", "another file");
    Page().bGetFiles->click();
    ASSERT_EQ(Rows(), QStringList({"kept.html", "other.html"}));
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    ui_.recording.ScriptYesNoCancel(Answer::No);
    Page().bUploadQueue1->click();
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    std::vector<std::string> questions = ui_.recording.Texts("yesnocancel");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[1].ends_with(kConflictQuestion)) << questions[1];
    EXPECT_EQ(Bytes(site_ + "kept.html"), "changed on the server");
    EXPECT_EQ(Bytes(site_ + "other.html"), "another file") << "the batch went on with the next file";
    EXPECT_EQ(Runner().Worker().LastTotals().uploaded, 1);
    EXPECT_EQ(Runner().Worker().LastTotals().skipped, 1);

    // The file is still queued, with its mark, also after Get Files and in the project's state file.
    const auto remoteDate = [&] {
        const QueueModel& model = Queue().Model();
        return model.data(model.index(0, QueueModel::kRemoteDate), Qt::DisplayRole).toString();
    };
    ASSERT_EQ(Rows(), QStringList({"kept.html"}));
    EXPECT_TRUE(remoteDate().startsWith("(server copy changed) ")) << remoteDate().toStdString();
    Page().bGetFiles->click();
    ASSERT_EQ(Rows(), QStringList({"kept.html"}));
    EXPECT_TRUE(remoteDate().startsWith("(server copy changed) ")) << remoteDate().toStdString();
    EXPECT_NE(data_.ReadFile(project_ + ".uploaded_files").find("kept.html|server-changed|"),
              std::string::npos);

    // The next Upload asks again; Yes overwrites and the queue empties.
    ui_.recording.Clear();
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    Page().bUploadQueue1->click();
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    questions = ui_.recording.Texts("yesnocancel");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[1].find("Conflict Detected"), std::string::npos) << questions[1];
    EXPECT_EQ(Bytes(site_ + "kept.html"), "second version");
    EXPECT_EQ(Rows(), QStringList());
    EXPECT_EQ(data_.ReadFile(project_ + ".uploaded_files").find("server-changed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadWindowServersTest, testing::RealWebServers(),
                         testing::WebServerParamName);

TEST_F(UploadWindowTest, ForceUploadOverwritesWithoutTheConflictQuestion) {
    Open();
    PrepareConflict("forced.html");
    window_.UploadOptions()->cbForceUpload->setChecked(true);
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    Page().bUploadQueue1->click();
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    // The whole list is compared, so a conflict question would show up as a second entry. "second
    // version" is 14 bytes long.
    EXPECT_EQ(ui_.recording.Texts("yesnocancel"),
              std::vector<std::string>{"Upload 1 files?\rTotal size: 14b"});
    EXPECT_EQ(Bytes(site_ + "forced.html"), "second version");
    EXPECT_EQ(Rows(), QStringList());
}

TEST_F(UploadWindowTest, ClosingDuringABatchAsksAndYesStopsItDropsThePartAndSkipsTheEndStep) {
    Write(site_ + "a.bin", "the live copy");
    Local("a.bin", Varied(3 * kChunkSize));
    Open();
    StartHeldUpload();
    ASSERT_NE(Runner().StatusWindow(), nullptr);
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    // The held request ends a moment after the close began; the close waits for it, then drops the part that
    // request wrote.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        server_.HoldReplies(false);
    });
    const bool closed = window_.close();
    release.join();
    ASSERT_TRUE(closed);
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").back(), kCloseQuestion);
    EXPECT_TRUE(Runner().Flags().cancel.load());
    EXPECT_TRUE(Runner().Flags().Closing());
    EXPECT_FALSE(Runner().Uploading());
    EXPECT_EQ(Runner().StatusWindow(), nullptr);
    EXPECT_TRUE(Page().bUploadQueue1->isVisibleTo(&window_));
    EXPECT_FALSE(Page().bCancel->isVisibleTo(&window_));
    EXPECT_EQ(Rows(), QStringList({"a.bin"})) << "the stopped file stays queued";
    EXPECT_EQ(Bytes(site_ + "a.bin"), "the live copy");
    EXPECT_EQ(PartFiles(), std::vector<std::string>()) << server_.Logs();
}

TEST_F(UploadWindowTest, ClosingDuringABatchAnsweredNoKeepsTheWindowAndTheBatch) {
    const std::string local = Local("a.bin", Varied(3 * kChunkSize));
    Open();
    StartHeldUpload();
    ASSERT_NE(Runner().StatusWindow(), nullptr);
    ui_.recording.ScriptYesNoCancel(Answer::No);
    EXPECT_FALSE(window_.close());
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").back(), kCloseQuestion);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(Runner().Uploading());
    EXPECT_FALSE(Runner().Flags().cancel.load());
    EXPECT_FALSE(Runner().Flags().Closing());
    EXPECT_NE(Runner().StatusWindow(), nullptr);
    server_.HoldReplies(false);
    ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
    EXPECT_TRUE(Bytes(site_ + "a.bin") == Bytes(local));
    EXPECT_EQ(Rows(), QStringList());

    // With no batch running, closing asks nothing.
    const std::size_t questions = ui_.recording.Texts("yesnocancel").size();
    EXPECT_TRUE(window_.close());
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").size(), questions);
}

TEST_F(UploadWindowTest, SavingOneFileWithAutoUploadOnUploadsItAndEmptiesTheQueue) {
    Open();
    // Without a running watch no save would be reported and the wait below could only time out.
    ASSERT_TRUE(window_.Binding()->Monitor().Monitor().Watching());
    QCheckBox* autoUpload = window_.ToolBar()->autoUpload;
    ASSERT_TRUE(autoUpload->isEnabled());
    autoUpload->click();
    // Ticking it runs one tick: nothing is queued yet, so nothing is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_.Binding()->Monitor().TimerActive(); }, 5000));
    ASSERT_EQ(Rows(), QStringList());

    const auto saved = std::chrono::steady_clock::now();
    Local("saved.html", "<p>saved in the editor</p>");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The file's content alone is not enough: it is on the server before the window has
            // handled the end of the batch and removed the row.
            return Bytes(site_ + "saved.html") == "<p>saved in the editor</p>" && !Runner().Uploading() &&
                   Rows().isEmpty();
        },
        15000))
        << server_.Logs();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - saved);
    RecordProperty("saved_to_uploaded_ms", static_cast<int>(elapsed.count()));
    std::printf("auto upload: the saved file was on the server and the queue empty after %lld ms\n",
                static_cast<long long>(elapsed.count()));
    EXPECT_TRUE(ui_.recording.Texts("yesnocancel").empty()) << "no question about the number of files";
    // A late report of the same save may arm one more tick; it finds nothing to send.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !window_.Binding()->Monitor().TimerActive() && !Runner().Uploading(); }, 5000));
    EXPECT_EQ(Rows(), QStringList());
}

TEST_F(UploadWindowTest, WithoutATransferMethodUploadPointsAtTheMethodChoice) {
    Local("index.html", "<p>home</p>");
    Open();
    // With -1 no transfer method is chosen, so the upload has to stop before it asks about the
    // files.
    window_.Binding()->Session().Settings().connectMethod = -1;
    window_.actionUpload->trigger();
    EXPECT_EQ(ui_.recording.Texts("information"),
              std::vector<std::string>{"Please specify a transfer method: HTTP/FTP"});
    EXPECT_FALSE(Runner().Uploading());
    SettingsDialog& dialog = window_.Binding()->Dialog();
    ASSERT_TRUE(dialog.isVisible());
    const auto* method = dialog.findChild<QRadioButton*>("rbConnectMethod");
    ASSERT_NE(method, nullptr);
    EXPECT_TRUE(method->isVisible());
    EXPECT_EQ(dialog.focusWidget(), method);
    dialog.reject();
    // An empty result here means that the file never reached the server.
    EXPECT_EQ(Bytes(site_ + "index.html"), "");
}

// The two hidden upload options count as clicks on "Auto Upload": ticked, they re-arm its timer.
TEST_F(UploadWindowTest, TheHiddenUploadOptionsReArmTheAutoUploadTimerOnlyWhileAutoUploadIsTicked) {
    OpenWithAutoUpload();
    const std::vector<QCheckBox*> options = {window_.UploadOptions()->cbSkipSnapShotAfterUpload,
                                             window_.UploadOptions()->cbSkipCompareSimilarAfterUpload};
    for (QCheckBox* option : options) {
        SCOPED_TRACE(option->objectName().toStdString());
        // A tick left over from an earlier click would make the check below pass without this
        // option having done anything.
        ASSERT_TRUE(Settled());
        option->click();
        EXPECT_TRUE(Watcher().TimerActive());
    }
    window_.ToolBar()->autoUpload->click();
    for (QCheckBox* option : options) {
        SCOPED_TRACE(option->objectName().toStdString() + " with Auto Upload off");
        ASSERT_TRUE(Settled());
        option->click();
        // With Auto Upload off, the same click that armed the timer in the first loop must leave
        // it alone.
        EXPECT_FALSE(Watcher().TimerActive());
    }
}

TEST_F(UploadWindowTest, AFileSavedWhileTheSettingsDialogIsOpenWaitsUntilItCloses) {
    Open();
    window_.ToolBar()->autoUpload->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_.Binding()->Monitor().TimerActive(); }, 5000));
    window_.Binding()->OpenSettingsDialog(0, false);
    ASSERT_TRUE(window_.Binding()->Dialog().isVisible());
    Local("while_open.html", "waits");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_.Binding()->Monitor().TimerActive(); }, 5000));
    // Long enough for a wrong upload to show. The timer still being active afterwards means the
    // change is kept for later and not dropped.
    QTest::qWait(1500);
    EXPECT_FALSE(fs::exists(site_ + "while_open.html"));
    EXPECT_EQ(Rows(), QStringList()) << "not even scanned while the dialog is open";
    EXPECT_TRUE(window_.Binding()->Monitor().TimerActive());
    window_.Binding()->Dialog().reject();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fs::exists(site_ + "while_open.html") && Rows().isEmpty(); }, 15000))
        << server_.Logs();
}

TEST_F(UploadWindowTest, WithAutoUploadOffAnEditedFileJoinsTheQueueAndStaysThere) {
    Open();
    ASSERT_TRUE(MonitorIdle());
    ASSERT_EQ(Rows(), QStringList());
    Local("edited.html", "<p>edited</p>");
    // Nobody presses Get Files here: the row comes from the scan that the monitor runs after the
    // report.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == QStringList({"edited.html"}); }, 20000));
    // Gives a batch started by mistake the chance to appear before the counter is read.
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Runner().BatchesStarted(), 0);
    EXPECT_FALSE(fs::exists(site_ + "edited.html"));
}

TEST_F(UploadWindowTest, TickingAutoUploadAnsweredYesSendsTheFilesAlreadyQueued) {
    Local("waiting.html", "<p>queued before</p>");
    Open();
    ASSERT_TRUE(MonitorIdle());
    ASSERT_EQ(Rows(), QStringList({"waiting.html"}));
    ASSERT_EQ(Runner().BatchesStarted(), 0);
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    window_.ToolBar()->autoUpload->click();
    EXPECT_EQ(ui_.recording.Texts("yesnocancel"), std::vector<std::string>{kUploadOneFileQuestion});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Bytes(site_ + "waiting.html") == "<p>queued before</p>" && Rows().isEmpty(); }, 20000))
        << server_.Logs();
    EXPECT_TRUE(Settled());
    EXPECT_EQ(Runner().BatchesStarted(), 1);
    EXPECT_TRUE(window_.ToolBar()->autoUpload->isChecked());
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").size(), 1U);
}

// No keeps the box ticked and the queued file where it is; only what is saved afterwards goes up. Cancel
// leaves the box unticked.
TEST_F(UploadWindowTest, TickingAutoUploadAnsweredNoSendsOnlyLaterSaves) {
    Local("waiting.html", "<p>queued before</p>");
    Open();
    ASSERT_TRUE(MonitorIdle());
    ASSERT_EQ(Rows(), QStringList({"waiting.html"}));
    QCheckBox* autoUpload = window_.ToolBar()->autoUpload;

    ui_.recording.ScriptYesNoCancel(Answer::Cancel);
    autoUpload->click();
    EXPECT_EQ(ui_.recording.Texts("yesnocancel"), std::vector<std::string>{kUploadOneFileQuestion});
    EXPECT_FALSE(autoUpload->isChecked());
    ASSERT_TRUE(Settled());

    ui_.recording.Clear();
    ui_.recording.ScriptYesNoCancel(Answer::No);
    autoUpload->click();
    EXPECT_EQ(ui_.recording.Texts("yesnocancel"), std::vector<std::string>{kUploadOneFileQuestion});
    EXPECT_TRUE(autoUpload->isChecked());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Runner().BatchesStarted(), 0);
    EXPECT_FALSE(fs::exists(site_ + "waiting.html"));
    EXPECT_EQ(Rows(), QStringList({"waiting.html"}));

    Local("saved_later.html", "<p>saved after the tick</p>");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Bytes(site_ + "saved_later.html") == "<p>saved after the tick</p>" &&
                   !Runner().Uploading();
        },
        20000))
        << server_.Logs();
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(fs::exists(site_ + "waiting.html"));
    EXPECT_EQ(Rows(), QStringList({"waiting.html"}));
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").size(), 1U) << "an automatic batch asks nothing";

    // Saved again, the file held back is a later save as well.
    Local("waiting.html", "<p>queued before, saved again</p>");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Bytes(site_ + "waiting.html") == "<p>queued before, saved again</p>" && Rows().isEmpty();
        },
        20000))
        << server_.Logs();
    EXPECT_TRUE(Settled());
}

TEST_F(UploadWindowTest, TenFilesSavedInABurstGiveOneScanAndOneBatch) {
    OpenWithAutoUpload();
    // Scans and batches are compared with these starting values, since opening the project and
    // ticking the box may already have counted.
    const int scans = Watcher().ScansRun();
    const int batches = Runner().BatchesStarted();
    QStringList names;
    // The batch is held at its first request, so what its tick found can be looked at.
    server_.HoldReplies(true);
    for (int i = 0; i < 10; ++i) {
        const std::string name = "burst_" + std::to_string(i) + ".html";
        Local(name, "file " + std::to_string(i));
        names << QString::fromStdString(name);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Runner().Uploading() && Held(); }, 20000)) << server_.Logs();
    EXPECT_EQ(Watcher().ScansRun(), scans + 1) << "the burst's reports did not restart the timer";
    QStringList rows = Rows();
    // Only the rows are sorted. The names are in order already as long as the numbers have one
    // digit; with an eleventh file "burst_10" would sort before "burst_2".
    rows.sort();
    EXPECT_EQ(rows, names) << "one scan found all ten";
    server_.HoldReplies(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Runner().Uploading() && Rows().isEmpty(); }, 20000))
        << server_.Logs();
    EXPECT_EQ(Runner().BatchesStarted(), batches + 1);
    EXPECT_EQ(Runner().Worker().LastTotals().uploaded, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Bytes(site_ + "burst_" + std::to_string(i) + ".html"), "file " + std::to_string(i));
    }
    // A late report may still arm a tick, so the batch counter is read again once everything has
    // come to rest.
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Runner().BatchesStarted(), batches + 1);
}

TEST_F(UploadWindowTest, AFileSavedDuringABatchIsUploadedAfterIt) {
    OpenWithAutoUpload();
    server_.HoldReplies(true);
    Local("first.html", "sent by the first batch");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Runner().Uploading() && Held(); }, 20000)) << server_.Logs();
    // Read after the first batch has started and so includes it. The later file must add exactly
    // one.
    const int batches = Runner().BatchesStarted();
    Local("during.html", "saved during the first batch");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Watcher().TimerActive(); }, 20000));
    // Ticks while the batch runs only look again later.
    QTest::qWait(1200);
    EXPECT_TRUE(Runner().Uploading());
    EXPECT_TRUE(Watcher().TimerActive());
    EXPECT_EQ(Runner().BatchesStarted(), batches);
    EXPECT_EQ(Rows(), QStringList({"first.html"})) << "no scan while the batch runs";
    EXPECT_FALSE(fs::exists(site_ + "during.html"));

    server_.HoldReplies(false);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Bytes(site_ + "during.html") == "saved during the first batch" && Rows().isEmpty() &&
                   !Runner().Uploading();
        },
        20000))
        << server_.Logs();
    EXPECT_EQ(Bytes(site_ + "first.html"), "sent by the first batch");
    EXPECT_EQ(Runner().BatchesStarted(), batches + 1);
    EXPECT_EQ(Runner().Worker().LastTotals().uploaded, 1) << "the second batch sent only the later file";
    EXPECT_TRUE(Settled());
}

TEST_F(UploadWindowTest, AFileSavedInAFolderMadeAfterTheMonitorStartedIsUploaded) {
    OpenWithAutoUpload();
    const int scans = Watcher().ScansRun();
    // Both levels at once: the inner folder may exist before the outer one is watched.
    fs::create_directories(local_.Path() + "added/inner");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Watcher().ScansRun() > scans; }, 20000));
    // The folders' own reports have had their tick, so only watches on the new folders see the files below.
    ASSERT_TRUE(Settled());
    // The new folders caused a scan but are not rows themselves; only files are queued.
    ASSERT_EQ(Rows(), QStringList());
    // One level at a time, so each file is reported by the watch on its own folder.
    for (const std::string name : {"added/inner/page.html", "added/page.html"}) {
        Local(name, "saved as " + name);
        // Each file is waited for before the next is saved. Otherwise the scan set off by the
        // inner file could also find the outer one, and a missing watch on "added" would go
        // unnoticed.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Bytes(site_ + name) == "saved as " + name && Rows().isEmpty() && !Runner().Uploading();
            },
            20000))
            << name << "\n"
            << server_.Logs();
    }
}

TEST_F(UploadWindowTest, PopupQueueItemsRemoveClearAndAddAll) {
    Local("a.txt", "a");
    Local("b.txt", "b");
    Local("c.txt", "c");
    Open();
    ASSERT_EQ(Rows(), QStringList({"a.txt", "b.txt", "c.txt"}));
    FileCommands& files = window_.Binding()->Files();
    // Brings the items' visible and enabled state in line with the current page and queue, so it
    // comes before they are looked at.
    files.UpdateItems();
    for (PopupId id : {PopupId::RemoveFromQueue, PopupId::ClearQueue}) {
        EXPECT_TRUE(files.Item(id)->isVisible());
        EXPECT_TRUE(files.Item(id)->isEnabled());
    }
    EXPECT_FALSE(files.Item(PopupId::AddToQueue)->isVisible());

    Page().SelectRow(0);
    EXPECT_EQ(Queue().selectedQueueFn(), local_.Path() + "a.txt");
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    files.Item(PopupId::RemoveFromQueue)->trigger();
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").back(),
              "Are you sure you want to remove 1 file(s) from the upload queue?\rThe file will be "
              "automatically queued again when it is modified.");
    EXPECT_EQ(Rows(), QStringList({"b.txt", "c.txt"}));
    // After the removal row 0 is b.txt, so the selection stays at its position and does not vanish
    // with the file.
    EXPECT_EQ(Page().SelectedRows(), std::vector<int>{0}) << "the row at the removed one's place";

    // Refusing must leave both rows; the same command is then repeated with Yes.
    ui_.recording.ScriptYesNoCancel(Answer::No);
    files.Item(PopupId::ClearQueue)->trigger();
    EXPECT_EQ(Rows(), QStringList({"b.txt", "c.txt"}));
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    files.Item(PopupId::ClearQueue)->trigger();
    EXPECT_EQ(Rows(), QStringList());

    // The debug page's "Add all to queue" forgets every upload record.
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    window_.Debug()->findChild<QPushButton*>("bAddAllToQueue")->click();
    EXPECT_EQ(ui_.recording.Texts("yesnocancel").back(), "Are you sure you want to clear upload status?");
    // All three return, including a.txt, which was removed on its own, and the two that were
    // cleared together.
    EXPECT_EQ(Rows(), QStringList({"a.txt", "b.txt", "c.txt"}));
}

// The queue command lists the files it had to leave; the window shows each in its box.
TEST_F(UploadWindowTest, ClearingTheQueueNamesAQueuedFileThatIsGone) {
    Local("a.txt", "a");
    const std::string gone = Local("b.txt", "b");
    Open();
    ASSERT_EQ(Rows(), QStringList({"a.txt", "b.txt"}));
    // Before the window's loop runs again, so that no scan has taken the row away yet.
    fs::remove(gone);
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    window_.Binding()->Files().Item(PopupId::ClearQueue)->trigger();
    EXPECT_EQ(ui_.recording.Texts("error"), std::vector<std::string>{"File not found: " + gone});
    EXPECT_EQ(Rows(), QStringList());
}

// The window's side of a server that stays down: the status window tells of the wait before each retry, and
// after the retry time set in the Options panel the file fails with the last error and stays queued.
TEST_P(UploadWindowServersTest, AServerThatStaysDownShowsTheRetryWaitThenFailsTheFile) {
    const std::string page = Local("page.html", "<p>page</p>");
    Open();
    auto* retryFor = window_.Options()->findChild<QSpinBox*>("edUploadRetryFor");
    ASSERT_NE(retryFor, nullptr);
    EXPECT_EQ(retryFor->value(), 300) << "five minutes unless set";
    retryFor->setValue(3);
    server_.Stop();
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    Page().bUploadQueue1->click();
    ASSERT_TRUE(Runner().Uploading());
    UploadStatusWindow* status = Runner().StatusWindow();
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->labelRetry->isVisible(); }, 10000));
    EXPECT_TRUE(status->labelRetry->toolTip().startsWith("Server not answering, retrying in "))
        << status->labelRetry->toolTip().toStdString();
    EXPECT_TRUE(status->labelRetry->toolTip().contains("(last error: "));
    ASSERT_TRUE(WaitForBatchEnd());
    const QString failed = QString::fromStdString("*** error: " + page +
                                                  " was not uploaded: the server did not answer for 3 s "
                                                  "(last error: ");
    EXPECT_EQ(window_.LogList()->findItems(failed, Qt::MatchContains).size(), 1);
    bool listed = false;
    for (const std::string& text : ui_.recording.Texts("errormessage")) {
        listed = listed || text.starts_with(failed.toStdString());
    }
    EXPECT_TRUE(listed) << "among the error messages";
    EXPECT_EQ(Rows(), QStringList({"page.html"}));
}

// Cancel in the status window ends the wait before a retry, long as it is.
TEST_F(UploadWindowTest, CancelDuringARetryWaitEndsTheBatch) {
    Local("page.html", "<p>page</p>");
    Open();
    server_.Stop();
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    Page().bUploadQueue1->click();
    UploadStatusWindow* status = Runner().StatusWindow();
    ASSERT_NE(status, nullptr);
    // After waits of 0.5, 1 and 2 s the next one is 4 s long.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status->labelRetry->toolTip().startsWith("Server not answering, retrying in 4 s"); },
        15000));
    status->bCancel->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Runner().Uploading(); }, 2000))
        << "the batch waited out the back-off after Cancel";
    ASSERT_TRUE(WaitForBatchEnd());
    EXPECT_EQ(Rows(), QStringList({"page.html"}));
}

// A file deleted between two of its chunks is named in the log with what happened; the request after it
// is never sent, so no conflict question comes of it.
TEST_P(UploadWindowServersTest, AFileDeletedDuringItsUploadIsNamedInTheLogWithoutAConflictQuestion) {
    Write(site_ + "big.bin", "the server copy");
    const std::string big = Local("big.bin", Varied(4 * kChunkSize));
    Open();
    server_.HoldRepliesAfter(1);
    ui_.recording.ScriptYesNoCancel(Answer::Yes);
    Page().bUploadQueue1->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Held(); }, 15000));
    fs::remove(big);
    server_.HoldReplies(false);
    ASSERT_TRUE(WaitForBatchEnd());
    const QString deleted = QString::fromStdString("*** error: " + big + " was deleted during the upload");
    EXPECT_EQ(window_.LogList()->findItems(deleted, Qt::MatchContains).size(), 1);
    EXPECT_EQ(ui_.recording.Texts("yesnocancel"),
              std::vector<std::string>({"Upload 1 files?\rTotal size: 256.00KB"}));
    EXPECT_EQ(ui_.recording.Texts("information"), std::vector<std::string>());
    EXPECT_EQ(Bytes(site_ + "big.bin"), "the server copy");
}

// With the PHP check on, the window names a local PHP of another major.minor than the server's once for the
// project, not again at the next batch.
TEST_F(UploadWindowTest, ALocalPhpOfAnotherVersionIsNamedOnceForTheProject) {
    AgentClient client;
    const Result<AgentReply> reply =
        client.Post(server_.Url(), ServerLimitsRequest({"owner", "ENC-secret"}, site_, ""));
    ASSERT_TRUE(reply.has_value()) << reply.error().text;
    const std::optional<ServerLimits> limits = ReadServerLimits(reply->Lines());
    ASSERT_TRUE(limits.has_value()) << reply->Text();
    const std::string server = upload::MajorMinor(limits->phpVersion);
    ASSERT_NE(server, "7.4");
    const testing::TempFolder tools;
    // A stand-in for another local PHP: it says it is 7.4 and leaves the syntax check to the real one.
    const std::string php = tools.WriteFile(
        "php7.4", "#!/bin/sh\nif [ \"$1\" = -r ]; then printf 7.4.33; exit 0; fi\nexec php \"$@\"\n");
    ::chmod(php.c_str(), 0755);
    Open();
    window_.Options()->findChild<QLineEdit*>("edPHPPath")->setText(QString::fromStdString(php));
    window_.Options()->findChild<QCheckBox*>("cbCompilePHPscripts")->setChecked(true);
    for (const char* name : {"a.php", "b.php"}) {
        SCOPED_TRACE(name);
        Local(name, "<?php echo 'x';\n");
        Page().bGetFiles->click();
        ui_.recording.ScriptYesNoCancel(Answer::Yes);
        Page().bUploadQueue1->click();
        ASSERT_TRUE(WaitForBatchEnd()) << server_.Logs();
        EXPECT_EQ(Bytes(site_ + name), "<?php echo 'x';\n");
    }
    const std::vector<std::string> notices = ui_.recording.Texts("notify");
    EXPECT_EQ(
        std::count(notices.begin(), notices.end(), "checked with PHP 7.4 here; the server runs " + server), 1)
        << ::testing::PrintToString(notices);
}

}  // namespace
}  // namespace pellwick::gui
