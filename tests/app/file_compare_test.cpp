// The two compare commands: what they record, the server copy the diff tool gets, and what the end shows.
#include "app/file_compare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "agent_site_fixture.h"

namespace pellwick::app {
namespace {

namespace fs = std::filesystem;

using FileCompareTest = AgentSiteTest;

// A diff tool that is not installed: its start fails, so every start is seen.
constexpr const char* kMissingDiffTool = "/nonexistent/diff-tool";

// A start of the missing diff tool would return an error, so the empty text from ShowComparison
// proves that it was not started.
TEST_P(FileCompareTest, AnIdenticalPairIsRecordedAndSaidWithoutTheDiffTool) {
    ServerFile("sub/a.txt", "same bytes");
    const std::string localFn = LocalFile("sub/a.txt", "same bytes");
    // The true turns on the recording. The empty braces stand where a later test passes its check
    // for queued files, so no file counts as queued here.
    const remote::ContentComparison result =
        CompareWithServer(client, project, Row("sub/a.txt"), true, {remoteFiles, uploads, {}}, ui);
    ASSERT_TRUE(result.status) << Text(result.status) << server.Logs();
    EXPECT_TRUE(result.identical);
    const int index = remoteFiles.FindRemoteFileOfLocal(localFn);
    // A negative index means no record was found; the test must stop here, because the cast below
    // would turn it into a huge position.
    ASSERT_GE(index, 0);
    EXPECT_GT(remoteFiles.Records()[static_cast<std::size_t>(index)].IdenticalWithLocalDt, 100);
    // The fixture only names this file, so its existence shows that the comparison also saved the
    // records to disk.
    EXPECT_TRUE(fs::exists(project.remoteFilesFn));

    EXPECT_EQ(Text(ShowComparison(result, true, kMissingDiffTool, ui)), "");
    EXPECT_EQ(ui.Texts("information"), std::vector<std::string>{"Files are identical"});
}

// Here the failed start is the wanted outcome: it shows that a differing pair reaches the diff
// tool.
TEST_P(FileCompareTest, ADifferentPairIsRecordedAndTheDiffToolGetsTheServerCopy) {
    ServerFile("a.txt", "server bytes");
    const std::string localFn = LocalFile("a.txt", "local bytes");
    const remote::ContentComparison result =
        CompareWithServer(client, project, Row("a.txt"), true, {remoteFiles, uploads, {}}, ui);
    ASSERT_TRUE(result.status) << Text(result.status) << server.Logs();
    EXPECT_FALSE(result.identical);
    EXPECT_EQ(result.localFn, localFn);
    // The copy must hold the server's text, as the diff tool would otherwise show the local file
    // against itself.
    EXPECT_EQ(Read(result.copyFn), "server bytes");
    const int index = remoteFiles.FindRemoteFileOfLocal(localFn);
    ASSERT_GE(index, 0);
    EXPECT_GT(remoteFiles.Records()[static_cast<std::size_t>(index)].DifferentThanLocalDt, 100);

    const Status shown = ShowComparison(result, true, kMissingDiffTool, ui);
    ASSERT_FALSE(shown);
    // The error names the tool's path, which tells a failed start from some other error.
    EXPECT_NE(shown.error().text.find(kMissingDiffTool), std::string::npos) << shown.error().text;
    EXPECT_TRUE(ui.Texts("information").empty());
}

// The false goes to both calls: the first then records nothing, neither in memory nor on disk, and
// the second skips the "Files are identical" message and starts the tool.
TEST_P(FileCompareTest, WithoutTheStatsOnlyTheCopyIsFetchedAndEvenAnIdenticalPairGoesToTheDiffTool) {
    ServerFile("a.txt", "same bytes");
    LocalFile("a.txt", "same bytes");
    const remote::ContentComparison result =
        CompareWithServer(client, project, Row("a.txt"), false, {remoteFiles, uploads, {}}, ui);
    ASSERT_TRUE(result.status) << Text(result.status) << server.Logs();
    EXPECT_EQ(Read(result.copyFn), "same bytes");
    EXPECT_TRUE(remoteFiles.Records().empty());
    EXPECT_FALSE(fs::exists(project.remoteFilesFn));
    // Failure is expected again, as it stands for a start of the missing tool.
    EXPECT_FALSE(ShowComparison(result, false, kMissingDiffTool, ui));
    EXPECT_TRUE(ui.Texts("information").empty());
}

TEST_P(FileCompareTest, AQueuedIdenticalFileCountsAsUploaded) {
    ServerFile("a.txt", "same bytes");
    const std::string localFn = LocalFile("a.txt", "same bytes");
    // Plays the part of the upload queue and reports only this one local file as waiting.
    const auto queued = [&](const std::string& path) { return path == localFn; };
    const remote::ContentComparison result =
        CompareWithServer(client, project, Row("a.txt"), true, {remoteFiles, uploads, queued}, ui);
    ASSERT_TRUE(result.status) << Text(result.status);
    // No upload ran in this test, so the entry can only come from the comparison finding a queued
    // file identical to its server copy. It must also reach the file on disk.
    EXPECT_GE(uploads.FindUploadedFile(localFn), 0);
    EXPECT_TRUE(fs::exists(project.uploadedFilesFn));
}

// The comparisons run against every server in the list, since the copy is fetched through a real
// web server each time.
INSTANTIATE_TEST_SUITE_P(Servers, FileCompareTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick::app
