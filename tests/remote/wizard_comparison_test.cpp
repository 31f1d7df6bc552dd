// The comparison wizard's texts and what a verdict leaves in the remote file and upload records.
#include "remote/wizard_comparison.h"

#include <gtest/gtest.h>

#include "common/date_time.h"
#include "common/files.h"
#include "support/temp_folder.h"

namespace pellwick::remote {
namespace {

// Checks what the comparison wizard records after judging a pair of files, and the texts it shows
// and logs. Each verdict case builds a project, empty record stores and one local file, calls
// RecordWizardVerdict once, and then looks at the returned flags and both stores. The text test
// calls the formatting functions with fixed values and needs no server.
constexpr DateTime kServerTime = 46000.25;
// The local time handed over with the pair. The recorded upload must carry this value, while the
// verdict marks carry the file's current time.
constexpr DateTime kBefore = 46000.5;

// The first three values after the name are input; recordFound and leftQueue are the expected
// results.
struct VerdictCase {
    const char* name;
    bool identical;
    bool queued;
    std::string recordsRoot;  // the remote root the records were set up with; empty: the project's
    bool recordFound;
    bool leftQueue;
};

class RecordVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(RecordVerdictTest, StoresTheServerDetailsAndTheMark) {
    const VerdictCase& c = GetParam();
    testing::TempFolder local;
    RemoteProject project;
    project.localRootDir = local.Path();
    project.remoteRootDir = "/var/www/site/";
    project.serverTimeOffsetHours = 2;
    RemoteFileRecords remoteFiles;
    // With a different root here, the verdict finds no record for the pair, although the server's
    // details are still stored.
    remoteFiles.SetProjectValues(project.localRootDir,
                                 c.recordsRoot.empty() ? project.remoteRootDir : c.recordsRoot, 2);
    // The store starts empty, so an upload found later can only come from the verdict.
    UploadRecords uploads;
    WizardPair pair;
    pair.files = {local.WriteFile("sub/page.php", "<?php"), "sub/page.php", 5};
    pair.remoteDate = kServerTime;
    pair.localTimeBefore = kBefore;

    const WizardRecord record =
        RecordWizardVerdict(project, remoteFiles, uploads, pair, c.identical, c.queued);
    EXPECT_EQ(record.recordFound, c.recordFound);
    EXPECT_EQ(record.leftQueue, c.leftQueue);
    // The key is built from the project's remote root and the relative path, even where the
    // records were set up with "/srv/other/".
    const int stored = remoteFiles.FindByKey("/var/www/site/sub/page.php");
    ASSERT_GE(stored, 0) << "the server's details are stored in every case";
    const TRemoteFileStatRecord& stat = remoteFiles.Records()[static_cast<std::size_t>(stored)];
    EXPECT_EQ(stat.FileSize, 5);
    // The two hour offset is added as a fraction of a day: 46000.25 becomes about 46000.3333.
    EXPECT_DOUBLE_EQ(stat.ModifiedDtServerTimezone, kServerTime + 2.0 / 24);
    const DateTime localTime = FileAgeOrZero(pair.files.localPath);
    // One mark at most is set, to the local file's time, and the other stays 0. Without a found
    // record both stay 0.
    EXPECT_DOUBLE_EQ(stat.IdenticalWithLocalDt, c.recordFound && c.identical ? localTime : 0);
    EXPECT_DOUBLE_EQ(stat.DifferentThanLocalDt, c.recordFound && !c.identical ? localTime : 0);
    // Taken out of the queue by recording an upload at the time before the run (plus the 0.2 s margin).
    EXPECT_EQ(uploads.FindUploadedFile(pair.files.localPath) >= 0, c.leftQueue);
    if (c.leftQueue) {
        // The tolerance is one second, wide enough for the 0.2 s margin.
        EXPECT_NEAR(uploads.GetLocalFileDtDuringUpload(pair.files.localPath), kBefore, 1.0 / 86400);
    }
}

// Only an identical, queued file whose record is found leaves the queue; the other rows each
// change one of these conditions.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, RecordVerdictTest,
    ::testing::Values(VerdictCase{"IdenticalAndQueued", true, true, "", true, true},
                      VerdictCase{"IdenticalNotQueued", true, false, "", true, false},
                      VerdictCase{"DifferentAndQueued", false, true, "", true, false},
                      VerdictCase{"RecordUnderAnotherRoot", true, true, "/srv/other/", false, false}),
    [](const ::testing::TestParamInfo<VerdictCase>& row) { return std::string(row.param.name); });

TEST(WizardTextsTest, QuestionStatusLogAndCopyPath) {
    EXPECT_EQ(CompareQuestion(3, 2048),
              "You are about to compare 3 files with their remote copies.\rA total of 2.00KB will be "
              "downloaded and "
              "compared");
    // The percentage is rounded, not cut: 49.6 is shown as 50%.
    EXPECT_EQ(ComparingStatus(2, 4, 49.6, "sub/page.php"), "comparing file 2 of 4, 50%  : sub/page.php");
    WizardPair pair;
    pair.files = {"/home/u/site/a.txt", "a.txt", 12};
    pair.remoteDate = *ParseDateTime("2026-03-01 10:20:30");
    EXPECT_EQ(IdenticalFileLog(pair),
              (std::vector<std::string>{"IDENTICAL FILE: /home/u/site/a.txt", "   Size: 12",
                                        "   Remote file date: 2026-03-01 10:20:30"}));
    RemoteProject project;
    project.tempFolder = "/tmp/p/";
    // Only the file name is kept, so the subfolder "x" does not appear below the temporary folder.
    EXPECT_EQ(WizardDiffCopyPath(project, "/home/u/site/x/page.php"), "/tmp/p/page.php");
    // A name that already ends in ".servercopy.php" loses that whole ending, the extension
    // included.
    EXPECT_EQ(WizardDiffCopyPath(project, "/home/u/site/page.servercopy.php"), "/tmp/p/page");
}

}  // namespace
}  // namespace pellwick::remote
