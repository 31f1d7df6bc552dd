// The main window with a session: the start timer opens the command-line project, closing saves the settings.
#include "gui/controllers/session_binding.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QScreen>
#include <QTest>

#include <filesystem>

#include "app/startup.h"
#include "gui/widgets/main_window.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

class SessionBindingTest : public ::testing::Test {
  protected:
    // Writes a small project file in which each setting is a bracketed name followed by its value
    // on the next line. The two text values start with ">", the index does not, and every line
    // ends in CRLF. The address is on the loopback interface, so opening the project depends on no
    // outside server.
    void WriteProject(const std::string& name) {
        data_.WriteFile(name + ".synch",
                        "[edApplicationURL.Text]\r\n>http://127.0.0.1:1/pellwick_123456789.php"
                        "\r\n[rbConnectMethod.ItemIndex]\r\n0\r\n"
                        "[edLocalRootDirectory.Text]\r\n>" +
                            data_.Path() + "site\r\n");
    }

    // The order of these members matters: context_ is built from data_ and ui_, and members are
    // initialised in the order of declaration. They are also destroyed after the windows, which
    // are locals of the tests.
    TempFolder data_;
    RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
};

TEST_F(SessionBindingTest, StartTimerOpensTheCommandLineProject) {
    // Without nomutex: the project mutex is taken and the single-instance channel listens.
    WriteProject("bindingshop");
    // A second project file shows that the store lists both projects, hence the size of 2 below,
    // while only the one named on the command line is opened.
    WriteProject("other");
    MainWindow window;
    window.AttachSession(context_, {"bindingshop"});
    // The page of a command-line project is chosen when the window is made, before the project opens.
    EXPECT_EQ(window.CurrentPage(), MainWindow::Page::LocalRemoteFiles);
    // The event loop has not run yet, so the start timer cannot have fired and the title still
    // names no project.
    EXPECT_EQ(window.windowTitle(), "Pellwick 1.0");
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
    EXPECT_TRUE(window.windowTitle().contains("[bindingshop]")) << window.windowTitle().toStdString();
    EXPECT_EQ(window.windowTitle().toStdString(), window.Binding()->Session().Title());
    EXPECT_EQ(window.CurrentPage(), MainWindow::Page::LocalRemoteFiles);
    EXPECT_EQ(window.StatusText(), "Project \"bindingshop\" open");
    EXPECT_EQ(window.Binding()->Session().Projects().All().size(), 2U);
    EXPECT_TRUE(ui_.Events().empty()) << ui_.Events().front().text;
}

TEST_F(SessionBindingTest, ASecondStartOnTheOpenProjectBringsTheWindowBack) {
    WriteProject("bindingraise");
    MainWindow window;
    // The "nomutex" argument is left out on purpose: the second start can reach this window only
    // while its single-instance channel listens.
    window.AttachSession(context_, {"bindingraise"});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    // What a second process does at its start; the answer comes from the channel's own thread.
    EXPECT_TRUE(app::AnotherInstanceShowsProject("BindingRaise"));
    // The answer above can arrive before the window is restored, since it comes from another
    // thread. qWaitFor runs the event loop of this thread, which has to do the restoring. The
    // names "BindingRaise" and "bindingraise" also show that letter case does not matter.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 5000));
    EXPECT_FALSE(app::AnotherInstanceShowsProject("bindingnotopen"));
}

TEST_F(SessionBindingTest, ARecentProjectWithAnAmpersandInItsNameOpensFromTheMenu) {
    WriteProject("R&D binding");
    data_.WriteFile("recent_pellwick_projects.ini", data_.Path() + "R&D binding.synch\r\n");
    MainWindow window;
    window.AttachSession(context_, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
    const QList<QAction*> items = window.Menu().recentProjects->actions();
    ASSERT_EQ(items.size(), 1);
    // Qt reads a single ampersand in a menu text as the mark of a shortcut letter, so it is
    // doubled for display. The item must still open the project by its real name, with one
    // ampersand, as the title shows.
    EXPECT_EQ(items.front()->text(), "R&&D binding");
    items.front()->trigger();
    EXPECT_TRUE(window.windowTitle().contains("[R&D binding]")) << window.windowTitle().toStdString();
    EXPECT_TRUE(ui_.Events().empty()) << ui_.Events().front().text;
}

TEST_F(SessionBindingTest, WithoutAProjectTheProjectManagerStays) {
    // The project file is there but nothing names it, neither an argument nor settings of an
    // earlier run, so it must not be opened.
    WriteProject("shop");
    MainWindow window;
    window.AttachSession(context_, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
    // The store takes the unnamed project, which names no project in the title.
    EXPECT_FALSE(window.windowTitle().contains("[")) << window.windowTitle().toStdString();
    EXPECT_FALSE(window.Binding()->Session().HasProject());
    EXPECT_EQ(window.CurrentPage(), MainWindow::Page::ProjectManager);
    EXPECT_EQ(window.StatusText(), "No project open");
}

TEST_F(SessionBindingTest, ClosingSavesTheSettingsAndTheLastProjectOpensNextTime) {
    WriteProject("shop");
    {
        // The block closes and destroys the first window before the second is made, so the second
        // can know the project only from what was saved in the data folder. Its arguments name
        // none.
        MainWindow window;
        window.AttachSession(context_, {"shop", "nomutex"});
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
        EXPECT_TRUE(window.close());
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(data_.Path() + "pellwick.ini"))
        << "application settings not saved on close";
    MainWindow window;
    window.AttachSession(context_, {"nomutex"});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
    EXPECT_TRUE(window.windowTitle().contains("[shop]")) << window.windowTitle().toStdString();
}

TEST_F(SessionBindingTest, TheWindowsBoundsComeBackFromThePositionsFile) {
    {
        MainWindow window;
        window.AttachSession(context_, {});
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
        const QRect workArea = window.screen()->availableGeometry();
        EXPECT_EQ(window.geometry().size(), workArea.size())
            << "without a positions file the window fills the work area";
        // Set after the start timer is done, so that the placement at start cannot replace these
        // bounds.
        window.setGeometry(30, 40, 700, 500);
        EXPECT_TRUE(window.close());
    }
    // The file starts with the UTF-8 byte order mark. The numbers are left, top, width and height,
    // as in the setGeometry call above, followed by the window's state.
    EXPECT_EQ(data_.ReadFile("pellwick.positions.ini"),
              "\xEF\xBB\xBF"
              "30,40,700,500,Norm\r\n");

    MainWindow window;
    window.AttachSession(context_, {});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
    EXPECT_EQ(window.geometry(), QRect(30, 40, 700, 500));
    window.showMaximized();
    EXPECT_TRUE(window.close());
    // Only the state word at the end is compared here; the bounds written for a maximised window
    // are left open.
    EXPECT_TRUE(data_.ReadFile("pellwick.positions.ini").ends_with(",Max\r\n"));
    EXPECT_TRUE(ui_.Events().empty()) << ui_.Events().front().text;
}

TEST_F(SessionBindingTest, ClosingWithAChangedProjectSavesItWithoutAsking) {
    // The window's project store saves changes on its own: there is no question to answer.
    WriteProject("closing");
    MainWindow window;
    window.AttachSession(context_, {"closing", "nomutex"});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Binding()->StartTimerDone(); }, 5000));
    // The setting is changed directly in the session, without the dialog and without a call that
    // saves, so closing alone has to write it to the project file.
    window.Binding()->Session().Settings().remoteRootDirectory = "/changed/";
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(ui_.Texts("yesnocancel").empty());
    EXPECT_NE(data_.ReadFile("closing.synch").find("/changed/"), std::string::npos);
}

}  // namespace
}  // namespace pellwick::gui
