// The comparison wizard's verdicts recorded without a window: the rows' verdicts, the records and queue, the
// texts the user is told, and failed saves that reach the Ui.
#include "app/wizard_verdicts.h"

#include <gtest/gtest.h>

#include "shop_session.h"

#include <filesystem>

#include "common/files.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

namespace fs = std::filesystem;
using remote::ContentVerdict;

// Hands RecordWizardVerdicts finished comparison results and checks what it leaves behind in the
// session's records, in the saved file and in the texts for the user. Pair makes a local file with
// its server counterpart, and Check makes the results, matched to the pairs by position. A
// callback tells the function which files count as queued, so the tests decide that without
// building a queue.
class WizardVerdictsTest : public ::testing::Test {
  protected:
    // The project text adds a remote root directory to the shop project. The function initializes
    // session_, which is therefore declared after the members it uses.
    std::unique_ptr<Session> MakeSession() {
        auto session = MakeShopSession(data_, local_.Path(), context_, hooks_, {},
                                       "[edRemoteRootDirectory.Text]\r\n>/srv/www/\r\n");
        EXPECT_TRUE(session->LoadProject("shop"));
        return session;
    }

    // A pair of a local file written now and a server copy of its size.
    remote::WizardPair Pair(const std::string& name) {
        local_.WriteFile(name, "content of " + name);
        remote::WizardPair pair;
        // The size is taken from the same text that was written, so both sides agree: same.txt has
        // 11 + 8 = 19 bytes.
        pair.files = {local_.Path() + name, name, static_cast<std::int64_t>(("content of " + name).size())};
        pair.remoteDate = 46000.5;
        return pair;
    }

    // Leaves status and canceled at their defaults; a test that needs a failed or cancelled run
    // sets them afterwards.
    static remote::ContentCheck Check(const std::vector<ContentVerdict>& verdicts) {
        remote::ContentCheck check;
        for (const ContentVerdict verdict : verdicts) {
            check.outcomes.push_back({verdict, ""});
        }
        return check;
    }

    testing::TempFolder data_;
    testing::TempFolder local_;
    testing::RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    NullSessionHooks hooks_;
    std::unique_ptr<Session> session_ = MakeSession();
};

TEST_F(WizardVerdictsTest, EachVerdictIsRecordedAndTheQueuedIdenticalFileLeavesTheQueue) {
    const std::vector<remote::WizardPair> pairs = {Pair("same.txt"), Pair("other.txt"), Pair("gone.txt"),
                                                   Pair("later.txt")};
    // Drops what was recorded up to here, so that the texts below come from recording the
    // verdicts.
    ui_.Clear();
    const WizardVerdicts verdicts =
        RecordWizardVerdicts(*session_, pairs,
                             Check({ContentVerdict::Identical, ContentVerdict::Different,
                                    ContentVerdict::ServerMissing, ContentVerdict::NotChecked}),
                             [](const std::string& relative) { return relative == "same.txt"; });
    // A missing server copy and an unchecked pair both stay without a verdict, which is not the
    // same as false for a different file.
    EXPECT_EQ(verdicts.identical,
              (std::vector<std::optional<bool>>{true, false, std::nullopt, std::nullopt}));
    EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>{"Could not download file gone.txt"});
    // Comes from same.txt leaving the queue; the test below has no queued file and sees no such
    // text.
    EXPECT_EQ(ui_.Texts("notify"), std::vector<std::string>{"saving project"});
    EXPECT_TRUE(ui_.Texts("error").empty());
    const std::vector<std::string> logged = ui_.Texts("log");
    ASSERT_EQ(logged.size(), 3u) << "the identical file is logged, the different one not";
    EXPECT_TRUE(logged[0].ends_with(": IDENTICAL FILE: " + pairs[0].files.localPath)) << logged[0];

    RemoteFileRecords& records = session_->RemoteFiles();
    const int same = records.FindRemoteFile("same.txt");
    const int other = records.FindRemoteFile("other.txt");
    // Fatal, because the index is passed to At below and a negative one means not found.
    ASSERT_GE(same, 0);
    ASSERT_GE(other, 0);
    EXPECT_GT(records.At(same).IdenticalWithLocalDt, 0);
    EXPECT_EQ(records.At(same).DifferentThanLocalDt, 0);
    EXPECT_GT(records.At(other).DifferentThanLocalDt, 0);
    EXPECT_LT(records.FindRemoteFile("gone.txt"), 0);
    EXPECT_LT(records.FindRemoteFile("later.txt"), 0);
    // The identical file gains an upload record and the different one does not, so the latter
    // still counts as not uploaded.
    EXPECT_GE(session_->Uploads().FindUploadedFile(pairs[0].files.localPath), 0);
    EXPECT_LT(session_->Uploads().FindUploadedFile(pairs[1].files.localPath), 0);

    // Saved where the next load reads them.
    const std::string saved = ReadWholeFile(session_->Context().remoteFilesFn).value_or("");
    EXPECT_NE(saved.find("same.txt|"), std::string::npos) << saved;
    EXPECT_NE(saved.find("other.txt|"), std::string::npos) << saved;
}

TEST_F(WizardVerdictsTest, TheRunsFailureIsToldUnlessItWasCancelled) {
    // Both rounds have the same error and the same verdicts, so the cancelled flag alone decides
    // whether the error is told.
    for (const bool canceled : {false, true}) {
        remote::ContentCheck check = Check({ContentVerdict::Identical, ContentVerdict::NotChecked});
        check.status = Error{"The agent answered 500"};
        check.canceled = canceled;
        ui_.Clear();
        const WizardVerdicts verdicts = RecordWizardVerdicts(*session_, {Pair("a.txt"), Pair("b.txt")}, check,
                                                             [](const std::string&) { return false; });
        // The verdict reached before the failure is kept; the run's error does not void it.
        EXPECT_EQ(verdicts.identical, (std::vector<std::optional<bool>>{true, std::nullopt}));
        EXPECT_EQ(ui_.Texts("error"),
                  canceled ? std::vector<std::string>{} : std::vector<std::string>{"The agent answered 500"})
            << canceled;
        EXPECT_TRUE(ui_.Texts("notify").empty()) << "nothing left the queue";
    }
}

TEST_F(WizardVerdictsTest, AFailedSaveOfTheRemoteFileRecordsReachesTheUser) {
    // A folder where the records file goes: the write fails.
    fs::create_directories(session_->Context().remoteFilesFn);
    ui_.Clear();
    const WizardVerdicts verdicts =
        RecordWizardVerdicts(*session_, {Pair("a.txt")}, Check({ContentVerdict::Different}),
                             [](const std::string&) { return false; });
    // The verdict is still returned when the save fails.
    EXPECT_EQ(verdicts.identical, (std::vector<std::optional<bool>>{false}));
    // Once from the project's save, which writes the state files, and once from the records' own save.
    const std::vector<std::string> errors = ui_.Texts("error");
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& error : errors) {
        // Just the beginning is compared, as the rest of the text may depend on the system.
        EXPECT_TRUE(error.starts_with("The remote file records could not be saved: ")) << error;
    }
}

}  // namespace
}  // namespace pellwick::app
