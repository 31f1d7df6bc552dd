// The server agent on real web servers (php -S, nginx + php-fpm, Apache + mod_php), driven through the
// program's client.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "agent_test_fixture.h"
#include "common/text.h"
#include "common/zlib_codec.h"
#include "serverlink/agent_request.h"
#include "serverlink/agent_script.h"
#include "serverlink/file_stat.h"
#include "serverlink/script_version.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"
#include "support/agent_server.h"

namespace pellwick {
namespace {

using testing::AgentServer;
using testing::AgentTest;
using testing::ChunkBytes;
using testing::ConfiguredAgent;
using testing::Exists;
using testing::FilesBelow;
using testing::FtpServer;
using testing::kLogin;
using testing::PseudoRandomBytes;
using testing::Reply;
using testing::SetModified;
using testing::UtcDate;
using testing::UtcEpoch;

// Each test builds one request, sends it to an agent on a running web server and compares sections
// of the parsed reply, the error text and the files on disk. Check has to run before
// LastServerError is read, because it is Check that stores the error of the reply just received.
// Paths are made by plain concatenation, which works because root_ and BaseFolder() end in a
// slash. A derived fixture adds a small file tree for the snapshot and listing tests. The two
// instantiations at the end run the tests once per web server kind.
TEST_P(AgentTest, RequestWithoutModeGetsTheVersionAlone) {
    const Reply reply = Send(VersionRequest(kLogin));
    EXPECT_TRUE(Check(reply)) << LastServerError();
    EXPECT_EQ(reply.lines, (std::vector<std::string>{"[script version]", std::string(kAgentScriptVersion)}));
}

// Content-Encoding alone shows which way the agent answered: gzip for the listing, and no encoding
// at all for the upload and for the request that ends at the login.
TEST_P(AgentTest, RepliesAreCompressedUnlessAskedOrCutShort) {
    const Reply listing = Send(ListingRequest(root_, kLogin));
    EXPECT_TRUE(Check(listing)) << LastServerError();
    EXPECT_EQ(listing.contentEncoding, "gzip");
    EXPECT_EQ(listing.contentType, "text/plain; charset=utf-8");
    const Reply upload = Send(UploadRequest(Upload(root_, "a.txt", "a")));
    EXPECT_TRUE(Check(upload)) << LastServerError();
    EXPECT_EQ(upload.contentEncoding, "");
    const Reply refused = Send(ListingRequest(root_, {"nobody", "nothing"}));
    EXPECT_FALSE(Check(refused));
    EXPECT_EQ(refused.contentEncoding, "");
}

// Each attempt gets one half of kLogin right. The first password stops just before the backslash
// of the real one, and the second user name lacks the quote, so a comparison that lost either
// character would let one of them in. Both get the same text, which does not tell which half was
// wrong.
TEST_P(AgentTest, WrongLoginIsRefused) {
    for (const AgentLogin& login :
         {AgentLogin{"site'owner", "ENC-0A1B"}, AgentLogin{"siteowner", kLogin.password}}) {
        const Reply reply = Send(SnapshotRequest(root_, 0, login));
        EXPECT_FALSE(Check(reply));
        EXPECT_EQ(LastServerError(), "error: login failed: wrong user name or password");
        // The error line is not enough: no part of the snapshot may come along with it.
        EXPECT_EQ(std::find(reply.lines.begin(), reply.lines.end(), "[snapshot]"), reply.lines.end());
    }
}

// The script is deployed as embedded, without the step that fills in a login. The refusal has to
// be the same whichever login the request carries and whichever mode it asks for.
TEST_P(AgentTest, AgentWithoutConfiguredLoginRefusesEveryRequest) {
    const AgentServer unconfigured(GetParam(), EmbeddedAgentScript());
    for (const AgentRequest& request :
         {VersionRequest({"", ""}), VersionRequest(kLogin), ScriptRootPathRequest({"", ""})}) {
        // SendTo and CheckLines are called directly because Send and Check are bound to the
        // fixture's own server_, which runs the configured script.
        const Reply reply = SendTo(unconfigured, request);
        EXPECT_FALSE(CheckLines(reply.lines, unconfigured.Url()));
        EXPECT_EQ(LastServerError(),
                  "error: the login of this script is not configured: set its user name and password in the "
                  "settings at the top of the script");
    }
}

TEST_P(AgentTest, VerifyPathResolvesAgainstTheAgentFolder) {
    const std::string base = server_->BaseFolder();
    std::filesystem::create_directories(base + "side");
    struct {
        std::string sent;
        std::string verified;
    } const cases[] = {{"", root_},
                       {"../side", base + "side/"},
                       {root_ + "..\\side\\", root_ + "../side/"},
                       {"../../", std::filesystem::path(base).parent_path().parent_path().string() + "/"}};
    for (const auto& c : cases) {
        const Reply reply = Send(VerifyPathRequest(kLogin, c.sent));
        ASSERT_TRUE(Check(reply)) << c.sent << ": " << LastServerError();
        EXPECT_EQ(ReadSectionText(reply.lines, "message"), "location verified: " + c.verified) << c.sent;
    }
    const Reply missing = Send(VerifyPathRequest(kLogin, "../nothere"));
    EXPECT_FALSE(Check(missing));
    EXPECT_EQ(LastServerError(), "error: path does not exist: " + base + "nothere/");
}

TEST_P(AgentTest, ScriptRootPathIsTheAgentFolder) {
    const Reply reply = Send(ScriptRootPathRequest(kLogin));
    ASSERT_TRUE(Check(reply)) << LastServerError();
    // The agent reports its folder without the closing slash that root_ carries.
    EXPECT_EQ(ReadSectionText(reply.lines, "script_rootpath") + "/", root_);
}

TEST_P(AgentTest, ServerTimeComesFromAFreshFile) {
    const std::time_t before = std::time(nullptr);
    const Reply reply = Send(ServerTimeRequest(kLogin, ""));
    ASSERT_TRUE(Check(reply)) << LastServerError();
    const std::optional<DateTime> serverTime = ParseDateTime(ReadSectionText(reply.lines, "server time"));
    ASSERT_TRUE(serverTime);
    // Server time has whole seconds, so one second of slack on either side keeps a request that
    // crosses a second boundary from failing.
    EXPECT_GE(*serverTime, UtcDate(before - 1));
    EXPECT_LE(*serverTime, UtcDate(std::time(nullptr) + 1));
    // Exactly one file may be below the web root afterwards; a second one, left over from taking
    // the time, would fail this comparison.
    EXPECT_EQ(FilesBelow(root_), (std::vector<std::string>{"pellwick_482915736.php"}));
}

class AgentTreeTest : public AgentTest {
  protected:
    void SetUp() override {
        AgentTest::SetUp();
        site_ = root_ + "site";
        for (const char* file :
             {"site/index.php", "site/.htaccess", "site/--draft.txt", "site/--old/keep.txt",
              "site/uploaded_images/a.jpg", "site/my_uploaded_images.txt", "site/jpg_icons/i.png",
              "site/b/two.txt", "site/A/one.txt", "site/c/deep/three.txt", "site/c/.git/config",
              "site/.svn/entries", "site/.hg/store", "site/.pellwick-parts/p",
              "site/.pellwick-parts-3f9a0c/p", "site/.well-known/x"}) {
            Write(file, "12345", kStamp);
        }
    }

    static constexpr std::time_t kStamp = 1588341600;  // 2020-05-01 14:00:00 UTC
    std::string site_;
};

TEST_P(AgentTreeTest, SnapshotListsDotNamesButSkipsPrivateAndExcludedNamesAndSortsFolders) {
    ASSERT_EQ(UtcEpoch(2020, 5, 1, 14, 0, 0), kStamp);
    const Reply reply = Send(SnapshotRequest(site_, 2, kLogin));
    ASSERT_TRUE(Check(reply)) << LastServerError();
    const std::string line = "|5|2020-05-01 12:00:00|2020-05-01 12:00:00|0";
    std::vector<std::string> lines = ReadSection(reply.lines, "snapshot");
    ASSERT_EQ(lines.size(), 13u);
    std::sort(lines.begin() + 2, lines.begin() + 4);  // files of one folder come in directory order
    EXPECT_EQ(lines, (std::vector<std::string>{"|files.v2|", "|" + site_ + "/", ".htaccess" + line,
                                               "index.php" + line, "|" + site_ + "/.well-known/", "x" + line,
                                               "|" + site_ + "/A/", "one.txt" + line, "|" + site_ + "/b/",
                                               "two.txt" + line, "|" + site_ + "/c/",
                                               "|" + site_ + "/c/deep/", "three.txt" + line}))
        << "count checked above";

    const Reply halfHour = Send(SnapshotRequest(site_ + "/c/deep", -0.5, kLogin));
    ASSERT_TRUE(Check(halfHour)) << LastServerError();
    EXPECT_EQ(ReadSection(halfHour.lines, "snapshot").back(),
              "three.txt|5|2020-05-01 14:30:00|2020-05-01 14:30:00|0");
}

TEST_P(AgentTreeTest, NonAsciiNamesArriveAsTheyAreOnTheServer) {
    Write("site/Grüße.txt", "12345", kStamp);
    const Reply reply = Send(SnapshotRequest(site_, 0, kLogin));
    ASSERT_TRUE(Check(reply)) << LastServerError();
    // The whole tree is in this snapshot, so the test looks for its one line instead of comparing
    // the list.
    const std::vector<std::string> lines = ReadSection(reply.lines, "snapshot");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Grüße.txt|5|2020-05-01 14:00:00|2020-05-01 14:00:00|0"),
              lines.end());
}

TEST_P(AgentTreeTest, SnapshotOfAMissingFolderNamesTheAgentFolder) {
    const Reply reply = Send(SnapshotRequest(root_ + "gone", 0, kLogin));
    EXPECT_FALSE(Check(reply));
    EXPECT_EQ(LastServerError(), "error: directory " + root_ + "gone/ not found. \r\nroot directory: " +
                                     root_.substr(0, root_.size() - 1));
}

TEST_P(AgentTreeTest, ListingHasEveryFileWithoutOffsetFoldersSorted) {
    const Reply reply = Send(ListingRequest(site_, kLogin));
    ASSERT_TRUE(Check(reply)) << LastServerError();
    std::vector<std::string> lines = ReadSection(reply.lines, "directory listing");
    ASSERT_EQ(lines.size(), 11u);
    const std::string stat = "|5|2020-05-01 14:00:00";
    std::sort(lines.begin(), lines.begin() + 4);  // files of one folder come in directory order
    EXPECT_EQ(lines,
              (std::vector<std::string>{site_ + "/--draft.txt" + stat, site_ + "/.htaccess" + stat,
                                        site_ + "/index.php" + stat, site_ + "/my_uploaded_images.txt" + stat,
                                        site_ + "/--old/keep.txt" + stat, site_ + "/.well-known/x" + stat,
                                        site_ + "/A/one.txt" + stat, site_ + "/b/two.txt" + stat,
                                        site_ + "/c/deep/three.txt" + stat, site_ + "/jpg_icons/i.png" + stat,
                                        site_ + "/uploaded_images/a.jpg" + stat}))
        << "count checked above";
}

TEST_P(AgentTreeTest, FileStatOfPresentAndMissingFiles) {
    const Reply present = Send(FileStatRequest(site_ + "/index.php", kLogin));
    ASSERT_TRUE(Check(present)) << LastServerError();
    EXPECT_EQ(ReadSectionText(present.lines, "file details"), site_ + "/index.php|5|2020-05-01 14:00:00");
    // A file that does not exist is an answer, not an error: the reply passes the check and its
    // details section is empty.
    const Reply missing = Send(FileStatRequest(site_ + "/none.php", kLogin));
    ASSERT_TRUE(Check(missing)) << LastServerError();
    EXPECT_EQ(ReadSectionText(missing.lines, "file details"), "");
}

// Neither "new" nor "deeper" exists beforehand. The contents travel compressed, so the saved bytes
// and the reported size of 5000 together show that the agent inflated them and kept the upper case
// of the name.
TEST_P(AgentTest, UploadOfANewFileCreatesItsFolders) {
    const std::string savePath = root_ + "new/deeper/";
    const std::string bytes = PseudoRandomBytes(5000);
    const Reply reply = Send(UploadRequest(Upload(savePath, "Logo.PNG", bytes)));
    ASSERT_TRUE(Check(reply)) << LastServerError();
    EXPECT_EQ(Read(savePath + "Logo.PNG"), bytes);
    const std::vector<std::string> stats = ReadSection(reply.lines, "file upload stats");
    EXPECT_NE(std::find(stats.begin(), stats.end(), "web saved OK"), stats.end());
    const std::optional<TFileStat> stat = ParseFileStat(ReadSectionText(reply.lines, "file details"));
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->path, savePath + "Logo.PNG");
    EXPECT_EQ(stat->size, 5000);
}

TEST_P(AgentTest, ContentsThatDoNotInflateStoreNothing) {
    UploadRequestFields fields = Upload(root_, "broken.txt", "");
    // Replaces the valid stream that Upload produced; the other fields stay correct, so the
    // contents are the only reason for the refusal.
    fields.compressedBytes = "this is not a zlib stream";
    EXPECT_FALSE(Check(Send(UploadRequest(fields))));
    EXPECT_EQ(LastServerError(), "error: could not decompress contents");
    EXPECT_FALSE(Exists(root_ + "broken.txt"));
}

// Three requests carry 250000 bytes, and the target may appear only with the last one. Until then
// the data grows in the part folder, outside the web root.
TEST_P(AgentTest, ChunkedUploadAssemblesThePartFile) {
    const std::string savePath = root_ + "big/";
    const std::string bytes = PseudoRandomBytes(250000);
    const std::int64_t chunk = 100000;
    const std::string target = savePath + "data.bin";
    for (std::int64_t from = 0; from < 250000; from += chunk) {
        UploadRequestFields fields = Upload(savePath, "data.bin", "");
        // Each chunk is a complete zlib stream of its own. The third substr asks for 100000 bytes
        // but gets the 50000 that remain.
        fields.compressedBytes = DeflateZlibFastest(bytes.substr(static_cast<std::size_t>(from), chunk));
        fields.fileSize = 250000;
        // Chunk positions count from one, so the loop sends 1, 100001 and 200001. The third is the
        // last because 200000 + 100000 reaches 250000.
        fields.chunk = UploadChunk{from + 1, from + chunk >= 250000};
        const Reply reply = Send(UploadRequest(fields));
        ASSERT_TRUE(Check(reply)) << LastServerError();
        if (!fields.chunk->lastChunk) {
            EXPECT_NE(std::find(reply.lines.begin(), reply.lines.end(), "msg: waiting for next chunk"),
                      reply.lines.end());
            EXPECT_EQ(ReadSectionText(reply.lines, "file details"), "");
            EXPECT_FALSE(Exists(target));
            const std::vector<std::string> parts = FilesBelow(PartFolder());
            // A part has a companion file named after it plus the local file time, which ties the
            // part to one version of the local file. FilesBelow sorts, and a name sorts before the
            // same name with a suffix, so the part is at index 0.
            ASSERT_EQ(parts.size(), 2u);
            EXPECT_TRUE(parts[0].ends_with(".part"));
            EXPECT_EQ(parts[1], parts[0] + "_2024-02-03_04_05_06");
        } else {
            EXPECT_EQ(ParseFileStat(ReadSectionText(reply.lines, "file details"))->size, 250000);
        }
    }
    EXPECT_EQ(Read(target), bytes);
    // Completing the upload has to remove both the part and its companion.
    EXPECT_EQ(FilesBelow(PartFolder()), std::vector<std::string>());
}

// A later chunk alone never makes a file: it does not continue the (discarded) part, so it is refused.
TEST_P(AgentTest, PartOfAnotherLocalVersionIsDiscarded) {
    const std::string savePath = root_ + "big/";
    const std::string target = savePath + "data.bin";
    UploadRequestFields first = Upload(savePath, "data.bin", "old version, first chunk");
    first.chunk = UploadChunk{1, false};
    ASSERT_TRUE(Check(Send(UploadRequest(first)))) << LastServerError();
    const std::vector<std::string> oldPart = FilesBelow(PartFolder());
    // Must hold before oldPart[0] is used here and in the final comparison.
    ASSERT_EQ(oldPart.size(), 2u);
    EXPECT_EQ(Read(PartFolder() + oldPart[0]), "old version, first chunk");

    UploadRequestFields second = Upload(savePath, "data.bin", "new second chunk");
    // The new local time is what separates the two versions; the file name and target are
    // unchanged.
    second.localFileTime = EncodeDateTime(2024, 2, 3, 9, 0, 0);
    // The first chunk had 24 bytes, so 25 would be the right position had the part been kept. The
    // error reports a part size of 0 instead, which shows that the old part was dropped before the
    // position was checked.
    second.chunk = UploadChunk{25, true};
    EXPECT_FALSE(Check(Send(UploadRequest(second))));
    EXPECT_EQ(LastServerError(),
              "error: chunk does not continue the part file (chunk_byte_from 25, part file size: 0)");
    EXPECT_FALSE(Exists(target));
    // What is left is the companion file of the new version; the old part and its own companion
    // are gone.
    EXPECT_EQ(FilesBelow(PartFolder()), std::vector<std::string>{oldPart[0] + "_2024-02-03_09_00_00"});
}

TEST_P(AgentTest, DropPartRemovesThePartOfThatUploadOnly) {
    const std::string live = Write("big/data.bin", "the live file");
    for (const std::string name : {"data.bin", "other.bin"}) {
        UploadRequestFields first = Upload(root_ + "big/", name, "first chunk of " + name);
        first.fileSize = 1000;
        first.chunk = UploadChunk{1, false};
        first.force = true;
        ASSERT_TRUE(Check(Send(UploadRequest(first)))) << LastServerError();
    }
    const std::vector<std::string> before = FilesBelow(PartFolder());
    ASSERT_EQ(before.size(), 4u) << "two parts, each with its marker";
    std::string dataPart;
    for (const std::string& file : before) {
        if (file.ends_with(".part") && Read(PartFolder() + file) == "first chunk of data.bin") {
            dataPart = file;
        }
    }
    ASSERT_FALSE(dataPart.empty());

    const Reply dropped = Send(DropPartRequest(Upload(root_ + "big/", "data.bin", "")));
    ASSERT_TRUE(Check(dropped)) << LastServerError();
    EXPECT_EQ(dropped.lines.front(), "[script version]");
    EXPECT_EQ(ReadSection(dropped.lines, "dropped part"), std::vector<std::string>{PartFolder() + dataPart});
    std::vector<std::string> left;
    for (const std::string& file : before) {
        if (!file.starts_with(dataPart)) {
            left.push_back(file);
        }
    }
    EXPECT_EQ(FilesBelow(PartFolder()), left) << "the other upload's part and marker stay";
    EXPECT_EQ(Read(live), "the live file");

    // Nothing left to drop: an empty section, no error.
    const Reply again = Send(DropPartRequest(Upload(root_ + "big/", "data.bin", "")));
    ASSERT_TRUE(Check(again)) << LastServerError();
    EXPECT_NE(std::find(again.lines.begin(), again.lines.end(), "[dropped part]"), again.lines.end());
    EXPECT_EQ(ReadSection(again.lines, "dropped part"), std::vector<std::string>());
    EXPECT_EQ(FilesBelow(PartFolder()), left);
}

// Parts of uploads that nobody finished nor dropped go once they are a day old, the next time a part (or a
// whole file) is written there; younger ones and names the agent does not make stay.
TEST_P(AgentTest, PartsUntouchedForADayGoWhenANewPartIsWritten) {
    for (const bool chunkedWrite : {true, false}) {
        SCOPED_TRACE(chunkedWrite ? "a new chunked upload" : "a whole-file upload");
        const auto startPart = [&](const std::string& name) {
            UploadRequestFields first = Upload(root_, name, "first chunk");
            first.fileSize = 1000;
            first.chunk = UploadChunk{1, false};
            first.force = true;
            EXPECT_TRUE(Check(Send(UploadRequest(first)))) << LastServerError();
            std::vector<std::string> own;
            for (const std::string& file : FilesBelow(PartFolder())) {
                if (Read(PartFolder() + file) == "first chunk" || file.find(".part_") != std::string::npos) {
                    own.push_back(file);
                }
            }
            return own;
        };
        std::filesystem::remove_all(PartFolder());
        const std::vector<std::string> stale = startPart("stale.bin");
        ASSERT_EQ(stale.size(), 2u);
        std::vector<std::string> young = startPart("young.bin");
        for (const std::string& file : stale) {
            young.erase(std::remove(young.begin(), young.end(), file), young.end());
        }
        ASSERT_EQ(young.size(), 2u);
        const std::time_t twoDaysAgo = std::time(nullptr) - 2L * 86400;
        const std::time_t hourAgo = std::time(nullptr) - 3600;
        for (const std::string& file : stale) {
            SetModified(PartFolder() + file, twoDaysAgo);
        }
        // A part still being written keeps its marker, however old the marker is.
        SetModified(PartFolder() + young[0], hourAgo);
        SetModified(PartFolder() + young[1], twoDaysAgo);
        const std::string leftWhole = std::string(40, 'a') + ".0123456789abcdef.tmp";
        const std::string foreign = "notes.txt";
        for (const std::string& file : {leftWhole, foreign}) {
            std::ofstream(PartFolder() + file) << "old";
            SetModified(PartFolder() + file, twoDaysAgo);
        }

        if (chunkedWrite) {
            startPart("new.bin");
        } else {
            ASSERT_TRUE(Check(Send(UploadRequest(Upload(root_, "whole.txt", "whole"))))) << LastServerError();
        }
        const std::vector<std::string> after = FilesBelow(PartFolder());
        for (const std::string& file : stale) {
            EXPECT_EQ(std::count(after.begin(), after.end(), file), 0) << file;
        }
        EXPECT_EQ(std::count(after.begin(), after.end(), leftWhole), 0);
        for (const std::string& file : {young[0], young[1], foreign}) {
            EXPECT_EQ(std::count(after.begin(), after.end(), file), 1) << file;
        }
        EXPECT_EQ(after.size(), chunkedWrite ? 5u : 3u) << "the new part and its marker besides those";
    }
}

TEST_P(AgentTest, ConflictRuleOneComparesTimesAcrossTimeZones) {
    // The server clock is three hours ahead of the local one: 10:00 local counts as 13:00 on the server.
    const std::string target = Write("page.php", "server copy");
    UploadRequestFields fields = Upload(root_, "page.php", "local copy");
    fields.localFileTime = EncodeDateTime(2020, 5, 1, 10, 0, 0);
    fields.localSystemTime = UtcDate(std::time(nullptr) - 3L * 3600);

    SetModified(target, UtcEpoch(2020, 5, 1, 13, 1, 0));
    const Reply newer = Send(UploadRequest(fields));
    EXPECT_FALSE(Check(newer));
    EXPECT_EQ(
        ReadSectionText(newer.lines, "custom error"),
        "Conflict Detected. Could not upload file. (1)\r\n-\r\nDetails: server filetime is more recent than "
        "local filetime (timezone aware)\r\n--   \r\nServer file time: \r\n   2020-05-01 13:01:00\r\nLocal "
        "file time: (timezone difference: 3)\r\n   2020-05-01 13:00:00");
    EXPECT_EQ(Read(target), "server copy");

    SetModified(target, UtcEpoch(2020, 5, 1, 12, 59, 0));
    EXPECT_TRUE(Check(Send(UploadRequest(fields)))) << LastServerError();
    EXPECT_EQ(Read(target), "local copy");
}

// Rule one stays quiet here, because the server copy dates from 2020 and Upload sends a local time
// in 2024. The expected stat has the right path and size and differs only in the hour, so the time
// alone has to trigger rule two.
TEST_P(AgentTest, ConflictRuleTwoComparesTheExpectedStat) {
    const std::string target = Write("page.php", "server copy", UtcEpoch(2020, 5, 1, 13, 0, 0));
    const std::string current = target + "|11|2020-05-01 13:00:00";
    UploadRequestFields fields = Upload(root_, "page.php", "local copy");
    fields.lastFilestat = target + "|11|2020-05-01 12:00:00";

    const Reply changed = Send(UploadRequest(fields));
    EXPECT_FALSE(Check(changed));
    EXPECT_EQ(ReadSectionText(changed.lines, "custom error"),
              "Conflict Detected. Could not upload file. (2)\r\n-\r\nDetails: server file has been modified "
              "since it "
              "was last uploaded\r\n--\r\nExpected file details:\r\n   " +
                  fields.lastFilestat + "\r\nCurrent file details:\r\n   " + current);
    EXPECT_EQ(Read(target), "server copy");

    // Sending the stat the server really has turns the same request into an accepted one.
    fields.lastFilestat = current;
    EXPECT_TRUE(Check(Send(UploadRequest(fields)))) << LastServerError();
    EXPECT_EQ(Read(target), "local copy");
}

TEST_P(AgentTest, ForcedUploadSkipsBothRules) {
    // An hour in the future on the server against a local time in 2000: without force, rule one
    // would refuse this upload.
    const std::string target = Write("page.php", "server copy", std::time(nullptr) + 3600);
    UploadRequestFields fields = Upload(root_, "page.php", "forced copy");
    fields.localFileTime = EncodeDateTime(2000, 1, 1, 0, 0, 0);
    fields.force = true;
    ASSERT_TRUE(Check(Send(UploadRequest(fields)))) << LastServerError();
    EXPECT_EQ(Read(target), "forced copy");
}

// The size received so far is the offset of the next request. With chunks of 262144 bytes, the
// offset used in the next test, the requests start at 0, 262144 and 524288, and the third brings
// the remaining 75712 bytes.
TEST_P(AgentTest, DownloadComesInChunksFromTheLocalSize) {
    const std::string bytes = PseudoRandomBytes(600000);
    const std::string path = Write("files/archive.bin", bytes, UtcEpoch(2021, 7, 8, 9, 10, 11));
    std::string received;
    std::string firstStat;
    int requests = 0;
    // The limit of five ends the loop if replies stop bringing enough bytes; the count is then
    // checked against three.
    while (received.size() < bytes.size() && requests < 5) {
        const Reply reply =
            Send(DownloadRequest(path, kLogin, firstStat, static_cast<std::int64_t>(received.size())));
        ++requests;
        ASSERT_TRUE(Check(reply)) << LastServerError();
        // The first reply's stat goes with each later request, so that the agent can tell whether
        // the file is still the one the download began with.
        if (firstStat.empty()) {
            firstStat = ReadSectionText(reply.lines, "file_stats");
        }
        received += ChunkBytes(reply.bytes);
    }
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(firstStat, path + "|600000|2021-07-08 09:10:11");
    // Compared as a bool so that a failure prints the received size and not 600000 binary bytes.
    EXPECT_TRUE(received == bytes) << "received " << received.size() << " bytes";
}

TEST_P(AgentTest, DownloadStopsWhenTheFileChangedMeanwhile) {
    const std::string path =
        Write("files/log.txt", std::string(300000, 'a'), UtcEpoch(2021, 7, 8, 9, 10, 11));
    const Reply first = Send(DownloadRequest(path, kLogin, "", 0));
    ASSERT_TRUE(Check(first)) << LastServerError();
    const std::string stat = ReadSectionText(first.lines, "file_stats");
    Write("files/log.txt", std::string(300001, 'b'), UtcEpoch(2021, 7, 8, 9, 10, 11));
    const Reply second = Send(DownloadRequest(path, kLogin, stat, 262144));
    EXPECT_FALSE(Check(second));
    EXPECT_EQ(LastServerError(), "error: remote file has been modified while downloading\r\nexpecting stat:" +
                                     stat + "\r\ncurrent stat: " + path + "|300001|2021-07-08 09:10:11 ");
}

TEST_P(AgentTest, DeleteAndRename) {
    const std::string path = Write("old.txt", "x");
    ASSERT_TRUE(Check(Send(RenameRequest(path, "new.txt", kLogin)))) << LastServerError();
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(Read(root_ + "new.txt"), "x");

    const Reply renameMissing = Send(RenameRequest(path, "other.txt", kLogin));
    EXPECT_FALSE(Check(renameMissing));
    EXPECT_EQ(LastServerError(), "error: file not found " + path);

    ASSERT_TRUE(Check(Send(DeleteRequest(root_ + "new.txt", kLogin)))) << LastServerError();
    EXPECT_FALSE(Exists(root_ + "new.txt"));

    const Reply deleteMissing = Send(DeleteRequest(root_ + "new.txt", kLogin));
    EXPECT_FALSE(Check(deleteMissing));
    EXPECT_NE(LastServerError().find("unlink("), std::string::npos) << LastServerError();
}

TEST_P(AgentTest, StreamWrappersAreNotFilePaths) {
    const std::string compressedFile = std::string("compress.zlib://") + __FILE__;
    for (const std::string& path :
         {std::string("phar://x/y.phar"), std::string("http://127.0.0.1/"), compressedFile,
          std::string("data:text/plain,hello"), std::string("DATA:text/plain,hello")}) {
        EXPECT_FALSE(Check(Send(DownloadRequest(path, kLogin, "", 0))));
        EXPECT_EQ(LastServerError(), std::string("error: not a file path: ") + path);
    }
}

// Only PHP's wrapper forms are refused: a colon after a word is part of a file name.
TEST_P(AgentTest, NamesWithAWordAndAColonAreFilePaths) {
    for (const char* name : {"error: notes.txt", "Re: hello.eml", "c:drive-like.txt"}) {
        // The contents repeat the name, so the first file also puts a line starting with "error: "
        // into the reply, and that must not count as a server error.
        Write(name, name);
        // Relative to the agent's folder, so the name itself starts the path.
        const Reply reply = Send(DownloadRequest(name, kLogin, "", 0));
        ASSERT_TRUE(Check(reply)) << LastServerError();
        EXPECT_NE(reply.bytes.find(std::string("[file contents]\r\n") + name), std::string::npos) << name;
    }
}

TEST_P(AgentTest, FtpImpersonationHandsTheFileToTheFtpServer) {
    // The FTP account sees the folder above the web root; the agent's temp folder sits beside the web root.
    const std::string base = server_->BaseFolder();
    std::filesystem::create_directories(base + "ftptmp");
    const FtpServer ftp(base, "ftpuser", "ftp-secret");
    UploadRequestFields fields = Upload(root_ + "sub/", "handed.txt", "through ftp");
    // Relative to the agent's folder, so it leads to the ftptmp folder created above.
    fields.tempFolder = "../ftptmp";
    // "/www/" is the web root as the FTP account sees it, since its own root is the base folder.
    fields.ftp = FtpImpersonation{"127.0.0.1", ftp.Port(), "ftpuser", "ftp-secret", true, "/www/"};
    const Reply reply = Send(UploadRequest(fields));
    ASSERT_TRUE(Check(reply)) << LastServerError();
    EXPECT_EQ(Read(root_ + "sub/handed.txt"), "through ftp");
    // The agent writes the file under a temp_ftp_ name first and hands that over; the temporary
    // copy stays in place afterwards.
    EXPECT_EQ(Read(base + "ftptmp/temp_ftp_handed.txt"), "through ftp");
    EXPECT_EQ(ParseFileStat(ReadSectionText(reply.lines, "file details"))->size, 11);

    // In chunks the part file grows in the temp folder and becomes the file handed over.
    for (const bool last : {false, true}) {
        // Copying keeps the FTP and temp folder settings for both chunks and leaves fields
        // unchanged for the failing login below.
        UploadRequestFields chunk = fields;
        chunk.fileName = "chunked.txt";
        chunk.compressedBytes = DeflateZlibFastest(last ? "second" : "first-");
        chunk.fileSize = 12;
        // "first-" has six bytes, so the second chunk starts at 7 and the total is 12.
        chunk.chunk = UploadChunk{last ? 7 : 1, last};
        ASSERT_TRUE(Check(Send(UploadRequest(chunk)))) << LastServerError();
    }
    EXPECT_EQ(Read(root_ + "sub/chunked.txt"), "first-second");
    EXPECT_EQ(Read(base + "ftptmp/temp_ftp_chunked.txt"), "first-second");
    EXPECT_FALSE(Exists(base + "ftptmp/temp_ftp_chunked.txt.PART"));
    // With a temp folder given, this is the part folder to look at, not PartFolder(). FilesBelow
    // also returns an empty list for a folder that does not exist, so either state passes.
    EXPECT_EQ(FilesBelow(base + "ftptmp/.pellwick-parts/"), std::vector<std::string>());

    fields.ftp->userPassword = "wrong";
    // handed.txt now exists with a current time stamp, newer than the local time in fields. Force
    // keeps the conflict rules from refusing the upload before the FTP login is tried.
    fields.force = true;
    EXPECT_FALSE(Check(Send(UploadRequest(fields))));
    EXPECT_EQ(LastServerError(), "error: ftp login failed for user ftpuser");
}

INSTANTIATE_TEST_SUITE_P(Servers, AgentTest, testing::RealWebServers(), testing::WebServerParamName);
INSTANTIATE_TEST_SUITE_P(Servers, AgentTreeTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick
