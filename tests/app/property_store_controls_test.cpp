// Tests of the property store's value forms for list, memo, date, bounds and column controls, Save As, and
// the project mutex within one process.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "app/project_mutex.h"
#include "app/property_store.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

using pellwick::testing::MakeTestContext;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// Plain fields standing in for a window's other kinds of controls.
struct Controls {
    std::vector<std::string> comboItems;
    std::vector<std::string> memoLines;
    std::vector<ListViewItem> rows;
    // Three different widths, so a column that a load skips can be told by its old value: the
    // tests below expect the 200 to survive.
    std::vector<int> columns{100, 200, 300};
    DateTime date = 0;
    // The transparent std::less<> lets find() take the std::string_view that the bound accessors
    // receive, without building a std::string.
    std::map<std::string, int, std::less<>> bounds{{"Left", 0}, {"Top", 0}, {"Width", 0}, {"Height", 0}};
};

// The lambdas hold a reference to c, so c must outlive every use of the registry. A test may
// assign a new value to the object, but must not replace the object itself.
void Register(Controls& c, PropertyRegistry& r) {
    ControlBinding combo;
    combo.controlClass = ControlClass::ComboBox;
    combo.getLines = [&c] { return c.comboItems; };
    combo.setLines = [&c](const std::vector<std::string>& v) { c.comboItems = v; };
    r.Add("cbHistory", combo);

    ControlBinding memo;
    memo.controlClass = ControlClass::Memo;
    memo.getLines = [&c] { return c.memoLines; };
    memo.setLines = [&c](const std::vector<std::string>& v) { c.memoLines = v; };
    r.Add("memoNotes", memo);

    // BindListView supplies the accessors for the rows. The column accessors are added on top, so
    // one control serves both lvFiles.Items and lvFiles.Columns.
    ControlBinding list = BindListView(c.rows);
    list.getColumnWidths = [&c] { return c.columns; };
    // The index is used unchecked, so the store has to stop at the number of widths that
    // getColumnWidths returned.
    list.setColumnWidth = [&c](std::size_t i, int w) { c.columns[i] = w; };
    r.Add("lvFiles", list);

    ControlBinding picker;
    picker.controlClass = ControlClass::DatePicker;
    picker.getDate = [&c] { return c.date; };
    picker.setDate = [&c](DateTime d) { c.date = d; };
    r.Add("dtpSince", picker);

    ControlBinding panel;
    panel.controlClass = ControlClass::Other;
    // The result of find() is dereferenced at once, so side must be one of the four names that the
    // map starts with.
    panel.getBound = [&c](std::string_view side) { return c.bounds.find(side)->second; };
    panel.setBound = [&c](std::string_view side, int v) { c.bounds.find(side)->second = v; };
    r.Add("panelLog", panel);
}

// Member order matters: context_ is built from data_ and ui_, so both are declared before it. The
// constructor body runs once all members exist, so it can bind controls_ to registry_. Each test
// makes its store as a local, which is destroyed before these members.
class PropertyStoreControlsTest : public ::testing::Test {
  protected:
    PropertyStoreControlsTest() { Register(controls_, registry_); }

    std::unique_ptr<PropertyStore> MakeStore(PropertyStoreHooks hooks = {}) {
        PropertyStoreConfig config;
        config.projectExtension = ".synch";
        // The last two entries, memoNotes.Items and cbHistory.Lines, ask each control for the
        // other's property. They make the store report a class mismatch, while the entries before
        // them are saved normally.
        config.propertiesList = {"cbHistory.Items", "memoNotes.Lines", "lvFiles.Items",  "lvFiles.Columns",
                                 "dtpSince.Date",   "panelLog.Left",   "panelLog.Top",   "panelLog.Width",
                                 "panelLog.Height", "memoNotes.Items", "cbHistory.Lines"};
        return std::make_unique<PropertyStore>(context_, registry_, config, std::move(hooks));
    }

    TempFolder data_;
    RecordingUi ui_;
    Context context_ = MakeTestContext(data_, ui_);
    Controls controls_;
    PropertyRegistry registry_;
};

TEST_F(PropertyStoreControlsTest, EveryControlKindRoundTrips) {
    auto store = MakeStore();
    store->ForceNomutex = true;
    store->SetProject("kinds");
    controls_.comboItems = {"one", "[two]", "three"};
    controls_.memoLines = {"first", "", "  indented", "last"};
    controls_.rows = {{"a", true, false, {"x", "y"}}, {"b", false, false, {}}};
    // The zero is written to the file as it is, but is not applied on loading.
    controls_.columns = {120, 0, 340};
    controls_.date = EncodeDateTime(2020, 2, 29, 23, 59, 58, 7);
    controls_.bounds = {{"Left", -5}, {"Top", 10}, {"Width", 800}, {"Height", 600}};
    const Controls saved = controls_;
    // Drops what SetProject reported, so the check of the messages below sees those of SaveProject
    // alone.
    ui_.Clear();
    EXPECT_TRUE(store->SaveProject());
    const std::string bytes = data_.ReadFile("kinds.synch");
    EXPECT_NE(bytes.find("[lvFiles.Columns]\r\n120,0,340\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[dtpSince.Date]\r\n2020-02-29 23:59:58.007\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[memoNotes.Lines]\r\n>first\r\n>\r\n>  indented\r\n>last\r\n"), std::string::npos);
    // One message for each mismatched entry, in the order of propertiesList.
    EXPECT_EQ(ui_.Texts("information"), (std::vector<std::string>{"Unknown class for object memoNotes",
                                                                  "Unknown class for object cbHistory"}));

    // Puts the controls back to their starting values inside the same object, so the bindings stay
    // valid and whatever is found after the load came from the file. The columns are 100, 200, 300
    // again.
    controls_ = Controls{};
    store->SetProject("kinds");
    EXPECT_EQ(controls_.comboItems, saved.comboItems);
    EXPECT_EQ(controls_.memoLines, saved.memoLines);
    EXPECT_EQ(controls_.rows, saved.rows);
    // The file holds 120,0,340: the first and third widths are set, and the second keeps the 200
    // it had before the load.
    EXPECT_EQ(controls_.columns, (std::vector<int>{120, 200, 340})) << "a zero width leaves the column alone";
    EXPECT_TRUE(SameDateTime(controls_.date, saved.date));
    EXPECT_EQ(controls_.bounds, saved.bounds);
}

TEST_F(PropertyStoreControlsTest, ColumnsBeyondTheLastAndUnreadableValuesAreIgnored) {
    // Widths go by position: 7 is set, x leaves the second column at 200, 9 still reaches the
    // third, and 11 and 13 have no column to go to.
    data_.WriteFile("cols.synch", "[lvFiles.Columns]\r\n7,x,9,11,13\r\n[panelLog.Width]\r\nwide\r\n");
    auto store = MakeStore();
    store->ForceNomutex = true;
    controls_.bounds["Width"] = 99;
    store->SetProject("cols");
    EXPECT_EQ(controls_.columns, (std::vector<int>{7, 200, 9}));
    // An unreadable bound does not keep the former 99 as a column would, but is set to 0.
    EXPECT_EQ(controls_.bounds["Width"], 0);
}

TEST_F(PropertyStoreControlsTest, SaveAsWritesUnderTheChosenName) {
    std::vector<std::string> asked;
    PropertyStoreHooks hooks;
    hooks.askSaveAsPath = [this, &asked](const std::string& filter, const std::string& proposed,
                                         const std::string& folder) -> std::optional<std::string> {
        asked = {filter, proposed, folder};
        // The path has no extension on purpose: the store adds .synch itself, and the project name
        // becomes copy.
        return data_.Path() + "copy";
    };
    auto store = MakeStore(hooks);
    store->ForceNomutex = true;
    store->SetProject("original");
    controls_.comboItems = {"kept"};
    EXPECT_TRUE(store->SaveProjectAs());
    EXPECT_EQ(asked, (std::vector<std::string>{"Projects|*.synch", "*.synch", data_.Path()}));
    EXPECT_EQ(store->ProjectName(), "copy");
    EXPECT_TRUE(std::filesystem::exists(data_.Path() + "copy.synch"));
    // Moving to the new name must not reset the controls or lose their values.
    EXPECT_EQ(controls_.comboItems, std::vector<std::string>{"kept"});
}

TEST_F(PropertyStoreControlsTest, ReloadingTheOpenProjectKeepsItsMutex) {
    // ForceNomutex stays off here, so a real named mutex is taken. The process id in the name
    // keeps test runs going on at the same time from blocking each other.
    const std::string name = "reload" + std::to_string(getpid());
    auto store = MakeStore();
    store->SetProject(name);
    EXPECT_EQ(store->MutexName(), ProjectMutexName(name));
    EXPECT_TRUE(store->SaveProject());
    ui_.Clear();
    // Loads the project that is already open. The store must not mistake its own mutex for that of
    // another instance, so the load has to succeed without a message about a mutex.
    EXPECT_TRUE(store->LoadProject(data_.Path() + name + ".synch"));
    EXPECT_EQ(store->ProjectName(), name);
    EXPECT_TRUE(ProjectMutexExists(name));
    for (const auto& text : ui_.Texts("information")) {
        EXPECT_EQ(text.find("mutex"), std::string::npos) << text;
    }
    EXPECT_TRUE(store->CloseProject(true));
    // Closing has to release the mutex, or the project would still look open to others.
    EXPECT_FALSE(ProjectMutexExists(name));
    EXPECT_EQ(store->MutexName(), "");
}

TEST_F(PropertyStoreControlsTest, EmptyMutexNameIsRefused) {
    ProjectMutex mutex;
    const Status taken = mutex.Acquire("");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), (Error{"Mutex name cannot be empty.", ErrorKind::Refusal}));
    // The name is put in lower case, so spellings of a project that differ only in case share one
    // mutex.
    EXPECT_EQ(ProjectMutexName("My-Site"), "Global\\my-site");
}

}  // namespace
}  // namespace pellwick::app
