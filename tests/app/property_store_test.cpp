// Tests of the property store: file round trips, change detection, the close question and new projects.
#include "app/property_store.h"
#include "app/project_store_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/project_settings.h"
#include "common/text.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

using pellwick::testing::MakeTestContext;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

// A reversible stand-in for the per-user protection, so these tests see the store's side only.
std::string FakeProtect(const std::string& text) {
    // The prefix marks a protected text and each character is moved up by one: ab becomes
    // sealed:bc. The same input gives the same output each time, which the byte comparison of two
    // saves relies on.
    std::string out = "sealed:";
    for (const char c : text) {
        out += static_cast<char>(c + 1);
    }
    return out;
}
std::string FakeUnprotect(const std::string& text) {
    // A text without the prefix is returned as it is, which lets a password stored in clear text
    // load.
    if (text.rfind("sealed:", 0) != 0) {
        return text;
    }
    std::string out;
    // Seven is the length of the prefix sealed: which has to be skipped before the characters are
    // moved back.
    for (const char c : text.substr(7)) {
        out += static_cast<char>(c - 1);
    }
    return out;
}

class PropertyStoreTest : public ::testing::Test {
  protected:
    PropertyStoreTest() { RegisterProjectSettings(settings_, registry_); }

    // The two secret hooks are replaced in every case, while a test's own hook for default values
    // is kept. The other hooks pass through untouched. ForceNomutex is set before the store is
    // handed out, so it is in force when a test first calls SetProject.
    std::unique_ptr<PropertyStore> MakeStore(PropertyStoreHooks hooks = {}) {
        PropertyStoreConfig config = ProjectStoreConfig();
        hooks.protectSecret = FakeProtect;
        hooks.unprotectSecret = FakeUnprotect;
        if (!hooks.onSetProjectDefaultValues) {
            hooks.onSetProjectDefaultValues = [this](PropertyStore&) {
                ProjectSettingsSetProjectDefaultValues(settings_);
            };
        }
        auto store =
            std::make_unique<PropertyStore>(context_, registry_, std::move(config), std::move(hooks));
        store->ForceNomutex = true;
        return store;
    }

    // Returns the raw bytes, including the three-byte UTF-8 mark at the start of a saved file.
    // Tests that look at positions in the file have to allow for those three bytes.
    std::string ProjectBytes(const std::string& name) const { return data_.ReadFile(name + ".synch"); }

    TempFolder data_;
    RecordingUi ui_;
    Context context_ = MakeTestContext(data_, ui_);
    ProjectSettings settings_;
    PropertyRegistry registry_;
};

// The numbers have no more than five decimals, because the file keeps no more: -1.5 is written as
// -1.50000 and reads back equal. The texts have no outer blanks, since a load would trim them. A
// value that breaks either rule would make the whole-struct comparisons fail.
ProjectSettings FilledSettings() {
    ProjectSettings s;
    s.localRootDirectory = "/srv/www/site";
    s.remoteRootDirectory = "/public_html";
    s.ftpHostName = "ftp.example.com";
    s.ftpPort = 8080;
    s.ftpPassword = "ftp secret";
    s.ftpUsername = "alice";
    s.applicationUrl = "https://example.com/pellwick_123456789.php";
    s.connectMethod = kConnectHttp;
    s.serverTimeAheadBy = -1.5;
    s.ftpSupportsR = true;
    s.applicationSecurityCode = "123456789";
    s.filterInclude = "*.*";
    s.filterExclude = "*.bak; *.psd";
    s.sshPassword = "ssh secret";
    s.sshPort = 22;
    s.httpTempFolderRelative = "tmp";
    s.ftpImpersonationEnabled = true;
    s.ftpImpersonationPassword = "imp secret";
    s.ftpImpersonationPassiveMode = true;
    s.uploadChunkSize = 500000;
    return s;
}

TEST_F(PropertyStoreTest, EveryProjectValueRoundTrips) {
    auto store = MakeStore();
    store->SetProject("shop");
    settings_ = FilledSettings();
    EXPECT_TRUE(store->SaveProject());
    // Without this reset the comparison would pass even if the load read nothing.
    settings_ = ProjectSettings{};
    store->SetProject("shop");
    EXPECT_EQ(settings_, FilledSettings());
    // Loading must leave the store in a state where the controls agree with the file, or each
    // opened project would count as changed at once.
    EXPECT_FALSE(store->IsProjectChanged());
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(PropertyStoreTest, FileStartsLikeAnOrdinaryProjectFile) {
    auto store = MakeStore();
    store->SetProject("shop");
    settings_.localRootDirectory = "/srv/site";
    settings_.remoteRootDirectory = "/public_html";
    settings_.ftpSupportsR = true;
    EXPECT_TRUE(store->SaveProject());
    const std::string bytes = ProjectBytes("shop");
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // The keys come in a fixed order, and a key with an empty value is still written, followed by
    // an empty line. A filled text gets the > mark on its line.
    const std::string start =
        "[edFilter.Text]\r\n\r\n[edFilterExclusions.Text]\r\n\r\n[edLocalRootDirectory.Text]\r\n>/srv/"
        "site\r\n"
        "[edRemoteRootDirectory.Text]\r\n>/public_html\r\n[edFtpHostName.Text]\r\n";
    EXPECT_EQ(bytes.substr(3, start.size()), start);
    // Numbers, indexes and check marks are written without the > mark, which belongs to text
    // values.
    EXPECT_NE(bytes.find("\r\n[edFtpPort.Value]\r\n0.00000\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n[rbConnectMethod.ItemIndex]\r\n0\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n[cbFtpSupportsR.Checked]\r\n1\r\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // The file ends with exactly one line break. An empty line at its end would be a difference in
    // the bytes.
    EXPECT_NE(bytes.substr(bytes.size() - 4), "\r\n\r\n");
}

TEST_F(PropertyStoreTest, TextValueFormsRoundTrip) {
    struct Case {
        const char* name;
        const char* text;
        const char* back;
    };
    // The bracket cases look like section headers. The third one even spells the header of
    // filterInclude, so reading it as a header would overwrite or lose that setting, which is why
    // filterInclude is checked as well.
    const Case cases[] = {
        {"leading and trailing blanks", "   padded  ", "padded"},
        {"inner empty lines", "first\r\n\r\n\r\nlast", "first\r\n\r\n\r\nlast"},
        {"line starting with a bracket", "[edFilterInclude.Text]", "[edFilterInclude.Text]"},
        {"bracket on a later line", "one\r\n[two]\r\nthree", "one\r\n[two]\r\nthree"},
    };
    auto store = MakeStore();
    store->SetProject("forms");
    for (const auto& c : cases) {
        settings_.ftpHostName = c.text;
        settings_.filterInclude = "*.php";
        EXPECT_TRUE(store->SaveProject());
        // Clears both settings, so neither can pass with the value left from the save. The same
        // project file is used again for each case.
        settings_ = ProjectSettings{};
        store->SetProject("forms");
        EXPECT_EQ(settings_.ftpHostName, c.back) << c.name;
        EXPECT_EQ(settings_.filterInclude, "*.php") << c.name;
    }
}

TEST_F(PropertyStoreTest, ValuesWithoutMarksReadTheSame) {
    // This file has neither the UTF-8 mark at its start nor > before its texts, and both must be
    // optional on reading.
    data_.WriteFile("plain.synch",
                    "[edLocalRootDirectory.Text]\r\n/srv/site\r\n[edFtpPort.Value]\r\n21.00000\r\n"
                    "[edFilterInclude.Text]\r\n*.html\r\n");
    auto store = MakeStore();
    store->SetProject("plain");
    EXPECT_EQ(settings_.localRootDirectory, "/srv/site");
    EXPECT_EQ(settings_.ftpPort, 21.0);
    EXPECT_EQ(settings_.filterInclude, "*.html");
}

TEST_F(PropertyStoreTest, SpinValueIsWrittenWithFiveDecimalsAndReadBack) {
    auto store = MakeStore();
    store->SetProject("port");
    settings_.ftpPort = 8080;
    EXPECT_TRUE(store->SaveProject());
    EXPECT_NE(ProjectBytes("port").find("[edFtpPort.Value]\r\n8080.00000\r\n"), std::string::npos);
    // Set to another value, so the 8080 found after the load can come only from the file.
    settings_.ftpPort = 0;
    store->SetProject("port");
    EXPECT_EQ(settings_.ftpPort, 8080.0);
}

TEST_F(PropertyStoreTest, OldKeyNamesAreRenamedAlsoInsideValues) {
    // Renaming works on the whole text before it is split into keys and values. The last value is
    // therefore changed too: edFTP_port is read as edFtpPort.
    data_.WriteFile("old.synch",
                    "[edFTP_hostname.Text]\r\n>ftp.old.example\r\n[edSSH_Port.Value]\r\n22.00000\r\n"
                    "[edFilterInclude.Text]\r\n>edFTP_port\r\n");
    auto store = MakeStore();
    store->SetProject("old");
    EXPECT_EQ(settings_.ftpHostName, "ftp.old.example");
    EXPECT_EQ(settings_.sshPort, 22.0);
    EXPECT_EQ(settings_.filterInclude, "edFtpPort");
}

TEST_F(PropertyStoreTest, FormVersionFileIsReportedAndReadWithoutRenaming) {
    // The host name stands under an old key and the user name under a current one, which shows
    // whether renaming took place.
    data_.WriteFile("ancient.synch",
                    "FormVersion=1\r\n[edFTP_hostname.Text]\r\n>h\r\n[edFtpUsername.Text]\r\n>u\r\n");
    auto store = MakeStore();
    store->SetProject("ancient");
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{"Upgrade required. Please see use unit upgrade_jv"});
    // The old key edFTP_hostname was not renamed, so no control matches it and the host name stays
    // empty. The user name needs no renaming and is read.
    EXPECT_EQ(settings_.ftpHostName, "");
    EXPECT_EQ(settings_.ftpUsername, "u");
}

TEST_F(PropertyStoreTest, ProjectFileLackingAKeyResetsItsControl) {
    data_.WriteFile("partial.synch", "[edFtpUsername.Text]\r\n>bob\r\n");
    // These values belong to no project and must not show through in the one being opened.
    settings_.ftpHostName = "left over";
    settings_.ftpPort = 99;
    settings_.ftpSupportsR = true;
    settings_.connectMethod = 2;
    auto store = MakeStore();
    store->SetProject("partial");
    EXPECT_EQ(settings_.ftpUsername, "bob");
    EXPECT_EQ(settings_.ftpHostName, "");
    EXPECT_EQ(settings_.ftpPort, 0.0);
    EXPECT_FALSE(settings_.ftpSupportsR);
    // A missing index becomes -1, so no connect method is chosen, and not 0, which would be the
    // first one.
    EXPECT_EQ(settings_.connectMethod, -1);
}

TEST_F(PropertyStoreTest, KeyOrderIsNoChangeButAValueIs) {
    auto store = MakeStore();
    store->SetProject("order");
    settings_ = FilledSettings();
    EXPECT_TRUE(store->SaveProject());
    // Write the same sections in reverse order.
    std::string bytes = ProjectBytes("order").substr(3);
    std::string reversed;
    std::size_t pos = 0;
    std::vector<std::string> blocks;
    while (pos < bytes.size()) {
        // A block ends where a line break is followed by [. Adding 2 keeps the break with the
        // block before it and starts the next one at the bracket. A value cannot cause a false
        // split, because its lines start with >.
        std::size_t next = bytes.find("\r\n[", pos);
        next = next == std::string::npos ? bytes.size() : next + 2;
        blocks.push_back(bytes.substr(pos, next - pos));
        pos = next;
    }
    // One block for each key shows that the split found every section. Otherwise the reversed file
    // could lack a key and the test would compare the wrong thing.
    ASSERT_EQ(blocks.size(), kProjectSettingKeys.size());
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        reversed += *it;
    }
    // The UTF-8 mark was cut off before splitting and goes back to the front, since reversing the
    // blocks would have moved it to the end.
    data_.WriteFile("order.synch", "\xEF\xBB\xBF" + reversed);
    EXPECT_FALSE(store->IsProjectChanged());
    settings_.filterExclude = "*.tmp";
    EXPECT_TRUE(store->IsProjectChanged());
}

TEST_F(PropertyStoreTest, AnEmptyLastValueIsNoChange) {
    // The file never ends with an empty line, so an empty value under the last key is written as nothing.
    std::string note;
    // The store is built by hand here because it needs one more key than MakeStore gives it. The
    // key is appended to the list, so its value is the last in the file.
    registry_.Add("edNote", BindEdit(note));
    PropertyStoreConfig config = ProjectStoreConfig();
    config.propertiesList.push_back("edNote.Text");
    PropertyStore store(context_, registry_, std::move(config), {});
    store.ForceNomutex = true;
    store.SetProject("lastempty");
    EXPECT_TRUE(store.SaveProject());
    // No empty line follows the header, although an empty value under an earlier key does leave
    // one. The comparison must treat both forms as equal.
    EXPECT_TRUE(ProjectBytes("lastempty").ends_with("[edNote.Text]\r\n"));
    EXPECT_FALSE(store.IsProjectChanged());
    // A value that is no longer empty under the same last key must still count, so the tolerance
    // covers the empty one alone.
    note = "written";
    EXPECT_TRUE(store.IsProjectChanged());
}

TEST_F(PropertyStoreTest, ModifiedFlagAndMissingFileCountAsChanged) {
    auto store = MakeStore();
    EXPECT_FALSE(store->IsProjectChanged()) << "no project";
    store->SetProject("fresh");
    EXPECT_TRUE(store->IsProjectChanged()) << "file not written yet";
    EXPECT_TRUE(store->SaveProject());
    EXPECT_FALSE(store->IsProjectChanged());
    // The flag alone makes the project count as changed, even though the controls and the file
    // agree. A successful save clears it again.
    store->Modified = true;
    EXPECT_TRUE(store->IsProjectChanged());
    EXPECT_TRUE(store->SaveProject());
    EXPECT_FALSE(store->Modified);
}

TEST_F(PropertyStoreTest, SecretsAreStoredProtectedAndClearTextStillLoads) {
    auto store = MakeStore();
    store->SetProject("secret");
    settings_ = FilledSettings();
    EXPECT_TRUE(store->SaveProject());
    const std::string first = ProjectBytes("secret");
    EXPECT_EQ(first.find("ftp secret"), std::string::npos);
    // The file holds the result of the protect hook with the usual > mark before it: protection
    // comes first and the marking of lines after it.
    EXPECT_NE(first.find("[edFtpPassword.Text]\r\n>" + FakeProtect("ftp secret") + "\r\n"),
              std::string::npos);
    settings_ = ProjectSettings{};
    store->SetProject("secret");
    EXPECT_EQ(settings_.ftpPassword, "ftp secret");
    EXPECT_FALSE(store->IsProjectChanged());
    EXPECT_TRUE(store->SaveProject());
    // Loading and saving again must give the same bytes. If the load left the password sealed, the
    // second save would seal it twice.
    EXPECT_EQ(ProjectBytes("secret"), first);

    // This value lacks the prefix of a protected one, so the unprotect hook hands it back
    // unchanged.
    data_.WriteFile("clear.synch", "[edSshPassword.Text]\r\n>in the clear\r\n");
    store->SetProject("clear");
    EXPECT_EQ(settings_.sshPassword, "in the clear");
}

TEST_F(PropertyStoreTest, MissingControlAndUnknownPropertyAreReported) {
    PropertyStoreConfig config;
    config.projectExtension = "synch";
    // The first three entries fail in different ways: no such control, a property that does not
    // exist, and a property that the control's class does not have. The blank entry and the one
    // with two dots are skipped without a message, and the valid entry after them is still
    // written.
    config.propertiesList = {"edGone.Text", "edFtpPort.Colour", "edFtpHostName.Items",
                             "  ",          "no.dots.here",     "edFtpUsername.Text"};
    PropertyStore store(context_, registry_, config, {});
    // The configured extension has no dot, and the store adds it. The filter is built from the
    // corrected form.
    EXPECT_EQ(store.ProjectExtension(), ".synch");
    EXPECT_EQ(store.Filter(), "Projects|*.synch");
    settings_.ftpUsername = "carol";
    EXPECT_EQ(store.BuildPropertyLines(), (std::vector<std::string>{"[edFtpUsername.Text]", ">carol"}));
    EXPECT_EQ(ui_.Texts("information"),
              (std::vector<std::string>{"Component edGone not found", "Unknown property: Colour",
                                        "Unknown class for object edFtpHostName"}));
}

TEST_F(PropertyStoreTest, FilterIsNormalised) {
    // A filter without | gets a mask made from the extension, and an empty one gets the label
    // Projects as well. A filter that already has | is kept, even if its mask names another
    // extension.
    EXPECT_EQ(NormaliseStoreFilter("Synch Projects (*.synch)", ".synch"), "Synch Projects (*.synch)|*.synch");
    EXPECT_EQ(NormaliseStoreFilter("", ".ini"), "Projects|*.ini");
    EXPECT_EQ(NormaliseStoreFilter("A|*.x", ".ini"), "A|*.x");
}

TEST_F(PropertyStoreTest, CloseQuestionAnswers) {
    std::vector<std::pair<std::string, std::string>> diffs;
    bool shift = false;
    PropertyStoreHooks hooks;
    // Captured by reference, so the test can press and release Shift between two questions on the
    // same store.
    hooks.isShiftHeld = [&shift] { return shift; };
    hooks.startDiffTool = [&diffs](const std::string& a, const std::string& b) { diffs.emplace_back(a, b); };
    auto store = MakeStore(hooks);
    store->SetProject("ask");
    EXPECT_TRUE(store->SaveProject());
    const std::string question =
        "Project ask has changed. Save changes?\r\r(Press Shift-Cancel to examine differences in Winmerge)";

    settings_.ftpUsername = "changed";
    ui_.ScriptYesNoCancel(Answer::Cancel);
    // Cancel keeps the project open, and without Shift it does not start the comparison.
    EXPECT_FALSE(store->ProjectCanClose());
    EXPECT_TRUE(diffs.empty());

    // Shift with Cancel starts the diff tool, but the project still may not close: the answer
    // remains a Cancel.
    shift = true;
    ui_.ScriptYesNoCancel(Answer::Cancel);
    EXPECT_FALSE(store->ProjectCanClose());
    ASSERT_EQ(diffs.size(), 1u);
    // The tool gets the project file first and then the intermediate file in the temporary folder,
    // the one that ComparisonFn names.
    EXPECT_EQ(diffs[0].first, data_.Path() + "ask.synch");
    EXPECT_EQ(diffs[0].second, data_.Path() + "tmp/intermediate.ini");
    EXPECT_EQ(store->ComparisonFn(), context_.tempFolder + "intermediate.ini");

    ui_.ScriptYesNoCancel(Answer::No);
    EXPECT_TRUE(store->ProjectCanClose());
    EXPECT_TRUE(store->IsProjectChanged()) << "No drops nothing from the controls, it only allows closing";

    ui_.ScriptYesNoCancel(Answer::Yes);
    // Yes saves before it allows closing, so the change is gone afterwards.
    EXPECT_TRUE(store->ProjectCanClose());
    EXPECT_FALSE(store->IsProjectChanged());
    // Four equal questions, one each for Cancel, Shift-Cancel, No and Yes. The checks with
    // IsProjectChanged ask nothing.
    EXPECT_EQ(ui_.Texts("yesnocancel"), std::vector<std::string>(4, question));

    settings_.ftpUsername = "again";
    // With ForceSaveChanges the change is saved without a question, so the count of questions
    // stays at four.
    store->ForceSaveChanges = true;
    EXPECT_TRUE(store->ProjectCanClose());
    EXPECT_FALSE(store->IsProjectChanged());
    EXPECT_EQ(ui_.Texts("yesnocancel").size(), 4u);
}

TEST_F(PropertyStoreTest, NewProjectAsksUntilTheNameIsUsable) {
    int loads = 0;
    PropertyStoreHooks hooks;
    hooks.onProjectLoad = [&loads](PropertyStore&) { ++loads; };
    auto store = MakeStore(hooks);
    // An empty file is enough, because a name counts as taken as soon as its file exists.
    data_.WriteFile("taken.synch", "");
    // The first name fails because of its dot, the second because of its blank and the third
    // because its file exists. The last one shows that capitals, digits, hyphen, underscore and
    // tilde are allowed.
    ui_.ScriptInput("my.project");
    ui_.ScriptInput("bad name");
    ui_.ScriptInput("taken");
    ui_.ScriptInput("Good-name_1~");
    settings_.ftpUsername = "from before";
    store->NewProject();
    EXPECT_EQ(ui_.Texts("information"),
              (std::vector<std::string>{"Please enter a valid project name, without an extension.",
                                        "Please enter a valid project name, without an extension.",
                                        "Project taken already exists"}));
    EXPECT_EQ(ui_.Texts("input").size(), 4u);
    EXPECT_EQ(store->ProjectName(), "Good-name_1~");
    // The value typed before must not carry over into the new project.
    EXPECT_EQ(settings_.ftpUsername, "");
    EXPECT_EQ(settings_.filterInclude, "*.*") << "defaults of a new project";
    // The load hook fires once for the accepted name and not for the refused ones.
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(std::filesystem::exists(data_.Path() + "Good-name_1~.synch")) << "written at the first save";
}

TEST_F(PropertyStoreTest, NewProjectWithEmptyNameOrCancelLeavesNoProject) {
    int loads = 0;
    PropertyStoreHooks hooks;
    hooks.onProjectLoad = [&loads](PropertyStore&) { ++loads; };
    auto store = MakeStore(hooks);
    // One answer is scripted for each call: an empty name and a cancelled dialog both end the
    // questions at once, unlike an invalid name, which is asked for again.
    ui_.ScriptInput("");
    store->NewProject();
    EXPECT_EQ(store->ProjectName(), "");
    ui_.ScriptInput(std::nullopt);
    store->NewProject();
    EXPECT_EQ(store->ProjectName(), "");
    EXPECT_EQ(loads, 0);
}

TEST_F(PropertyStoreTest, CloseProjectResetsControlsAndFiresClose) {
    int closes = 0;
    std::string title;
    PropertyStoreHooks hooks;
    hooks.onProjectClose = [&closes](PropertyStore&) { ++closes; };
    hooks.setOwnerTitle = [&title](const std::string& t) { title = t; };
    auto store = MakeStore(hooks);
    store->SetProject("closing");
    EXPECT_EQ(title, "Pellwick, closing");
    settings_ = FilledSettings();
    EXPECT_TRUE(store->SaveProject());
    EXPECT_TRUE(store->CloseProject(false));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(store->ProjectName(), "");
    // With no project open the file name is the data folder followed by the bare extension, so a
    // caller has to check ProjectName and not whether ProjectFn is empty.
    EXPECT_EQ(store->ProjectFn(), data_.Path() + ".synch");
    // The address was filled in before closing, so an empty one shows that the controls were
    // reset.
    EXPECT_EQ(settings_.applicationUrl, "");
    EXPECT_EQ(settings_.filterInclude, "*.*");
}

TEST_F(PropertyStoreTest, SaveThatLeavesNoFileIsReported) {
    // A plain file stands where the path needs a folder, so p.synch cannot be created, whatever
    // rights the user running the test has.
    data_.WriteFile("blocker", "a file where a folder should be");
    auto store = MakeStore();
    const std::string path = data_.Path() + "blocker/p.synch";
    store->SetProject(path);
    const Status saved = store->SaveProject();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text, "Saving to " + path + " FAILED");
    EXPECT_TRUE(ui_.Texts("error").empty()) << "the caller shows it";
}

// Compared with what was loaded, not with the file: a value that a load cannot keep as written (a trailing
// control byte) is no change, so closing leaves the file alone; a changed setting still is one.
TEST_F(PropertyStoreTest, AValueTheLoadCannotKeepIsNoChange) {
    auto store = MakeStore();
    store->SetProject("bell");
    settings_ = FilledSettings();
    EXPECT_TRUE(store->SaveProject());
    const std::string bytes =
        ReplaceAll(ProjectBytes("bell"), ">ftp.example.com\r\n", ">ftp.example.com\x07\r\n");
    // The file gets a control byte after the host name. The load below drops it, so the controls
    // and the file differ although the user changed nothing.
    data_.WriteFile("bell.synch", bytes);
    store->SetProject("bell");
    EXPECT_EQ(settings_.ftpHostName, "ftp.example.com");
    EXPECT_FALSE(store->IsProjectChanged());
    // With this flag a changed project would be saved without a question, so the unchanged bytes
    // below show that no change was seen and nothing was written.
    store->ForceSaveChanges = true;
    EXPECT_TRUE(store->ProjectCanClose());
    EXPECT_EQ(ProjectBytes("bell"), bytes);
    settings_.ftpUsername = "bob";
    EXPECT_TRUE(store->IsProjectChanged());
}

// The settings a damaged file lost may exist nowhere else: a save would make their loss final.
TEST_F(PropertyStoreTest, AProjectFileThatWasNotReadWholeIsNeverSavedOver) {
    auto store = MakeStore();
    store->SetProject("whole");
    settings_ = FilledSettings();
    EXPECT_TRUE(store->SaveProject());
    const std::string whole = ProjectBytes("whole");
    // The cut 30 bytes after this point falls inside the value: the header takes 23 bytes, its
    // line break 2 and the mark 1, so the file ends after >http.
    const std::size_t url = whole.find("[edApplicationURL.Text]");
    struct Case {
        const char* name;
        std::string bytes;
        const char* damage;
    };
    const Case cases[] = {
        {"cut_in_a_line", whole.substr(0, url + 30), "it ends in the middle of a line"},
        {"empty", "", "it is empty"},
        {"zeroed", std::string(whole.size(), '\0'), "it holds NUL characters"},
        {"no_settings", "\xEF\xBB\xBFsomething else\r\n", "it holds none of the project's settings"},
    };
    for (const Case& c : cases) {
        // Clears the messages of the case before, so the check for errors below covers the current
        // case alone.
        ui_.Clear();
        data_.WriteFile("damaged.synch", c.bytes);
        store->SetProject("damaged");
        EXPECT_EQ(store->Damage(), c.damage) << c.name;
        // A real change, so the save has something to write and its refusal is due to the damage
        // and not to a lack of changes.
        settings_.ftpUsername = "changed";
        ASSERT_TRUE(store->IsProjectChanged()) << c.name;
        const Status saved = store->SaveProject();
        // The refusal has to come before the file is opened for writing, so that its bytes stay
        // exactly as they were found.
        EXPECT_EQ(ProjectBytes("damaged"), c.bytes) << c.name;
        ASSERT_FALSE(saved) << c.name;
        EXPECT_TRUE(ui_.Texts("error").empty()) << c.name;
        EXPECT_EQ(saved.error().text,
                  "The project file " + data_.Path() + "damaged.synch was not saved: " + c.damage +
                      ", so settings may be missing from it, and saving would replace "
                      "them with empty values. Restore the file from a backup, or set the "
                      "settings again with pellwick-cli project set.")
            << c.name;
    }
    // A whole file, also one lacking keys as an older version wrote it, is saved as before.
    data_.WriteFile("older.synch", "[edFtpUsername.Text]\r\n>bob\r\n");
    store->SetProject("older");
    // The damage belongs to the file loaded last: the same store refused a save just before and
    // must accept one again after loading a whole file.
    EXPECT_EQ(store->Damage(), "");
    settings_.ftpUsername = "carol";
    EXPECT_TRUE(store->SaveProject());
    EXPECT_NE(ProjectBytes("older").find(">carol\r\n"), std::string::npos);
}

}  // namespace
}  // namespace pellwick::app
