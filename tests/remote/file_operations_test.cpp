// Download commands, bulk download and delete, rename, delete, a file's details and the listing rebuild
// against the agent.
#include <filesystem>
#include <fstream>
#include <regex>

#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "remote/bulk_operations.h"
#include "remote/download_commands.h"
#include "remote/file_download.h"
#include "remote/listing_rebuild.h"
#include "remote/remote_file_operations.h"
#include "remote/safe_paths.h"
#include "remote_fixture.h"

namespace pellwick::remote {
namespace {

using FileOperations = RemoteFixture;

// Names in the folder that match the pattern.
std::vector<std::string> Matching(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    // Looks at this folder only, not below it, and in no fixed order, so callers check the count
    // before they use an entry.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The whole name has to match, not just a part of it, which is why a search by ending
        // needs ".*" in front.
        if (std::regex_match(name, std::regex(pattern))) {
            names.push_back(name);
        }
    }
    return names;
}

RowFiles Row(const RemoteProject& project, const std::string& relativeFolder, const std::string& name,
             std::int64_t size) {
    RowFiles row;
    row.localPath = project.localRootDir + relativeFolder + name;
    row.remoteFolder = project.remoteRootDir + relativeFolder;
    row.fileName = name;
    row.hasRemote = true;
    row.remoteStatKnown = true;
    row.remoteSize = size;
    row.remoteModified = EncodeDateTime(2020, 1, 2, 3, 4, 5);
    return row;
}

TEST_F(FileOperations, OverwriteKeepsTheOldLocalFileAsBakAndRecordsThePairInSync) {
    ServerFile("sub/index.php", "server");
    const std::string target = LocalFile("sub/index.php", "local");
    RemoteFileRecords remotes;
    remotes.SetProjectValues(project.localRootDir, project.remoteRootDir, 0);
    UploadRecords uploads;
    // The answer is set up before the call, because the question is asked inside
    // DownloadAndOverwrite.
    ui.ScriptYesNoCancel(Answer::Yes);
    const CopyResult result =
        DownloadAndOverwrite(client, project, Row(project, "sub/", "index.php", 6), remotes, uploads, ui);
    ASSERT_TRUE(result.Ok()) << Text(result.status);
    EXPECT_EQ(ui.Texts("yesnocancel"),
              std::vector<std::string>{"Are you sure you want to overwrite file " + target + "?"});
    EXPECT_EQ(Read(target), "server");
    // Date, time and milliseconds go between the base name and the extension, as in
    // index_20240102_030405_678.php.bak.
    const std::vector<std::string> backups =
        Matching(local.Path() + "sub/", R"(index_\d{8}_\d{6}_\d{3}\.php\.bak)");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(Read(local.Path() + "sub/" + backups[0]), "local");
    const int index = remotes.FindRemoteFileOfLocal(target);
    ASSERT_GE(index, 0);
    const TRemoteFileStatRecord& record = remotes.Records()[static_cast<std::size_t>(index)];
    EXPECT_EQ(record.FileSize, 6);
    // Values above 100 are real day counts. After the overwrite both sides hold the same bytes, so
    // the stamp for a difference must be 0.
    EXPECT_GT(record.IdenticalWithLocalDt, 100);
    EXPECT_EQ(record.DifferentThanLocalDt, 0);
    EXPECT_GE(uploads.FindUploadedFile(target), 0);
    // The command writes both record files itself; the test makes no save call.
    EXPECT_TRUE(Exists(project.remoteFilesFn));
    EXPECT_TRUE(Exists(project.uploadedFilesFn));
}

TEST_F(FileOperations, OverwriteAnsweredNoLeavesEverything) {
    ServerFile("index.php", "server");
    const std::string target = LocalFile("index.php", "local");
    RemoteFileRecords remotes;
    UploadRecords uploads;
    ui.ScriptYesNoCancel(Answer::No);
    const CopyResult result =
        DownloadAndOverwrite(client, project, Row(project, "", "index.php", 6), remotes, uploads, ui);
    EXPECT_TRUE(result.Ok());
    // Declining is not an error. The status is good, and only the empty path tells a caller that
    // nothing was copied.
    EXPECT_TRUE(result.path.empty());
    EXPECT_EQ(Read(target), "local");
    EXPECT_TRUE(Matching(local.Path(), R"(.*\.bak)").empty());
}

TEST_F(FileOperations, BackupCreatesATimestampedServercopyBesideTheLocalFile) {
    ServerFile("index.php", "server");
    const std::string target = LocalFile("index.php", "local");
    UploadRecords uploads;
    const CopyResult result = DownloadBackup(client, project, Row(project, "", "index.php", 6), uploads, ui);
    ASSERT_TRUE(result.Ok()) << Text(result.status);
    // Unlike the .bak name, this one keeps the full file name and repeats the extension at the
    // end, so the copy is still a .php file.
    const std::vector<std::string> copies =
        Matching(local.Path(), R"(index\.php\.servercopy_\d{8}_\d{6}_\d{3}\.php)");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(result.path, local.Path() + copies[0]);
    EXPECT_EQ(Read(result.path), "server");
    // The local file is left alone, and no question is scripted for this command.
    EXPECT_EQ(Read(target), "local");
}

TEST_F(FileOperations, CompareAndUpdateStatsMarksIdenticalAndDifferentPairs) {
    for (const bool same : {true, false}) {
        ServerFile("a.txt", "content");
        // "other" has 5 bytes against 7 on the server, so here the pair also differs in size.
        const std::string localFn = LocalFile("a.txt", same ? "content" : "other");
        RemoteFileRecords remotes;
        remotes.SetProjectValues(project.localRootDir, project.remoteRootDir, 0);
        UploadRecords uploads;
        const ContentComparison result =
            CompareAndUpdateStats(client, project, Row(project, "", "a.txt", 7), remotes, uploads, {}, ui);
        ASSERT_TRUE(result.status) << Text(result.status);
        EXPECT_EQ(result.identical, same);
        const int index = remotes.FindRemoteFileOfLocal(localFn);
        ASSERT_GE(index, 0);
        const TRemoteFileStatRecord& record = remotes.Records()[static_cast<std::size_t>(index)];
        // Exactly one of the two stamps is set in each pass, the one that fits the outcome.
        EXPECT_EQ(record.IdenticalWithLocalDt > 100, same);
        EXPECT_EQ(record.DifferentThanLocalDt > 100, !same);
    }
}

TEST_F(FileOperations, BulkDownloadWithAndWithoutSizeSkipping) {
    ServerFile("a.txt", "server a");
    ServerFile("sub/b.txt", "server b");
    // 8 is the length of "server a" and also of "local a!", so a.txt counts as unchanged when
    // sizes are compared.
    const std::vector<ReportEntry> entries{{"a.txt", 8}, {"sub/b.txt", 8}};
    const std::string base = local.Path() + "server_files/";
    for (const bool skip : {true, false}) {
        // Written again in each pass, so both start from the same local bytes.
        LocalFile("server_files/a.txt", "local a!");  // same size, other bytes
        std::atomic<bool> cancel{false};
        std::atomic<bool> dontLook{false};
        const BulkResult result =
            BulkDownload(client, project, entries, {"", skip, true}, cancel, dontLook, ui);
        EXPECT_TRUE(result.errors.empty()) << ::testing::PrintToString(Texts(result.errors));
        // With skipping, a.txt is passed over because its size fits, although its bytes differ,
        // and only sub/b.txt is fetched. Without it, both are fetched and a.txt is replaced.
        // Skipped files do not count as done.
        EXPECT_EQ(result.skipped, skip ? 1 : 0);
        EXPECT_EQ(result.done, skip ? 1 : 2);
        EXPECT_EQ(Read(base + "a.txt"), skip ? "local a!" : "server a") << "skip " << skip;
        EXPECT_EQ(Read(base + "sub/b.txt"), "server b");
        EXPECT_FALSE(dontLook.load());
    }
    EXPECT_EQ(ui.Texts("status")[0], "downloading file 1 of 2: a.txt");
}

TEST_F(FileOperations, APathEscapingEntryIsRefusedAndNothingIsWritten) {
    ServerFile("a.txt", "server a");
    const std::string base = local.Path() + "server_files/";
    // The first entry climbs out of the folder, the second is an absolute path, and the third is
    // ordinary and must still be downloaded after the two refusals.
    const std::vector<ReportEntry> entries{{"../evil.txt", 1}, {"/tmp/evil.txt", 1}, {"a.txt", 8}};
    std::atomic<bool> cancel{false};
    std::atomic<bool> dontLook{false};
    const BulkResult result =
        BulkDownload(client, project, entries, {base, false, true}, cancel, dontLook, ui);
    // Each refused entry adds one error, in the order of the entries, naming the path and the
    // folder it would have left.
    EXPECT_EQ(Texts(result.errors), (std::vector<std::string>{PathOutsideFolderText("../evil.txt", base),
                                                              PathOutsideFolderText("/tmp/evil.txt", base)}));
    EXPECT_EQ(result.done, 1);
    // This is where "../evil.txt" would land, seen from server_files/.
    EXPECT_FALSE(Exists(local.Path() + "evil.txt"));
    EXPECT_EQ(Read(base + "a.txt"), "server a");
}

TEST_F(FileOperations, BulkDeleteGoesOnAfterAFailedFile) {
    ServerFile("a.txt", "a");
    ServerFile("c.txt", "c");
    const std::vector<ReportEntry> entries{{"a.txt", 1}, {"missing.txt", 1}, {"c.txt", 1}};
    // One answer is enough, because the question is asked once for the whole list and names the
    // number of entries.
    ui.ScriptYesNoCancel(Answer::Yes);
    std::atomic<bool> cancel{false};
    const BulkResult result = BulkDelete(client, project, entries, {}, cancel, ui);
    EXPECT_EQ(ui.Texts("yesnocancel"),
              std::vector<std::string>{"Are you sure you want to delete 3 REMOTE files?"});
    // The missing file in the middle costs one error only; c.txt after it is still deleted, which
    // makes two done.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].text.find("missing.txt"), std::string::npos) << result.errors[0].text;
    EXPECT_EQ(result.done, 2);
    EXPECT_FALSE(Exists(site + "a.txt"));
    EXPECT_FALSE(Exists(site + "c.txt"));
}

TEST_F(FileOperations, RenameAndDelete) {
    ServerFile("sub/old.txt", "x");
    // The new name is given without a folder; the file stays in the folder it was in. An empty
    // text stands for success, so a failure would print its reason here.
    EXPECT_EQ(Text(RemoteRenameFile(client, project, site + "sub/old.txt", "new.txt")), "");
    EXPECT_FALSE(Exists(site + "sub/old.txt"));
    EXPECT_EQ(Read(site + "sub/new.txt"), "x");
    // The same rename again finds no source file. The kind AgentReport marks the error as the
    // agent's own answer.
    const Status again = RemoteRenameFile(client, project, site + "sub/old.txt", "new.txt");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().text.rfind("error: file not found", 0), 0u) << again.error().text;
    EXPECT_EQ(again.error().kind, ErrorKind::AgentReport);

    EXPECT_EQ(Text(RemoteDeleteFile(client, project, site + "sub/new.txt")), "");
    EXPECT_FALSE(Exists(site + "sub/new.txt"));
}

TEST_F(FileOperations, FileStatGivesTheServersDetailsOrSaysTheFileIsMissing) {
    ServerFile("sub/page.html", "twelve bytes");
    const Result<TFileStat> stat = RemoteFileStat(client, project, site + "sub/page.html");
    ASSERT_TRUE(stat) << stat.error().text;
    EXPECT_EQ(stat->path, site + "sub/page.html");
    EXPECT_EQ(stat->size, 12);
    EXPECT_GT(stat->modified, 100);

    const Result<TFileStat> missing = RemoteFileStat(client, project, site + "sub/gone.html");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text, "Not on the server: " + site + "sub/gone.html");
}

// A name from a forged snapshot or from the user reaches the agent only when it lies below the remote root.
TEST_F(FileOperations, RequestsForAPathOutsideTheRootAreRefusedBeforeTheyAreSent) {
    const std::string outside = server.BaseFolder() + "outside.txt";
    std::ofstream(outside, std::ios::binary) << "outside";
    ServerFile("a.txt", "a");
    ServerFile("b.txt", "b");
    const auto refusal = [&](const std::string& path) {
        return "Refused \"" + path + "\": it does not lie below the remote root " + site +
               "; nothing was sent to the server.";
    };
    const std::string up = site + "../outside.txt";
    EXPECT_EQ(Text(RemoteDeleteFile(client, project, up)), refusal(up));
    EXPECT_EQ(Text(RemoteRenameFile(client, project, up, "x.txt")), refusal(up));
    EXPECT_EQ(Text(RemoteRenameFile(client, project, site + "a.txt", "../moved.txt")),
              refusal(site + "../moved.txt"));
    EXPECT_EQ(Text(HTTP_DownloadFile(client, project, up, temp.Path() + "copy.txt", ui).status), refusal(up));
    const Result<TFileStat> stat = RemoteFileStat(client, project, up);
    ASSERT_FALSE(stat);
    EXPECT_EQ(stat.error().text, refusal(up));

    ui.ScriptYesNoCancel(Answer::Yes);
    std::atomic<bool> cancel{false};
    const BulkResult result =
        BulkDelete(client, project, {{"../outside.txt", 7}, {"b.txt", 1}}, {}, cancel, ui);
    EXPECT_EQ(Texts(result.errors), std::vector<std::string>{refusal(up)});
    EXPECT_EQ(result.done, 1) << "the next file is still deleted";
    EXPECT_FALSE(Exists(site + "b.txt"));

    EXPECT_EQ(Read(outside), "outside");
    EXPECT_EQ(Read(site + "a.txt"), "a");
    EXPECT_FALSE(Exists(server.BaseFolder() + "moved.txt"));
    EXPECT_FALSE(Exists(temp.Path() + "copy.txt"));
}

TEST_F(FileOperations, RebuildsTheRemoteFileRecordsFromAListing) {
    ServerFile("a.txt", "a");
    ServerFile("sub/b.txt", "bb");
    RemoteFileRecords records;
    records.SetProjectValues(project.localRootDir, project.remoteRootDir, 0);
    ASSERT_EQ(Text(RebuildRemoteFilesFromListing(client, project, records, ui)), "");
    EXPECT_EQ(records.Records().size(), 2u);
    // Records can be looked up by the path relative to the remote root, while the saved file holds
    // the full path.
    EXPECT_GE(records.FindRemoteFile("sub/b.txt"), 0);
    // The rebuild also writes the record file. The 2 after the path is the size of "bb".
    EXPECT_NE(Read(project.remoteFilesFn).find(site + "sub/b.txt|2|"), std::string::npos);
}

}  // namespace
}  // namespace pellwick::remote
