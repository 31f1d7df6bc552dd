// Tests with a second process: the project mutex between processes, and saves cut off by a kill.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/project_list.h"
#include "app/project_settings.h"
#include "app/property_store.h"
#include "app/startup.h"
#include "common/text.h"
#include "records/upload_records.h"
#include "support/piped_child.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

using pellwick::testing::MakeTestContext;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// The helper program as a child process.
class Child : public pellwick::testing::PipedChild {
  public:
    // The tests pass the data folder, then a command (hold, show or save-loop), then the project's
    // name. The child reports its progress in lines that the tests read with ReadLine.
    explicit Child(const std::vector<std::string>& args) : PipedChild(PROJECT_HOLDER_PATH, args) {}
};

// Parent and child work on the same data folder, and the parent's stores load into settings_
// through registry_. Waiting for a child's first line is what puts the two processes in order.
class TwoProcessTest : public ::testing::Test {
  protected:
    TwoProcessTest() {
        RegisterProjectSettings(settings_, registry_);
        // Each test gets project names of its own, so lock files of other runs cannot interfere.
        suffix_ =
            std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    // Each call gives a new store over the same registry_, so a project loaded by a later store
    // lands in the same settings_ object.
    std::unique_ptr<PropertyStore> MakeStore() {
        PropertyStoreConfig config;
        config.projectExtension = ".synch";
        config.propertiesList = ProjectPropertiesList();
        return std::make_unique<PropertyStore>(context_, registry_, config, PropertyStoreHooks{});
    }

    TempFolder data_;
    RecordingUi ui_;
    Context context_ = MakeTestContext(data_, ui_);
    ProjectSettings settings_;
    PropertyRegistry registry_;
    std::string suffix_;
};

TEST_F(TwoProcessTest, SecondProcessIsRefusedUntilTheFirstEnds) {
    const std::string shared = "Shared" + suffix_;
    const std::string mine = "mine" + suffix_;
    auto first = std::make_unique<Child>(std::vector<std::string>{data_.Path(), "hold", shared});
    // Once this line has come, the child holds the project, so the attempt below cannot get in
    // first.
    ASSERT_EQ(first->ReadLine(), "opened");

    auto store = MakeStore();
    store->SetProject(mine);
    // A project of its own is opened first, so that the refusal below has something to fall back
    // to.
    ASSERT_EQ(store->ProjectName(), mine);
    store->SetProject(shared);
    const std::string mutexName = ProjectMutexName(shared);
    EXPECT_EQ(ui_.Texts("information"), (std::vector<std::string>{"Could not create mutex: " + mutexName,
                                                                  "Project " + shared + " is already open"}));
    EXPECT_EQ(store->ProjectName(), mine) << "stays on its previous project";
    EXPECT_EQ(store->MutexName(), ProjectMutexName(mine)) << "and keeps holding it";

    // A third process sees that this one holds its project.
    Child third(std::vector<std::string>{data_.Path(), "hold", mine});
    EXPECT_EQ(third.ReadLine(), "refused");
    EXPECT_EQ(third.ReadLine(), "information: Could not create mutex: " + ProjectMutexName(mine));
    EXPECT_EQ(third.ReadLine(), "information: Project " + mine + " is already open");

    first->CloseInput();
    // Waits for the child's end, not just for its closed input, since the project becomes free
    // when the process is gone.
    first->Wait();
    ui_.Clear();
    store->SetProject(shared);
    EXPECT_EQ(store->ProjectName(), shared);
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(TwoProcessTest, KilledHolderFreesTheProject) {
    const std::string name = "killed" + suffix_;
    Child holder(std::vector<std::string>{data_.Path(), "hold", name});
    ASSERT_EQ(holder.ReadLine(), "opened");
    EXPECT_TRUE(ProjectMutexExists(name));
    // The holder gets no request to close the project, so the check below shows that the lock does
    // not outlive its process.
    holder.Kill();
    holder.Wait();
    EXPECT_FALSE(ProjectMutexExists(name));
    auto store = MakeStore();
    store->SetProject(name);
    EXPECT_EQ(store->ProjectName(), name);
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(TwoProcessTest, ProjectListRefusesAProjectOpenInAnotherInstance) {
    const std::string name = "listed" + suffix_;
    // An empty file is enough for the list to find the project on the disk.
    data_.WriteFile(name + ".synch", "");
    Child holder(std::vector<std::string>{data_.Path(), "hold", name});
    ASSERT_EQ(holder.ReadLine(), "opened");
    std::vector<ListViewItem> stored;
    ProjectList list(stored, context_);
    list.CollectFromDisk();
    ASSERT_TRUE(list.SelectProjectLine(name));
    EXPECT_FALSE(list.PathToOpenSelected("").has_value());
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"Project \"" + name + "\" is already open in another instance"});
}

TEST_F(TwoProcessTest, SecondStartOnAShownProjectRaisesTheFirstAndEnds) {
    const std::string name = "Shown" + suffix_;
    data_.WriteFile(name + ".synch", "");
    Child first(std::vector<std::string>{data_.Path(), "show", name});
    ASSERT_EQ(first.ReadLine(), "showing");
    EXPECT_EQ(RunProcessStart(context_, {name}), StartDecision::EndProcess);
    EXPECT_EQ(first.ReadLine(), "raised");
    // The same project given as a path, with the extension and in lower case, still has to reach
    // the instance that shows it as "Shown...".
    EXPECT_EQ(RunProcessStart(context_, {data_.Path() + LowerCase(name) + ".synch"}),
              StartDecision::EndProcess);
    EXPECT_EQ(first.ReadLine(), "raised");
    // With nomutex the start goes on although the first instance still shows the project.
    EXPECT_EQ(RunProcessStart(context_, {name, "nomutex"}), StartDecision::Continue);
    first.CloseInput();
    first.Wait();
    EXPECT_EQ(RunProcessStart(context_, {name}), StartDecision::Continue) << "nobody shows it any more";
}

TEST_F(TwoProcessTest, KilledSaveLeavesProjectAndStateFilesWhole) {
    const std::string name = "killsave" + suffix_;
    for (int round = 0; round < 5; ++round) {
        Child saver(std::vector<std::string>{data_.Path(), "save-loop", name});
        ASSERT_EQ(saver.ReadLine(), "saving");
        // The wait grows from 30 to 178 ms over the five rounds (30, 67, 104, 141, 178), so that
        // the kills fall at different points of the saving.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 37 * round));
        saver.Kill();
        saver.Wait();

        // Clears what the previous round loaded, so that old values cannot pass for those read
        // from the file now.
        settings_ = ProjectSettings{};
        auto store = MakeStore();
        store->ForceNomutex = true;
        store->SetProject(name);
        // The two accepted values differ in letter and in length, so a cut-off file, or one that
        // mixes two saves, matches neither.
        const bool isA = settings_.ftpHostName == std::string(200000, 'a');
        const bool isB = settings_.ftpHostName == std::string(300000, 'b');
        EXPECT_TRUE(isA || isB) << "round " << round << ": host name of " << settings_.ftpHostName.size()
                                << " bytes";
        // Stops the test here because std::stol below throws on an empty string.
        ASSERT_FALSE(settings_.ftpUsername.empty()) << "round " << round;
        // The user name holds a number whose parity belongs to the host name: an even one goes
        // with the 'a' text, an odd one with the 'b' text. A mismatch would mean that the file
        // holds parts of two saves.
        EXPECT_EQ(isA, std::stol(settings_.ftpUsername) % 2 == 0)
            << "round " << round << ": both values come from the same save";
        const std::string bytes = data_.ReadFile(name + ".synch");
        // The last sections of a complete project file; a file cut short would lack them.
        const std::string ending =
            "[edUploadChunkSize.Value]\r\n0.00000\r\n[cbHonourGitignore.Checked]\r\n0\r\n";
        // Guards the unsigned subtraction below, which would wrap around for a shorter file.
        ASSERT_GE(bytes.size(), ending.size());
        EXPECT_EQ(bytes.substr(bytes.size() - ending.size()), ending) << "round " << round;

        UploadRecords uploads;
        uploads.LoadUploadedFiles(data_.Path() + name + ".uploaded_files");
        // Fatal on a wrong count, so that front() and back() are not called on an empty list.
        ASSERT_EQ(uploads.Records().size(), 3000u) << "round " << round;
        const DateTime first = uploads.Records().front().ACTUALUploadedDt;
        // The first and the last record carry the same date when they come from one save.
        EXPECT_EQ(uploads.Records().back().ACTUALUploadedDt, first) << "round " << round << ": one save";
    }
    // What a killed write leaves behind is not taken for one of the project's files.
    for (const std::string& file : ProjectFiles(data_.Path(), name)) {
        EXPECT_EQ(file.find(".tmp-"), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace pellwick::app
