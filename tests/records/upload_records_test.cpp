// Upload records: lookups, the 0.2 s rule, and the ".uploaded_files" file in its current and older forms.
#include "records/upload_records.h"

#include <gtest/gtest.h>

#include "common/date_time.h"
#include "platform/file_times.h"
#include "records/remote_file_records.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

// Exercises the in-memory upload records and the text file they are kept in. The setters create a
// record on demand under the lower-cased path, the getters answer 0 for what is unknown, and
// saving followed by loading must give the same values back. A zero file time has a meaning of its
// own: the file is queued for upload. Times are days as a double, so this constant turns seconds
// into that unit for the 0.2 s checks.
constexpr DateTime kSecond = 1.0 / 86400.0;
// The UTF-8 byte order mark that the saved file starts with; the expected texts need it because
// they are compared byte for byte.
const std::string kBom = "\xEF\xBB\xBF";

TEST(UploadRecordsTest, LookupsLowerCaseThePath) {
    UploadRecords records;
    EXPECT_EQ(records.FindUploadedFile("/Site/a.txt"), -1);
    records.SetActualUploadedDt("/Site/A.txt", 45000.5);
    // The result is an index into Records, so 0 is a hit and -1 is the sign for not found.
    EXPECT_EQ(records.FindUploadedFile("/site/a.TXT"), 0);
    EXPECT_EQ(records.Records()[0].FileName, "/site/a.txt");
    EXPECT_DOUBLE_EQ(records.GetActualUploadedDt("/SITE/A.TXT"), 45000.5);
    EXPECT_EQ(records.GetLocalFileDtDuringUpload("/site/a.txt"), 0);
    EXPECT_EQ(records.GetActualUploadedDt("/site/b.txt"), 0);
    // Setting the second time of a known path has to change the record that is there, so the count
    // stays at one.
    records.SetLocalFileDtDuringUpload("/site/a.txt", 0);
    EXPECT_EQ(records.Records().size(), 1u);
}

TEST(UploadRecordsTest, FileTimeDuringUploadRules) {
    testing::TempFolder folder;
    const std::string file = folder.WriteFile("page.php", "x");
    const DateTime fileTime = EncodeDateTime(2024, 2, 3, 4, 5, 6);
    // Gives the file a known time, as the -1 below makes the records read it from disk.
    ASSERT_TRUE(platform::SetFileModifiedLocalDays(file, fileTime));

    UploadRecords records;
    const DateTime t = EncodeDateTime(2024, 1, 1, 10, 0, 0);
    records.SetLocalFileDtDuringUpload("/x/given.txt", t);
    // A given time is stored 0.2 s later, so 10:00:00 reads back as 10:00:00.200.
    EXPECT_NEAR(records.GetLocalFileDtDuringUpload("/x/given.txt"), t + 0.2 * kSecond, 1e-10);
    // Zero is exempt from the added 0.2 s; otherwise a queued file would look like one uploaded at
    // the very start of the calendar.
    records.SetLocalFileDtDuringUpload("/x/given.txt", 0);
    EXPECT_EQ(records.GetLocalFileDtDuringUpload("/x/given.txt"), 0);
    // -1 asks for the file's own time on disk, and the 0.2 s is added to that as well. The
    // tolerance is wider here, a little under a millisecond, because the value has passed through
    // the file system.
    records.SetLocalFileDtDuringUpload(file, -1);
    EXPECT_NEAR(records.GetLocalFileDtDuringUpload(file), fileTime + 0.2 * kSecond, 1e-8);
}

TEST(UploadRecordsTest, SavesAndLoadsTheStateFile) {
    testing::TempFolder folder;
    const std::string path = folder.Path() + "p.uploaded_files";
    UploadRecords records;
    records.SetActualUploadedDt("/site/a.txt", EncodeDateTime(2024, 1, 2, 3, 4, 5, 678));
    records.SetLocalFileDtDuringUpload("/site/a.txt", EncodeDateTime(2024, 1, 2, 3, 0, 0));
    // Records a queued file; its two zero times are written as day zero, 1899-12-30, and not as
    // empty fields.
    records.SetLocalFileDtDuringUpload("/site/queued.txt", 0);
    ASSERT_TRUE(records.SaveUploadedFiles(path));
    EXPECT_EQ(folder.ReadFile("p.uploaded_files"),
              kBom +
                  "/site/a.txt|-|2024-01-02 03:04:05.678|2024-01-02 03:00:00.200\r\n"
                  "/site/queued.txt|-|1899-12-30 00:00:00.000|1899-12-30 00:00:00.000\r\n");

    UploadRecords loaded;
    loaded.LoadUploadedFiles(path);
    ASSERT_EQ(loaded.Records().size(), 2u);
    EXPECT_NEAR(loaded.GetActualUploadedDt("/site/a.txt"), EncodeDateTime(2024, 1, 2, 3, 4, 5, 678), 1e-9);
    // The 200 ms were added before saving, so loading must take the time as it stands. Adding them
    // once more would give .400 and let the value creep up with each save and load.
    EXPECT_NEAR(loaded.GetLocalFileDtDuringUpload("/site/a.txt"), EncodeDateTime(2024, 1, 2, 3, 0, 0, 200),
                1e-9);
    EXPECT_EQ(loaded.GetLocalFileDtDuringUpload("/site/queued.txt"), 0);
}

TEST(UploadRecordsTest, TheServerCopyChangedMarkTravelsInTheSecondField) {
    testing::TempFolder folder;
    const std::string path = folder.Path() + "p.uploaded_files";
    UploadRecords records;
    records.SetActualUploadedDt("/site/a.txt", EncodeDateTime(2024, 1, 2, 3, 4, 5));
    records.SetServerCopyChanged("/site/a.txt", true);
    // Clearing a mark on an unknown path has nothing to clear and must not create a record, as a
    // new record would count as a queued file.
    records.SetServerCopyChanged("/site/unknown.txt", false);
    EXPECT_EQ(records.FindUploadedFile("/site/unknown.txt"), -1) << "clearing adds no record";
    // Setting the mark does create a record, with both times zero.
    records.SetServerCopyChanged("/site/new.txt", true);
    EXPECT_EQ(records.GetLocalFileDtDuringUpload("/site/new.txt"), 0) << "a new record keeps the file queued";
    ASSERT_TRUE(records.SaveUploadedFiles(path));
    EXPECT_EQ(folder.ReadFile("p.uploaded_files"),
              kBom +
                  "/site/a.txt|server-changed|2024-01-02 03:04:05.000|1899-12-30 00:00:00.000\r\n"
                  "/site/new.txt|server-changed|1899-12-30 00:00:00.000|1899-12-30 00:00:00.000\r\n");

    UploadRecords loaded;
    loaded.LoadUploadedFiles(path);
    EXPECT_TRUE(loaded.GetServerCopyChanged("/SITE/A.txt"));
    EXPECT_NEAR(loaded.GetActualUploadedDt("/site/a.txt"), EncodeDateTime(2024, 1, 2, 3, 4, 5), 1e-9);
    // Clearing the mark works on a record that came from a file, where the second field goes back
    // from "server-changed" to unmarked.
    loaded.SetServerCopyChanged("/site/a.txt", false);
    EXPECT_FALSE(loaded.GetServerCopyChanged("/site/a.txt"));
    EXPECT_FALSE(loaded.GetServerCopyChanged("/site/missing.txt"));
}

TEST(UploadRecordsTest, LoadsOlderFormsSkipsOddLinesAndStopsAtABadDate) {
    testing::TempFolder folder;
    // The lines are read in order. The first has three fields and gets no file time; the second
    // has no separator and is skipped; the third has an empty upload time, which reads as zero.
    // The fourth has a bad date, which ends the loading without adding it, so the sound fifth line
    // is not reached and two records remain.
    folder.WriteFile("p.uploaded_files", kBom +
                                             "/site/old.txt|-|2020-05-06 07:08:09\r\n"
                                             "just one field\r\n"
                                             "/site/new.txt|-||2021-01-01 00:00:00.5\r\n"
                                             "/site/BAD.txt|-|not a date|2021-01-01 00:00:00\r\n"
                                             "/site/after.txt|-|2021-01-01 00:00:00|2021-01-01 00:00:00\r\n");
    UploadRecords records;
    // Loading replaces what is in memory, so this record must be gone; the count of two below
    // depends on it.
    records.SetActualUploadedDt("/site/dropped-on-load.txt", 1);
    records.LoadUploadedFiles(folder.Path() + "p.uploaded_files");
    ASSERT_EQ(records.Records().size(), 2u);
    EXPECT_NEAR(records.GetActualUploadedDt("/site/old.txt"), EncodeDateTime(2020, 5, 6, 7, 8, 9), 1e-9);
    // The three-field form has no file time, so the file counts as queued.
    EXPECT_EQ(records.GetLocalFileDtDuringUpload("/site/old.txt"), 0);
    EXPECT_EQ(records.GetActualUploadedDt("/site/new.txt"), 0);
    // The digits after the point are a count of milliseconds, not a decimal fraction: ".5" is 5 ms
    // and not half a second.
    EXPECT_NEAR(records.GetLocalFileDtDuringUpload("/site/new.txt"), EncodeDateTime(2021, 1, 1, 0, 0, 0, 5),
                1e-9);
    EXPECT_EQ(records.FindUploadedFile("/site/after.txt"), -1);

    // A missing file empties the records too, instead of keeping those of the earlier load.
    records.LoadUploadedFiles(folder.Path() + "missing.uploaded_files");
    EXPECT_TRUE(records.Records().empty());
}

// Both writers say what could not be saved, where, and the system's reason.
TEST(UploadRecordsTest, AFailedSaveNamesTheRecordsTheFileAndTheReason) {
    testing::TempFolder folder;
    // The folder is not created, so opening the file for writing fails with a reason that is known
    // in advance.
    const std::string missing = folder.Path() + "no such folder/";
    UploadRecords uploads;
    uploads.SetActualUploadedDt("/site/a.txt", 45000.5);
    const Status uploadsSaved = uploads.SaveUploadedFiles(missing + "p.uploaded_files");
    ASSERT_FALSE(uploadsSaved);
    EXPECT_EQ(uploadsSaved.error().text, "The upload records could not be saved: " + missing +
                                             "p.uploaded_files: No such file or directory");
    RemoteFileRecords remotes;
    remotes.SetRemoteFileStat("/srv/a.txt", 45000.5, 3);
    const Status remotesSaved = remotes.SaveRemoteFilesStats(missing + "p.remote_files");
    ASSERT_FALSE(remotesSaved);
    EXPECT_EQ(remotesSaved.error().text, "The remote file records could not be saved: " + missing +
                                             "p.remote_files: No such file or directory");
}

}  // namespace
}  // namespace pellwick
