// Tests of the project list on a temporary data folder: collecting, URLs, filter, delete, rename, order,
// and names that would leave the data folder.
#include "app/project_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

using pellwick::testing::MakeTestContext;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// Reduces rows to their names in order, so one comparison checks both which projects are listed
// and their sequence.
std::vector<std::string> Captions(const std::vector<ListViewItem>& rows) {
    std::vector<std::string> names;
    for (const auto& r : rows) {
        names.push_back(r.caption);
    }
    return names;
}

// Each test gets a fresh data folder, a recording user interface and its own stored rows. The list
// works on those rows directly, so a test can change stored_ before building the list and look at
// it again afterwards.
class ProjectListTest : public ::testing::Test {
  protected:
    bool Exists(const std::string& name) const { return std::filesystem::exists(data_.Path() + name); }
    // The assertion ends only this helper, not the test that calls it: a failed selection is
    // reported, and the test then runs on with the earlier selection.
    void Select(ProjectList& list, const std::string& name) {
        ASSERT_TRUE(list.SelectProjectLine(name)) << name;
    }

    TempFolder data_;
    RecordingUi ui_;
    // Has to stay below data_ and ui_, because members are initialized in the order of their
    // declaration and this one is built from both.
    Context context_ = MakeTestContext(data_, ui_);
    std::vector<ListViewItem> stored_;
};

// Stored rows keep their places and newly found projects follow them. The hidden file, the text
// file and the uploaded_files companion add no rows.
TEST_F(ProjectListTest, CollectsProjectFilesAndKeepsListedOnesWhoseFileIsGone) {
    stored_.push_back({"gone", false, false, {"", "", "", ""}});
    // Stored with its extension on purpose: it has to end up as \"beta\" and match the file on
    // disk, not appear a second time.
    stored_.push_back({"beta.synch", false, false, {"", "", "", ""}});
    data_.WriteFile("beta.synch", "");
    data_.WriteFile("alpha.synch", "");
    data_.WriteFile(".hidden.synch", "");
    data_.WriteFile("notes.txt", "");
    data_.WriteFile("alpha.uploaded_files", "");
    ProjectList list(stored_, context_);
    list.CollectFromDisk();
    EXPECT_EQ(Captions(list.All()), (std::vector<std::string>{"gone", "beta", "alpha"}));
    // With no filter set, the visible rows are all the rows.
    EXPECT_EQ(Captions(list.Visible()), Captions(list.All()));
}

TEST_F(ProjectListTest, UrlColumnShowsTheAgentUrlOrWhyNot) {
    // A byte order mark before the first key must not hide that key, and the \">\" in front of the
    // value is not part of the URL.
    data_.WriteFile("shop.synch", "\xEF\xBB\xBF[edApplicationURL.Text]\r\n>https://shop.example/p.php\r\n");
    // The line after the key is empty, which means no URL. The reader must not run on and take the
    // next key or its value instead.
    data_.WriteFile("blank.synch", "[edApplicationURL.Text]\r\n\r\n[edFtpPort.Value]\r\n0.00000\r\n");
    data_.WriteFile("plain.synch", "[edApplicationURL.Text]\r\n  http://plain.example/p.php \r\n");
    ProjectList list(stored_, context_);
    list.CollectFromDisk();
    // Added after the collection and without a file, so reading its URL finds nothing to open.
    list.AddProject("missing");
    list.CollectAppUrls();
    std::map<std::string, std::string> urls;
    for (const auto& row : list.All()) {
        // Stops the test before the first column is read from a row that might have no columns.
        ASSERT_EQ(row.subItems.size(), 4u);
        urls[row.caption] = row.subItems[0];
    }
    EXPECT_EQ(urls["shop"], "https://shop.example/p.php");
    EXPECT_EQ(urls["blank"], "<no url>");
    EXPECT_EQ(urls["plain"], "http://plain.example/p.php");
    EXPECT_EQ(urls["missing"], "<file not found>");
}

// Each row covers one way to match or fail: by name, by URL, or by the excluded word in either of
// them.
TEST_F(ProjectListTest, FilterMatchesNameAndUrlWords) {
    stored_ = {{"shop", false, false, {"https://shop.example", "", "", ""}},
               {"shoptest", false, false, {"https://x.example", "", "", ""}},
               {"blog", false, false, {"https://shop.example/test", "", "", ""}},
               {"corner shop", false, false, {"<no url>", "", "", ""}},
               {"other", false, false, {"https://other.example", "", "", ""}}};
    ProjectList list(stored_, context_);
    Select(list, "shop");
    // \"shop\" must occur and \"test\" must not, in name and URL together. \"shoptest\" drops out
    // by its name, \"blog\" by the /test in its URL although the URL has \"shop\", and \"corner
    // shop\" stays by name alone.
    list.ApplyFilter("shop -test");
    EXPECT_EQ(Captions(list.Visible()), (std::vector<std::string>{"shop", "corner shop"}));
    EXPECT_EQ(list.SelectedName(), "shop");
    // Quotes join the words into one phrase. The selected \"shop\" row is filtered out here, and
    // the selection goes with it, so no command can act on a row that is not shown.
    list.ApplyFilter("\"corner shop\"");
    EXPECT_EQ(Captions(list.Visible()), std::vector<std::string>{"corner shop"});
    EXPECT_FALSE(list.SelectedName().has_value());
    list.ApplyFilter("");
    EXPECT_EQ(list.Visible().size(), 5u);
    EXPECT_FALSE(list.SelectProjectLine("nonexistent"));
}

TEST_F(ProjectListTest, DeleteRemovesEveryFileOfTheProjectOnly) {
    // All names begin with \"shop\", but only those with a dot right after it belong to the
    // project. \"shop.any.thing\" shows that the rest of the name does not matter.
    for (const char* f : {"shop.synch", "shop.uploaded_files", "shop.remote_files", "shop.snapshot",
                          "shop.any.thing", "shop2.synch", "shopping.synch"}) {
        data_.WriteFile(f, "x");
    }
    ProjectList list(stored_, context_);
    list.CollectFromDisk();
    Select(list, "shop");
    int saves = 0;
    ui_.ScriptYesNoCancel(Answer::No);
    // After a No the callback must not run, since nothing has changed that would need saving.
    list.DeleteSelected([&saves] { ++saves; });
    EXPECT_TRUE(Exists("shop.synch"));
    EXPECT_EQ(saves, 0);

    ui_.ScriptYesNoCancel(Answer::Yes);
    list.DeleteSelected([&saves] { ++saves; });
    EXPECT_EQ(ui_.Texts("yesnocancel"),
              std::vector<std::string>(2, "Are you sure you want to delete the selected project?"));
    for (const char* f :
         {"shop.synch", "shop.uploaded_files", "shop.remote_files", "shop.snapshot", "shop.any.thing"}) {
        EXPECT_FALSE(Exists(f)) << f;
    }
    EXPECT_TRUE(Exists("shop2.synch"));
    EXPECT_TRUE(Exists("shopping.synch"));
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(list.Contains("shop"));
    // The selection keeps its position, not its name: \"shop\" was in the first row, and \"shop2\"
    // moves up into it.
    EXPECT_EQ(list.SelectedName(), "shop2") << "the row now at the same position";
}

TEST_F(ProjectListTest, DeletingTheLastProjectDeletesItsFiles) {
    data_.WriteFile("only.synch", "x");
    data_.WriteFile("only.snapshot", "x");
    ProjectList list(stored_, context_);
    list.CollectFromDisk();
    Select(list, "only");
    ui_.ScriptYesNoCancel(Answer::Yes);
    // No save function is given, so the delete has to manage without one. With no row left, the
    // selection has to become empty instead of pointing at a position that is gone.
    list.DeleteSelected({});
    EXPECT_TRUE(list.All().empty());
    EXPECT_FALSE(list.Selected().has_value());
    EXPECT_FALSE(Exists("only.synch"));
    EXPECT_FALSE(Exists("only.snapshot"));
}

TEST_F(ProjectListTest, RenameMovesEveryFileAndRefusesTakenNames) {
    for (const char* f : {"shop.synch", "shop.uploaded_files", "shop.snapshot", "blog.synch"}) {
        // Each file holds its own old name, so its content still tells after the rename which file
        // it was.
        data_.WriteFile(f, f);
    }
    ProjectList list(stored_, context_);
    list.CollectFromDisk();
    Select(list, "shop");
    int saves = 0;
    const auto save = [&saves] { ++saves; };

    // Names are compared without regard to case, even with the project's own, so a change of case
    // alone is refused too.
    ui_.ScriptInput("SHOP");
    list.RenameSelected(save);
    // The blanks around the name are cut before the comparison, and the message shows the trimmed
    // name.
    ui_.ScriptInput(" Blog ");
    list.RenameSelected(save);
    EXPECT_EQ(ui_.Texts("information"),
              (std::vector<std::string>{"There is another project with name: SHOP",
                                        "There is another project with name: Blog"}));
    // A name of blanks and a cancelled question both end the command with the files in place and
    // nothing saved.
    ui_.ScriptInput("   ");
    list.RenameSelected(save);
    ui_.ScriptInput(std::nullopt);
    list.RenameSelected(save);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(Exists("shop.synch"));

    ui_.ScriptInput(" store ");
    list.RenameSelected(save);
    EXPECT_EQ(saves, 1);
    // The content \"shop.synch\" under the new name shows that the file was moved, not created
    // afresh. The companions follow in the same way.
    EXPECT_EQ(data_.ReadFile("store.synch"), "shop.synch");
    EXPECT_EQ(data_.ReadFile("store.uploaded_files"), "shop.uploaded_files");
    EXPECT_EQ(data_.ReadFile("store.snapshot"), "shop.snapshot");
    EXPECT_FALSE(Exists("shop.synch"));
    EXPECT_TRUE(list.Contains("store"));
    EXPECT_FALSE(list.Contains("shop"));
    // The selection follows the renamed row, so the next command acts on the same project.
    EXPECT_EQ(list.SelectedName(), "store");
}

// The data folder sits one level down, so that a name leading out of it would still land in the test's
// own folder.
TEST_F(ProjectListTest, RenameRefusesANameThatLeavesTheDataFolderAndMovesNothing) {
    ResolvedFolders folders = testing::TestFolders(data_);
    folders.dataFolder = data_.Path() + "data/";
    const Context nested = MakeContext(folders, ui_);
    for (const char* f : {"data/shop.synch", "data/shop.snapshot"}) {
        data_.WriteFile(f, f);
    }
    ProjectList list(stored_, nested);
    list.CollectFromDisk();
    Select(list, "shop");
    int saves = 0;
    // Each of the six names breaks a rule in its own way. The backslash is refused as well as the
    // slash, so the same names hold whichever separator a system uses.
    for (const char* name : {"../evil", "acme/www", "acme\\www", "..", "line\nbreak", ""}) {
        ui_.ScriptInput(std::string(name));
        list.RenameSelected([&saves] { ++saves; });
    }
    EXPECT_EQ(
        ui_.Texts("information"),
        (std::vector<std::string>{
            "A project name cannot contain \"/\": ../evil", "A project name cannot contain \"/\": acme/www",
            "A project name cannot contain \"\\\": acme\\www", "A project name cannot be \"..\"",
            "A project name cannot contain the control character U+000A", "A project name cannot be empty"}));
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(Captions(list.All()), std::vector<std::string>{"shop"});
    // Searches the whole temporary folder and not just data/, so a file moved by \"../evil\" to
    // the level above would show up in the list.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data_.Path())) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().lexically_relative(data_.Path()).generic_string());
        }
    }
    // The directory iterator promises no order, so the names are sorted before the comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"data/shop.snapshot", "data/shop.synch"}));
}

TEST_F(ProjectListTest, OpeningAStoredNameThatLeavesTheDataFolderIsRefused) {
    stored_ = {{"../outside", false, false, {}}};
    // This is the very file that \"../outside\" leads to from data/. Since it exists, the refusal
    // can come only from the name and not from a missing file.
    data_.WriteFile("outside.synch", "");
    ResolvedFolders folders = testing::TestFolders(data_);
    folders.dataFolder = data_.Path() + "data/";
    // Nothing is written into data/ in this test, so the folder has to be made explicitly.
    std::filesystem::create_directories(folders.dataFolder);
    ProjectList list(stored_, MakeContext(folders, ui_));
    Select(list, "../outside");
    EXPECT_FALSE(list.PathToOpenSelected("").has_value());
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"A project name cannot contain \"/\": ../outside"});
}

// Moves change the stored rows as well as the visible ones, which is how a new order reaches the
// caller.
TEST_F(ProjectListTest, MoveUpAndDownReorderBothLists) {
    stored_ = {{"a", false, false, {}}, {"b", false, false, {}}, {"c", false, false, {}}};
    ProjectList list(stored_, context_);
    Select(list, "c");
    list.MoveSelectedUp();
    EXPECT_EQ(Captions(list.Visible()), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(Captions(stored_), (std::vector<std::string>{"a", "c", "b"}));
    list.MoveSelectedUp();
    // \"c\" reached the top with the move before, so this one must change nothing and must not
    // wrap round to the end.
    list.MoveSelectedUp();
    EXPECT_EQ(Captions(stored_), (std::vector<std::string>{"c", "a", "b"}));
    Select(list, "b");
    // The same limit at the other end: \"b\" is already last.
    list.MoveSelectedDown();
    EXPECT_EQ(Captions(stored_), (std::vector<std::string>{"c", "a", "b"}));
    Select(list, "a");
    list.MoveSelectedDown();
    EXPECT_EQ(Captions(stored_), (std::vector<std::string>{"c", "b", "a"}));
    // The selection travels with the moved row, which is what lets repeated moves carry one
    // project along.
    EXPECT_EQ(list.SelectedName(), "a");
}

TEST_F(ProjectListTest, OpeningAProjectWhoseFileIsGoneIsRefused) {
    stored_ = {{"gone", false, false, {}}, {"here", false, false, {}}};
    data_.WriteFile("here.synch", "");
    ProjectList list(stored_, context_);
    // A row whose file is gone can still be selected. The refusal comes only when its path is
    // asked for.
    Select(list, "gone");
    EXPECT_FALSE(list.PathToOpenSelected("").has_value());
    EXPECT_EQ(ui_.Texts("information"), std::vector<std::string>{"Project not found: gone"});
    Select(list, "here");
    // The row holds the bare name, and the path adds the data folder in front and the extension
    // behind.
    EXPECT_EQ(list.PathToOpenSelected(""), data_.Path() + "here.synch");
}

}  // namespace
}  // namespace pellwick::app
