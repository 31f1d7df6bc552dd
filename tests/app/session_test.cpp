// Tests of the open-project session: the load, save and close handlers and the commands around them.
#include "app/session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/recent_projects.h"
#include "common/text_files.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

using pellwick::testing::MakeTestContext;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// Writes down the steps the session asks of its front end.
class StepHooks : public NullSessionHooks {
  public:
    // The list belongs to the fixture and is held by reference, so the hooks of several sessions
    // write into one sequence. It must outlive these hooks.
    explicit StepHooks(std::vector<std::string>& steps) : steps_(steps) {}

    void SetTitle(const std::string& t) override { steps_.push_back("title " + t); }
    // Both values leave a text of their own, so a test can see that the panel was hidden and not
    // just left alone.
    void ShowErrorPanel(bool on) override { steps_.push_back(on ? "error panel" : "no error panel"); }
    void BeforeStateLoad() override { steps_.push_back("before state load"); }
    void CopySettingsToDialog() override { steps_.push_back("copy to dialog"); }
    void EnableProjectCommands(bool on) override { steps_.push_back(on ? "enable" : "disable"); }
    void ShowRecentProjectsMenu(const std::optional<std::vector<std::string>>& m) override {
        // No list and an empty list are both written as 0.
        steps_.push_back("recent menu " + std::to_string(m ? m->size() : 0));
    }
    void ShowLocalRemotePage() override { steps_.push_back("local/remote page"); }
    void ShowProjectManagerPage() override { steps_.push_back("project manager page"); }
    // The three questions the session asks are answered from the public fields below and leave no
    // step, so the list holds actions only.
    bool IsLocalRemotePageVisible() override { return localRemoteVisible; }
    void OpenConnectionSettings(int page) override { steps_.push_back("settings " + std::to_string(page)); }
    bool ValidateSettingsSilently() override { return valid; }
    void StartChangeMonitor() override { steps_.push_back("monitor"); }
    void StopChangeMonitor() override { steps_.push_back("stop monitor"); }
    void Refresh() override { steps_.push_back("refresh"); }
    bool IsShiftHeld() override { return shiftHeld; }

    // With these defaults a load runs through to its last step, the refresh. A test changes one of
    // them to leave that path.
    bool localRemoteVisible = true;
    bool valid = true;
    bool shiftHeld = false;

  private:
    std::vector<std::string>& steps_;
};

class SessionTest : public ::testing::Test {
  protected:
    // The session comes back with the application settings and the project list read but no
    // project loaded. Building it may already record steps, which is why tests that compare steps
    // clear the list first.
    std::unique_ptr<Session> MakeSession(bool localRemoteVisible = true, bool valid = true) {
        // Each session gets hooks of its own; they live as long as the fixture.
        hooks_.push_back(std::make_unique<StepHooks>(steps_));
        hooks_.back()->localRemoteVisible = localRemoteVisible;
        hooks_.back()->valid = valid;
        SessionOptions options;
        options.forceNomutex = true;
        // The session gets a reference to the hooks object itself. When the vector grows it moves
        // the pointers and not the objects, so sessions made earlier keep valid hooks.
        auto session = std::make_unique<Session>(context_, *hooks_.back(), options);
        session->LoadApplicationSettings();
        session->CollectProjects();
        return session;
    }

    // A setting is a key line followed by a line with ">" and its value. The connect method is 0,
    // the root has no slash at its end, and `more` must consist of whole lines because it is
    // appended as it is.
    void WriteProject(const std::string& name, const std::string& url, const std::string& more = {}) {
        data_.WriteFile(name + ".synch", "[edApplicationURL.Text]\r\n>" + url +
                                             "\r\n[rbConnectMethod.ItemIndex]\r\n0\r\n"
                                             "[edLocalRootDirectory.Text]\r\n>/srv/site\r\n" +
                                             more);
    }

    // The context is built from the folder and the UI, so both have to be declared before it.
    TempFolder data_;
    RecordingUi ui_;
    Context context_ = MakeTestContext(data_, ui_);
    std::vector<std::string> steps_;
    std::vector<std::unique_ptr<StepHooks>> hooks_;
};

TEST_F(SessionTest, LoadRunsTheStepsInOrder) {
    WriteProject("shop", "https://shop.example/p.php");
    auto session = MakeSession();
    steps_.clear();
    ASSERT_TRUE(session->LoadProject("shop"));
    // The whole list is compared, so an extra, missing or swapped step fails. The short title is
    // shown first, and the one with the connection suffix follows before the state files are read.
    // The monitor and the refresh come last, once the project is in place.
    EXPECT_EQ(steps_, (std::vector<std::string>{"title Pellwick, shop", "no error panel",
                                                "title Pellwick 1.0 - [shop] - HTTPS", "before state load",
                                                "copy to dialog", "enable", "recent menu 1",
                                                "local/remote page", "monitor", "refresh"}));
    const ProjectContext& c = session->Context();
    // The file says "/srv/site", and the load adds the closing slash. The file has no remote root
    // at all, which becomes "/".
    EXPECT_EQ(c.localRootDir, "/srv/site/");
    EXPECT_EQ(c.remoteRootUrlPath, "/");
    EXPECT_EQ(c.snapshotFn, data_.Path() + "shop.snapshot");
    // The last project is remembered by the full path of its file, while the list below selects it
    // by its bare name.
    EXPECT_EQ(session->AppSettings().lastProjectName, data_.Path() + "shop.synch");
    EXPECT_EQ(session->Projects().SelectedName(), "shop");
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(SessionTest, ProjectHiddenByTheFilterStillLoads) {
    WriteProject("shop", "https://shop.example/p.php");
    WriteProject("blog", "https://blog.example/p.php");
    auto session = MakeSession();
    session->CollectAppUrlsAndFilter();
    // This hides the row of "shop", so the load below finds no row to select.
    session->Projects().ApplyFilter("blog");
    ASSERT_TRUE(session->LoadProject("shop"));
    // The missing row is told to the user but does not stop the load, which returned true and left
    // the project open.
    EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>{"Project not found: shop"});
    EXPECT_TRUE(session->HasProject());
}

TEST_F(SessionTest, TitleSuffixFollowsTheConnection) {
    struct Case {
        const char* name;
        const char* url;
        int method;
        const char* title;
    };
    const Case cases[] = {
        {"https", "https://a.example/p.php", 0, "Pellwick 1.0 - [p] - HTTPS"},
        {"http", "HTTP://a.example/p.php", 0, "Pellwick 1.0 - [p] - HTTP"},
        {"no url", "", 0, "Pellwick 1.0 - [p]"},
        {"ftp", "https://a.example/p.php", 1, "Pellwick 1.0 - [p] - FTP"},
        {"ssh", "https://a.example/p.php", 2, "Pellwick 1.0 - [p]"},
    };
    for (const auto& c : cases) {
        // Each case writes over the same file and then reads it with a new session, so nothing in
        // memory carries over from the case before.
        data_.WriteFile("p.synch", std::string("[edApplicationURL.Text]\r\n>") + c.url +
                                       "\r\n[rbConnectMethod.ItemIndex]\r\n" + std::to_string(c.method) +
                                       "\r\n");
        // Without this the message of an earlier case would be counted for the next one.
        ui_.Clear();
        auto session = MakeSession();
        // A method that is not supported still loads. The user is told, and the load returns true.
        ASSERT_TRUE(session->LoadProject("p")) << c.name;
        EXPECT_EQ(session->Title(), c.title) << c.name;
        EXPECT_EQ(session->IsHttpMode(), c.method == 0) << c.name;
        const auto info = ui_.Texts("information");
        EXPECT_EQ(info.size(), c.method == 0 ? 0u : 1u) << c.name;
        if (c.method != 0) {
            EXPECT_EQ(info.front(), "FTP / SSH mode not supported. Please select HTTP(S) mode.") << c.name;
        }
    }
}

TEST_F(SessionTest, InvalidSettingsShowTheErrorPanelAndNoRefresh) {
    WriteProject("shop", "https://shop.example/p.php");
    auto session = MakeSession(true, false);
    steps_.clear();
    // Invalid settings do not make the load fail: the project is open, so its settings can be
    // corrected.
    ASSERT_TRUE(session->LoadProject("shop"));
    EXPECT_EQ(steps_.back(), "error panel");
    // The counts look through the whole list, so neither step may appear before the error panel
    // either.
    EXPECT_EQ(std::count(steps_.begin(), steps_.end(), "refresh"), 0);
    EXPECT_EQ(std::count(steps_.begin(), steps_.end(), "monitor"), 0);
}

TEST_F(SessionTest, CommandLineTaskOrHiddenPageSkipsRefresh) {
    WriteProject("shop", "https://shop.example/p.php");
    auto hidden = MakeSession(false);
    steps_.clear();
    ASSERT_TRUE(hidden->LoadProject("shop"));
    // A hidden page leaves out the refresh alone. The change monitor still starts and is therefore
    // the last step.
    EXPECT_EQ(steps_.back(), "monitor");
    auto task = MakeSession(true);
    // The flag has to be set before the load, which looks at it when it decides about the refresh.
    task->isCommandLineTask = true;
    // The first session has written into the same list, so its steps are removed before the second
    // load.
    steps_.clear();
    ASSERT_TRUE(task->LoadProject("shop"));
    EXPECT_EQ(steps_.back(), "monitor");
}

TEST_F(SessionTest, MissingProjectFileIsReportedAndLoadsDefaults) {
    auto session = MakeSession();
    // The name is taken over although there is no file for it: the session reports the missing
    // file, falls back to default settings and puts the name into the project list.
    session->SetProject("ghost");
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"project file not found: " + data_.Path() + "ghost.synch"});
    EXPECT_EQ(session->Settings().filterInclude, "*.*");
    EXPECT_TRUE(session->Projects().Contains("ghost"));
}

TEST_F(SessionTest, LegacyFiltersMoveAndAreSavedEmpty) {
    // The file holds the two old filter keys next to a new include key with "*.*". After the load
    // the old "*.php" has replaced that "*.*", and the old exclusions have moved to the new
    // exclude setting.
    WriteProject(
        "old", "https://a.example/p.php",
        "[edFilter.Text]\r\n>*.php\r\n[edFilterExclusions.Text]\r\n>*.log\r\n[edFilterInclude.Text]\r\n"
        ">*.*\r\n");
    auto session = MakeSession();
    ASSERT_TRUE(session->LoadProject("old"));
    EXPECT_EQ(session->Settings().filterInclude, "*.php");
    EXPECT_EQ(session->Settings().filterExclude, "*.log");
    EXPECT_EQ(session->Settings().filter, "");
    // The move happens in memory during the load, so the file keeps its old keys filled until this
    // save.
    EXPECT_TRUE(session->SaveProjectXX(true));
    const std::string bytes = data_.ReadFile("old.synch");
    // An empty setting is written as its key and a blank line without the ">", which is what the
    // two old keys must look like now.
    EXPECT_NE(bytes.find("[edFilter.Text]\r\n\r\n[edFilterExclusions.Text]\r\n\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[edFilterInclude.Text]\r\n>*.php\r\n"), std::string::npos);
}

TEST_F(SessionTest, SaveWritesStateFilesAndRecentList) {
    WriteProject("shop", "https://shop.example/p.php");
    auto session = MakeSession();
    ASSERT_TRUE(session->LoadProject("shop"));
    // The record is only in memory here. The save has to write it, and the second session below
    // has to read it back.
    session->Uploads().SetActualUploadedDt("/srv/site/index.html", EncodeDateTime(2024, 5, 1, 12));
    session->AppSettings().debug = true;
    EXPECT_TRUE(session->SaveProjectXX(false));
    EXPECT_TRUE(session->SaveProjectXX(true));
    // The two saves differ in their argument, and with debug on they give one notice between them.
    EXPECT_EQ(ui_.Texts("notify"), std::vector<std::string>{"saving project"});
    EXPECT_TRUE(std::filesystem::exists(data_.Path() + "shop.uploaded_files"));
    std::vector<std::string> recent;
    ASSERT_TRUE(LoadLinesWithRetry(recent, session->RecentFn()));
    // The recent list keeps full file paths, one per line, and saving twice leaves one entry.
    EXPECT_EQ(recent, std::vector<std::string>{data_.Path() + "shop.synch"});

    auto reopened = MakeSession();
    ASSERT_TRUE(reopened->LoadProject("shop"));
    // The result is an index, so 0 means that the record was found as the first one.
    EXPECT_EQ(reopened->Uploads().FindUploadedFile("/srv/site/index.html"), 0);
}

// The store gives the failed save back; the session shows it, and still writes the state files.
TEST_F(SessionTest, AProjectFileThatIsNotSavedOverIsAnErrorBox) {
    // An empty file still loads, but the store remembers it as damaged and later refuses to write
    // over it.
    data_.WriteFile("cut.synch", "");
    auto session = MakeSession();
    ASSERT_TRUE(session->LoadProject("cut"));
    ASSERT_EQ(session->ProjectStore().Damage(), "it is empty");
    session->Settings().ftpUsername = "changed";
    // The result is true although the project file was refused, so the error box is what tells the
    // user of it.
    EXPECT_TRUE(session->SaveProjectXX(true));
    EXPECT_EQ(
        ui_.Texts("error"),
        std::vector<std::string>{"The project file " + data_.Path() +
                                 "cut.synch was not saved: it is empty, so settings may be missing from "
                                 "it, and saving would replace them with empty values. Restore the file "
                                 "from a backup, or set the settings again with pellwick-cli project set."});
    // The refused save must leave the file exactly as it was, here still empty.
    EXPECT_EQ(data_.ReadFile("cut.synch"), "");
    EXPECT_TRUE(std::filesystem::exists(data_.Path() + "cut.uploaded_files"));
}

TEST_F(SessionTest, CloseReturnsToNoProject) {
    WriteProject("shop", "https://shop.example/p.php");
    auto session = MakeSession();
    ASSERT_TRUE(session->LoadProject("shop"));
    // The load has recorded steps of its own, and the checks below are about the close alone.
    steps_.clear();
    ASSERT_TRUE(session->CloseProject());
    EXPECT_FALSE(session->HasProject());
    EXPECT_EQ(session->Title(), "Pellwick 1.0");
    // Closing also forgets the last project, so the next start has none to open again.
    EXPECT_EQ(session->AppSettings().lastProjectName, "");
    EXPECT_EQ(steps_.back(), "no error panel");
    // The order of these two steps is left open. They just have to appear somewhere before the
    // final hiding of the error panel.
    EXPECT_NE(std::find(steps_.begin(), steps_.end(), "project manager page"), steps_.end());
    EXPECT_NE(std::find(steps_.begin(), steps_.end(), "stop monitor"), steps_.end());
}

TEST_F(SessionTest, NewProjectCancelledInTheDialogLeavesNoRowAndNoFile) {
    auto session = MakeSession();
    // The answer has to be queued before NewProject, which asks for the name while it runs.
    ui_.ScriptInput("fresh");
    session->NewProject();
    // NewProject ends by opening the connection settings at page 0. From here on the project has a
    // row in the list but is not yet confirmed, and ConnectionDialogClosed settles which way it
    // goes.
    EXPECT_EQ(steps_.back(), "settings 0");
    EXPECT_TRUE(session->Projects().Contains("fresh"));
    // False means cancelled: the row is taken back and no project stays open. Nothing was saved in
    // between, so there is no file either.
    session->ConnectionDialogClosed(false);
    EXPECT_FALSE(session->Projects().Contains("fresh"));
    EXPECT_FALSE(session->HasProject());
    EXPECT_FALSE(std::filesystem::exists(data_.Path() + "fresh.synch"));
}

TEST_F(SessionTest, NewProjectConfirmedIsSavedAndListed) {
    auto session = MakeSession();
    ui_.ScriptInput("fresh");
    session->NewProject();
    session->Settings().applicationUrl = "https://fresh.example/p.php";
    // The save comes before the dialog is reported as closed, and the confirmation then keeps the
    // row that a cancel would take away.
    EXPECT_TRUE(session->SaveProjectXX(true));
    session->ConnectionDialogClosed(true);
    EXPECT_TRUE(session->Projects().Contains("fresh"));
    // The next line reads the last row, so an empty list has to end the test here.
    ASSERT_FALSE(session->Projects().All().empty());
    // The first sub-item of a row is the application URL. The row was made before the URL was set,
    // so this shows that it was brought up to date.
    EXPECT_EQ(session->Projects().All().back().subItems[0], "https://fresh.example/p.php");
}

TEST_F(SessionTest, ApplicationSettingsRoundTripAndKeepDefaultsForMissingKeys) {
    // An empty file is enough for the project to be listed, since the list is collected from the
    // files in the folder.
    data_.WriteFile("a.synch", "");
    // The file holds a single key, so every other setting checked below has to come from its
    // default.
    data_.WriteFile("pellwick.ini", "[cbDebug.Checked]\r\n1\r\n");
    {
        auto session = MakeSession();
        EXPECT_TRUE(session->AppSettings().debug);
        EXPECT_TRUE(session->AppSettings().openLastProjectOnStartup) << "missing key keeps its default";
        EXPECT_EQ(session->AppSettings().phpPath, "/usr/bin/php");
        session->AppSettings().phpPath = "/opt/php/bin/php";
        // The changed path has to be in the settings file before the next session reads it, so
        // CloseQuery comes after the change.
        ASSERT_TRUE(session->CloseQuery());
    }
    auto again = MakeSession();
    EXPECT_EQ(again->AppSettings().phpPath, "/opt/php/bin/php");
    // The project is now both in the saved list and in the folder. One row shows that the two
    // sources are merged and not added up.
    EXPECT_EQ(again->Projects().All().size(), 1u);
    EXPECT_EQ(again->Projects().All()[0].caption, "a");
    EXPECT_NE(data_.ReadFile("pellwick.ini")
                  .find("[lvProjects.Items]\r\n><checked>0<caption>a<FF><FF><FF><FF>\r\n"),
              std::string::npos);
}

TEST_F(SessionTest, ShiftCancelStartsTheDiffToolSetting) {
    const std::string marker = data_.Path() + "diff-ran";
    // Written under another name and renamed, so the marker never exists half-written.
    data_.WriteFile("fake-diff", "#!/bin/sh\necho \"$1|$2\" > " + marker + ".part && mv " + marker +
                                     ".part " + marker + "\n");
    // The script needs the right to be executed, or the tool would be reported as one that cannot
    // start.
    std::filesystem::permissions(data_.Path() + "fake-diff", std::filesystem::perms::owner_all);
    // The hooks are declared before the session, so they are destroyed after it and its reference
    // stays valid.
    StepHooks hooks(steps_);
    hooks.shiftHeld = true;
    Session session(context_, hooks, {true, false, false});
    session.AppSettings().diffToolPath = data_.Path() + "fake-diff";
    session.SetProject("shop");
    // This save creates the project file, which is one of the two files the diff tool is given.
    EXPECT_TRUE(session.SaveProjectXX(true));
    // With forced saving off and a setting changed below, ProjectCanClose asks the user instead of
    // saving by itself.
    session.ProjectStore().ForceSaveChanges = false;
    session.Settings().ftpUsername = "changed";
    // The answer has to wait in the queue, because the question comes up inside ProjectCanClose.
    ui_.ScriptYesNoCancel(Answer::Cancel);
    // Cancel means that the project must stay open, so the result is false. Because Shift is held,
    // the same answer also starts the diff tool.
    EXPECT_FALSE(session.ProjectStore().ProjectCanClose());
    // The tool runs on its own; under load it may take a while to start and finish its one line.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop waits for the line end and not just for the file, and gives up after 60 seconds.
    // The ASSERT behind it then fails if the tool never ran.
    while (data_.ReadFile("diff-ran").find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(std::filesystem::exists(marker));
    // The script prints its two arguments with a bar between them, so this checks their order too:
    // the saved project file first, the comparison file second.
    EXPECT_EQ(data_.ReadFile("diff-ran"),
              data_.Path() + "shop.synch|" + session.ProjectStore().ComparisonFn() + "\n");
}

TEST_F(SessionTest, DiffToolThatCannotStartIsReported) {
    StepHooks hooks(steps_);
    hooks.shiftHeld = true;
    Session session(context_, hooks, {true, false, false});
    session.AppSettings().diffToolPath = data_.Path() + "no-such-diff";
    session.SetProject("shop");
    EXPECT_TRUE(session.SaveProjectXX(true));
    session.ProjectStore().ForceSaveChanges = false;
    session.Settings().ftpUsername = "changed";
    // SetProject has already reported that the file was not there, and that message must not be
    // mixed with the one about the tool.
    ui_.Clear();
    ui_.ScriptYesNoCancel(Answer::Cancel);
    EXPECT_FALSE(session.ProjectStore().ProjectCanClose());
    // The list is compared whole, so the user gets this one message, which names both the program
    // and the setting to change.
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"Could not start the diff tool \"" + data_.Path() +
                                       "no-such-diff\" (setting: WinMerge Location in Options): it is not "
                                       "installed. Install it, or name another program in that setting."});
}

TEST_F(SessionTest, DiffToolNeedsBothFiles) {
    StepHooks hooks(steps_);
    hooks.shiftHeld = true;
    Session session(context_, hooks, {true, false, false});
    // Were it started, a missing tool would be reported too.
    session.AppSettings().diffToolPath = data_.Path() + "no-such-diff";
    session.SetProject("unsaved");
    // Unlike the tests above, nothing is saved before the question, so the project file does not
    // exist when the tool is asked for.
    session.ProjectStore().ForceSaveChanges = false;
    ui_.Clear();
    ui_.ScriptYesNoCancel(Answer::Cancel);
    EXPECT_FALSE(session.ProjectStore().ProjectCanClose());
    // The missing file is noticed before the tool is started, so the message about the file stands
    // alone.
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"file not found\r\r" + data_.Path() + "unsaved.synch"});
}

TEST_F(SessionTest, RecentProjectWhoseFileIsGoneIsReported) {
    auto session = MakeSession();
    // A bare name is completed with the data folder and the extension, as the full path in the
    // message shows.
    EXPECT_FALSE(session->OpenRecentProject("vanished"));
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"Could not find project " + data_.Path() + "vanished.synch"});
}

TEST_F(SessionTest, PasswordsAreProtectedOnDiskAndUnchangedOnResave) {
    auto session = MakeSession();
    session->SetProject("secret");
    session->Settings().ftpPassword = "correct horse";
    session->Settings().sshPassword = "battery staple";
    EXPECT_TRUE(session->SaveProjectXX(true));
    const std::string first = data_.ReadFile("secret.synch");
    // The check looks at the bytes on disk, because the settings in memory keep the plain text.
    EXPECT_EQ(first.find("correct horse"), std::string::npos);
    EXPECT_EQ(first.find("battery staple"), std::string::npos);
    EXPECT_NE(first.find("[edFtpPassword.Text]\r\n>pwprot1:"), std::string::npos);

    auto reopened = MakeSession();
    ASSERT_TRUE(reopened->LoadProject("secret"));
    EXPECT_EQ(reopened->Settings().ftpPassword, "correct horse");
    EXPECT_EQ(reopened->Settings().sshPassword, "battery staple");
    // Reading the protected passwords must not count as a change, or the user would be asked to
    // save a project that was just opened.
    EXPECT_FALSE(reopened->ProjectStore().IsProjectChanged());
    EXPECT_TRUE(reopened->SaveProjectXX(true));
    // The whole file has to match, so protecting an unchanged password again must give the same
    // text. A different text that reads back to the same password would fail here.
    EXPECT_EQ(data_.ReadFile("secret.synch"), first);
}

}  // namespace
}  // namespace pellwick::app
