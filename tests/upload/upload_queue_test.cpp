// The queue scan, the exclusion test, the time-zone repair and the queue commands on a temporary tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>

#include "common/date_time.h"
#include "common/files.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "upload/held_back_files.h"
#include "upload/queue_commands.h"
#include "upload/upload_batch.h"
#include "upload/upload_queue.h"

namespace pellwick::upload {
namespace {

using testing::RecordingUi;
using testing::TempFolder;

// File times are doubles that count days, so an hour is 1/24 and a second 1/86400.
constexpr double kOneHour = 1.0 / 24.0;
constexpr double kSecond = 1.0 / 86400.0;

// The records, the queue and the scripted user interface live for the whole test, so a second scan
// sees what the first one changed. A test that needs other exclusions can change exclude_ before
// it scans.
class QueueTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& relative, const std::string& bytes = "x") {
        return site_.WriteFile(relative, bytes);
    }
    // The settings are built afresh on each call, so exclude_ is read at the time of the scan. The
    // result is that of LookForModifiedFiles, which is false when the scan was refused.
    bool Scan() {
        QueueScanSettings settings;
        settings.localRootDir = site_.Path();
        settings.excludeFilter = exclude_;
        return queue_.LookForModifiedFiles(settings, uploads_, remoteFiles_, ui_);
    }
    // Cutting off the length of the root leaves names without a leading slash, because the root
    // path already ends in one.
    std::vector<std::string> Relative() const {
        std::vector<std::string> out;
        for (const std::string& path : queue_.Files()) {
            out.push_back(path.substr(site_.Path().size()));
        }
        return out;
    }
    // The file as uploaded at its current time, then seen after the clock moved by shiftHours.
    void RecordShifted(const std::string& path, double shiftHours) {
        // Only the local time noted during the upload is moved. With shiftHours 1 the file looks
        // one hour newer than its record, which the scan reports as +1; with -1 it looks one hour
        // older.
        uploads_.SetActualUploadedDt(path, FileAgeOrZero(path));
        uploads_.SetLocalFileDtDuringUpload(path, FileAgeOrZero(path) - shiftHours * kOneHour);
    }

    TempFolder site_;
    RecordingUi ui_;
    UploadRecords uploads_;
    RemoteFileRecords remoteFiles_;
    UploadQueue queue_;
    std::string exclude_ = "*.bak; *.psd";
};

// The ".suo" and ".ldb" files, "thumbs.db", ".svn" and both "server_files" folders are left out
// although exclude_ does not name them, so those rules belong to the scan itself. "art.PSD" falls
// to "*.psd" because case is ignored. The order ignores case too, which puts "a.js" before
// "B.css", and files of the root come before those of a subfolder.
TEST_F(QueueTest, NewProjectQueuesEveryIncludedFileInFolderOrder) {
    Write("index.html");
    Write("B.css");
    Write("a.js");
    Write("sub/page.php");
    Write("server_files/copy.html");
    Write(".svn/entries");
    Write("deep/server_files/x.html");
    Write("thumbs.db");
    Write("x.bak");
    Write("x.suo");
    Write("x.ldb");
    Write("art.PSD");
    ASSERT_TRUE(Scan());
    EXPECT_EQ(Relative(), (std::vector<std::string>{"a.js", "B.css", "index.html", "sub/page.php"}));
    EXPECT_EQ(queue_.Rows().size(), 4u);
    // A caption has a space between the folder and the file name, so it is not a usable path.
    EXPECT_EQ(queue_.Rows()[3].caption, "sub/ page.php");
    // Write stores a single byte by default, so four files add up to 4b.
    EXPECT_EQ(queue_.TotalsText(), "Total files (Local): 4, total size: 4b");
    EXPECT_EQ(queue_.UploadButtonCaption(), " Upload (4)");
    EXPECT_EQ(ui_.Texts("notify"), std::vector<std::string>{"looking for modified files"});
}

// The queue leaves out what the agent never lists, and only that: a file it could not show would be
// overwritten blind.
TEST_F(QueueTest, DotNamesAreQueuedButNamesTheAgentLeavesOutAreNot) {
    for (const char* name :
         {".htaccess", ".user.ini", ".well-known/acme/token", "sub/.htaccess", ".git/config",
          ".git/objects/ab", ".hg/store", ".pellwick-parts/p", "--draft.html", "--old/a.html",
          "uploaded_images/a.jpg", "my_jpg_icons.png", "sub/.svn/entries"}) {
        Write(name);
    }
    ASSERT_TRUE(Scan());
    EXPECT_EQ(Relative(), (std::vector<std::string>{".htaccess", ".user.ini", ".well-known/acme/token",
                                                    "sub/.htaccess"}));
}

// Neither file has an actual upload time; the local time noted during the upload decides alone. An
// equal time keeps the file out of the queue, and a record 0.3 seconds older than the file puts it
// in.
TEST_F(QueueTest, UploadTimeDecidesWithTheRecordedFifthOfASecond) {
    const std::string kept = Write("kept.html");
    const std::string edited = Write("edited.html");
    uploads_.SetLocalFileDtDuringUpload(kept, FileAgeOrZero(kept));
    uploads_.SetLocalFileDtDuringUpload(edited, FileAgeOrZero(edited) - 0.3 * kSecond);
    ASSERT_TRUE(Scan());
    EXPECT_EQ(Relative(), std::vector<std::string>{"edited.html"});
}

TEST_F(QueueTest, SwitchedOffOrInvalidDoesNothing) {
    Write("index.html");
    QueueScanSettings settings;
    settings.localRootDir = site_.Path();
    settings.settingsValid = false;
    EXPECT_FALSE(queue_.LookForModifiedFiles(settings, uploads_, remoteFiles_, ui_));
    // Made valid again, so that the second refusal can only come from dontLookForModifiedFiles.
    settings.settingsValid = true;
    settings.dontLookForModifiedFiles = true;
    EXPECT_FALSE(queue_.LookForModifiedFiles(settings, uploads_, remoteFiles_, ui_));
    EXPECT_TRUE(queue_.Files().empty());
}

// A pattern without a star is searched for in the whole path, so "Configure" also hits the folder
// "myconfigure". "*.PSD" needs the ending, so a folder called "psd" does not count. "thumbs.db"
// and ".bak" are excluded although neither is in the pattern list.
TEST(IsExcludedFile, Rules) {
    const std::vector<std::string> patterns = SplitPatterns("Configure; *.PSD");
    struct Row {
        const char* name;
        const char* path;
        bool excluded;
    } rows[] = {
        {"word_in_name", "/site/configure.php", true},
        {"word_in_folder", "/site/myconfigure/index.php", true},
        {"star_on_name", "/site/a.psd", true},
        {"star_on_path", "/site/psd/a.txt", false},
        {"thumbs", "/site/img/thumbs.db", true},
        {"bak_always", "/site/x.bak", true},
        {"plain", "/site/index.php", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsExcludedFile(row.path, patterns), row.excluded) << row.name;
    }
}

// The search accepts a path both with and without the space that captions carry after the folder.
// "a.html" takes row 0, so the file in the subfolder is row 1; -1 means that no row matches.
TEST_F(QueueTest, GetFileQueueIdxMatchesCaptionsIgnoringCase) {
    Write("a.html");
    Write("Sub/Index.php");
    ASSERT_TRUE(Scan());
    EXPECT_EQ(queue_.GetFileQueueIdx("sub/index.php"), 1);
    EXPECT_EQ(queue_.GetFileQueueIdx("SUB/ INDEX.PHP"), 1);
    EXPECT_EQ(queue_.GetFileQueueIdx("other.php"), -1);
}

// A lone E9 byte is not valid UTF-8. It must not be replaced in the row, or the full path built
// for that row would no longer name the file on disk.
TEST_F(QueueTest, ANameThatIsNotUtf8KeepsItsBytesInTheRow) {
    const std::string path = Write("sub/caf\xE9.html");
    ASSERT_TRUE(Scan());
    ASSERT_EQ(queue_.Rows().size(), 1u);
    EXPECT_EQ(queue_.Rows()[0].caption, "sub/ caf\xE9.html");
    EXPECT_EQ(queue_.FullPathOfRow(0), path);
}

TEST_F(QueueTest, TheRemoteDateMarksAServerCopyThatChangedAndWasKept) {
    remoteFiles_.SetProjectValues(site_.Path(), "/srv/www/", 0);
    const DateTime seen = EncodeDateTime(2020, 1, 2, 3, 4, 5);
    struct Case {
        const char* name;
        bool marked;
        bool remoteKnown;
        const char* remoteDate;
    };
    const Case cases[] = {
        {"kept.html", true, true, "(server copy changed) 2020-01-02 03:04:05"},
        {"kept_new.html", true, false, "(server copy changed)"},
        {"plain.html", false, true, "(*) 2020-01-02 03:04:05"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name);
        uploads_.SetServerCopyChanged(path, c.marked);
        if (c.remoteKnown) {
            remoteFiles_.SetRemoteFileStat(std::string("/srv/www/") + c.name, seen, 1);
        }
    }
    ASSERT_TRUE(Scan());
    ASSERT_EQ(queue_.Rows().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = queue_.GetFileQueueIdx(c.name);
        ASSERT_GE(row, 0);
        EXPECT_EQ(queue_.Rows()[static_cast<std::size_t>(row)].remoteDate, c.remoteDate);
        EXPECT_EQ(queue_.Rows()[static_cast<std::size_t>(row)].serverCopyChanged, c.marked);
    }
}

// Eleven files off by the same hour are taken for a clock change rather than for edits: their
// records are corrected and the queue stays empty.
TEST_F(QueueTest, TimeZoneRepairWithElevenShiftedFiles) {
    for (int i = 0; i < 11; ++i) {
        RecordShifted(Write("f" + std::to_string(i) + ".html"), 1);
    }
    ASSERT_TRUE(Scan());
    EXPECT_EQ(ui_.Texts("information"),
              (std::vector<std::string>{"Timezone change detected: +1 suspected files: 11 of 11",
                                        "Fixing LocalDtDuringUpload"}));
    EXPECT_TRUE(queue_.Files().empty());
    // Cleared so that the check below sees the second scan only. That scan finds nothing to
    // repair, which shows that the first one wrote the corrected times into uploads_.
    ui_.Clear();
    ASSERT_TRUE(Scan());
    EXPECT_TRUE(ui_.Texts("information").empty());
    EXPECT_TRUE(queue_.Files().empty());
}

// Ten shifted files are still too few for a repair, so they count as modified and stay queued
// without a message. One more file, as in the test above, tips the decision.
TEST_F(QueueTest, TimeZoneRepairLeavesTenShiftedFilesQueued) {
    for (int i = 0; i < 10; ++i) {
        RecordShifted(Write("f" + std::to_string(i) + ".html"), 1);
    }
    ASSERT_TRUE(Scan());
    EXPECT_TRUE(ui_.Texts("information").empty());
    EXPECT_EQ(queue_.Files().size(), 10u);
}

// Both directions are found in a single scan, +1 reported before -1, and one fixing message
// follows. The half-hour files raise the total to 33 but are suspected in neither direction, so
// each count is 11.
TEST_F(QueueTest, TimeZoneRepairBothWaysMovesBackAndIgnoresHalfHours) {
    for (int i = 0; i < 11; ++i) {
        RecordShifted(Write("plus" + std::to_string(i) + ".html"), 1);
        RecordShifted(Write("minus" + std::to_string(i) + ".html"), -1);
        RecordShifted(Write("half" + std::to_string(i) + ".html"), 0.5);
    }
    // Read before the scan, because the repair overwrites this record.
    const double before = uploads_.GetLocalFileDtDuringUpload(site_.Path() + "plus0.html");
    ASSERT_TRUE(Scan());
    EXPECT_EQ(ui_.Texts("information"),
              (std::vector<std::string>{"Timezone change detected: +1 suspected files: 11 of 33",
                                        "Timezone change detected: -1 suspected files: 11 of 33",
                                        "Fixing LocalDtDuringUpload"}));
    EXPECT_NEAR(uploads_.GetLocalFileDtDuringUpload(site_.Path() + "plus0.html"), before - kOneHour,
                kSecond / 10);
}

// The commands work on the same queue and records that Scan fills, so a test can scan first and
// then check queue_ directly after a command.
class QueueCommandTest : public QueueTest {
  protected:
    // Both callbacks capture this, so a context must not outlive its test. The exclusion patterns
    // are split here, once: a later change to exclude_ reaches Scan but not a context that already
    // exists.
    QueueCommandContext Context() {
        QueueCommandContext context{uploads_,
                                    queue_,
                                    ui_,
                                    [this] { return Scan(); },
                                    [this] { ++saves_; },
                                    false,
                                    {},
                                    SplitPatterns(exclude_)};
        return context;
    }
    // Counts calls of the save callback; nothing is written to disk.
    int saves_ = 0;
};

TEST_F(QueueCommandTest, RemoveAndAddAgain) {
    const std::string page = Write("page.html");
    ASSERT_TRUE(Scan());
    QueueCommandContext context = Context();
    ui_.ScriptYesNoCancel(Answer::Yes);
    EXPECT_EQ(RemoveFromUploadQueue(context, {page}, 0), -1);
    EXPECT_TRUE(queue_.Files().empty());
    EXPECT_EQ(
        ui_.Texts("yesnocancel"),
        std::vector<std::string>{"Are you sure you want to remove 1 file(s) from the upload queue?\rThe "
                                 "file will be automatically queued again when it is modified."});
    EXPECT_EQ(AddToUploadQueue(context, page).value_or(false), true);
    EXPECT_EQ(queue_.Files(), std::vector<std::string>{page});
    EXPECT_EQ(ui_.Texts("notify").back(), "File " + page + " has been added to the upload queue");
    EXPECT_EQ(saves_, 2);
}

TEST_F(QueueCommandTest, AddingAnExcludedFileIsRefusedUnlessItIsAServerCopy) {
    const std::string art = Write("art.psd");
    const std::string copy = Write("art.psd.servercopy.psd");
    QueueCommandContext context = Context();
    const Result<bool> refused = AddToUploadQueue(context, art);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (Error{"File " + art + " is in your exclusions list", ErrorKind::Refusal}));
    EXPECT_TRUE(AddToUploadQueue(context, copy).value_or(false) || uploads_.FindUploadedFile(copy) >= 0);
}

TEST_F(QueueCommandTest, ClearAndAddAll) {
    Write("a.html");
    Write("b.html");
    ASSERT_TRUE(Scan());
    QueueCommandContext context = Context();
    ui_.ScriptYesNoCancel(Answer::Yes);
    EXPECT_TRUE(ClearUploadQueue(context).changed);
    EXPECT_TRUE(queue_.Files().empty());
    ui_.ScriptYesNoCancel(Answer::No);
    EXPECT_FALSE(AddAllToQueue(context));
    EXPECT_TRUE(queue_.Files().empty());
    ui_.ScriptYesNoCancel(Answer::Yes);
    EXPECT_TRUE(AddAllToQueue(context));
    EXPECT_EQ(queue_.Files().size(), 2u);
}

// Files of the root come first, so the rows are "index.html", "z.html" and
// "includes/configure.php". The question about the protected name still precedes the one about the
// whole batch, and Cancel there gives no job at all.
TEST_F(QueueCommandTest, BatchAsksForProtectedNamesFirstAndHonoursShift) {
    Write("includes/configure.php");
    Write("index.html");
    Write("z.html");
    ASSERT_TRUE(Scan());
    ui_.ScriptYesNoCancel(Answer::Cancel);
    EXPECT_FALSE(CollectUploadBatch(queue_, {}, ui_).has_value());
    EXPECT_EQ(ui_.Texts("yesnocancel"), std::vector<std::string>{"Are you sure you want to upload file: " +
                                                                 site_.Path() + "includes/configure.php"});
    ui_.Clear();
    // No drops only the protected file. The Yes that follows answers the question about the
    // remaining two, whose one byte each makes 2b.
    ui_.ScriptYesNoCancel(Answer::No);
    ui_.ScriptYesNoCancel(Answer::Yes);
    std::optional<UploadBatchJob> job = CollectUploadBatch(queue_, {}, ui_);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->files.size(), 2u);
    EXPECT_EQ(ui_.Texts("yesnocancel").back(), "Upload 2 files?\rTotal size: 2b");
    ui_.Clear();
    // With shift held no question is asked and only the selected rows go. The flags follow the row
    // order, so the middle one picks "z.html".
    BatchStartOptions shift{true, std::vector<bool>{false, true, false}};
    job = CollectUploadBatch(queue_, shift, ui_);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->files, std::vector<std::string>{site_.Path() + "z.html"});
    EXPECT_TRUE(ui_.Texts("yesnocancel").empty());
}

TEST_F(QueueCommandTest, HeldBackFilesStayOutUntilTheyAreSavedAgain) {
    const std::string protectedFile = Write("includes/configure.php");
    const std::string index = Write("index.html");
    const std::string page = Write("page.html");
    ASSERT_TRUE(Scan());
    HeldBackFiles held;
    held.Hold({protectedFile, index});
    BatchStartOptions automatic;
    automatic.autoUpload = true;
    automatic.heldBack = &held;
    std::optional<UploadBatchJob> job = CollectUploadBatch(queue_, automatic, ui_);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->files, std::vector<std::string>{page});
    EXPECT_TRUE(ui_.Texts("yesnocancel").empty()) << "a held-back protected file is not asked about";

    // Saved again with other bytes, or only touched: either is a later save.
    Write("index.html", "saved again");
    std::filesystem::last_write_time(
        protectedFile, std::filesystem::last_write_time(protectedFile) + std::chrono::seconds(5));
    EXPECT_FALSE(held.Holds(index));
    EXPECT_FALSE(held.Holds(protectedFile));
    held.Hold({page});
    EXPECT_TRUE(held.Holds(page));
    EXPECT_FALSE(held.Holds(index)) << "a new hold replaces the old one";
    held.Clear();
    EXPECT_FALSE(held.Holds(page));
}

}  // namespace
}  // namespace pellwick::upload
