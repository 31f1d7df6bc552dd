// Remote file records: lookups by relative, local and server path, and the ".remote_files" file forms.
#include "records/remote_file_records.h"

#include <gtest/gtest.h>

#include "common/date_time.h"
#include "platform/file_times.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

// Follows remote file records from SetRemoteFileStat through the lookups into the saved file and
// back. Server paths are brought to one lower-case form on the way in, so different spellings of a
// path share a record. The project values must be set first, because relative and local lookups
// are worked out from the two roots and local times from the hour difference. Loading starts from
// an empty list and returns notices and an upgraded flag for the caller to act on.
const std::string kBom = "\xEF\xBB\xBF";

// The members are built in this order, so ui exists before scoped refers to it and folder before
// the constructor body asks for its path.
class RemoteRecordsTest : public ::testing::Test {
  protected:
    RemoteRecordsTest() : scoped(ui) {
        records.SetProjectValues(folder.Path() + "Site/", "/home/site/public_html/", 2);
    }

    testing::TempFolder folder;
    testing::RecordingUi ui;
    ScopedUi scoped;
    RemoteFileRecords records;
};

TEST_F(RemoteRecordsTest, FindOrAddByServerPathAndLookups) {
    const DateTime t = EncodeDateTime(2024, 4, 5, 6, 7, 8);
    records.SetRemoteFileStat("/home/site/public_html//Sub/Index.PHP", t, 123);
    // Backslashes, a single separator and other letter case still lead to the same record, whose
    // size goes from 123 to 124.
    records.SetRemoteFileStat("\\home\\site\\public_html\\sub\\index.php", t, 124);
    ASSERT_EQ(records.Records().size(), 1u);
    EXPECT_EQ(records.Records()[0].FileName, "/home/site/public_html/sub/index.php");
    EXPECT_EQ(records.Records()[0].FileSize, 124);
    EXPECT_EQ(records.FindRemoteFile("sub/index.php"), 0);
    EXPECT_EQ(records.FindRemoteFileOfLocal(folder.Path() + "site/Sub/Index.php"), 0);
    EXPECT_EQ(records.FindRemoteFile("other.php"), -1);
    EXPECT_DOUBLE_EQ(records.GetRemoteDtServerTimezone("sub/index.php"), t);
    // Times count in days, so the two hours are 2.0 / 24. A server time of 06:07:08 is 04:07:08
    // locally.
    EXPECT_DOUBLE_EQ(records.GetRemoteDtLocalTimezone("sub/index.php"), t - 2.0 / 24);
    EXPECT_EQ(records.GetRemoteDtLocalTimezone("other.php"), 0);

    records.At(0).IdenticalWithLocalDt = t;
    records.At(0).DifferentThanLocalDt = t;
    EXPECT_DOUBLE_EQ(records.GetIdenticalWithLocalDt("sub/index.php"), t);
    // New values for a known file clear both marks, since they were set for its earlier state.
    records.SetRemoteFileStat("/home/site/public_html/sub/index.php", t, 5);
    EXPECT_EQ(records.GetIdenticalWithLocalDt("sub/index.php"), 0);
    EXPECT_EQ(records.GetDifferentThanLocalDt("sub/index.php"), 0);

    // The root "/" must not take every separator with it.
    RemoteFileRecords atServerRoot;
    atServerRoot.SetProjectValues("/l/", "/", 0);
    atServerRoot.SetRemoteFileStat("/a/b.php", t, 1);
    EXPECT_EQ(atServerRoot.Records()[0].FileName, "/a/b.php");
    EXPECT_EQ(atServerRoot.FindRemoteFile("a/b.php"), 0);
}

TEST_F(RemoteRecordsTest, SavesAndLoadsTheCurrentForm) {
    const std::string path = folder.Path() + "p.remote_files";
    records.SetRemoteFileStat("/home/site/public_html/a.php", EncodeDateTime(2024, 1, 1, 1, 1, 1, 500), 10);
    records.SetRemoteFileStat("/home/site/public_html/b.php", EncodeDateTime(2024, 1, 1, 1, 1, 2), 20);
    records.At(1).IdenticalWithLocalDt = EncodeDateTime(2024, 1, 1, 0, 0, 0);
    records.At(1).DifferentThanLocalDt = 50;  // below 100: not a mark, not written
    ASSERT_TRUE(records.SaveRemoteFilesStats(path));
    // A line holds path, size, server time and the two marks, and ends in CR LF. A mark that is
    // not set leaves its field empty, but the bar before it stays, so the number of fields is the
    // same.
    EXPECT_EQ(folder.ReadFile("p.remote_files"),
              kBom +
                  "/home/site/public_html/a.php|10|2024-01-01 01:01:01.500||\r\n"
                  "/home/site/public_html/b.php|20|2024-01-01 01:01:02.000|2024-01-01 00:00:00.000|\r\n");

    RemoteFileRecords loaded;
    const RemoteFilesLoad load = loaded.LoadRemoteFilesStats(path);
    EXPECT_FALSE(load.upgraded);
    EXPECT_TRUE(load.notices.empty());
    ASSERT_EQ(loaded.Records().size(), 2u);
    EXPECT_EQ(loaded.Records()[1].FileSize, 20);
    // The fraction after the seconds is not read back.
    EXPECT_DOUBLE_EQ(loaded.Records()[0].ModifiedDtServerTimezone, EncodeDateTime(2024, 1, 1, 1, 1, 1));
    EXPECT_DOUBLE_EQ(loaded.Records()[1].IdenticalWithLocalDt, EncodeDateTime(2024, 1, 1, 0, 0, 0));
    EXPECT_EQ(loaded.Records()[1].DifferentThanLocalDt, 0);

    EXPECT_TRUE(records.SaveRemoteFilesStats(""));
    EXPECT_FALSE(loaded.LoadRemoteFilesStats(folder.Path() + "missing.remote_files").upgraded);
    // The two records loaded before are gone, so a missing file leaves an empty list and not the
    // old contents.
    EXPECT_TRUE(loaded.Records().empty());
}

TEST_F(RemoteRecordsTest, OlderFormsAreUpgradedAndReportThatTheProjectNeedsSaving) {
    // Of the files named below, only this one is on disk. Its line has no marks, so the identical
    // mark comes from its local time, while gone.php gets a notice and a mark of 0.
    const std::string local = folder.WriteFile("Site/sub/here.php", "x");
    const DateTime localTime = EncodeDateTime(2023, 9, 9, 9, 9, 9);
    ASSERT_TRUE(platform::SetFileModifiedLocalDays(local, localTime));
    // The first two lines have three fields and the third has four. "two|fields" is passed over,
    // but the size "x" ends the load, so after.php is not read although its line is well formed.
    // That leaves three records. The "T" in the first time is read like a space.
    folder.WriteFile("p.remote_files", kBom +
                                           "/HOME/site/public_html/sub/here.php|11|2024-01-01T10:00:00\r\n"
                                           "/home/site/public_html/gone.php|12|2024-01-01 10:00:00\r\n"
                                           "/home/site/public_html/four.php|13|2024-01-01 10:00:00|\r\n"
                                           "two|fields\r\n"
                                           "/home/site/public_html/bad.php|x|2024-01-01 10:00:00||\r\n"
                                           "/home/site/public_html/after.php|1|2024-01-01 10:00:00||\r\n");
    const RemoteFilesLoad load = records.LoadRemoteFilesStats(folder.Path() + "p.remote_files");
    EXPECT_TRUE(load.upgraded);
    EXPECT_EQ(load.notices, (std::vector<std::string>{"File not found: " + folder.Path() + "Site/gone.php"}));
    EXPECT_TRUE(ui.Events().empty());  // the caller shows the notices
    ASSERT_EQ(records.Records().size(), 3u);
    const TRemoteFileStatRecord& here = records.Records()[0];
    EXPECT_EQ(here.FileName, "/home/site/public_html/sub/here.php");
    EXPECT_DOUBLE_EQ(here.ModifiedDtServerTimezone, EncodeDateTime(2024, 1, 1, 10, 0, 0));
    // The tolerance of 1e-8 days is a little under a millisecond, which leaves room for the trip
    // through the file system's own time format.
    EXPECT_NEAR(here.IdenticalWithLocalDt, localTime, 1e-8);
    EXPECT_EQ(records.Records()[1].IdenticalWithLocalDt, 0);
    EXPECT_EQ(records.Records()[2].FileSize, 13);
    EXPECT_EQ(records.Records()[2].DifferentThanLocalDt, 0);
    EXPECT_EQ(records.FindRemoteFile("after.php"), -1);  // the bad size stopped the load
}

}  // namespace
}  // namespace pellwick
