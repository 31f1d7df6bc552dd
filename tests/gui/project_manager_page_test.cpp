// The project manager page on a temporary data folder: list, filter, URL column, the project commands, the
// recent projects menu, the project commands switch, and the names that would leave the data folder.
#include "gui/pages/project_manager_page.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <string>

#include "gui/dialogs/settings_dialog.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::gui {
namespace {

using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// The tests run a whole main window on a temporary data folder: project files are written first,
// Start attaches the session and waits for its start timer, and the page's commands are then
// called directly or through buttons, menus and keys. Questions and messages go to a recording Ui,
// whose answers must be queued before the command that asks. Results are read back from three
// places that have to agree: the rows of the list, the files on disk and the window title. A
// second context, with its data folder one level deeper, serves the tests with names that lead out
// of it.
class ProjectManagerPageTest : public ::testing::Test {
  protected:
    // Project names are system-wide (the project mutex): each test process uses its own.
    static std::string Unique(const std::string& name) {
        return name + std::to_string(QCoreApplication::applicationPid());
    }
    // Text values carry a leading ">" while the item index does not. No security code is written,
    // so a project made here opens with settings that fail the checks, which the error panel test
    // relies on. The name may start with "data/" to place the file in the nested context's folder.
    void WriteProject(const std::string& name, const std::string& url) {
        data_.WriteFile(name + ".synch", "[edApplicationURL.Text]\r\n>" + url +
                                             "\r\n[rbConnectMethod.ItemIndex]\r\n0\r\n"
                                             "[edLocalRootDirectory.Text]\r\n>" +
                                             data_.Path() + "site\r\n");
    }
    // Takes the context and the command line's arguments. Part of the start-up runs from a timer
    // after the window is shown, so page_ is set only once that is done; before Start it is null.
    void Start(const Context& context, const std::vector<std::string>& args) {
        window_.AttachSession(context, args);
        window_.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_.Binding()->StartTimerDone(); }, 5000));
        page_ = window_.ProjectManager();
    }
    // The usual start: the data folder is data_ itself and the command line is empty.
    void Start() {
        window_.AttachSession(context_, {});
        window_.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_.Binding()->StartTimerDone(); }, 5000));
        page_ = window_.ProjectManager();
    }
    // Reads the rows from top to bottom. The count includes rows that are merely hidden, so the
    // filter tests pass only if filtered projects are taken out of the tree.
    QStringList Column(int column) const {
        QStringList texts;
        for (int i = 0; i < page_->List()->topLevelItemCount(); ++i) {
            texts << page_->List()->topLevelItem(i)->text(column);
        }
        return texts;
    }
    // MatchFixedString compares the whole text without regard to case. Exactly one row must match,
    // or the commands that follow would act on the wrong project.
    void SelectRow(const QString& name) {
        const auto found = page_->List()->findItems(name, Qt::MatchFixedString);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        page_->List()->setCurrentItem(found.front());
    }
    // The path is relative to data_, also in tests that run on the nested context.
    bool Exists(const std::string& file) const { return std::filesystem::exists(data_.Path() + file); }
    // A context whose data folder is data's "data/": a name leading out of it still lands in data.
    static Context NestedContext(const TempFolder& data, Ui& ui) {
        ResolvedFolders folders = testing::TestFolders(data);
        // Names such as "../evil" then resolve to a place inside the temporary folder, where
        // FilesBelowData would find a file that had escaped.
        folders.dataFolder = data.Path() + "data/";
        std::filesystem::create_directories(folders.dataFolder);
        return MakeContext(folders, ui);
    }
    // Every file below data_, relative to it.
    std::vector<std::string> FilesBelowData() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data_.Path())) {
            if (entry.is_regular_file()) {
                // Relative paths with forward slashes make lists from two calls directly
                // comparable.
                files.push_back(entry.path().lexically_relative(data_.Path()).generic_string());
            }
        }
        // Directory iteration has no defined order, so without sorting two equal listings could
        // compare as different.
        std::sort(files.begin(), files.end());
        return files;
    }

    // The order of these members matters: the contexts are built from data_ and ui_, which must
    // exist by then, and the window is destroyed before the contexts, the Ui and the folder it
    // works with.
    TempFolder data_;
    RecordingUi ui_;
    Context context_ = testing::MakeTestContext(data_, ui_);
    Context nested_ = NestedContext(data_, ui_);
    MainWindow window_;
    ProjectManagerPage* page_ = nullptr;
};

TEST_F(ProjectManagerPageTest, ListsTheProjectsWithTheirUrlsAndFilters) {
    WriteProject("shop", "http://shop.example/pellwick_123456789.php");
    WriteProject("shoptest", "http://shop.example/t/pellwick_123456789.php");
    WriteProject("blog", "");
    WriteProject("news", "http://news.example/shop/pellwick_123456789.php");
    Start();
    EXPECT_EQ(page_->List()->headerItem()->text(0), "Project name");
    EXPECT_EQ(page_->List()->headerItem()->text(1), "URL");
    EXPECT_EQ(page_->List()->columnWidth(0), 200);
    EXPECT_EQ(page_->List()->columnWidth(1), 320);
    EXPECT_EQ(Column(0).size(), 4);
    // The order of the unfiltered list is not part of this test, so the row is looked up by name.
    const int blogRow = static_cast<int>(Column(0).indexOf("blog"));
    ASSERT_GE(blogRow, 0);
    // A project without an address shows this placeholder, not an empty cell.
    EXPECT_EQ(Column(1)[blogRow], "<no url>");

    // Every word without "-" must occur in the name or URL, none after a "-".
    QTest::keyClicks(page_->Filter(), "shop -test");
    // "blog" lacks "shop" and "shoptest" is ruled out by "-test". "news" stays because the word
    // occurs in its URL, though not in its name.
    EXPECT_EQ(Column(0), QStringList({"news", "shop"}));
    EXPECT_EQ(Column(1), QStringList({"http://news.example/shop/pellwick_123456789.php",
                                      "http://shop.example/pellwick_123456789.php"}));
    // Quotes make one search term of the text between them, and the term may span the host and
    // path of the URL.
    page_->Filter()->setText("\"news.example/shop\"");
    EXPECT_EQ(Column(0), QStringList({"news"}));
    page_->Filter()->clear();
    EXPECT_EQ(Column(0).size(), 4);
}

TEST_F(ProjectManagerPageTest, DeleteAsksAndRemovesTheRowAndTheProjectFiles) {
    WriteProject("alpha", "http://a.example/p.php");
    WriteProject("beta", "http://b.example/p.php");
    // A companion file that carries the project's name has to be removed together with the project
    // file.
    data_.WriteFile("beta.synch.uploaded_files", "x");
    Start();
    SelectRow("beta");
    // The answer is queued first because DeleteProject asks and acts within one call.
    ui_.ScriptYesNoCancel(Answer::No);
    page_->DeleteProject();
    EXPECT_EQ(ui_.Texts("yesnocancel"),
              std::vector<std::string>({"Are you sure you want to delete the selected project?"}));
    // After No, both the row and the file must still be there.
    EXPECT_TRUE(Column(0).contains("beta"));
    EXPECT_TRUE(Exists("beta.synch"));

    ui_.ScriptYesNoCancel(Answer::Yes);
    page_->DeleteProject();
    EXPECT_FALSE(Column(0).contains("beta"));
    EXPECT_FALSE(Exists("beta.synch"));
    EXPECT_FALSE(Exists("beta.synch.uploaded_files"));
    // Only the selected project's files go; the other project keeps its own.
    EXPECT_TRUE(Exists("alpha.synch"));
    // The list reached the application settings at once.
    EXPECT_EQ(data_.ReadFile("pellwick.ini").find("beta"), std::string::npos);
    // The row at the same place, or the last one, is selected.
    ASSERT_NE(page_->List()->currentItem(), nullptr);
    EXPECT_EQ(page_->List()->currentItem()->text(0), "alpha");
}

TEST_F(ProjectManagerPageTest, RenameMovesTheFilesAndRefusesAnExistingName) {
    WriteProject("alpha", "http://a.example/p.php");
    WriteProject("beta", "http://b.example/p.php");
    Start();
    SelectRow("alpha");
    // Differs from the existing "beta" in case alone. It is refused all the same, and the message
    // repeats the name as it was typed.
    ui_.ScriptInput(std::string("BETA"));
    page_->RenameProject();
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>({"There is another project with name: BETA"}));
    EXPECT_TRUE(Exists("alpha.synch"));

    // The blanks around the name are trimmed before use, so the file becomes "gamma.synch".
    ui_.ScriptInput(std::string("  gamma "));
    page_->RenameProject();
    // One prompt for each call: a rename that is refused ends there and does not ask again.
    EXPECT_EQ(ui_.Texts("input"), std::vector<std::string>({"project name:", "project name:"}));
    EXPECT_TRUE(Exists("gamma.synch"));
    EXPECT_FALSE(Exists("alpha.synch"));
    EXPECT_TRUE(Column(0).contains("gamma"));
    EXPECT_FALSE(Column(0).contains("alpha"));
    // The URL moves with the project, so the renamed row still shows the address of "alpha".
    EXPECT_TRUE(Column(1).contains("http://a.example/p.php"));
}

TEST_F(ProjectManagerPageTest, NewAndRenameRefuseANameThatLeavesTheDataFolder) {
    // This lands in the nested context's data folder, where the page lists it as plain "shop".
    WriteProject("data/shop", "http://a.example/p.php");
    Start(nested_, {});
    // Taken after Start, so files written while starting up do not count as a change.
    const std::vector<std::string> before = FilesBelowData();

    SelectRow("shop");
    // The first name would climb out of the data folder and the second would lead into a
    // subfolder; both are refused for the "/" they contain.
    for (const char* name : {"../evil", "acme/www"}) {
        ui_.ScriptInput(std::string(name));
        page_->RenameProject();
    }
    // A new project asks again after each refused name; Cancel ends it.
    ui_.ScriptInput(std::string("../evil"));
    // ".." has no "/" in it, so it needs a check and a message of its own.
    ui_.ScriptInput(std::string(".."));
    // An empty optional stands for Cancel, which is what ends the repeated question.
    ui_.ScriptInput(std::nullopt);
    page_->NewButton()->click();
    EXPECT_EQ(
        ui_.Texts("information"),
        (std::vector<std::string>{
            "A project name cannot contain \"/\": ../evil", "A project name cannot contain \"/\": acme/www",
            "A project name cannot contain \"/\": ../evil", "A project name cannot be \"..\""}));
    // Two prompts come from the renames and three from the new project: two refused names and the
    // cancelled one.
    EXPECT_EQ(ui_.Texts("input"),
              (std::vector<std::string>{"project name:", "project name:", "Enter new project name:",
                                        "Enter new project name:", "Enter new project name:"}));
    EXPECT_EQ(Column(0), QStringList({"shop"}));
    EXPECT_EQ(Column(1), QStringList({"http://a.example/p.php"}));
    // The settings dialog would be the next step for a new project, so its absence shows that none
    // was begun.
    EXPECT_FALSE(window_.Binding()->Dialog().isVisible());
    EXPECT_EQ(window_.windowTitle(), "Pellwick 1.0");
    EXPECT_EQ(FilesBelowData(), before) << "nothing moved or written";
}

TEST_F(ProjectManagerPageTest, TheCommandLineRefusesAProjectNameThatLeavesTheDataFolder) {
    // The file really exists in the subfolder, so the refusal is due to the name and not to a
    // missing project.
    WriteProject("data/sub/evil", "http://a.example/p.php");
    Start(nested_, {"sub/evil"});
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"A project name cannot contain \"/\": sub/evil"});
    EXPECT_EQ(window_.windowTitle(), "Pellwick 1.0") << "no project opened";
    EXPECT_EQ(window_.CurrentPage(), MainWindow::Page::ProjectManager);
}

TEST_F(ProjectManagerPageTest, MoveUpAndDownReorderBothLists) {
    WriteProject("alpha", "");
    WriteProject("beta", "");
    WriteProject("gamma", "");
    Start();
    // The starting order is read and not assumed; the expectations below are written in terms of
    // it.
    const QStringList start = Column(0);
    ASSERT_EQ(start.size(), 3);
    SelectRow(start[2]);
    // With the start order a, b, c and c selected, the list becomes a, c, b, then c, a, b, stays
    // so at the third call, and MoveDown brings back a, c, b.
    page_->MoveUp();
    EXPECT_EQ(Column(0), QStringList({start[0], start[2], start[1]}));
    // The selection travels with the row; otherwise the next MoveUp would move a different
    // project.
    EXPECT_EQ(page_->List()->currentItem()->text(0), start[2]);
    page_->MoveUp();
    page_->MoveUp();  // already first: nothing moves
    EXPECT_EQ(Column(0), QStringList({start[2], start[0], start[1]}));
    page_->MoveDown();
    EXPECT_EQ(Column(0), QStringList({start[0], start[2], start[1]}));
    // The session's own project list has to follow the visible one, so the middle entry must be
    // the same in both.
    const auto& stored = window_.Binding()->Session().Projects().All();
    ASSERT_EQ(stored.size(), 3U);
    EXPECT_EQ(QString::fromStdString(stored[1].caption), start[2]);
}

TEST_F(ProjectManagerPageTest, EnterInTheFilterOpensTheSelectedProjectAndTheRecentMenuFollows) {
    const std::string first = Unique("pmfirst");
    const std::string second = Unique("pmsecond");
    WriteProject(first, "https://a.example/p.php");
    WriteProject(second, "http://b.example/p.php");
    Start();
    QMenu* recent = window_.Menu().recentProjects;
    EXPECT_FALSE(recent->isEnabled()) << "no recent file yet";
    // The connection settings belong to an open project, so the button and the menu entry stay
    // disabled until there is one.
    EXPECT_FALSE(window_.ToolBar()->connectionSettings->isEnabled());
    EXPECT_FALSE(window_.Menu().connectionSettings->isEnabled());

    page_->Filter()->setText(QString::fromStdString(first));
    // The filter leaves a single row. Down selects it while the focus stays in the filter, and
    // Return then opens it.
    QTest::keyClick(page_->Filter(), Qt::Key_Down);
    QTest::keyClick(page_->Filter(), Qt::Key_Return);
    // The last part of the title comes from the scheme of the project's URL: https here, http for
    // the second project.
    EXPECT_EQ(window_.windowTitle().toStdString(), "Pellwick 1.0 - [" + first + "] - HTTPS");
    EXPECT_EQ(window_.CurrentPage(), MainWindow::Page::LocalRemoteFiles);
    EXPECT_TRUE(window_.ToolBar()->connectionSettings->isEnabled());
    EXPECT_TRUE(window_.Menu().connectionSettings->isEnabled());
    EXPECT_FALSE(window_.ToolBar()->upload->isEnabled());

    page_->Filter()->setText(QString::fromStdString(second));
    SelectRow(QString::fromStdString(second));
    // The first project is still open at this point; opening another replaces it without closing
    // it by hand.
    page_->OpenSelected();
    EXPECT_EQ(window_.windowTitle().toStdString(), "Pellwick 1.0 - [" + second + "] - HTTP");
    ASSERT_TRUE(recent->isEnabled());
    QStringList items;
    for (QAction* action : recent->actions()) {
        items << action->text();
    }
    // The most recently opened project stands first.
    EXPECT_EQ(items, QStringList({QString::fromStdString(second), QString::fromStdString(first)}));

    // Choosing the older entry opens it; the filter would hide its row, which the load reports.
    page_->Filter()->clear();
    // The last entry is the project opened first. Opening it moves it back to the front of the
    // menu.
    recent->actions().back()->trigger();
    EXPECT_EQ(window_.windowTitle().toStdString(), "Pellwick 1.0 - [" + first + "] - HTTPS");
    EXPECT_EQ(recent->actions().front()->text().toStdString(), first);

    window_.Menu().closeProject->trigger();
    EXPECT_EQ(window_.windowTitle(), "Pellwick 1.0");
    EXPECT_EQ(window_.CurrentPage(), MainWindow::Page::ProjectManager);
    EXPECT_FALSE(window_.ToolBar()->connectionSettings->isEnabled());
    // The streamed front() is evaluated only if the check fails, and then the list has at least
    // one element.
    EXPECT_TRUE(ui_.Texts("information").empty()) << ui_.Texts("information").front();
}

TEST_F(ProjectManagerPageTest, ANewProjectCancelledInItsSettingsLeavesNoRowAndNoFile) {
    const std::string name = Unique("pmnew");
    Start();
    // Queued before the trigger, because the name is asked for while the menu action runs.
    ui_.ScriptInput(name);
    window_.Menu().newProject->trigger();
    SettingsDialog& dialog = window_.Binding()->Dialog();
    ASSERT_TRUE(dialog.isVisible()) << "a new project goes to its settings first";
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Settings - [" + name + "]");
    // The row is already listed while the dialog is open, so rejecting the dialog has to take it
    // back out.
    EXPECT_TRUE(Column(0).contains(QString::fromStdString(name)));
    dialog.reject();
    EXPECT_FALSE(Column(0).contains(QString::fromStdString(name)));
    EXPECT_FALSE(Exists(name + ".synch"));
    EXPECT_EQ(window_.windowTitle(), "Pellwick 1.0");
}

TEST_F(ProjectManagerPageTest, ANewProjectConfirmedInItsSettingsIsSavedAndListed) {
    const std::string name = Unique("pmconfirmed");
    std::filesystem::create_directories(data_.Path() + "site");
    Start();
    ui_.ScriptInput(name);
    page_->NewButton()->click();
    SettingsDialog& dialog = window_.Binding()->Dialog();
    ASSERT_TRUE(dialog.isVisible());
    // Starting from the dialog's current values leaves the settings not set below as they are.
    app::ProjectSettings settings = dialog.Settings();
    settings.connectMethod = app::kConnectHttp;
    settings.applicationSecurityCode = "482915736";
    settings.applicationUrl = "https://shop.example/pellwick_482915736.php";
    settings.localRootDirectory = data_.Path() + "site";
    settings.remoteRootDirectory = "/srv/www/";
    // GetSettings passes the record into the dialog, the opposite direction to Settings(), which
    // reads it out. It has to come before OkClicked, which works on what the dialog holds.
    dialog.GetSettings(settings);
    dialog.OkClicked();
    EXPECT_FALSE(dialog.isVisible());
    // The project file exists only after the confirmation; a cancelled new project leaves none.
    EXPECT_TRUE(Exists(name + ".synch"));
    const int row = static_cast<int>(Column(0).indexOf(QString::fromStdString(name)));
    ASSERT_GE(row, 0);
    EXPECT_EQ(Column(1)[row], "https://shop.example/pellwick_482915736.php");
    EXPECT_EQ(window_.windowTitle().toStdString(), "Pellwick 1.0 - [" + name + "] - HTTPS");
    EXPECT_FALSE(window_.ToolBar()->IsErrorPanelVisible());
}

TEST_F(ProjectManagerPageTest, TheErrorPanelOpensTheSettingsAndChecksAtOnce) {
    const std::string name = Unique("pminvalid");
    // The project has a URL but no security code, which is enough to make its settings invalid.
    WriteProject(name, "http://a.example/p.php");
    Start();
    SelectRow(QString::fromStdString(name));
    page_->OpenSelected();
    ASSERT_TRUE(window_.ToolBar()->IsErrorPanelVisible()) << "the project's settings fail the checks";
    window_.ToolBar()->errorSettings->click();
    SettingsDialog& dialog = window_.Binding()->Dialog();
    ASSERT_TRUE(dialog.isVisible());
    // The check runs after the click has returned, so its message has to be waited for with the
    // event loop running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui_.Events().empty(); }, 2000));
    // The project has no security code: the first check that fails is the code's.
    EXPECT_EQ(
        ui_.Texts("information"),
        std::vector<std::string>({"Your security code must be 9 digits long.\rPlease type 9 more digits"}));
    // The dialog turns to the page that holds the failing field. The message asks for 9 more
    // digits because 0 of the 9 required are there.
    EXPECT_EQ(dialog.CurrentPage(), SettingsDialog::kConnectionPage);
    dialog.reject();
    EXPECT_TRUE(Exists(name + ".synch")) << "cancelling keeps a project that has its file";
}

TEST_F(ProjectManagerPageTest, OpeningAProjectWhoseFileIsGoneSaysSo) {
    WriteProject("gone", "");
    Start();
    // Removed after the start, so the row is still listed although its file is gone.
    std::filesystem::remove(data_.Path() + "gone.synch");
    SelectRow("gone");
    page_->OpenSelected();
    EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>({"Project not found: gone"}));
    // The title has no project part, so nothing was left half open.
    EXPECT_EQ(window_.windowTitle().toStdString(), "Pellwick 1.0");
}

}  // namespace
}  // namespace pellwick::gui
