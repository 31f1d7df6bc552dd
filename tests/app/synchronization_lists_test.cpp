// The synchronization wizard's lists without a window: the queue copied at the start, the questions of
// unchecking a queued file alone or in a batch, and "Enqueue files" marking the chosen files.
#include "app/synchronization_lists.h"

#include <gtest/gtest.h>

#include "shop_session.h"

#include "app/session_upload.h"
#include "records/record_keys.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

// Runs SynchronizationLists on a session loaded from a temporary project, with the user's answers
// scripted and the texts put to the user recorded. A test writes local files and rescans so that
// queue_ holds them, then lets lists_ copy that queue or change what is queued. The session,
// queue_ and lists_ work on the same upload records, so the tests scan again before they look at
// the effect on the queue.
class SynchronizationListsTest : public ::testing::Test {
  protected:
    // Runs as the initializer of session_, so the folders, context_ and hooks_ have to be declared
    // above it. EXPECT is used because googletest's ASSERT macros cannot stand in a function that
    // returns a value.
    std::unique_ptr<Session> MakeSession() {
        auto session = MakeShopSession(data_, local_.Path(), context_, hooks_);
        EXPECT_TRUE(session->LoadProject("shop"));
        return session;
    }

    // The queue as the window rebuilds it: a file without an upload record or marked for upload is in it.
    void LookForModifiedFiles() {
        ASSERT_TRUE(queue_.LookForModifiedFiles(QueueScanSettingsOf(*session_, true), session_->Uploads(),
                                                session_->RemoteFiles(), ui_));
    }

    std::string Local(const std::string& name) const { return local_.Path() + name; }

    testing::TempFolder data_;
    testing::TempFolder local_;
    testing::RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    NullSessionHooks hooks_;
    std::unique_ptr<Session> session_ = MakeSession();
    upload::UploadQueue queue_;
    SynchronizationLists lists_{*session_, queue_};
};

TEST_F(SynchronizationListsTest, StartCopiesTheQueueAndForgetsTheChosenFiles) {
    local_.WriteFile("queued.txt", "q");
    LookForModifiedFiles();
    // Checked before Start, so that the empty list below shows Start clearing an earlier choice.
    lists_.Checked(Local("Other.txt"));
    lists_.Start();
    EXPECT_TRUE(lists_.Chosen().Empty());
    EXPECT_EQ(lists_.Queued().Paths(), std::vector<std::string>{LowerCaseKey(Local("queued.txt"))});
    EXPECT_TRUE(lists_.IsQueued("queued.txt"));
    EXPECT_FALSE(lists_.IsQueued("other.txt"));
}

TEST_F(SynchronizationListsTest, UncheckingAQueuedFileAsksWhetherItLeavesTheQueue) {
    struct Case {
        Answer answer;
        bool leaves;
    };
    for (const Case c : {Case{Answer::Yes, true}, Case{Answer::No, false}, Case{Answer::Cancel, false}}) {
        local_.WriteFile("queued.txt", "q");
        LookForModifiedFiles();
        lists_.Start();
        lists_.Checked(Local("queued.txt"));
        ui_.Clear();
        ui_.ScriptYesNoCancel(c.answer);
        // Yes alone gives true; No and Cancel both leave the file in the queue.
        EXPECT_EQ(lists_.Unchecked(Local("queued.txt"), "queued.txt"), c.leaves);
        EXPECT_EQ(
            ui_.Texts("yesnocancel"),
            std::vector<std::string>{"This file is already queued. Do you want to also remove it from the "
                                     "queue?"});
        EXPECT_TRUE(lists_.Chosen().Empty());
        // The wizard's own copy loses the file after each of the three answers, even when the real
        // queue keeps it.
        EXPECT_TRUE(lists_.Queued().Empty());
        // Leaving the queue is a record at "no upload needed"; the next scan leaves the file out.
        LookForModifiedFiles();
        // A negative index means not in the queue: after Yes both sides are true, after No and
        // Cancel both are false.
        EXPECT_EQ(queue_.GetFileQueueIdx("queued.txt") < 0, c.leaves);
        // Marks the file for upload again. The Yes round comes first, and without this its record
        // would keep the file out of the queue in the rounds after it.
        session_->Uploads().SetLocalFileDtDuringUpload(Local("queued.txt"), 0);
    }
}

TEST_F(SynchronizationListsTest, AFileThatIsNotQueuedIsUncheckedWithoutAQuestion) {
    lists_.Checked(Local("free.txt"));
    EXPECT_FALSE(lists_.Unchecked(Local("free.txt"), "free.txt"));
    EXPECT_TRUE(ui_.Texts("yesnocancel").empty());
    EXPECT_TRUE(lists_.Chosen().Empty());
}

TEST_F(SynchronizationListsTest, SelectNoneAsksOnceForAllQueuedFiles) {
    EXPECT_EQ(lists_.DeselectQueued({}), Answer::No) << "no queued file, no question";
    EXPECT_TRUE(ui_.Texts("yesnocancel").empty());
    local_.WriteFile("a.txt", "a");
    local_.WriteFile("b.txt", "b");
    LookForModifiedFiles();
    ui_.ScriptYesNoCancel(Answer::Yes);
    // One scripted answer covers both files, because the question gives their number instead of
    // asking for each.
    EXPECT_EQ(lists_.DeselectQueued({Local("a.txt"), Local("b.txt")}), Answer::Yes);
    EXPECT_EQ(
        ui_.Texts("yesnocancel"),
        std::vector<std::string>{"2 of the files you are about to deselect are already in the queue.\rDo "
                                 "you also want to remove them from the queue?"});
    LookForModifiedFiles();
    EXPECT_TRUE(queue_.Rows().empty());
}

TEST_F(SynchronizationListsTest, EnqueueMarksTheChosenFilesWithARecordForUpload) {
    EXPECT_FALSE(lists_.Enqueue());
    EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>{"No files are selected"});
    local_.WriteFile("done.txt", "d");
    local_.WriteFile("new.txt", "n");
    // done.txt was uploaded as it is: it is in no queue until Enqueue marks it.
    session_->Uploads().SetLocalFileDtDuringUpload(Local("done.txt"), -1);
    LookForModifiedFiles();
    // Must hold before Enqueue runs, or finding done.txt in the queue at the end would prove
    // nothing.
    ASSERT_LT(queue_.GetFileQueueIdx("done.txt"), 0);
    lists_.Checked(Local("done.txt"));
    lists_.Checked(Local("new.txt"));
    ui_.ScriptYesNoCancel(Answer::No);
    // Declining keeps the chosen files, so the second call asks about the same 2 files without
    // checking them again.
    EXPECT_FALSE(lists_.Enqueue());
    ui_.ScriptYesNoCancel(Answer::Yes);
    EXPECT_TRUE(lists_.Enqueue());
    EXPECT_EQ(ui_.Texts("yesnocancel"),
              (std::vector<std::string>{"Are you sure you want to enqueue 2 files?",
                                        "Are you sure you want to enqueue 2 files?"}));
    LookForModifiedFiles();
    EXPECT_GE(queue_.GetFileQueueIdx("done.txt"), 0);
    EXPECT_GE(queue_.GetFileQueueIdx("new.txt"), 0);
}

}  // namespace
}  // namespace pellwick::app
