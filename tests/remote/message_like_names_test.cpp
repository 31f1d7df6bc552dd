// Server files whose names hold what a PHP message holds ("error:", "Warning:", "<title>", "file contents"):
// every remote service handles them as the names they are.
#include <set>

#include "core/compare_job.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "remote/file_download.h"
#include "remote/listing_rebuild.h"
#include "remote/remote_file_operations.h"
#include "remote/snapshot_service.h"
#include "remote_fixture.h"

namespace pellwick::remote {
namespace {

// Fills the server's site folder with files named like PHP messages and runs the remote operations
// over them. One test stores a snapshot and hands it to the tree comparison; the other downloads,
// rebuilds the remote records from a listing, renames and deletes. A name mistaken for an error
// report would show up as a failed status, a retry or a missing row. GoogleTest builds a new
// fixture for each test, so the rename and delete in one do not disturb the other.
class MessageLikeNames : public RemoteFixture {
  protected:
    MessageLikeNames() {
        // The list has a default member initializer, so it is filled before this body runs, and
        // the base class has set up the server folder by then.
        for (const std::string& name : kNames) {
            ServerFile(name, "bytes of " + name);
        }
    }

    // The slash in "notice: old/a.txt" makes "notice: old" a folder, so a folder name is covered
    // as well as file names.
    const std::vector<std::string> kNames = {"error: notes.txt", "Warning: draft.html", "file contents.txt",
                                             "<title>Gone.html", "notice: old/a.txt",   "[id].js"};
};

TEST_F(MessageLikeNames, TheSnapshotIsStoredAndComparedWithEveryName) {
    std::atomic<bool> canceled{false};
    const SnapshotOutcome outcome = RequestSnapshot(client, project, canceled, ui);
    ASSERT_TRUE(outcome.stored) << ::testing::PrintToString(Texts(outcome.errors));
    EXPECT_EQ(outcome.attempts, 1);

    ComparisonState state;
    state.LocalRootDir = project.localRootDir;
    state.RemoteRootDir = project.remoteRootDir;
    state.SnapshotFn = project.snapshotFn;
    UploadRecords uploads;
    RemoteFileRecords remotes;
    remotes.SetProjectValues(state.LocalRootDir, state.RemoteRootDir, 0);
    const Result<CompareOutcome> compared = CompareTrees(state, uploads, remotes, {});
    ASSERT_TRUE(compared) << compared.error().text;
    std::set<std::string> serverOnly;
    for (const TMergedFileRecord& row : state.MergedRows) {
        // The test puts nothing in the local folder, so every server file has to come out as
        // present on the server only.
        if (row.IsFileRow() && row.Status == TCompareStatus::ID_2_left_only_deleted) {
            serverOnly.insert(std::string(row.FileName));
        }
    }
    // Rows carry the bare file name, so "notice: old/a.txt" is expected as "a.txt".
    EXPECT_EQ(serverOnly,
              (std::set<std::string>{"error: notes.txt", "Warning: draft.html", "file contents.txt",
                                     "<title>Gone.html", "a.txt", "[id].js"}));
}

TEST_F(MessageLikeNames, DownloadsListingRenameAndDeleteTakeTheNames) {
    // The size is chosen so that the download needs two requests, as checked below.
    const std::string big = Bytes(300000);
    ServerFile("error: big.bin", big);
    const std::string target = temp.Path() + "downloaded_files/error: big.bin";
    const DownloadResult fetched = HTTP_DownloadFile(client, project, site + "error: big.bin", target, ui);
    ASSERT_TRUE(fetched.Ok()) << Text(fetched.status);
    EXPECT_EQ(fetched.requests, 2);
    EXPECT_EQ(fetched.destination, target);
    // Comparing inside EXPECT_TRUE keeps 300000 binary bytes out of the failure message.
    EXPECT_TRUE(Read(fetched.destination) == big) << "the local copy differs";

    RemoteFileRecords records;
    records.SetProjectValues(project.localRootDir, project.remoteRootDir, 0);
    ASSERT_EQ(Text(RebuildRemoteFilesFromListing(client, project, records, ui)), "");
    // Six names from the fixture plus "error: big.bin" make seven records; the "notice: old"
    // folder adds none.
    EXPECT_EQ(records.Records().size(), kNames.size() + 1);
    EXPECT_GE(records.FindRemoteFile("Warning: draft.html"), 0);

    // The file to rename is given by its full path, the new name without a folder.
    ASSERT_EQ(Text(RemoteRenameFile(client, project, site + "error: notes.txt", "error: renamed.txt")), "");
    EXPECT_TRUE(Exists(site + "error: renamed.txt"));
    ASSERT_EQ(Text(RemoteDeleteFile(client, project, site + "error: renamed.txt")), "");
    EXPECT_FALSE(Exists(site + "error: renamed.txt"));
}

}  // namespace
}  // namespace pellwick::remote
