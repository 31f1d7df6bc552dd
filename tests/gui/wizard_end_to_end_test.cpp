// The two wizards against the agent under php -S, driven through the window: the comparison wizard's
// automatic opening, keywords, verdicts by the agent's hashes or (older agent) by downloads, the repeated
// Compare, Cancel, WinMerge; the synchronization steps with the queue questions, "Select none" and
// "Enqueue files".
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/files.h"
#include "common/text.h"
#include "gui/controllers/compare_wizard.h"
#include "gui/controllers/refresh_command.h"
#include "gui/controllers/snapshot_controller.h"
#include "gui/controllers/synch_wizard.h"
#include "gui/controllers/wizard_commands.h"
#include "gui/dialogs/wizard_window.h"
#include "gui/pages/comparison_page.h"
#include "gui/widgets/keyword_filter_edit.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"
#include "records/record_keys.h"
#include "serverlink/agent_script.h"
#include "serverlink/script_version.h"
#include "support/agent_project_file.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

namespace fs = std::filesystem;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// Chooses the script the test server runs. The comparison wizard tests run once with each kind,
// the synchronization tests only with Current.
enum class AgentKind { Current, WithoutHashMode };

// The agent as deployed, or as it was before the hash request (1.0.0.27 answers an unknown mode with an
// error).
std::string AgentText(AgentKind kind) {
    std::string script = *ConfigureAgentScript(EmbeddedAgentScript(), "owner", "ENC-secret");
    if (kind == AgentKind::WithoutHashMode) {
        // The cut runs from one case label to the next, so it takes out just the hash request as
        // long as these two cases stand next to each other in this order in the script.
        const std::size_t from = script.find("    case 'get_file_hashes':");
        const std::size_t to = script.find("    case 'file_download':");
        // A renamed or moved label is reported here, before the erase works with a wrong range. It
        // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
        script.erase(from, to - from);
        // The version goes down together with the missing mode, so the script does not claim the
        // current version while lacking one of its requests.
        script = ReplaceAll(script, "'" + std::string(kAgentScriptVersion) + "'", "'1.0.0.27'");
    }
    return script;
}

// The stream is a temporary that closes the file at the end of its statement. Only then is the
// time set, since a later flush of the bytes would overwrite it with the current time.
void Write(const std::string& path, const std::string& bytes, fs::file_time_type time) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(path, time);
}

// Calls back whenever the watched widget is shown.
class ShowWatcher : public QObject {
  public:
    explicit ShowWatcher(std::function<void()> shown) : shown_(std::move(shown)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            shown_();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> shown_;
};

// Works on its own copy, so the caller's order is untouched. The list checks compare sorted
// captions and therefore do not depend on the display order.
std::vector<std::string> Sorted(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Builds a server folder and a local folder with known differences, and offers the helpers that
// drive the window and read its state. The members depend on each other through their declaration
// order: site_ needs server_, and context_ needs data_ and ui_.
class WizardFixture : public ::testing::Test {
  protected:
    explicit WizardFixture(AgentKind kind)
        : server_(testing::WebServerKind::PhpBuiltIn, AgentText(kind)),
          site_(server_.BaseFolder() + "site/") {
        // Three hours apart: one hour would read as a daylight-saving shift.
        const auto published = fs::file_time_type::clock::now() - std::chrono::hours(5);
        // With the clock at 12:00 the server files are dated 07:00 and the local ones 10:00, so
        // each local copy is newer and neither time lies in the future.
        const auto edited = published + std::chrono::hours(3);
        // The server copy always gets the earlier time; only the local time is a parameter.
        const auto both = [&](const std::string& name, const std::string& server, const std::string& local,
                              fs::file_time_type localTime) {
            Write(site_ + name, server, published);
            Write(local_.Path() + name, local, localTime);
        };
        // The first four pairs have equal sizes (4, 4, 8 and 8 bytes) and differ in time, which
        // makes them candidates for the comparison wizard. Only differs.txt also differs in
        // content.
        both("same.txt", "same", "same", edited);
        both("differs.txt", "aaaa", "bbbb", edited);
        both("page.php", "<?php ?>", "<?php ?>", edited);
        both("images/pic.php", "<?php 1;", "<?php 1;", edited);
        // Grows from 3 to 6 bytes, so its size alone shows the change and it never becomes a
        // same-size candidate.
        both("grown.css", "a{}", "a{b:c}", edited);
        // These two have no server copy. new.html passes the project's filter, while logo.psd is
        // caught by the *.psd exclusion below.
        Write(local_.Path() + "new.html", "<p>new</p>", edited);
        Write(local_.Path() + "logo.psd", "layers", edited);
        data_.WriteFile(project_ + ".synch",
                        testing::AgentProjectFile(
                            local_.Path(), site_, server_.Url(),
                            "[edFilterInclude.Text]\r\n>*.*\r\n[edFilterExclude.Text]\r\n>*.bak; *.psd\r\n"));
    }

    // Opens the project (the missing snapshot generated) and waits for the first comparison.
    void Open(MainWindow& window, bool skipCompareWizard) {
        // The answer has to be waiting before the project is attached, because loading it without
        // a snapshot brings up the question.
        ui_.ScriptYesNoCancel(Answer::Yes);
        window.resize(1400, 800);
        window.AttachSession(context_, {project_});
        // Set before the wait below lets the first Refresh finish, since that is the moment when
        // the comparison wizard may open by itself.
        window.findChild<QCheckBox*>("cbSkipCompareSimilarAfterUpload")->setChecked(skipCompareWizard);
        // Counts each ended run whatever its result flag says. The lambda keeps a pointer to the
        // fixture, which is sound because each test's window is a local variable and is destroyed
        // before the fixture.
        QObject::connect(&window.Binding()->RefreshRun(), &RefreshCommand::ended,
                         [this](bool) { ++refreshes_; });
        window.show();
        // A failed ASSERT only leaves this helper, not the test, so callers wrap Open in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(WaitForRefreshes(window, 1)) << server_.Logs();
    }
    // True when the start timer has fired and no refresh, snapshot or comparison is running. The
    // refresh count alone would not do, since other work can still be under way when a run ends.
    bool Idle(MainWindow& window) const {
        SessionBinding& binding = *window.Binding();
        return binding.StartTimerDone() && !binding.RefreshRun().Running() &&
               !binding.Snapshots().Running() && !binding.Wizards().Compare().Running();
    }
    // The count is the total since Open, not a number of further runs. Callers note refreshes_
    // before they act and pass that value plus one; reading it after the action could miss a run
    // that had already ended. Events are processed while waiting, for 30 seconds at most.
    bool WaitForRefreshes(MainWindow& window, int count) {
        return QTest::qWaitFor([&] { return refreshes_ >= count && Idle(window); }, 30000);
    }
    // Looks for the exact caption in the first column and gives nullptr when no row has it.
    // Callers that use the row directly rely on it being listed.
    static QTreeWidgetItem* Item(QTreeWidget* list, const QString& caption) {
        const QList<QTreeWidgetItem*> found = list->findItems(caption, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.front();
    }
    static std::vector<std::string> Captions(QTreeWidget* list, bool checkedOnly = false) {
        std::vector<std::string> captions;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (!checkedOnly || list->topLevelItem(i)->checkState(0) == Qt::Checked) {
                captions.push_back(list->topLevelItem(i)->text(0).toStdString());
            }
        }
        return Sorted(captions);
    }
    // The key leads to a position among the listed rows, that position to an index into
    // MergedRows, and only there stands the status. A key outside the current view gives "not
    // listed" rather than a status.
    std::string StatusOf(MainWindow& window, const std::string& key) const {
        ComparisonPage& page = *window.Comparison();
        const auto position = page.Model().Rows()->FindSelection(key);
        if (!position) {
            return "not listed";
        }
        const std::int32_t row = page.Model().MergedRowAt(static_cast<int>(*position));
        return std::string(
            CompareStatusName(page.Model().State()->MergedRows[static_cast<std::size_t>(row)].Status));
    }
    // The queue is searched by the path relative to the site; a negative index means the file is
    // not in it.
    bool Queued(MainWindow& window, const std::string& relative) const {
        return window.Binding()->UploadQueue().GetFileQueueIdx(relative) >= 0;
    }
    // Yes/no questions are left out, as the tests script and check those themselves. The text
    // streamed into the message is evaluated only on failure, so front() is never called on an
    // empty list.
    void ExpectNoBoxes() const {
        for (const std::string kind : {"error", "information", "errormessage"}) {
            EXPECT_TRUE(ui_.Texts(kind).empty()) << kind << ": " << ui_.Texts(kind).front();
        }
    }

    // A parameterized test's name contains a slash, which would act as a folder separator in the
    // project's file names. "CancelStopsARunWhoseRequestHangs/HashMode" becomes
    // "wizard_CancelStopsARunWhoseRequestHangs_HashMode".
    const std::string project_ =
        "wizard_" + ReplaceAll(::testing::UnitTest::GetInstance()->current_test_info()->name(), "/", "_");
    testing::AgentServer server_;
    std::string site_;
    TempFolder data_;
    TempFolder local_;
    RecordingUi ui_;
    // Built from data_ and ui_, so it must stay declared below both.
    Context context_ = testing::MakeTestContext(data_, ui_);
    // Ended refreshes since Open. It is never reset, which is why the tests compare it with a
    // value noted earlier.
    int refreshes_ = 0;
};

// Runs each of its tests once per agent kind. gtest sets the parameter before it constructs the
// fixture, so GetParam() can already choose the script in the constructor.
class WizardEndToEndTest : public WizardFixture, public ::testing::WithParamInterface<AgentKind> {
  protected:
    WizardEndToEndTest() : WizardFixture(GetParam()) {}
};

// One long session on a single window: each part starts from the rows, verdicts and queue the part
// before has left, so the parts cannot be reordered.
TEST_P(WizardEndToEndTest, ComparisonWizardSettlesSameSizePairsByContent) {
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(Open(window, false));
    WizardCommands& wizards = window.Binding()->Wizards();
    WizardWindow& wizard = wizards.Window();
    // Four same-size pairs whose local file is newer: the wizard opened by itself after the Refresh.
    ASSERT_TRUE(wizard.isVisible());
    ASSERT_TRUE(wizard.ComparePageShown());
    EXPECT_TRUE(window.ToolBar()->compareWizard->isChecked());
    QTreeWidget* list = wizard.lvCompareFiles;
    // grown.css is missing because its sizes differ. A caption shows a file in a subfolder with a
    // space after the slash, and lookups by caption must spell it that way.
    EXPECT_EQ(Captions(list),
              (std::vector<std::string>{"differs.txt", "images/ pic.php", "page.php", "same.txt"}));
    EXPECT_TRUE(Captions(list, true).empty());
    // The Refresh has queued the file although its row in the wizard is unchecked. Check marks
    // here only choose what to compare; later the verdict takes the file out of the queue.
    EXPECT_TRUE(Queued(window, "same.txt"));

    // ".php" keeps page.php and images/pic.php, and "-images" drops the second, so one row
    // remains. Clearing the text brings all four back.
    wizard.ed_comp_filter_include->setText("-images;.php");
    EXPECT_EQ(Captions(list), std::vector<std::string>{"page.php"});
    wizard.ed_comp_filter_include->clear();
    ASSERT_EQ(list->topLevelItemCount(), 4);

    // Two files of 4 bytes each, which gives the "2 files" and "8b" in the question below.
    Item(list, "same.txt")->setCheckState(0, Qt::Checked);
    Item(list, "differs.txt")->setCheckState(0, Qt::Checked);
    ui_.ScriptYesNoCancel(Answer::Yes);
    const int before = refreshes_;
    QTest::mouseClick(wizard.bCompWizard_Compare, Qt::LeftButton);
    ASSERT_TRUE(WaitForRefreshes(window, before + 1)) << server_.Logs();
    EXPECT_EQ(
        ui_.Texts("yesnocancel").back(),
        "You are about to compare 2 files with their remote copies.\rA total of 8b will be downloaded and "
        "compared");
    EXPECT_EQ(Item(list, "same.txt")->text(WizardWindow::kColResult), "Identical");
    EXPECT_EQ(Item(list, "differs.txt")->text(WizardWindow::kColResult), "loose copy - synchronize manually");
    EXPECT_TRUE(wizard.bCompWizard_Compare->isEnabled());
    EXPECT_FALSE(wizard.CaptionPanel2x->isVisible());
    EXPECT_TRUE(wizard.StatusText().isEmpty());
    // Same verdicts with or without the agent's hashes, and no word of the fallback; only the older agent's
    // run downloaded the server copies, as the panel's download line shows.
    ExpectNoBoxes();
    if (GetParam() == AgentKind::Current) {
        EXPECT_TRUE(wizard.labelDownload->text().isEmpty()) << wizard.labelDownload->text().toStdString();
    } else {
        // The line stands for a single 4-byte file, not for the 8 bytes of the whole run.
        EXPECT_EQ(wizard.labelDownload->text(), "Downloaded 4b of 4b");
    }

    // After the refresh: the verdicts in the view, the identical file out of the queue, the other still in.
    EXPECT_EQ(StatusOf(window, "same.txt"), "ID_10_identical_wizard");
    EXPECT_EQ(StatusOf(window, "differs.txt"), "ID_11_different_wizard");
    EXPECT_FALSE(Queued(window, "same.txt"));
    EXPECT_TRUE(Queued(window, "differs.txt"));
    // A flag left set would keep the wizard from opening by itself after the Refresh further down.
    EXPECT_FALSE(wizards.flagWizardClosing);
    app::Session& session = window.Binding()->Session();
    // The identical verdict is also kept in the server file's record, not only in the view.
    const int record = session.RemoteFiles().FindRemoteFile("same.txt");
    ASSERT_GE(record, 0);
    EXPECT_GT(session.RemoteFiles().Records()[static_cast<std::size_t>(record)].IdenticalWithLocalDt, 100);
    // Both the saved text and the path searched for are brought to lower case, and backslashes
    // become slashes, so the search does not depend on how the path was written to the file.
    const std::string saved = ReplaceAll(data_.ReadFile(project_ + ".remote_files"), "\\", "/");
    EXPECT_NE(LowerCaseKey(saved).find(LowerCaseKey(site_ + "differs.txt")), std::string::npos) << saved;
    EXPECT_NE(data_.ReadFile("upload.log").size(), 0U);

    // Compare again with both rows checked: the identical one is left out, once said.
    ui_.ScriptYesNoCancel(Answer::No);
    QTest::mouseClick(wizard.bCompWizard_Compare, Qt::LeftButton);
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"Some files have already been compared successfully, and will be "
                                       "excluded from the new comparison"});
    EXPECT_EQ(
        ui_.Texts("yesnocancel").back(),
        "You are about to compare 1 files with their remote copies.\rA total of 4b will be downloaded and "
        "compared");
    // Leaving out the identical file also unchecks its row, although the new comparison was
    // declined.
    EXPECT_EQ(Captions(list, true), std::vector<std::string>{"differs.txt"});
    // Drops the expected information box, which ExpectNoBoxes at the end of the test would
    // otherwise report.
    ui_.Clear();

    // Touching the identical file again brings it back as modified, and the wizard lists it once more.
    QTest::mouseClick(wizard.bClose, Qt::LeftButton);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_FALSE(window.ToolBar()->compareWizard->isChecked());
    // Only the time changes, the content is still "same". A newer time alone is enough to make an
    // earlier identical verdict give way.
    fs::last_write_time(local_.Path() + "same.txt", fs::file_time_type::clock::now());
    const int touched = refreshes_;
    window.Binding()->Refresh();
    ASSERT_TRUE(WaitForRefreshes(window, touched + 1));
    EXPECT_EQ(StatusOf(window, "same.txt"), "ID_4_updated");
    ASSERT_TRUE(wizard.isVisible());
    EXPECT_NE(Item(list, "same.txt"), nullptr);
    EXPECT_EQ(Item(list, "differs.txt"), nullptr) << "a settled pair is no candidate";
    ExpectNoBoxes();
}

TEST_P(WizardEndToEndTest, CancelStopsARunWhoseRequestHangs) {
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(Open(window, false));
    WizardWindow& wizard = window.Binding()->Wizards().Window();
    ASSERT_TRUE(wizard.isVisible());
    QTest::mouseClick(wizard.bCompWizard_SelectAll, Qt::LeftButton);
    ASSERT_EQ(Captions(wizard.lvCompareFiles, true).size(), 4U);
    // Held before the click, so that already the first request of the run gets no reply.
    server_.HoldReplies(true);
    ui_.ScriptYesNoCancel(Answer::Yes);
    const int before = refreshes_;
    QTest::mouseClick(wizard.bCompWizard_Compare, Qt::LeftButton);
    ASSERT_TRUE(wizard.CaptionPanel2x->isVisible());
    EXPECT_FALSE(wizard.bCompWizard_Compare->isEnabled());
    // With no reply, the run has to stand at the first of the four files and at 0%.
    EXPECT_EQ(wizard.labelCompareStatus1->text(), "comparing file 1 of 4");
    EXPECT_EQ(wizard.labelComparePercent->text(), "0%");
    EXPECT_TRUE(wizard.StatusText().startsWith("comparing file 1 of 4, 0%  : "))
        << wizard.StatusText().toStdString();
    // Makes sure a request has really reached the server. Without this, Cancel could come before
    // anything hangs and the test would show nothing about a pending reply.
    ASSERT_TRUE(server_.WaitUntilHeld(std::chrono::seconds(10)));
    QTest::mouseClick(wizard.bCancelCompare, Qt::LeftButton);
    // The run ends without waiting for the held reply.
    ASSERT_TRUE(WaitForRefreshes(window, before + 1));
    server_.HoldReplies(false);
    EXPECT_FALSE(wizard.CaptionPanel2x->isVisible());
    EXPECT_TRUE(wizard.bCompWizard_Compare->isEnabled());
    // A cancelled run gives no verdict: column 5 stays empty in each row, and the status below is
    // still the one from the first comparison.
    for (const std::string& caption : Captions(wizard.lvCompareFiles)) {
        EXPECT_TRUE(Item(wizard.lvCompareFiles, QString::fromStdString(caption))->text(5).isEmpty())
            << caption;
    }
    EXPECT_EQ(StatusOf(window, "same.txt"), "ID_4_updated");
    ExpectNoBoxes();
}

TEST_P(WizardEndToEndTest, WinMergeOpensTheLocalFileBesideItsServerCopy) {
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(Open(window, false));
    CompareWizard& compare = window.Binding()->Wizards().Compare();
    WizardWindow& wizard = window.Binding()->Wizards().Window();
    std::vector<std::string> opened;
    compare.startDiffTool = [&](const std::string& local, const std::string& copy) -> Status {
        opened = {local, copy};
        return {};
    };
    wizard.lvCompareFiles->setCurrentItem(Item(wizard.lvCompareFiles, "differs.txt"));
    QTest::mouseClick(wizard.bWinMerge, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !compare.Running(); }, 30000));
    ASSERT_EQ(opened.size(), 2U);
    EXPECT_EQ(opened[0], local_.Path() + "differs.txt");
    EXPECT_EQ(fs::path(opened[1]).filename(), "differs.txt");
    EXPECT_EQ(ReadWholeFile(opened[1]), "aaaa");
    EXPECT_EQ(wizard.labelDownload->text(), "Downloaded 4b of 4b");
    ExpectNoBoxes();
}

// Has no parameter, so its tests are TEST_F and run once, with the current agent.
class SynchWizardEndToEndTest : public WizardFixture {
  protected:
    SynchWizardEndToEndTest() : WizardFixture(AgentKind::Current) {}
};

// Walks through the steps in order on one window. The queue and the wizard's selection are checked
// separately throughout, because a file can be in one and not in the other.
TEST_F(SynchWizardEndToEndTest, StepsChooseFilesAndEnqueueThem) {
    MainWindow window;
    // The hidden option keeps the comparison wizard from opening after the Refresh.
    ASSERT_NO_FATAL_FAILURE(Open(window, true));
    WizardCommands& wizards = window.Binding()->Wizards();
    WizardWindow& wizard = wizards.Window();
    SynchWizard& synch = wizards.Synch();
    EXPECT_FALSE(wizard.isVisible());
    window.ToolBar()->synchWizard->trigger();
    ASSERT_TRUE(wizard.isVisible());
    ASSERT_TRUE(wizard.SynchPageShown());
    EXPECT_TRUE(window.ToolBar()->synchWizard->isChecked());
    QTreeWidget* list = wizard.lvSynchFiles;

    // Step 1: the local-only file, checked as it is queued; the project's filter leaves out logo.psd.
    EXPECT_EQ(synch.Step(), SynchStep::LocalOnly);
    EXPECT_EQ(Captions(list, true), std::vector<std::string>{"new.html"});
    // An excluded file is not dropped silently; it appears with its full local path in the list of
    // exclusions.
    ASSERT_EQ(wizard.lbExclusions->count(), 1);
    EXPECT_EQ(wizard.lbExclusions->item(0)->text().toStdString(), local_.Path() + "logo.psd");
    EXPECT_FALSE(wizard.bSynchWizard_Prev->isEnabled());
    EXPECT_TRUE(wizard.bSynchWizard_Next->isEnabled());
    EXPECT_TRUE(wizard.bSynchWizard_Start->isHidden());
    // Unchecking a queued file asks whether it leaves the queue too; No keeps it queued.
    ui_.ScriptYesNoCancel(Answer::No);
    Item(list, "new.html")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(ui_.Texts("yesnocancel").back(),
              "This file is already queued. Do you want to also remove it from the queue?");
    EXPECT_TRUE(Queued(window, "new.html"));
    // The selection is keyed by the lower-case full local path, while the queue lookup above takes
    // the relative path. No kept the file queued, yet it is no longer chosen.
    EXPECT_FALSE(synch.Selection().Contains(LowerCaseKey(local_.Path() + "new.html")));

    // Step 2: the bigger newer file.
    QTest::mouseClick(wizard.bSynchWizard_Next, Qt::LeftButton);
    EXPECT_EQ(synch.Step(), SynchStep::ModifiedFiles);
    EXPECT_EQ(Captions(list, true), std::vector<std::string>{"grown.css"});

    // Step 3: the same-size pairs, all queued. One unchecked (and kept queued) leaves three for "Select
    // none".
    QTest::mouseClick(wizard.bSynchWizard_Next, Qt::LeftButton);
    EXPECT_EQ(synch.Step(), SynchStep::SameSizeDifferentDate);
    EXPECT_EQ(Captions(list, true),
              (std::vector<std::string>{"differs.txt", "images/ pic.php", "page.php", "same.txt"}));
    ui_.ScriptYesNoCancel(Answer::No);
    // Stays queued but is no longer checked, so neither of the two "Select none" rounds below
    // touches it: the question counts 3 files instead of 4.
    Item(list, "page.php")->setCheckState(0, Qt::Unchecked);
    // Cancel gives up the whole action, and the three rows keep their check marks.
    ui_.ScriptYesNoCancel(Answer::Cancel);
    QTest::mouseClick(wizard.bSynchWizard_SelectNone, Qt::LeftButton);
    EXPECT_EQ(
        ui_.Texts("yesnocancel").back(),
        "3 of the files you are about to deselect are already in the queue.\rDo you also want to remove them "
        "from the queue?");
    EXPECT_EQ(Captions(list, true), (std::vector<std::string>{"differs.txt", "images/ pic.php", "same.txt"}));
    // Yes both unchecks the three rows and takes their files out of the queue.
    ui_.ScriptYesNoCancel(Answer::Yes);
    QTest::mouseClick(wizard.bSynchWizard_SelectNone, Qt::LeftButton);
    EXPECT_TRUE(Captions(list, true).empty());
    EXPECT_FALSE(Queued(window, "same.txt"));
    EXPECT_FALSE(Queued(window, "differs.txt"));
    EXPECT_TRUE(Queued(window, "page.php"));
    // No question per row while "Select none" unchecks them.
    EXPECT_EQ(ui_.Texts("yesnocancel").size(), 5U);
    // Chosen again after it has left the queue, so that "Enqueue files" has a file it really must
    // put back.
    Item(list, "same.txt")->setCheckState(0, Qt::Checked);

    // The step list goes to any step; Back goes one step back.
    wizard.OrvikNavBar1->setCurrentRow(0);
    EXPECT_EQ(synch.Step(), SynchStep::LocalOnly);
    EXPECT_TRUE(Captions(list, true).empty()) << "new.html was unchecked before";
    wizard.OrvikNavBar1->setCurrentRow(3);
    EXPECT_EQ(synch.Step(), SynchStep::Finish);
    QTest::mouseClick(wizard.bSynchWizard_Prev, Qt::LeftButton);
    EXPECT_EQ(synch.Step(), SynchStep::SameSizeDifferentDate);
    QTest::mouseClick(wizard.bSynchWizard_Next, Qt::LeftButton);

    // Finish: only the files checked in the steps before, and "Enqueue files" instead of the select buttons.
    EXPECT_EQ(synch.Step(), SynchStep::Finish);
    // One file comes from step 2 and one from step 3, which shows that the choice is kept across
    // steps. The unchecked files are absent, even new.html and page.php, which are still queued.
    EXPECT_EQ(Captions(list, true), (std::vector<std::string>{"grown.css", "same.txt"}));
    EXPECT_FALSE(wizard.bSynchWizard_Next->isEnabled());
    EXPECT_FALSE(wizard.bSynchWizard_Start->isHidden());
    EXPECT_TRUE(wizard.bSynchWizard_SelectAll->isHidden());
    EXPECT_TRUE(wizard.bSynchWizard_SelectNone->isHidden());
    ui_.ScriptYesNoCancel(Answer::Yes);
    const int before = refreshes_;
    QTest::mouseClick(wizard.bSynchWizard_Start, Qt::LeftButton);
    EXPECT_EQ(ui_.Texts("yesnocancel").back(), "Are you sure you want to enqueue 2 files?");
    ASSERT_TRUE(WaitForRefreshes(window, before + 1));
    // same.txt returns to the queue and grown.css has never left it, while differs.txt was removed
    // and not chosen again.
    EXPECT_TRUE(Queued(window, "same.txt"));
    EXPECT_TRUE(Queued(window, "grown.css"));
    EXPECT_FALSE(Queued(window, "differs.txt"));
    EXPECT_TRUE(wizard.isVisible()) << "the window stays open";
    EXPECT_FALSE(wizards.flagWizardClosing);
    ExpectNoBoxes();

    // The chosen files outlive closing the window, not a new snapshot.
    QTest::keyClick(&wizard, Qt::Key_Escape);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_FALSE(window.ToolBar()->synchWizard->isChecked());
    EXPECT_EQ(synch.Selection().Paths().size(), 2U);
    window.Binding()->Snapshots().Generate();
    // The second Refresh since the count was noted: the first followed the enqueuing, this one
    // follows the new snapshot.
    ASSERT_TRUE(WaitForRefreshes(window, before + 2));
    EXPECT_TRUE(synch.Selection().Empty());
}

TEST_F(SynchWizardEndToEndTest, NothingChosenAndNoSnapshot) {
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(Open(window, true));
    WizardWindow& wizard = window.Binding()->Wizards().Window();
    // Loading a project forgets the chosen files.
    SynchSelection& chosen = window.Binding()->Wizards().Synch().Selection();
    // Put straight into the selection, without the window, so there is something for the project
    // load to forget.
    chosen.Add(LowerCaseKey(local_.Path() + "same.txt"));
    const int loaded = refreshes_;
    window.Binding()->Session().SetProject(data_.Path() + project_ + ".synch");
    // Checked before the wait, so the selection must already be empty when SetProject returns, not
    // only after the Refresh.
    EXPECT_TRUE(chosen.Empty());
    ASSERT_TRUE(WaitForRefreshes(window, loaded + 1));
    window.Menu().synchWizard->trigger();
    ASSERT_TRUE(wizard.isVisible());
    QTest::mouseClick(wizard.bSynchWizard_SelectNone, Qt::LeftButton);  // answered Cancel: nothing unchecked
    wizard.OrvikNavBar1->setCurrentRow(3);
    // Drops the earlier questions, so that the check below sees nothing but the box from the Start
    // button.
    ui_.Clear();
    // Empties the selection behind the window's back, leaving the Finish step with nothing to
    // enqueue.
    window.Binding()->Wizards().Synch().Selection().Clear();
    QTest::mouseClick(wizard.bSynchWizard_Start, Qt::LeftButton);
    EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>{"No files are selected"});
    QTest::mouseClick(wizard.bClose, Qt::LeftButton);

    // Without a snapshot each wizard offers to make one; No opens nothing.
    fs::remove(data_.Path() + project_ + ".snapshot");
    ui_.Clear();
    ui_.ScriptYesNoCancel(Answer::No);
    window.ToolBar()->synchWizard->trigger();
    EXPECT_EQ(
        ui_.Texts("yesnocancel"),
        std::vector<std::string>{"There is no snapshot available (sw). Would you like to generate one now?"});
    EXPECT_FALSE(wizard.isVisible());
    // Triggering a checkable action checks it, so a refused opening has to uncheck it again.
    EXPECT_FALSE(window.ToolBar()->synchWizard->isChecked());
    // The comparison wizard refreshes first, which asks about the snapshot too.
    ui_.Clear();
    // Two answers for two questions: the first goes to the one from the Refresh, the second to the
    // one from the wizard itself, in the order checked below.
    ui_.ScriptYesNoCancel(Answer::No);
    ui_.ScriptYesNoCancel(Answer::No);
    const int before = refreshes_;
    window.Menu().compareWizard->trigger();
    // The Refresh counts as ended even though the snapshot was declined.
    ASSERT_TRUE(WaitForRefreshes(window, before + 1));
    EXPECT_EQ(ui_.Texts("yesnocancel"),
              (std::vector<std::string>{
                  "Do you want to generate a snapshot of the remote files structure?",
                  "There is no snapshot available (cw). Would you like to generate one now?"}));
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_FALSE(window.ToolBar()->compareWizard->isChecked());
}

TEST_F(SynchWizardEndToEndTest, AWizardWithoutASnapshotOpensOnTheFinishedComparison) {
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(Open(window, true));
    WizardCommands& wizards = window.Binding()->Wizards();
    WizardWindow& wizard = wizards.Window();
    SynchWizard& synch = wizards.Synch();
    // Whether the Refresh (and with it the comparison) still ran each time the window showed.
    std::vector<bool> refreshingWhenShown;
    ShowWatcher watcher([&] { refreshingWhenShown.push_back(window.Binding()->RefreshRun().Running()); });
    wizard.installEventFilter(&watcher);
    const std::string snapshot = data_.Path() + project_ + ".snapshot";

    // Yes to the synchronization wizard's question: the snapshot is fetched, its Refresh compares, and only
    // then does the window open, on the lists of that comparison.
    fs::remove(snapshot);
    ui_.Clear();
    ui_.ScriptYesNoCancel(Answer::Yes);
    int before = refreshes_;
    window.ToolBar()->synchWizard->trigger();
    ASSERT_TRUE(WaitForRefreshes(window, before + 1)) << server_.Logs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.isVisible(); }, 5000));
    EXPECT_EQ(ui_.Texts("yesnocancel"), std::vector<std::string>{kNoSnapshotSynch});
    EXPECT_TRUE(fs::exists(snapshot));
    EXPECT_EQ(refreshingWhenShown, std::vector<bool>{false});
    ASSERT_TRUE(wizard.SynchPageShown());
    QTreeWidget* list = wizard.lvSynchFiles;
    EXPECT_EQ(synch.Step(), SynchStep::LocalOnly);
    EXPECT_EQ(Captions(list), std::vector<std::string>{"new.html"});
    QTest::mouseClick(wizard.bSynchWizard_Next, Qt::LeftButton);
    EXPECT_EQ(Captions(list), std::vector<std::string>{"grown.css"});
    QTest::mouseClick(wizard.bSynchWizard_Next, Qt::LeftButton);
    EXPECT_EQ(Captions(list),
              (std::vector<std::string>{"differs.txt", "images/ pic.php", "page.php", "same.txt"}));
    QTest::mouseClick(wizard.bClose, Qt::LeftButton);

    // The comparison wizard refreshes first (No to its snapshot question), then asks its own; Yes opens it
    // once, after the Generate command's Refresh.
    fs::remove(snapshot);
    ui_.Clear();
    ui_.ScriptYesNoCancel(Answer::No);
    ui_.ScriptYesNoCancel(Answer::Yes);
    before = refreshes_;
    window.Menu().compareWizard->trigger();
    ASSERT_TRUE(WaitForRefreshes(window, before + 2)) << server_.Logs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.isVisible(); }, 5000));
    EXPECT_EQ(ui_.Texts("yesnocancel"), (std::vector<std::string>{kSnapshotQuestion, kNoSnapshotCompare}));
    EXPECT_EQ(refreshingWhenShown, (std::vector<bool>{false, false}));
    ASSERT_TRUE(wizard.ComparePageShown());
    EXPECT_EQ(Captions(wizard.lvCompareFiles),
              (std::vector<std::string>{"differs.txt", "images/ pic.php", "page.php", "same.txt"}));
    EXPECT_FALSE(wizards.flagSkipCompareWizard);
    wizard.removeEventFilter(&watcher);
}

TEST_F(SynchWizardEndToEndTest, AListAskedForWhileAComparisonRunsIsFilledWhenItHasEnded) {
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(Open(window, true));
    WizardWindow& wizard = window.Binding()->Wizards().Window();
    window.ToolBar()->synchWizard->trigger();
    ASSERT_TRUE(wizard.isVisible());
    QTreeWidget* list = wizard.lvSynchFiles;
    ASSERT_EQ(Captions(list), std::vector<std::string>{"new.html"});

    // A keyword typed while the Refresh's comparison rebuilds the rows: the list stays as it was until the
    // comparison has ended, then shows the keyword's rows.
    const int before = refreshes_;
    window.Binding()->Refresh();
    ASSERT_TRUE(window.Binding()->Comparisons().IsRunning());
    wizard.ed_synch_filter_include->setText("nothing-matches");
    EXPECT_EQ(Captions(list), std::vector<std::string>{"new.html"});
    ASSERT_TRUE(WaitForRefreshes(window, before + 1)) << server_.Logs();
    EXPECT_TRUE(Captions(list).empty());
    wizard.ed_synch_filter_include->setText("new");
    EXPECT_EQ(Captions(list), std::vector<std::string>{"new.html"});

    // The same on the comparison page.
    QTest::mouseClick(wizard.bClose, Qt::LeftButton);
    window.Menu().compareWizard->trigger();
    ASSERT_TRUE(WaitForRefreshes(window, before + 2)) << server_.Logs();
    ASSERT_TRUE(wizard.ComparePageShown());
    ASSERT_EQ(Captions(wizard.lvCompareFiles).size(), 4U);
    window.Binding()->Refresh();
    ASSERT_TRUE(window.Binding()->Comparisons().IsRunning());
    wizard.ed_comp_filter_include->setText(".php");
    EXPECT_EQ(Captions(wizard.lvCompareFiles).size(), 4U);
    ASSERT_TRUE(WaitForRefreshes(window, before + 3)) << server_.Logs();
    EXPECT_EQ(Captions(wizard.lvCompareFiles), (std::vector<std::string>{"images/ pic.php", "page.php"}));
    ExpectNoBoxes();
}

// Calls the automatic opening directly with one obstacle at a time, and checks that each of them
// is enough to keep the window closed.
TEST_F(SynchWizardEndToEndTest, AutomaticOpeningFollowsItsFlags) {
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(Open(window, true));
    WizardCommands& wizards = window.Binding()->Wizards();
    app::Session& session = window.Binding()->Session();
    auto* skipBox = window.findChild<QCheckBox*>("cbSkipCompareSimilarAfterUpload");
    // Without candidates the "none set" row could not open the wizard.
    ASSERT_GT(session.Comparison().SameSizeUpdatedCount, 0);
    // One case: the state set before the call, and whether the wizard should then open. The name
    // labels a failure.
    struct Row {
        const char* name;
        bool wizardClosing;
        bool skipCompareWizard;
        bool skipBox;
        bool commandLineTask;
        bool autoCompareWizard;
        bool noCandidates;
        bool opens;
    };
    const Row rows[] = {
        {"none set", false, false, false, false, false, false, true},
        {"flagWizardClosing", true, false, false, false, false, false, false},
        {"flagSkipCompareWizard", false, true, false, false, false, false, false},
        {"cbSkipCompareSimilarAfterUpload", false, false, true, false, false, false, false},
        {"isCommandLineTask", false, false, false, true, false, false, false},
        {"flagAutoCompareWizard", false, false, false, false, true, false, false},
        {"no same-size pairs", false, false, false, false, false, true, false},
    };
    // Noted before the loop, because a row without candidates overwrites the session's count with
    // 0.
    const int candidates = session.Comparison().SameSizeUpdatedCount;
    for (const Row& row : rows) {
        // Each row sets all the conditions anew, so nothing carries over from the row before.
        wizards.flagWizardClosing = row.wizardClosing;
        wizards.flagSkipCompareWizard = row.skipCompareWizard;
        wizards.flagAutoCompareWizard = row.autoCompareWizard;
        skipBox->setChecked(row.skipBox);
        session.isCommandLineTask = row.commandLineTask;
        session.Comparison().SameSizeUpdatedCount = row.noCandidates ? 0 : candidates;
        wizards.AutoOpenCompareWizard();
        EXPECT_EQ(wizards.Window().isVisible(), row.opens) << row.name;
        // The call reads this flag but must leave it as it was.
        EXPECT_EQ(wizards.flagAutoCompareWizard, row.autoCompareWizard) << row.name;
        // Closes the window again; otherwise the row after "none set" would find it still visible.
        wizards.Window().reject();
    }
    ExpectNoBoxes();
}

INSTANTIATE_TEST_SUITE_P(Agents, WizardEndToEndTest,
                         ::testing::Values(AgentKind::Current, AgentKind::WithoutHashMode),
                         [](const ::testing::TestParamInfo<AgentKind>& row) {
                             // Gives the runs readable names instead of the index 0 or 1. gtest
                             // accepts only letters, digits and underscores here.
                             return std::string(row.param == AgentKind::Current ? "HashMode" : "OlderAgent");
                         });

}  // namespace
}  // namespace pellwick::gui
