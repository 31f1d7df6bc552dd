// The wizards' lists: which merged rows each synchronization step and the comparison page take, with the
// keyword box, the project's filters, the chosen and the queued files.
#include "core/wizard_lists.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "core/view_state.h"
#include "platform/file_times.h"

namespace pellwick {
namespace {

namespace fs = std::filesystem;
using testing::ViewFile;

// The fraction .5 puts the time at noon, so adding two hours stays within the same day.
constexpr DateTime kBase = 46000.5;
// Two hours: one hour apart counts as a daylight-saving shift, not a change.
constexpr DateTime kLater = kBase + 2.0 / 24;

// A local root on disk holding the local files of the rows, with their sizes and times.
class WizardListsTest : public ::testing::Test {
  protected:
    // mkdtemp writes the final name into the pattern itself, so it needs a writable string. The
    // slash is added because relative paths are appended directly. The new root must replace the
    // one ViewState set in both the state and the remote records, or the merged rows would not
    // lead to the files on disk.
    WizardListsTest() {
        std::string pattern = (fs::temp_directory_path() / "pellwick-wizard-XXXXXX").string();
        root_ = std::string(mkdtemp(pattern.data())) + "/";
        view_.state.LocalRootDir = root_;
        view_.remotes.SetProjectValues(root_, view_.state.RemoteRootDir, 0);
    }
    ~WizardListsTest() override { fs::remove_all(root_); }

    // Files and records come from the same list, so the disk agrees with the comparison. An ASSERT
    // here leaves only this function; the calling test goes on.
    void Build(const std::vector<ViewFile>& local, const std::vector<ViewFile>& remote) {
        for (const ViewFile& file : local) {
            const std::string path = root_ + file.relative;
            fs::create_directories(fs::path(path).parent_path());
            // The temporary stream is closed at the end of this statement. The time has to be set
            // after that, since writing would change it again.
            std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(file.size), 'x');
            ASSERT_TRUE(platform::SetFileModifiedLocalDays(path, file.date));
        }
        view_.Build(local, remote);
    }
    std::vector<std::string> Captions(const std::vector<WizardRow>& rows) const {
        std::vector<std::string> captions;
        for (const WizardRow& row : rows) {
            captions.push_back(row.caption + (row.checked ? " [x]" : ""));
        }
        return captions;
    }

    std::string root_;
    testing::ViewState view_;
};

// Local and server files for every step: local only, bigger and newer, same size and newer, server newer,
// and the same on both sides.
const std::vector<ViewFile> kLocal = {{"new.html", 10, kBase},       {"sub/grown.css", 20, kLater},
                                      {"touched.php", 30, kLater},   {"older.js", 5, kBase},
                                      {"same.txt", 7, kBase},        {"images/logo.psd", 9, kBase},
                                      {"images/pic.php", 30, kLater}};
const std::vector<ViewFile> kRemote = {{"sub/grown.css", 10, kBase},
                                       {"touched.php", 30, kBase},
                                       {"older.js", 6, kLater},
                                       {"same.txt", 7, kBase},
                                       {"images/pic.php", 30, kBase}};

struct StepCase {
    // Becomes part of the generated test's name, so it may hold only letters, digits and
    // underscores and must differ from the other cases.
    const char* name;
    SynchStep step;
    std::string exclude;
    std::string keywords;
    std::vector<std::string> captions;
    std::vector<std::string> exclusions;  // relative to the root
};

class SynchStepTest : public WizardListsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SynchStepTest, ListsTheStepsFiles) {
    const StepCase& c = GetParam();
    Build(kLocal, kRemote);
    SynchSelection chosen;
    // Nothing is chosen or queued, so the expected captions carry no check mark and the Finish
    // step has nothing to list.
    const SynchList list =
        SynchWizardRows(view_.state, c.step, {"*.*", c.exclude, c.keywords}, chosen, SynchSelection());
    EXPECT_EQ(Captions(list.rows), c.captions);
    std::vector<std::string> exclusions;
    for (const std::string& path : list.exclusions) {
        // The excluded paths are absolute and the temporary root has another name on each run, so
        // the root is cut off before comparing.
        exclusions.push_back(path.substr(root_.size()));
    }
    EXPECT_EQ(exclusions, c.exclusions);
}

// Filters and keywords are split at semicolons and the blanks around each part are dropped. A file
// hit by the exclusion filter moves from the rows to the exclusions, as images/logo.psd does,
// while one rejected by a keyword, as images/pic.php is by "-images", appears in neither.
INSTANTIATE_TEST_SUITE_P(
    Steps, SynchStepTest,
    ::testing::Values(
        StepCase{"LocalOnly", SynchStep::LocalOnly, "", "", {"new.html", "images/ logo.psd"}, {}},
        StepCase{"LocalOnlyWithExclusionFilter",
                 SynchStep::LocalOnly,
                 "*.bak; *.psd",
                 "",
                 {"new.html"},
                 {"images/logo.psd"}},
        StepCase{"ModifiedFiles", SynchStep::ModifiedFiles, "", "", {"sub/ grown.css"}, {}},
        StepCase{"PossiblyModified",
                 SynchStep::SameSizeDifferentDate,
                 "",
                 "",
                 {"touched.php", "images/ pic.php"},
                 {}},
        StepCase{"PossiblyModifiedWithKeywords",
                 SynchStep::SameSizeDifferentDate,
                 "",
                 " -images ; .php ",
                 {"touched.php"},
                 {}},
        StepCase{"FinishWithNothingChosen", SynchStep::Finish, "", "", {}, {}}),
    [](const ::testing::TestParamInfo<StepCase>& row) { return std::string(row.param.name); });

TEST_F(WizardListsTest, QueuedFilesAreListedCheckedAndJoinTheChosenFiles) {
    Build(kLocal, kRemote);
    SynchSelection chosen;
    SynchSelection queued;
    // Keys are in lower case, so the capitals here still meet touched.php.
    queued.Add(LowerCaseKey(root_ + "TOUCHED.php"));
    const SynchList step3 =
        SynchWizardRows(view_.state, SynchStep::SameSizeDifferentDate, {"*.*", "", ""}, chosen, queued);
    EXPECT_EQ(Captions(step3.rows), (std::vector<std::string>{"touched.php [x]", "images/ pic.php"}));
    // The call has changed the chosen files: the queued one was added although chosen was empty
    // before.
    EXPECT_EQ(chosen.Paths(), std::vector<std::string>{LowerCaseKey(root_ + "touched.php")});

    chosen.Add(LowerCaseKey(root_ + "new.html"));
    const SynchList finish = SynchWizardRows(view_.state, SynchStep::Finish, {"*.*", "", ""}, chosen, queued);
    // touched.php was chosen first but is listed second, so the last step does not go by the order
    // of choice.
    EXPECT_EQ(Captions(finish.rows), (std::vector<std::string>{"new.html [x]", "touched.php [x]"}));
}

TEST_F(WizardListsTest, ALocalFileGoneSinceTheComparisonIsLeftOut) {
    Build(kLocal, kRemote);
    // The file is removed after the merge, so its row still exists; both lists have to look at the
    // disk to leave it out.
    fs::remove(root_ + "touched.php");
    SynchSelection chosen;
    EXPECT_EQ(Captions(SynchWizardRows(view_.state, SynchStep::SameSizeDifferentDate, {"*.*", "", ""}, chosen,
                                       SynchSelection())
                           .rows),
              std::vector<std::string>{"images/ pic.php"});
    EXPECT_EQ(Captions(CompareWizardRows(view_.state, "")), std::vector<std::string>{"images/ pic.php"});
}

struct CompareCase {
    const char* name;
    std::string keywords;
    std::vector<std::string> captions;
};

class CompareListTest : public WizardListsTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareListTest, ListsTheSameSizePairsWhoseLocalFileIsNewer) {
    Build(kLocal, kRemote);
    const std::vector<WizardRow> rows = CompareWizardRows(view_.state, GetParam().keywords);
    EXPECT_EQ(Captions(rows), GetParam().captions);
    // With no rows this loop checks nothing, so the caption comparison above is what covers the
    // empty case.
    for (const WizardRow& row : rows) {
        EXPECT_TRUE(row.hasRemote);
        EXPECT_EQ(row.localSize, row.remoteSize);
        // Both pairs expected here were given the server time kBase; the comparison allows for
        // rounding in the last digits.
        EXPECT_DOUBLE_EQ(row.remoteDate, kBase);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, CompareListTest,
    ::testing::Values(CompareCase{"NoKeywords", "", {"touched.php", "images/ pic.php"}},
                      CompareCase{"ExcludingImagesKeepingPhp", "-images;.php", {"touched.php"}},
                      CompareCase{"NothingMatches", "css", {}}),
    [](const ::testing::TestParamInfo<CompareCase>& row) { return std::string(row.param.name); });

TEST(WizardCaptionTest, CaptionsAndBack) {
    // The root is recognised in spite of its different capitals, and a blank is put between folder
    // and name. RelativeOfCaption takes that blank out again.
    EXPECT_EQ(WizardCaption("/Home/Site/a/b.txt", "/home/site/"), "a/ b.txt");
    EXPECT_EQ(RelativeOfCaption("a/ b.txt"), "a/b.txt");
    // The doubled and the closing semicolon leave empty parts, which are dropped.
    EXPECT_EQ(WizardKeywords(" -images ;; .php;"), (std::vector<std::string>{"-images", ".php"}));
}

TEST(SynchSelectionTest, KeepsTheOrderOfChoiceAndNoDuplicates) {
    SynchSelection chosen;
    chosen.Add("/b");
    chosen.Add("/a");
    // Adding "/b" again neither repeats it nor moves it behind "/a".
    chosen.Add("/b");
    EXPECT_EQ(chosen.Paths(), (std::vector<std::string>{"/b", "/a"}));
    chosen.Remove("/b");
    EXPECT_FALSE(chosen.Contains("/b"));
    EXPECT_EQ(chosen.Paths(), std::vector<std::string>{"/a"});
    chosen.Clear();
    EXPECT_TRUE(chosen.Empty());
}

}  // namespace
}  // namespace pellwick
