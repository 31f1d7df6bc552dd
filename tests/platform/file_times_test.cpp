// File times read back as the local date-time they were set to, with the year range rule.
#include "platform/file_times.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/local_time.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

// 2011-03-28 14:05:09.120 as days since 1899-12-30.
constexpr double kKnownLocalTime = 40630.0 + (14 * 3600 + 5 * 60 + 9.12) / 86400.0;

// Pins the process to a zone with summer time, so the offset from UTC depends on the time of year
// and the tests can tell which offset the conversion used. The temporary folder keeps the files
// whose times are changed away from real ones.
class FileTimesTest : public ::testing::Test {
  protected:
    testing::ScopedEnv timeZone_{"TZ", "Europe/Berlin"};
    testing::TempFolder folder_;
};

TEST_F(FileTimesTest, KnownLocalTimeReadsBackTheSame) {
    std::string file = folder_.WriteFile("page.php", "<?php");
    ASSERT_TRUE(SetFileModifiedLocalDays(file, kKnownLocalTime));
    // Half a millisecond, written in days, is the allowance for going from a double to the file
    // system's seconds and nanoseconds and back.
    EXPECT_NEAR(FileModifiedLocalDays(file), kKnownLocalTime, 0.5 / 86400000.0);
}

TEST_F(FileTimesTest, TheOffsetInForceNowIsUsedNotTheOneAtThatTime) {
    std::string file = folder_.WriteFile("a.txt", "x");
    ASSERT_TRUE(SetFileModifiedLocalDays(file, kKnownLocalTime));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // Day 25569 is 1970-01-01, so the known time is 15061 days and 50709.12 s after it,
    // 1301321109.12 before the offset is taken off. Late March 2011 was already summer time in
    // Berlin, yet a run in winter must subtract 3600 and give 1301317509.12, while a run in summer
    // subtracts 7200.
    double expectedUnix =
        (kKnownLocalTime - 25569.0) * 86400.0 - static_cast<double>(CurrentUtcOffsetSeconds());
    EXPECT_NEAR(static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9,
                expectedUnix, 0.001);
}

TEST_F(FileTimesTest, SizeAndFolderFlag) {
    std::string file = folder_.WriteFile("five.txt", "12345");
    auto facts = ReadFileFacts(file);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->size, 5);
    EXPECT_FALSE(facts->isDirectory);
    auto folderFacts = ReadFileFacts(folder_.Path());
    ASSERT_TRUE(folderFacts);
    EXPECT_TRUE(folderFacts->isDirectory);
    EXPECT_EQ(FileSizeOrZero(file), 5);
}

TEST_F(FileTimesTest, MissingFileGivesZeros) {
    EXPECT_FALSE(ReadFileFacts(folder_.Path() + "missing"));
    // Zero stands for "no time" here, the same value that a year out of range gives, so a caller
    // cannot tell the two apart by this number.
    EXPECT_EQ(FileModifiedLocalDays(folder_.Path() + "missing"), 0);
    EXPECT_EQ(FileSizeOrZero(folder_.Path() + "missing"), 0);
    EXPECT_FALSE(SetFileModifiedLocalDays(folder_.Path() + "missing", kKnownLocalTime));
}

// ext4 stores times only up to 2446, so the far years are tried on tmpfs (/dev/shm) when there is one;
// a case whose time the file system cannot hold is skipped and named.
TEST_F(FileTimesTest, YearsOutside1800To3000ReadAsZero) {
    std::string base = folder_.Path();
    std::string shmPattern = "/dev/shm/pellwick-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's in the string itself, so shmPattern holds the
    // real folder name afterwards. When it fails, base stays on the ordinary temporary folder.
    bool onShm = mkdtemp(shmPattern.data()) != nullptr;
    if (onShm)
        base = shmPattern + "/";
    struct Case {
        const char* name;
        double localDays;
        bool inRange;
    };
    // The early cases sit close to the 1800 limit: day -36524 is 1799-12-30 and day -36521 is
    // 1800-01-02. Staying a day inside the year keeps an offset of an hour or two from moving the
    // accepted case into 1799.
    const Case cases[] = {
        {"year 3100", 438658.0, false},  // 3100-12-31
        {"year 1799", -36524.0, false},  // 1799-12-30
        {"year 2999", 401768.0, true},   // 2999-12-31
        {"second day of 1800", -36521.0, true},
    };
    std::string skipped;
    for (const Case& c : cases) {
        std::string file = base + c.name;
        { std::ofstream(file) << "x"; }
        ASSERT_TRUE(SetFileModifiedLocalDays(file, c.localDays)) << c.name;
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // Setting a time can succeed although the file system stored a different one, so the
        // stored seconds are compared with the requested ones. The margin of one second covers the
        // fraction that tv_sec leaves out.
        if (std::abs(static_cast<double>(info.st_mtim.tv_sec) - LocalDaysToUnixTime(c.localDays)) > 1) {
            skipped += std::string(" ") + c.name;
            continue;
        }
        if (c.inRange) {
            EXPECT_NEAR(FileModifiedLocalDays(file), c.localDays, 1e-6) << c.name;
        } else {
            EXPECT_EQ(FileModifiedLocalDays(file), 0) << c.name;
        }
    }
    if (onShm)
        std::filesystem::remove_all(shmPattern);
    // The skip comes after the loop because it ends the test at once; the cases that could be
    // stored have been checked by then.
    if (!skipped.empty())
        GTEST_SKIP() << "the file system cannot store the times of:" << skipped;
}

}  // namespace
}  // namespace pellwick::platform
