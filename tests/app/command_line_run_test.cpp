// The command line's task run without a window: the order of its steps, the download mutex waited for
// through the front end's timer, and the run going on when the wait is stopped.
#include "app/command_line_run.h"

#include <gtest/gtest.h>

#include "shop_session.h"

#include <deque>

#include "common/named_mutex.h"
#include "support/recording_ui.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

using namespace std::chrono_literals;

// Writes down the steps the run asks of its front end; the timer's calls wait in `timers` until the test
// runs them, the snapshot, comparison and bulk steps end at once.
class StepFrontEnd : public CommandLineFrontEnd {
  public:
    explicit StepFrontEnd(const Session& session) : session_(session) {}

    void ShowFlatView() override { steps.push_back("flat view"); }
    void ShowProjects() override { steps.push_back("projects"); }
    void HandOver() override { steps.push_back("hand over"); }
    void After(std::chrono::milliseconds delay, std::function<void()> then) override {
        steps.push_back("after " + std::to_string(delay.count()) + " ms");
        timers.push_back(std::move(then));
    }
    bool KeepsWaiting() override { return keepsWaiting; }
    void ShowOpenProject(bool open) override {
        steps.push_back(open ? "open " + session_.ProjectName() : "no project");
    }
    void GenerateSnapshot(std::function<void()> then) override {
        steps.push_back("snapshot");
        then();
    }
    void ApplyViewTasks(const CommandLineTasks& tasks) override {
        steps.push_back("view " + tasks.filter.value_or(""));
    }
    void AfterComparison(std::function<void()> then) override {
        steps.push_back("after comparison");
        then();
    }
    void RunBulkTasks(const CommandLineTasks& tasks, std::function<void()> then) override {
        steps.push_back(std::string("bulk") + (tasks.download ? " download" : "") +
                        (tasks.deleteRemote ? " delete" : ""));
        then();
    }
    void Finish(const CommandLineTasks& tasks) override {
        steps.push_back(tasks.exitWhenDone ? "finish and exit" : "finish");
    }

    // Runs the timer call that waits longest; false when none waits.
    bool RunTimer() {
        if (timers.empty()) {
            return false;
        }
        std::function<void()> next = std::move(timers.front());
        timers.pop_front();
        next();
        return true;
    }

    std::vector<std::string> steps;
    std::deque<std::function<void()>> timers;
    bool keepsWaiting = true;

  private:
    const Session& session_;
};

class CommandLineRunTest : public ::testing::Test {
  protected:
    std::unique_ptr<Session> MakeSession() {
        SessionOptions options;
        options.showsWindow = true;
        auto session = MakeShopSession(data_, local_.Path(), context_, hooks_, options);
        return session;
    }

    ~CommandLineRunTest() override { ReleaseDownloadMutex(); }

    // Locks of the test's own, so runs of other tests cannot hold the mutex meanwhile.
    testing::TempFolder lockFolder_;
    testing::ScopedEnv locks_{"XDG_RUNTIME_DIR", lockFolder_.Path()};
    testing::TempFolder data_;
    testing::TempFolder local_;
    testing::RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    NullSessionHooks hooks_;
    std::unique_ptr<Session> session_ = MakeSession();
    StepFrontEnd frontEnd_{*session_};
};

TEST_F(CommandLineRunTest, ASnapshotRunWaitsOnTheTimerForTheDownloadMutexThenGoesOnStepByStep) {
    const std::string mutex(kDownloadMutexName);
    // Another handle in this process stands for the other run: the locks are per handle.
    ASSERT_TRUE(CreateNamedMutex(mutex));
    CommandLineRun run(*session_, frontEnd_,
                       {"shop", "nomutex", "snapshot", "filter=abc", "flatview", "exit"});
    run.Start();
    EXPECT_EQ(frontEnd_.steps, (std::vector<std::string>{"flat view", "projects", "after 6000 ms"}));
    EXPECT_FALSE(session_->HasProject()) << "the project waits for the mutex";
    EXPECT_TRUE(session_->isCommandLineTask);
    ASSERT_TRUE(frontEnd_.RunTimer());
    EXPECT_EQ(frontEnd_.steps.back(), "after 6000 ms") << "still held after one interval";
    ASSERT_TRUE(ReleaseNamedMutex(mutex));
    ASSERT_TRUE(frontEnd_.RunTimer());
    EXPECT_FALSE(frontEnd_.RunTimer());
    EXPECT_EQ(frontEnd_.steps,
              (std::vector<std::string>{"flat view", "projects", "after 6000 ms", "after 6000 ms",
                                        "open shop", "snapshot", "view abc", "finish and exit"}));
    EXPECT_TRUE(run.Done());
    EXPECT_TRUE(MutexExists(mutex)) << "the run keeps it until its process ends";
    // A notice at each look: the timer's step is the notice interval.
    const std::vector<std::string> notices = ui_.Texts("notify");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(
        notices[0].starts_with(std::string(kWaitingForDownloadText) + " (the download lock is held by "))
        << notices[0];
}

TEST_F(CommandLineRunTest, AWaitStoppedByTheClosedWindowSaysSoAndTheRunGoesOn) {
    ASSERT_TRUE(CreateNamedMutex(std::string(kDownloadMutexName)));
    CommandLineRun run(*session_, frontEnd_, {"shop", "nomutex", "download"});
    run.Start();
    frontEnd_.keepsWaiting = false;
    ASSERT_TRUE(frontEnd_.RunTimer());
    EXPECT_FALSE(frontEnd_.RunTimer());
    EXPECT_EQ(frontEnd_.steps, (std::vector<std::string>{"projects", "after 6000 ms", "open shop", "view ",
                                                         "after comparison", "bulk download", "finish"}));
    bool told = false;
    for (const testing::UiEvent& event : ui_.Events()) {
        told = told || event.text == "Stopped waiting for the other download process";
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(run.Done());
}

TEST_F(CommandLineRunTest, TasksWithoutTheMutexOpenTheProjectAtOnce) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        // Before any project was open, so there is no last project to open either.
        {{"missing", "nomutex", "exit"}, {"projects", "no project", "view ", "finish and exit"}},
        {{"shop", "nomutex", "delete_remote", "cb_s=1"},
         {"projects", "open shop", "view ", "after comparison", "bulk delete", "finish"}},
        {{"shop", "nomutex", "filter=x", "exit"}, {"projects", "open shop", "view x", "finish and exit"}},
    };
    for (const Case& c : cases) {
        frontEnd_.steps.clear();
        CommandLineRun run(*session_, frontEnd_, c.args);
        run.Start();
        EXPECT_EQ(frontEnd_.steps, c.steps) << c.args.front();
        EXPECT_TRUE(frontEnd_.timers.empty());
        EXPECT_TRUE(run.Done());
        EXPECT_FALSE(MutexExists(std::string(kDownloadMutexName)));
        static_cast<void>(session_->CloseProject());
    }
}

}  // namespace
}  // namespace pellwick::app
