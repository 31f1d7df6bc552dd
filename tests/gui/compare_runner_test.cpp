// The window's comparison runs: reports arrive as queued signals while the window's own loop keeps running.
#include "gui/controllers/compare_runner.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <future>
#include <thread>

#include "support/fake_directory_lister.h"
#include "support/recording_ui.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// Checks that a comparison runs beside the window's event loop, reports back in the window's
// thread, and ends in order when it completes, fails, is cancelled or loses its runner. The
// fixture prepares a session over a local site of two files; a test adds a snapshot file, starts a
// CompareRunner on that session and runs the event loop until the finished signal comes. Results
// are then read from the session's comparison state and messages from the recording UI. Where
// timing matters, a progress listener blocks the job on a future until the test lets it go.
constexpr int kWaitMs = 10000;

// The members build on one another in declaration order: the context needs data_ and ui_, and the
// session needs the context and the hooks.
class CompareRunnerTest : public ::testing::Test {
  protected:
    CompareRunnerTest() {
        ComparisonState& state = session_.Comparison();
        state.LocalRootDir = data_.Path() + "site/";
        state.RemoteRootDir = "/var/www/site/";
        state.SnapshotFn = data_.Path() + "site.snapshot";
        // The text is 5 bytes long, the size the valid snapshot lines give for index.php. No
        // snapshot line names new.txt, so a complete run merges two rows.
        data_.WriteFile("site/index.php", "<?php");
        data_.WriteFile("site/new.txt", "n");
    }

    void WriteSnapshot(const std::string& fileLine) {
        data_.WriteFile("site.snapshot", "\xEF\xBB\xBF|files.v2|\r\n|/var/www/site/\r\n" + fileLine + "\r\n");
    }

    TempFolder data_;
    RecordingUi ui_;
    Context context_ = pellwick::testing::MakeTestContext(data_, ui_);
    app::NullSessionHooks hooks_;
    app::Session session_{context_, hooks_, {true, false, false}};
};

TEST_F(CompareRunnerTest, ReportsArriveInTheWindowsOwnLoopWhileTheRunGoesOn) {
    WriteSnapshot("index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0");
    CompareRunner runner(session_);
    std::vector<QThread*> reportThreads;
    std::vector<bool> finishedWith;
    // Connected without a context object, the lambdas run in whichever thread emits the signal, so
    // the recorded pointers show where the signals really come from.
    QObject::connect(&runner, &CompareRunner::progress,
                     [&] { reportThreads.push_back(QThread::currentThread()); });
    QObject::connect(&runner, &CompareRunner::finished, [&](bool completed) {
        reportThreads.push_back(QThread::currentThread());
        finishedWith.push_back(completed);
    });

    // The run waits at its first phase until a timer of this thread lets it go: that timer can only fire
    // when Start has returned and the loop below runs events while the job is under way.
    std::promise<void> goOn;
    // The listener keeps its own copy and may be called for many texts; once the promise is set,
    // each further wait returns at once.
    std::shared_future<void> released = goOn.get_future().share();
    session_.Comparison().Progress.SetListener([released](const std::string&) { released.wait(); });
    bool timerFiredDuringTheRun = false;
    QTimer::singleShot(0, [&] {
        // Must be read before the promise is set, since the job could end right after that.
        timerFiredDuringTheRun = runner.IsRunning();
        goOn.set_value();
    });

    ASSERT_TRUE(runner.Start());
    EXPECT_TRUE(runner.IsRunning());
    // The refused call must not disturb the first run, which still ends with one single "true"
    // below.
    EXPECT_FALSE(runner.Start()) << "a second run while one goes";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finishedWith.empty(); }, kWaitMs));

    EXPECT_TRUE(timerFiredDuringTheRun);
    EXPECT_EQ(finishedWith, std::vector<bool>{true});
    EXPECT_FALSE(runner.IsRunning());
    ASSERT_GE(reportThreads.size(), 2u) << "at least the cleared progress text and the end";
    for (QThread* thread : reportThreads) {
        EXPECT_EQ(thread, QThread::currentThread());
    }
    // One row for index.php, which both sides have, and one for new.txt, which is only local.
    EXPECT_EQ(session_.Comparison().MergedRows.size(), 2u);
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(CompareRunnerTest, TheLastProgressTextIsEmptyAndComesBeforeTheEnd) {
    WriteSnapshot("index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0");
    CompareRunner runner(session_);
    std::vector<QString> order;
    QObject::connect(&runner, &CompareRunner::progress, [&](const QString& text) { order.push_back(text); });
    // The marker puts both signals into one list, so that their order can be compared.
    QObject::connect(&runner, &CompareRunner::finished, [&](bool) { order.push_back("<finished>"); });
    ASSERT_TRUE(runner.Start());
    // The test for an empty list comes first because back() on an empty vector is undefined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !order.empty() && order.back() == "<finished>"; }, kWaitMs));
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[order.size() - 2], "");
}

TEST_F(CompareRunnerTest, MissingInputsAreShownInTheirBoxAndNothingStarts) {
    // The fixture names a snapshot file but does not write it, and this test leaves it so.
    CompareRunner runner(session_);
    QSignalSpy finished(&runner, &CompareRunner::finished);
    EXPECT_FALSE(runner.Start());
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"Snapshot not found: " + data_.Path() + "site.snapshot"});
    // A queued signal would need the event loop to arrive, so the loop gets 50 ms before the count
    // is read.
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(CompareRunnerTest, AFailedRunIsShownInAnErrorBoxBeforeItEnds) {
    // "five" stands where the size belongs. The file exists, so Start accepts it and the error
    // comes up only during the run.
    WriteSnapshot("index.php|five|2024-06-01 08:00:00|2024-06-01 08:00:00|0");
    CompareRunner runner(session_);
    std::vector<std::size_t> errorsShownAtTheEnd;
    QObject::connect(&runner, &CompareRunner::finished, [&](bool completed) {
        // The value 99 marks a run that claimed success. Only a failed run with exactly one error
        // box already shown gives the expected 1.
        errorsShownAtTheEnd.push_back(completed ? 99 : ui_.Texts("error").size());
    });
    ASSERT_TRUE(runner.Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errorsShownAtTheEnd.empty(); }, kWaitMs));
    EXPECT_EQ(errorsShownAtTheEnd, std::vector<std::size_t>{1});
    EXPECT_EQ(ui_.Texts("error"), std::vector<std::string>{
                                      "Comparison failed: the snapshot file " + data_.Path() +
                                      "site.snapshot is damaged at line 3: the size is not a whole number of "
                                      "bytes"});
    EXPECT_TRUE(session_.Comparison().MergedRows.empty());
}

TEST_F(CompareRunnerTest, WhatTheLocalScanCouldNotReadGoesToTheMessagesBeforeTheEnd) {
    WriteSnapshot("index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0");
    testing::FailingDirectoryLister failing(platform::SystemDirectoryLister());
    failing.FailEntry(data_.Path() + "site/new.txt", "Input/output error");
    // The session holds a plain pointer, so the lister is declared before the runner and outlives
    // it.
    session_.Comparison().LocalLister = &failing;
    CompareRunner runner(session_);
    // Each entry is a copy taken when the end is signalled, so a message that came later would be
    // absent from it.
    std::vector<std::vector<std::string>> messagesAtTheEnd;
    QObject::connect(&runner, &CompareRunner::finished,
                     [&](bool) { messagesAtTheEnd.push_back(ui_.Texts("errormessage")); });
    ASSERT_TRUE(runner.Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messagesAtTheEnd.empty(); }, kWaitMs));
    EXPECT_EQ(messagesAtTheEnd, (std::vector<std::vector<std::string>>{
                                    {"Cannot read " + data_.Path() + "site/new.txt: Input/output error"}}));
}

TEST_F(CompareRunnerTest, DebugModeShowsAPassingNoticeBeforeTheRun) {
    WriteSnapshot("index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0");
    session_.AppSettings().debug = true;
    CompareRunner runner(session_);
    QSignalSpy finished(&runner, &CompareRunner::finished);
    ASSERT_TRUE(runner.Start());
    // Read before any event loop has run, so the notice must come from Start itself.
    EXPECT_EQ(ui_.Texts("notify"), std::vector<std::string>{"comparing trees"});
    EXPECT_TRUE(finished.wait(kWaitMs));
}

TEST_F(CompareRunnerTest, CancelEndsTheRunWithoutRows) {
    WriteSnapshot("index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0");
    CompareRunner runner(session_);
    QSignalSpy finished(&runner, &CompareRunner::finished);
    std::promise<void> goOn;
    std::shared_future<void> released = goOn.get_future().share();
    session_.Comparison().Progress.SetListener([released](const std::string&) { released.wait(); });
    ASSERT_TRUE(runner.Start());
    // The job is still held by the listener, so the cancellation reliably comes before it can
    // complete.
    runner.Cancel();
    goOn.set_value();
    ASSERT_TRUE(finished.wait(kWaitMs));
    // The signal's one argument says whether the run completed.
    EXPECT_EQ(finished.takeFirst().at(0).toBool(), false);
    EXPECT_TRUE(session_.Comparison().MergedRows.empty());
    // A cancelled run is no error and shows no box.
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(CompareRunnerTest, ARunnerDestroyedDuringARunCancelsAndWaitsForIt) {
    WriteSnapshot("index.php|5|2024-06-01 08:00:00|2024-06-01 08:00:00|0");
    std::promise<void> goOn;
    std::shared_future<void> released = goOn.get_future().share();
    session_.Comparison().Progress.SetListener([released](const std::string&) { released.wait(); });
    // The run is let go once the runner's destructor has cancelled it.
    std::thread releaser([&] {
        // Gives up after 10000 waits of at least 1 ms, so a destructor that never cancels leads to
        // a failed check and not to a test that hangs.
        for (int i = 0; i < 10000 && !session_.Comparison().CancelFlag; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        goOn.set_value();
    });
    int finishedCount = 0;
    {
        // The inner block ends the runner's life while the job is held. Its destructor then blocks
        // this thread, which is why another thread has to release the job.
        CompareRunner runner(session_);
        QObject::connect(&runner, &CompareRunner::finished, [&] { ++finishedCount; });
        // An ASSERT would return with the releaser thread still joinable, and destroying such a
        // thread ends the program.
        EXPECT_TRUE(runner.Start());
    }
    releaser.join();
    EXPECT_TRUE(session_.Comparison().CancelFlag);
    EXPECT_TRUE(session_.Comparison().MergedRows.empty());
    // Gives a signal still waiting in the queue the chance to arrive and be counted.
    QTest::qWait(50);
    EXPECT_EQ(finishedCount, 0) << "nothing reaches a runner that is gone";
}

}  // namespace
}  // namespace pellwick::gui
