// The session's operations that the window calls instead of writing into its settings: the connection
// dialog's settings applied, the last project opened at the start, the debug mode.
#include "app/session.h"
#include "shop_session.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/files.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

namespace fs = std::filesystem;

// Counts the loads the session runs.
class LoadCountingHooks : public NullSessionHooks {
  public:
    // LoadProject calls this hook once per run, so the difference between two readings of the
    // count tells how often a project was loaded in between.
    void BeforeStateLoad() override { ++loads; }
    int loads = 0;
};

class SessionOperationsTest : public ::testing::Test {
  protected:
    std::unique_ptr<Session> MakeSession() {
        auto session = MakeShopSession(data_, local_.Path(), context_, hooks_);
        return session;
    }

    std::string ProjectFile() const { return ReadWholeFile(data_.Path() + "shop.synch").value_or(""); }

    // The order of these members matters: they are initialised from top to bottom, the context
    // needs the data folder and the UI, and the session needs everything above it. They are
    // destroyed in reverse, so the session goes before the folders and hooks it was built with.
    testing::TempFolder data_;
    testing::TempFolder local_;
    testing::RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    LoadCountingHooks hooks_;
    // This initialiser calls a member function that uses the members above, so it has to stay
    // last.
    std::unique_ptr<Session> session_ = MakeSession();
};

TEST_F(SessionOperationsTest, AppliedSettingsAreSavedAndTheProjectIsLoadedAgainFromThem) {
    ASSERT_TRUE(session_->LoadProject("shop"));
    // This is a copy, so the edit below does not reach the session until ApplyProjectSettings is
    // called.
    ProjectSettings changed = session_->Settings();
    changed.filterInclude = "*.html; *.css";
    // The first LoadProject has already been counted, so the check is made against this reading
    // and not against zero.
    const int loadsBefore = hooks_.loads;
    session_->ApplyProjectSettings(changed);
    EXPECT_EQ(hooks_.loads, loadsBefore + 1);
    EXPECT_TRUE(session_->HasProject());
    EXPECT_EQ(session_->Settings().filterInclude, "*.html; *.css");
    // The settings in memory could be right without a save, so the text of the project file is
    // searched as well.
    EXPECT_NE(ProjectFile().find("*.html; *.css"), std::string::npos) << ProjectFile();
    EXPECT_TRUE(ui_.Texts("error").empty());
}

TEST_F(SessionOperationsTest, AFailedSaveOfAppliedSettingsIsToldAndTheProjectStillReloads) {
    ASSERT_TRUE(session_->LoadProject("shop"));
    // A folder where the upload records go: their write fails.
    fs::create_directories(session_->Context().uploadedFilesFn);
    ProjectSettings changed = session_->Settings();
    changed.filterInclude = "*.php";
    const int loadsBefore = hooks_.loads;
    session_->ApplyProjectSettings(changed);
    const std::vector<std::string> errors = ui_.Texts("error");
    // An ASSERT ends the test here if the list is empty, because the next check reads its first
    // element.
    ASSERT_EQ(errors.size(), 1u);
    // The text ends with the system's own reason for refusing to open a folder for writing.
    EXPECT_EQ(errors[0], "The upload records could not be saved: " + session_->Context().uploadedFilesFn +
                             ": Is a directory");
    EXPECT_EQ(hooks_.loads, loadsBefore + 1);
    EXPECT_EQ(session_->Settings().filterInclude, "*.php") << "the project file itself was written";
}

TEST_F(SessionOperationsTest, TheLastProjectOpensAtTheStartWhenTheOptionIsOnAndItsFileIsThere) {
    EXPECT_FALSE(session_->OpensLastProjectOnStartup()) << "no project was open before";
    ASSERT_TRUE(session_->LoadProject("shop"));
    EXPECT_TRUE(session_->OpensLastProjectOnStartup());
    // The project stays the remembered one while the option goes off and on again, so the option
    // alone explains the change. It is back on before the file is removed, so the last answer
    // depends on the file alone.
    session_->AppSettings().openLastProjectOnStartup = false;
    EXPECT_FALSE(session_->OpensLastProjectOnStartup());
    session_->AppSettings().openLastProjectOnStartup = true;
    fs::remove(data_.Path() + "shop.synch");
    EXPECT_FALSE(session_->OpensLastProjectOnStartup()) << "its file is gone";
}

TEST_F(SessionOperationsTest, TheDebugModeIsAnApplicationSetting) {
    // True goes first, so the second pass shows that the mode can be switched off again.
    for (const bool on : {true, false}) {
        session_->SetDebugMode(on);
        EXPECT_EQ(session_->DebugMode(), on);
        EXPECT_EQ(session_->AppSettings().debug, on);
    }
}

TEST_F(SessionOperationsTest, ATransferMethodIsChosenUnlessTheProjectLeavesItOpen) {
    ASSERT_TRUE(session_->LoadProject("shop"));
    // The rule is method >= 0: -1 counts as left open, while 1 and 2 count as chosen, whether or
    // not the session can transfer with them.
    for (const int method : {-1, kConnectHttp, 1, 2}) {
        session_->Settings().connectMethod = method;
        EXPECT_EQ(session_->ConnectMethodChosen(), method >= 0) << method;
    }
}

TEST_F(SessionOperationsTest, EachStateFileIsSavedWhereTheProjectKeepsIt) {
    ASSERT_TRUE(session_->LoadProject("shop"));
    // Both records exist only in memory until the two save calls below, each of which writes its
    // own file.
    session_->Uploads().SetActualUploadedDt(local_.Path() + "a.txt", 45000.5);
    session_->RemoteFiles().SetRemoteFileStat("/a.txt", 45000.5, 3);
    ASSERT_TRUE(session_->SaveUploadRecords());
    ASSERT_TRUE(session_->SaveRemoteFileRecords());
    EXPECT_NE(ReadWholeFile(session_->Context().uploadedFilesFn).value_or("").find("a.txt"),
              std::string::npos);
    // The searched text ties the name to the 3 passed above, so a line with the name but another
    // number would not match.
    EXPECT_NE(ReadWholeFile(session_->Context().remoteFilesFn).value_or("").find("a.txt|3|"),
              std::string::npos);
}

}  // namespace
}  // namespace pellwick::app
