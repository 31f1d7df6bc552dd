// The Qt Ui: boxes asked from a worker thread block it until answered; panels, status, log and progress.
#include "gui/port/qt_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

#include "gui/widgets/main_window.h"
#include "gui/widgets/messages_panel.h"

namespace pellwick::gui {
namespace {

// Drives QtUi with real dialogs and a real main window, in most tests from a worker thread while
// the test's own thread runs the Qt event loop. A DialogAnswerer has to exist before a call that
// opens a dialog: its timer fires inside the dialog's own loop, reads the dialog and closes it,
// and that lets the call return. What a message box showed is copied into a SeenBox, so the checks
// can run after the call has ended. The later tests look at the window instead: messages panel,
// status text, log list and progress bar.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // True if the caller had not yet set its done flag when the box was read, just before the
    // click.
    bool callerWasWaiting = false;
};

// Answers the next modal dialog from inside its event loop, the way a user would.
class DialogAnswerer {
  public:
    explicit DialogAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(5);
        // The lambda holds this, so the answerer must stay where it was built for as long as the
        // timer runs.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The timer may fire again before an answered dialog has gone, so the last one is
            // remembered by address, and remembered before the answer runs.
            if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog != answered_) {
                answered_ = dialog;
                answer_(dialog);
            }
        });
        timer_.start();
    }

  private:
    // Declared before timer_ and so destroyed after it: no tick can reach an answer_ that is
    // already gone.
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QWidget* answered_ = nullptr;
};

// Runs the call on a worker thread while the test's thread keeps the event loop going; false on time-out.
bool RunOnWorker(const std::function<void()>& call) {
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        call();
        finished = true;
    });
    // qWaitFor keeps processing events, so work that the worker hands to this thread can run here.
    // Joining straight away would leave both threads waiting for each other.
    const bool ended = QTest::qWaitFor([&] { return finished.load(); }, 10000);
    // The worker's lambda refers to finished and call, so it has to end before this frame does.
    // The join also makes plain variables written by the call readable by the test afterwards.
    worker.join();
    return ended;
}

// Both seen and done are kept by reference and must outlive the returned answerer.
DialogAnswerer ClickButton(QMessageBox::StandardButton button, SeenBox& seen, const std::atomic<bool>& done) {
    // Returned as a temporary, so it is built directly in the caller's variable. A move would be
    // impossible with a QTimer member and would break the captured this.
    return DialogAnswerer([button, &seen, &done](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        // The ASSERT leaves only this lambda, not the test.
        ASSERT_NE(box, nullptr) << "the modal dialog is not a message box";
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), !done.load()};
        // The button must be one that the box offers, since QMessageBox::button() gives null for
        // any other. The box is read first because the click ends its loop.
        box->button(button)->click();
    });
}

TEST(QtUi, WorkerQuestionBlocksUntilTheUserAnswers) {
    struct Case {
        const char* name;
        QMessageBox::StandardButton click;
        Answer expected;
    };
    for (const Case& c : {Case{"yes", QMessageBox::Yes, Answer::Yes}, Case{"no", QMessageBox::No, Answer::No},
                          Case{"cancel", QMessageBox::Cancel, Answer::Cancel}}) {
        QtUi ui(nullptr, "", nullptr);
        SeenBox seen;
        std::atomic<bool> answered{false};
        DialogAnswerer answerer = ClickButton(c.click, seen, answered);
        // Starts as Cancel, so the yes and no cases prove that the worker stored a reply.
        Answer answer = Answer::Cancel;
        ASSERT_TRUE(RunOnWorker([&] {
            answer = ui.AskYesNoCancel("The server copy changed. Overwrite it?");
            // Set only after the question has returned. Had it returned before the click, the
            // answerer would read true here and callerWasWaiting would be false.
            answered = true;
        })) << c.name;
        EXPECT_EQ(answer, c.expected) << c.name;
        EXPECT_TRUE(seen.callerWasWaiting) << c.name << ": the worker went on before the box was answered";
        EXPECT_EQ(seen.title, "") << c.name;
        EXPECT_EQ(seen.text, "The server copy changed. Overwrite it?") << c.name;
        EXPECT_EQ(seen.icon, QMessageBox::Question) << c.name;
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << c.name;
    }
}

TEST(QtUi, OkCancelInformationAndErrorBoxes) {
    QtUi ui(nullptr, "", nullptr);
    // Stays false throughout, as this test does not check the waiting; ClickButton just needs a
    // flag to read.
    std::atomic<bool> done{false};

    SeenBox okBox;
    bool ok = false;
    {
        // Each box has an answerer of its own in its own scope, so no earlier timer is left to
        // press the wrong button on a later box.
        DialogAnswerer answerer = ClickButton(QMessageBox::Ok, okBox, done);
        ASSERT_TRUE(RunOnWorker([&] { ok = ui.AskOkCancel("Delete 3 remote files?"); }));
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(okBox.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(okBox.title, "");

    SeenBox cancelBox;
    {
        DialogAnswerer answerer = ClickButton(QMessageBox::Cancel, cancelBox, done);
        // ok is still true from the first question, so false below can only come from this call.
        ASSERT_TRUE(RunOnWorker([&] { ok = ui.AskOkCancel("Delete 3 remote files?"); }));
    }
    EXPECT_FALSE(ok);

    SeenBox info;
    {
        DialogAnswerer answerer = ClickButton(QMessageBox::Ok, info, done);
        ASSERT_TRUE(RunOnWorker([&] { ui.Information("Snapshot saved\rin 2 seconds\r\nDone"); }));
    }
    EXPECT_EQ(info.icon, QMessageBox::Information);
    EXPECT_EQ(info.buttons, QMessageBox::Ok);
    EXPECT_EQ(info.text, "Snapshot saved\nin 2 seconds\nDone") << "CR and CR LF break the line";
    EXPECT_EQ(info.title, "");

    SeenBox error;
    {
        DialogAnswerer answerer = ClickButton(QMessageBox::Ok, error, done);
        ASSERT_TRUE(RunOnWorker([&] { ui.Error("Could not connect"); }));
    }
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_EQ(error.text, "Could not connect");
    EXPECT_EQ(error.title, "");
}

TEST(QtUi, QuestionOnTheUserInterfaceThreadIsAskedDirectly) {
    QtUi ui(nullptr, "", nullptr);
    SeenBox seen;
    std::atomic<bool> done{false};
    DialogAnswerer answerer = ClickButton(QMessageBox::Yes, seen, done);
    // Asked on the thread that runs the event loop. Posting the question to that same thread and
    // waiting for it would hang; the box's own loop is what lets the answerer's timer fire.
    EXPECT_EQ(ui.AskYesNoCancel("Upload 2 files?"), Answer::Yes);
    EXPECT_EQ(seen.text, "Upload 2 files?");
}

TEST(QtUi, InputBoxFromAWorker) {
    QtUi ui(nullptr, "", nullptr);
    QString seenTitle, seenLabel, seenProposal;
    std::optional<std::string> reply;
    {
        DialogAnswerer answerer([&](QWidget* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            ASSERT_NE(input, nullptr);
            seenTitle = input->windowTitle();
            seenLabel = input->labelText();
            // The proposal has to be read before setTextValue replaces it.
            seenProposal = input->textValue();
            input->setTextValue("b.php");
            input->accept();
        });
        ASSERT_TRUE(RunOnWorker([&] { reply = ui.InputBox("Rename file", "New name:", "a.php"); }));
    }
    EXPECT_EQ(reply, std::optional<std::string>("b.php"));
    EXPECT_EQ(seenTitle, "Rename file");
    EXPECT_EQ(seenLabel, "New name:");
    EXPECT_EQ(seenProposal, "a.php");

    {
        DialogAnswerer answerer([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
        // reply still holds b.php from the first box, so nullopt below shows that the rejected
        // dialog was reported.
        ASSERT_TRUE(RunOnWorker([&] { reply = ui.InputBox("Rename file", "New name:", "a.php"); }));
    }
    EXPECT_EQ(reply, std::nullopt);
}

TEST(QtUi, ErrorMessagesGoOnTopOfTheMessagesPanelWithTheTime) {
    MainWindow window;
    QtUi ui(&window, "", nullptr);
    EXPECT_FALSE(window.Messages()->isVisible());
    window.show();
    ASSERT_TRUE(RunOnWorker([&] { ui.AddErrorMessage("upload error: a.php"); }));
    ui.AddErrorMessage("upload error: b.php");
    EXPECT_TRUE(window.Messages()->isVisible());
    const QStringList lines = window.Messages()->MemoText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(": upload error: b.php")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(": upload error: a.php")) << lines[1].toStdString();
    const QString stamp = lines[0].left(lines[0].size() - QString(": upload error: b.php").size());
    const QDateTime now = QDateTime::currentDateTime();
    // The stamp is taken between these two moments (or a second earlier, at a second boundary).
    EXPECT_TRUE(stamp == LocaleDateTimeText(now, QLocale::system()) ||
                stamp == LocaleDateTimeText(now.addSecs(-1), QLocale::system()))
        << stamp.toStdString();

    window.Messages()->close();
    // Closing the panel also empties it, not just hides it.
    EXPECT_EQ(window.Messages()->MemoText(), "");
    EXPECT_FALSE(window.Messages()->isVisible());
}

TEST(QtUi, AnUnattendedRunShowsNoBoxAndCancelsItsQuestions) {
    MainWindow window;
    QtUi ui(&window, "", nullptr);
    ui.SetUnattended(true);
    // A box would wait here for an answer that never comes.
    ASSERT_TRUE(RunOnWorker([&] {
        ui.Error("error: directory /s/ not found");
        EXPECT_EQ(ui.AskYesNoCancel("Generate a snapshot?"), Answer::Cancel);
    }));
    ui.Information("Remote path not defined");
    EXPECT_FALSE(ui.AskOkCancel("Restart?"));
    EXPECT_EQ(ui.InputBox("Rename file", "Rename:", "a.txt"), std::nullopt);
    // Error and Information count as problems; the three questions, answered without a box, do
    // not.
    EXPECT_EQ(ui.ProblemsReported(), 2);
    const QStringList lines = window.Messages()->MemoText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(": Remote path not defined")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(": error: directory /s/ not found")) << lines[1].toStdString();
}

TEST(QtUi, StatusLogAndProgressReachTheWindowFromAWorker) {
    MainWindow window;
    QtUi ui(&window, "", nullptr);
    ASSERT_TRUE(RunOnWorker([&] {
        ui.SetStatusText("comparing trees");
        ui.LogLine("2024-05-01 10:00:00: first");
        ui.LogLine("2024-05-01 10:00:01: second");
        ui.SetProgress("uploading a.php", 40);
    }));
    EXPECT_EQ(window.StatusText(), "comparing trees");
    ASSERT_EQ(window.LogList()->count(), 2);
    // The newest line is at the top of the list.
    EXPECT_EQ(window.LogList()->item(0)->text(), "2024-05-01 10:00:01: second");
    auto* progress = window.findChild<QProgressBar*>("progressStatus");
    ASSERT_NE(progress, nullptr);
    // isHidden() and not isVisible(), because the window is never shown here and isVisible() would
    // be false for each child whatever its own state.
    EXPECT_FALSE(progress->isHidden());
    EXPECT_EQ(progress->value(), 40);
    // An empty text takes the progress bar away.
    ui.SetProgress("", 0);
    EXPECT_TRUE(progress->isHidden());
}

TEST(QtUi, LogListIsEmptiedWhenItPassesAThousandLines) {
    MainWindow window;
    QtUi ui(&window, "", nullptr);
    for (int i = 0; i < 1000; ++i) {
        ui.LogLine("line " + std::to_string(i));
    }
    EXPECT_EQ(window.LogList()->count(), 1000);
    ui.LogLine("line 1000");
    EXPECT_EQ(window.LogList()->count(), 0);
}

}  // namespace
}  // namespace pellwick::gui
