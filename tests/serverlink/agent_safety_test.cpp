// The agent and the client under faults and hostile input, on every test server: part data
// never served, chunks only where the part ends, writes that never cut a live file, folder loops, names the
// listing format cannot carry, the login only from the form, and the client's limits on replies.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "agent_test_fixture.h"
#include "common/percent_encoding.h"
#include "common/text.h"
#include "common/zlib_codec.h"
#include "serverlink/agent_request.h"
#include "serverlink/http_client.h"
#include "serverlink/script_version.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"
#include "support/agent_server.h"
#include "support/scoped_env.h"
#include "support/stopped_agent.h"

namespace pellwick {
namespace {

using testing::AgentServer;
using testing::AgentTest;
using testing::ConfiguredAgent;
using testing::Exists;
using testing::FilesBelow;
using testing::FreeLoopbackPort;
using testing::FtpServer;
using testing::kLogin;
using testing::PhpHost;
using testing::PseudoRandomBytes;
using testing::Reply;

// The agent's file name in the web root. Tests that compare a whole listing of the web root have
// to expect this file beside their own, and the cookie test puts it in a hand-written request
// line.
constexpr const char* kAgentName = "pellwick_482915736.php";

// Every byte but letters, digits and "-._~/" as %XX, so any file name can be asked for in a URL.
std::string PercentEncoded(std::string_view text) {
    // The slash is among the bytes left as they are, so a relative path such as "sub/x.txt" keeps
    // its folder parts instead of becoming one name with %2F in it.
    return PercentEncode(text, "-._~/");
}

std::vector<std::string> Section(const Reply& reply, const std::string& name) {
    return ReadSection(reply.lines, name);
}

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    // A line that is absent gives lines.size(), one past the last index. In a check that one line
    // comes before another, a missing first line therefore fails the check, but a missing second
    // line does not, so the second one must be known to be there.
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// Adds to the common agent fixture what the fault tests need: URLs of scripts beside the agent,
// uploads cut into chunks by hand, and a view of what is left in the part folder. Send and Check
// work against the fixture's own server_. Tests that need a host with other limits start their own
// AgentServer and use SendTo and CheckLines with that server's URL instead.
class AgentSafetyTest : public AgentTest {
  protected:
    // The URL of another script in the web root.
    std::string UrlOf(const std::string& name) const {
        // Keeps the agent's URL up to and including its last slash and puts the name behind it, so
        // ".../agent.php" with "moved.php" gives ".../moved.php".
        const std::string& agent = server_->Url();
        return agent.substr(0, agent.rfind('/') + 1) + name;
    }

    // One chunk of `whole`, from the 0-based offset, with `fileSize` announced as the whole file's size.
    Reply SendChunk(const std::string& savePath, const std::string& name, const std::string& whole,
                    std::size_t offset, std::size_t length, bool last) const {
        // Upload gets empty content because the real bytes are set below: only the slice is
        // packed, while the size fields still speak of the whole file.
        UploadRequestFields fields = Upload(savePath, name, "");
        // substr shortens a length that runs past the end, but throws for an offset beyond the
        // end, so the offset must lie within `whole`.
        fields.compressedBytes = DeflateZlibFastest(whole.substr(offset, length));
        fields.fileSize = static_cast<std::int64_t>(whole.size());
        // The protocol counts bytes from 1, so offset 10000 is sent as 10001. That is the number
        // the agent's refusals show as chunk_byte_from.
        fields.chunk = UploadChunk{static_cast<std::int64_t>(offset) + 1, last};
        fields.force = true;
        return Send(UploadRequest(fields));
    }

    // The files of the part folder that hold data (a part cut back after a failed write is empty).
    std::vector<std::string> PartsWithData() const {
        // FilesBelow gives names relative to the folder, so the folder goes in front again before
        // the size is read. Use this where an emptied part may stay behind, and FilesBelow itself
        // where no file at all may be left.
        std::vector<std::string> found;
        for (const std::string& file : FilesBelow(PartFolder())) {
            if (std::filesystem::file_size(PartFolder() + file) > 0) {
                found.push_back(file);
            }
        }
        return found;
    }
};

// Stops between two chunks, when the first one rests on disk, and checks where it lies and that no
// URL gives it out. Then it sends the rest and checks that the very same file took the target's
// place.
TEST_P(AgentSafetyTest, PartDataIsNeverServedAndTheFileArrivesByOneRename) {
    const std::string first = "<?php $password = 'chunk-secret-4711'; ";
    const std::string whole = first + "echo 'new';";
    const std::string target = Write("config.php", "<?php // the live config");
    ASSERT_TRUE(Check(SendChunk(root_, "config.php", whole, 0, first.size(), false))) << LastServerError();

    std::string partFile;
    // The part is found by its content and not by its name, so the test does not depend on how the
    // agent names parts. The search starts above the web root, because a part inside the web root
    // must be found too in order to fail the next check.
    for (const std::string& file : FilesBelow(server_->BaseFolder())) {
        if (Read(server_->BaseFolder() + file) == first) {
            partFile = server_->BaseFolder() + file;
        }
    }
    ASSERT_FALSE(partFile.empty()) << "the first chunk is on disk";
    EXPECT_FALSE(partFile.starts_with(root_)) << partFile;
    // A name without ".php" anywhere keeps a web server from choosing the PHP handler by the
    // file's ending, should the part ever be reachable.
    EXPECT_EQ(std::filesystem::path(partFile).filename().string().find(".php"), std::string::npos)
        << partFile;

    // Names a visitor could try: two beside the target and one that climbs out of the web root to
    // the part's real place. The loop after it adds each file that is really in the web root, the
    // agent and config.php included.
    std::vector<std::string> paths = {
        "/config.php.PART", "/config.php.PART_2024-02-03_04_05_06",
        "/../.pellwick-parts/" + std::filesystem::path(partFile).filename().string()};
    for (const std::string& file : FilesBelow(root_)) {
        paths.push_back("/" + PercentEncoded(file));
    }
    for (const std::string& path : paths) {
        EXPECT_EQ(server_->Get(path).find("chunk-secret-4711"), std::string::npos) << "GET " << path;
    }
    EXPECT_EQ(Read(target), "<?php // the live config");

    // The inode has to be read before the last chunk is sent, because afterwards the part's path
    // no longer exists.
    struct stat partStat {};
    ASSERT_EQ(stat(partFile.c_str(), &partStat), 0);
    ASSERT_TRUE(Check(SendChunk(root_, "config.php", whole, first.size(), whole.size() - first.size(), true)))
        << LastServerError();
    EXPECT_EQ(Read(target), whole);
    struct stat targetStat {};
    ASSERT_EQ(stat(target.c_str(), &targetStat), 0);
    // A rename keeps the inode, while a copy would write into the old file or a new one. Equal
    // numbers show that the target changed in one step, with no moment at which a visitor could
    // read it half written.
    EXPECT_EQ(targetStat.st_ino, partStat.st_ino) << "the part file itself became the file";
    EXPECT_EQ(FilesBelow(PartFolder()), std::vector<std::string>());
}

TEST_P(AgentSafetyTest, PartsGoToTheTempFolderWhenTheFolderAboveTheWebRootIsUnusable) {
    const std::string base = server_->BaseFolder();
    // A plain file under this name makes it impossible to create a folder of the same name, which
    // forces the agent to its other places.
    std::ofstream(base + ".pellwick-parts") << "a file where the agent wants its folder";
    const std::string first = "first chunk, ";
    const std::string whole = first + "second chunk";
    // Without a temp folder the chunk goes to PHP's upload temporary folder, or to a hidden folder in the
    // web root where that one is on another file system; the temp folder comes before both.
    EXPECT_TRUE(Check(SendChunk(root_, "page.txt", whole, 0, first.size(), false))) << LastServerError();

    std::filesystem::create_directories(base + "tmp");
    // The first round sends the 13 bytes of "first chunk, " from byte 1, the second the remaining
    // 12 from byte 14 with the last flag set. Both name the temp folder, since the second chunk
    // has to find the part that the first one left there.
    for (const bool last : {false, true}) {
        UploadRequestFields fields = Upload(root_, "page.txt", "");
        const std::size_t offset = last ? first.size() : 0;
        fields.compressedBytes =
            DeflateZlibFastest(whole.substr(offset, last ? std::string::npos : first.size()));
        fields.fileSize = static_cast<std::int64_t>(whole.size());
        fields.chunk = UploadChunk{static_cast<std::int64_t>(offset) + 1, last};
        fields.tempFolder = "../tmp";
        ASSERT_TRUE(Check(Send(UploadRequest(fields)))) << LastServerError();
        if (!last) {
            const std::vector<std::string> parts = FilesBelow(base + "tmp/.pellwick-parts/");
            // The two files are the part and its marker. The part comes first in the list, so
            // parts[0] is the one that holds the chunk's bytes.
            ASSERT_EQ(parts.size(), 2u);
            EXPECT_EQ(Read(base + "tmp/.pellwick-parts/" + parts[0]), first);
        }
    }
    EXPECT_EQ(Read(root_ + "page.txt"), whole);
}

// The client cannot tell a lost reply from a lost request, so it sends the chunk again. The repeat
// must count as success without growing the part: stored twice, the part would hold 30000 bytes
// and the chunk from byte 20001 would no longer continue it.
TEST_P(AgentSafetyTest, ChunkSentAgainAfterALostReplyIsStoredOnce) {
    const std::string whole = PseudoRandomBytes(30000);
    ASSERT_TRUE(Check(SendChunk(root_, "data.bin", whole, 0, 10000, false))) << LastServerError();
    ASSERT_TRUE(Check(SendChunk(root_, "data.bin", whole, 10000, 10000, false))) << LastServerError();
    const Reply again = SendChunk(root_, "data.bin", whole, 10000, 10000, false);
    ASSERT_TRUE(Check(again)) << LastServerError();
    EXPECT_TRUE(Holds(again.lines, "msg: chunk already stored"));
    EXPECT_TRUE(Holds(again.lines, "msg: waiting for next chunk"));
    ASSERT_TRUE(Check(SendChunk(root_, "data.bin", whole, 20000, 10000, true))) << LastServerError();
    // Compared inside EXPECT_TRUE so that a failure prints the size and not 30000 random bytes.
    // The other comparisons of random data do the same.
    EXPECT_TRUE(Read(root_ + "data.bin") == whole) << Read(root_ + "data.bin").size() << " bytes";
}

// The part holds 10000 bytes, so only a chunk from byte 10001 continues it. One case starts at
// 20001 and would leave a gap, even though its last flag asks for the file to be put in place. The
// other covers bytes 5001 to 15000 and would overlap what is stored.
TEST_P(AgentSafetyTest, ChunkThatDoesNotContinueThePartIsRefused) {
    const std::string whole = PseudoRandomBytes(30000);
    std::string other = whole;
    // XOR with a value other than zero is sure to change the byte. Position 15000 lies in the
    // second chunk, so that chunk keeps its place and length and only its content tells it from
    // the one already stored.
    other[15000] = static_cast<char>(other[15000] ^ 0x55);
    struct Case {
        const char* name;
        std::size_t offset;
        std::size_t length;
        bool last;
        std::string refusal;
    } const cases[] = {
        {"LastChunkAfterAGap", 20000, 10000, true,
         "error: chunk does not continue the part file (chunk_byte_from 20001, part file size: 10000)"},
        {"StartsInsideThePart", 5000, 10000, false,
         "error: chunk does not continue the part file (chunk_byte_from 5001, part file size: 10000)"},
    };
    // Each case sends the first chunk again, which is accepted whatever the case before left
    // behind, so the part holds 10000 bytes when the wrong chunk arrives.
    for (const Case& c : cases) {
        const std::string target = Write("live.bin", "the live copy");
        ASSERT_TRUE(Check(SendChunk(root_, "live.bin", whole, 0, 10000, false))) << c.name;
        EXPECT_FALSE(Check(SendChunk(root_, "live.bin", whole, c.offset, c.length, c.last))) << c.name;
        EXPECT_EQ(LastServerError(), c.refusal) << c.name;
        EXPECT_EQ(Read(target), "the live copy") << c.name;
    }

    // A repeat of the chunk before must be that chunk: other bytes at its place are refused.
    ASSERT_TRUE(Check(SendChunk(root_, "live.bin", whole, 0, 10000, false)));
    ASSERT_TRUE(Check(SendChunk(root_, "live.bin", whole, 10000, 10000, false)));
    EXPECT_FALSE(Check(SendChunk(root_, "live.bin", other, 10000, 10000, false)));
    EXPECT_EQ(LastServerError(),
              "error: chunk does not continue the part file (chunk_byte_from 10001, part file size: 20000)");
    // The refused chunk must not have touched the part: it still holds the right 20000 bytes, so
    // the last chunk fits and the file comes out whole.
    ASSERT_TRUE(Check(SendChunk(root_, "live.bin", whole, 20000, 10000, true))) << LastServerError();
    EXPECT_TRUE(Read(root_ + "live.bin") == whole);
}

// Two programs upload the same file at once, each with its own upload id, chunk by chunk in turn: neither
// breaks the other's part, the one that finishes last wins, and the file is always one of them whole.
TEST_P(AgentSafetyTest, TwoUploadsOfOneFileKeepTheirOwnParts) {
    const std::string target = Write("shared.bin", "the live copy");
    // The second upload is the first one reversed. Both have the same size and the same chunk
    // limits, so a mix-up of the two parts would pass any check of lengths and show only in the
    // content.
    const std::string mine = PseudoRandomBytes(30000);
    std::string theirs = mine;
    std::reverse(theirs.begin(), theirs.end());
    // Chunk numbers 0, 1 and 2 become the start bytes 1, 10001 and 20001, and number 2 carries the
    // last flag. Only the upload id tells the agent which of the two parts a chunk belongs to.
    const auto send = [&](const std::string& whole, const std::string& uploadId, std::size_t chunk) {
        UploadRequestFields fields = Upload(root_, "shared.bin", whole.substr(chunk * 10000, 10000));
        fields.fileSize = static_cast<std::int64_t>(whole.size());
        fields.chunk = UploadChunk{static_cast<std::int64_t>(chunk * 10000) + 1, chunk == 2};
        fields.force = true;
        fields.uploadId = uploadId;
        return Send(UploadRequest(fields));
    };
    for (std::size_t chunk = 0; chunk < 3; ++chunk) {
        SCOPED_TRACE("chunk " + std::to_string(chunk + 1));
        EXPECT_TRUE(Check(send(mine, "4f1c0d2e9a7b6c5d", chunk))) << LastServerError();
        // The live copy must stay until an upload's own third chunk. In the last round the target
        // becomes this upload's file and, two lines on, the other's.
        EXPECT_TRUE(Read(target) == (chunk == 2 ? mine : "the live copy"));
        EXPECT_TRUE(Check(send(theirs, "a93b07e1c4d25f68", chunk))) << LastServerError();
        EXPECT_TRUE(Read(target) == (chunk == 2 ? theirs : "the live copy"));
    }
    EXPECT_EQ(FilesBelow(PartFolder()), std::vector<std::string>());

    // Dropping one upload's part leaves the other's, which still goes in place.
    ASSERT_TRUE(Check(send(mine, "mine-again", 0))) << LastServerError();
    ASSERT_TRUE(Check(send(theirs, "theirs-again", 0))) << LastServerError();
    UploadRequestFields drop = Upload(root_, "shared.bin", "");
    drop.uploadId = "mine-again";
    const Reply dropped = Send(DropPartRequest(drop));
    ASSERT_TRUE(Check(dropped)) << LastServerError();
    EXPECT_EQ(ReadSection(dropped.lines, "dropped part").size(), 1u);
    EXPECT_EQ(FilesBelow(PartFolder()).size(), 2u) << "their part and its marker";
    EXPECT_TRUE(Check(send(theirs, "theirs-again", 1))) << LastServerError();
    EXPECT_TRUE(Check(send(theirs, "theirs-again", 2))) << LastServerError();
    EXPECT_TRUE(Read(target) == theirs);
    // The dropped upload cannot go on: its part is gone, so the agent sees a part of size 0, where
    // only a chunk from byte 1 would fit. The file the other upload put in place stays as it is.
    EXPECT_FALSE(Check(send(mine, "mine-again", 1)));
    EXPECT_EQ(LastServerError(),
              "error: chunk does not continue the part file (chunk_byte_from 10001, part file size: 0)");
    EXPECT_TRUE(Read(target) == theirs);
}

// The announced size is five bytes more than what arrives. The agent must notice this while the
// old file is still there, first with the part of a chunked upload and then with a file sent in
// one request, where the message names the content length instead.
TEST_P(AgentSafetyTest, SizeIsCheckedBeforeTheOldFileIsReplaced) {
    const std::string whole = PseudoRandomBytes(20000);
    const std::string target = Write("live.bin", "the live copy");
    ASSERT_TRUE(Check(SendChunk(root_, "live.bin", whole, 0, 10000, false))) << LastServerError();
    UploadRequestFields last = Upload(root_, "live.bin", whole.substr(10000));
    last.fileSize = 20005;
    last.chunk = UploadChunk{10001, true};
    last.force = true;
    EXPECT_FALSE(Check(Send(UploadRequest(last))));
    EXPECT_EQ(
        LastServerError(),
        "error: lengths do not match (part file size: 20000 <> local_filesize: 20005), the server file was "
        "kept");
    EXPECT_EQ(Read(target), "the live copy");
    // Only parts that hold data are looked for, since a part that was cut back to nothing may stay
    // in the folder.
    EXPECT_EQ(PartsWithData(), std::vector<std::string>());

    UploadRequestFields entire = Upload(root_, "live.bin", whole);
    entire.fileSize = 20005;
    entire.force = true;
    EXPECT_FALSE(Check(Send(UploadRequest(entire))));
    EXPECT_EQ(
        LastServerError(),
        "error: lengths do not match (content length: 20000 <> local_filesize: 20005), the server file was "
        "kept");
    EXPECT_EQ(Read(target), "the live copy");
}

TEST_P(AgentSafetyTest, FailedWriteKeepsTheLiveFile) {
    // The host lets PHP write no file larger than 64 KiB, as a full disk or a quota would stop it.
    const AgentServer limited(GetParam(), ConfiguredAgent(), PhpHost{{}, std::int64_t{64} * 1024});
    const std::string& root = limited.WebRoot();
    const std::string parts = limited.BaseFolder() + ".pellwick-parts/";
    const std::string bytes = PseudoRandomBytes(200000);
    struct Case {
        const char* name;
        std::size_t firstChunk;  // 0: the whole file in one request
        std::size_t failingChunk;
        const char* error;
    } const cases[] = {
        {"WholeFile", 0, 0, "error: could not write the file "},
        {"OnlyChunk", 0, bytes.size(), "error: could not write the part file "},
        // The first chunk fits, the second one does not: what the first one wrote goes too.
        {"SecondChunk", 40000, 40000, "error: could not write the part file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = root + "page.html";
        // The page is written afresh for each case, so damage done in one case cannot pass for, or
        // hide, damage in the next.
        std::filesystem::remove(target);
        std::ofstream(target, std::ios::binary) << "the live page";
        if (c.firstChunk > 0) {
            UploadRequestFields first = Upload(root, "page.html", bytes.substr(0, c.firstChunk));
            first.fileSize = static_cast<std::int64_t>(bytes.size());
            first.force = true;
            first.chunk = UploadChunk{1, false};
            ASSERT_TRUE(CheckLines(SendTo(limited, UploadRequest(first)).lines, limited.Url()))
                << LastServerError();
            ASSERT_EQ(FilesBelow(parts).size(), 2u) << "the part and its marker";
        }
        const std::size_t from = c.firstChunk;
        // A failingChunk of 0 means no chunk at all: substr then takes everything to the end and
        // the request gets no chunk field.
        UploadRequestFields fields = Upload(
            root, "page.html", bytes.substr(from, c.failingChunk > 0 ? c.failingChunk : std::string::npos));
        fields.fileSize = static_cast<std::int64_t>(bytes.size());
        fields.force = true;
        if (c.failingChunk > 0) {
            // The last flag follows from the position: 0 + 200000 reaches the end, so OnlyChunk is
            // first and last at once, while 40000 + 40000 does not and SecondChunk is sent as a
            // middle one.
            fields.chunk =
                UploadChunk{static_cast<std::int64_t>(from) + 1, from + c.failingChunk == bytes.size()};
        }
        const Reply reply = SendTo(limited, UploadRequest(fields));
        EXPECT_FALSE(CheckLines(reply.lines, limited.Url()));
        EXPECT_TRUE(LastServerError().starts_with(c.error)) << LastServerError();
        EXPECT_EQ(Read(target), "the live page");
        // The web root must hold just the page and the agent, so a half-written helper file left
        // beside the page would fail here.
        EXPECT_EQ(FilesBelow(root), (std::vector<std::string>{"page.html", kAgentName}));
        EXPECT_EQ(FilesBelow(parts), std::vector<std::string>()) << "no part, no marker";
    }
}

// A disk that fills up during an upload: the agent's whole folder on a small tmpfs. The failed chunk takes
// the part with it, so the disk is as free as before the upload.
TEST_P(AgentSafetyTest, FailedChunkOnAFullDiskFreesThePartsSpace) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    const testing::TempFolder mountPoint;
    if (mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", 0, "size=2m") != 0) {
        GTEST_SKIP() << "no tmpfs: " << std::strerror(errno);
    }
    // Unmounts when the test ends, also when an ASSERT leaves it early. It must be declared after
    // mountPoint and before the server: objects are destroyed in reverse order, so the server goes
    // first, then the mount, then the folder. MNT_DETACH lets the unmount succeed even if
    // something still has a file open there.
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } const unmount{mountPoint.Path()};
    // Free space as an ordinary user sees it: available blocks times the fragment size, which is
    // the unit that statvfs counts blocks in.
    const auto freeBytes = [&] {
        struct statvfs disk {};
        statvfs(mountPoint.Path().c_str(), &disk);
        return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    };
    // The server has to be created while TMPDIR points to the small disk, so that its folder lands
    // there, yet it must outlive the block that holds the variable. The optional allows both.
    std::optional<AgentServer> full;
    {
        const testing::ScopedEnv onTheSmallDisk("TMPDIR", mountPoint.Path());
        full.emplace(GetParam(), ConfiguredAgent());
    }
    const std::string root = full->WebRoot();
    const std::string parts = full->BaseFolder() + ".pellwick-parts/";
    const std::string target = root + "big.bin";
    std::ofstream(target, std::ios::binary) << "the live copy";
    // The file cannot fit: the disk has 2097152 bytes, and seven chunks of 300000 already make
    // 2100000. The failure comes with the seventh chunk at the latest.
    const std::string whole = PseudoRandomBytes(3000000);
    constexpr std::size_t kChunk = 300000;
    // Measured after the server and the live file are in place, so that only the upload itself
    // counts in the comparison at the end.
    const std::uint64_t freeBefore = freeBytes();
    std::size_t failedAt = 0;
    for (std::size_t from = 0; from < whole.size() && failedAt == 0; from += kChunk) {
        UploadRequestFields fields = Upload(root, "big.bin", whole.substr(from, kChunk));
        fields.fileSize = static_cast<std::int64_t>(whole.size());
        fields.chunk = UploadChunk{static_cast<std::int64_t>(from) + 1, from + kChunk >= whole.size()};
        fields.force = true;
        if (!CheckLines(SendTo(*full, UploadRequest(fields)).lines, full->Url())) {
            // Stored as a start byte counted from 1, which leaves 0 to mean that no chunk has
            // failed. A value of 1 would mean that the very first chunk failed, and then there
            // would have been no stored part to free.
            failedAt = from + 1;
        }
    }
    ASSERT_GT(failedAt, 1u) << "the first chunks fit, a later one fills the disk";
    EXPECT_TRUE(LastServerError().starts_with("error: could not write the part file ")) << LastServerError();
    EXPECT_EQ(FilesBelow(parts), std::vector<std::string>()) << "no part, no marker";
    EXPECT_EQ(Read(target), "the live copy");
    // The server's logs may have grown a little meanwhile.
    EXPECT_GE(freeBytes() + std::uintmax_t{64} * 1024, freeBefore);
}

TEST_P(AgentSafetyTest, FailedFtpHandOverKeepsTheLiveFile) {
    std::filesystem::create_directories(server_->BaseFolder() + "ftptmp");
    const std::string target = Write("page.php", "the live page");
    // No FTP server is started on this port, so the hand-over fails at the connection, after the
    // upload itself has reached the agent.
    const int closedPort = FreeLoopbackPort();
    UploadRequestFields fields = Upload(root_, "page.php", "new page");
    fields.tempFolder = "../ftptmp";
    fields.ftp = FtpImpersonation{"127.0.0.1", closedPort, "ftpuser", "ftp-secret", true, "/www/"};
    fields.force = true;
    EXPECT_FALSE(Check(Send(UploadRequest(fields))));
    EXPECT_EQ(LastServerError(),
              "error: could not connect to ftp server 127.0.0.1:" + std::to_string(closedPort));
    EXPECT_EQ(Read(target), "the live page");
}

// The rename call of a POSIX system replaces an existing target silently, so the refusal has to
// come from the agent. Both files are read afterwards to show that neither was touched.
TEST_P(AgentSafetyTest, RenameNeverReplacesAnExistingFile) {
    const std::string from = Write("a.txt", "a");
    const std::string to = Write("b.txt", "b");
    EXPECT_FALSE(Check(Send(RenameRequest(from, "b.txt", kLogin))));
    EXPECT_EQ(LastServerError(), "error: file already exists " + to);
    EXPECT_EQ(Read(from), "a");
    EXPECT_EQ(Read(to), "b");
}

TEST_P(AgentSafetyTest, FolderLinksThatLoopAreEnteredOnce) {
    const std::string site = root_ + "site";
    Write("site/sub/x.txt", "12345");
    Write("outside/o.txt", "12345");
    // The target ".." is taken from the folder the link lies in: up1 and up2 lead back to the
    // site, top1 and top2 to the web root, which contains the site. With two such links in a
    // folder the number of possible paths doubles at every level, so a limit on depth alone would
    // not help.
    for (const char* link : {"site/sub/up1", "site/sub/up2", "site/top1", "site/top2"}) {
        std::filesystem::create_directory_symlink("..", root_ + link);
    }
    std::filesystem::create_directory_symlink("../outside", root_ + "site/ext");
    // A second link to the same folder, with no loop involved. The expected lists hold "ext" and
    // not "ext2", so a folder reached by two links is listed under one name only.
    std::filesystem::create_directory_symlink("../outside", root_ + "site/ext2");

    // Without the rule the walk never ends; the idle limit ends the request in bounded time then.
    TWinHttpX client;
    client.StallTimeout = 30000;
    AddRequestFields(client, SnapshotRequest(site, 0, kLogin));
    client.Post(server_->Url());
    ASSERT_TRUE(CheckLines(client.ResultSl(), server_->Url())) << LastServerError();
    std::vector<std::string> snapshot = ReadSection(client.ResultSl(), "snapshot");
    // Lines that start with "|" are the format mark and the folders, and they stay whole. File
    // lines are cut at their first "|", which leaves the name and drops the size and dates, which
    // the test does not control.
    for (std::string& line : snapshot) {
        if (!line.starts_with("|")) {
            line = line.substr(0, line.find('|'));
        }
    }
    EXPECT_EQ(snapshot, (std::vector<std::string>{"|files.v2|", "|" + site + "/", "|" + site + "/ext/",
                                                  "o.txt", "|" + site + "/sub/", "x.txt"}));

    AddRequestFields(client, ListingRequest(site, kLogin));
    client.Post(server_->Url());
    ASSERT_TRUE(CheckLines(client.ResultSl(), server_->Url())) << LastServerError();
    std::vector<std::string> listing = ReadSection(client.ResultSl(), "directory listing");
    // The directory listing has no folder lines: each line starts with the file's full path, so
    // cutting at the first "|" works for all of them.
    for (std::string& line : listing) {
        line = line.substr(0, line.find('|'));
    }
    EXPECT_EQ(listing, (std::vector<std::string>{site + "/ext/o.txt", site + "/sub/x.txt"}));
}

TEST_P(AgentSafetyTest, NamesThatWouldForgeEntriesAreLeftOutAndShown) {
    const std::string site = root_ + "site";
    const std::time_t stamp = 1588341600;  // 2020-05-01 14:00:00 UTC
    // The second name is built like the rest of a file line, with size, two dates and a flag, so
    // written as it is it would read as a file "a" of 99 bytes. The names with a line break or
    // carriage return would split into two lines. The folder's name does the same harm to the
    // lines of what lies inside it.
    for (const char* name : {"good.txt", "a|99|2030-01-01 00:00:00|2030-01-01 00:00:00|0", "line\nbreak.txt",
                             "carriage\rreturn.txt", "bad|folder/inner.txt"}) {
        Write("site/" + std::string(name), "12345", stamp);
    }
    // Line breaks are shown as a backslash and a letter, so a name stays on one line of the reply.
    // The folder is named once, and its inner.txt appears nowhere.
    std::vector<std::string> unlisted = {site + "/a|99|2030-01-01 00:00:00|2030-01-01 00:00:00|0",
                                         site + "/line\\nbreak.txt", site + "/carriage\\rreturn.txt",
                                         site + "/bad|folder"};
    // Both sides are sorted before they are compared, because the order in which a folder's
    // entries are read is not fixed.
    std::sort(unlisted.begin(), unlisted.end());

    const Reply snapshot = Send(SnapshotRequest(site, 0, kLogin));
    ASSERT_TRUE(CheckLines(snapshot.lines, server_->Url())) << LastServerError();
    EXPECT_EQ(Section(snapshot, "snapshot"),
              (std::vector<std::string>{"|files.v2|", "|" + site + "/",
                                        "good.txt|5|2020-05-01 14:00:00|2020-05-01 14:00:00|0"}));
    std::vector<std::string> named = Section(snapshot, "unlisted names");
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, unlisted);
    // The left-out names must come ahead of the snapshot itself. Both sections were read above, so
    // neither index stands for a missing line.
    EXPECT_LT(IndexOf(snapshot.lines, "[unlisted names]"), IndexOf(snapshot.lines, "[snapshot]"));
    std::vector<std::string> shown = UnlistedNameMessages(snapshot.lines);
    std::sort(shown.begin(), shown.end());
    ASSERT_EQ(shown.size(), unlisted.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The messages share one beginning, so sorting them gives the same order as sorting the
        // bare names, and the two lists can be compared index by index.
        EXPECT_EQ(shown[i],
                  "Left out of the server's listing, the name holds a line break or \"|\": " + unlisted[i]);
    }

    const Reply listing = Send(ListingRequest(site, kLogin));
    ASSERT_TRUE(Check(listing)) << LastServerError();
    EXPECT_EQ(Section(listing, "directory listing"),
              std::vector<std::string>{site + "/good.txt|5|2020-05-01 14:00:00"});
    named = Section(listing, "unlisted names");
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, unlisted);
}

// The drop request names an upload, never a file: whatever it names, only a part that this upload would have
// written in ".pellwick-parts" can go, and only with the login.
TEST_P(AgentSafetyTest, DropPartRemovesNothingButThePartOfTheUploadItNames) {
    const std::string live = Write("page.html", "live page");
    ASSERT_TRUE(Check(SendChunk(root_, "page.html", "first chunk, second chunk", 0, 13, false)))
        << LastServerError();
    const std::vector<std::string> parts = FilesBelow(PartFolder());
    ASSERT_EQ(parts.size(), 2u);
    const std::string& part = parts[0];
    // A file that the agent did not write, in the agent's own folder, to show that a drop does not
    // simply clear that folder.
    std::ofstream(PartFolder() + "notes.txt") << "not the agent's";
    // The site's files and the part folder's.
    const auto files = [this] {
        std::vector<std::string> found = FilesBelow(root_);
        for (const std::string& file : FilesBelow(PartFolder())) {
            found.push_back(".pellwick-parts/" + file);
        }
        return found;
    };
    const std::vector<std::string> everything = files();

    struct DropCase {
        const char* name;
        std::string savePath;
        std::string fileName;
    };
    const DropCase cases[] = {
        {"a live file of the site", root_, "pellwick_482915736.php"},
        {"the part file by its own path", PartFolder(), part},
        {"the part file through ..", root_, "../.pellwick-parts/" + part},
        {"a foreign file of the part folder", PartFolder(), "notes.txt"},
        {"a folder that does not exist", root_ + "missing/", "page.html"},
    };
    // The agent answers these requests without an error, so success alone proves nothing: the
    // section must be empty and the list of files unchanged.
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = Send(DropPartRequest(Upload(c.savePath, c.fileName, "")));
        ASSERT_TRUE(Check(reply)) << LastServerError();
        EXPECT_EQ(ReadSection(reply.lines, "dropped part"), std::vector<std::string>());
        EXPECT_EQ(files(), everything);
    }

    UploadRequestFields wrongLogin = Upload(root_, "page.html", "");
    wrongLogin.login.password = "guess";
    EXPECT_FALSE(Check(Send(DropPartRequest(wrongLogin))));
    EXPECT_EQ(LastServerError(), "error: login failed: wrong user name or password");
    // The failed login is counted against its address, and nothing else changes.
    std::vector<std::string> withFailure = everything;
    // FilesBelow lists the login record ahead of the part folder's other files, so it is inserted
    // before the first entry that carries the folder's prefix. Put at the end, the lists would
    // differ by order alone.
    withFailure.insert(
        std::find_if(withFailure.begin(), withFailure.end(),
                     [](const std::string& file) { return file.starts_with(".pellwick-parts/"); }),
        ".pellwick-parts/.pellwick-logins");
    EXPECT_EQ(files(), withFailure);

    // The same request with the right login and the upload's real folder and name does drop the
    // part, marker included. The login record and the foreign file stay, which shows that the
    // refusals above were about the name and the password.
    ASSERT_TRUE(Check(Send(DropPartRequest(Upload(root_, "page.html", ""))))) << LastServerError();
    EXPECT_EQ(FilesBelow(PartFolder()), (std::vector<std::string>{".pellwick-logins", "notes.txt"}));
    EXPECT_EQ(Read(live), "live page");
}

TEST_P(AgentSafetyTest, UnknownModeIsAnError) {
    // The login is the right one, so the refusal can only be about the mode.
    EXPECT_FALSE(Check(
        Send({{"mode", "list_everything"}, {"username", kLogin.username}, {"password", kLogin.password}})));
    EXPECT_EQ(LastServerError(), "error: unknown mode list_everything");
}

TEST_P(AgentSafetyTest, RequestAboveThePostLimitNamesTheSetting) {
    // 3000000 random bytes hardly shrink when packed and stay well above 2M, which is 2097152
    // bytes. PHP hands a script no form fields at all when the body is larger than post_max_size,
    // so the agent must recognise this case before it looks at the mode or the login.
    const AgentServer small(GetParam(), ConfiguredAgent(), PhpHost{{{"post_max_size", "2M"}}, 0});
    const std::string& root = small.WebRoot();
    const Reply reply = SendTo(small, UploadRequest(Upload(root, "big.bin", PseudoRandomBytes(3000000))));
    EXPECT_FALSE(CheckLines(reply.lines, small.Url()));
    EXPECT_TRUE(LastServerError().starts_with("error: the request (")) << LastServerError();
    // Shown as the server wrote it: "2m" would be a setting that PHP does not have.
    EXPECT_NE(
        LastServerError().find("bytes) exceeded the server's size limit: post_max_size is 2M in the PHP "
                               "settings of the server"),
        std::string::npos)
        << LastServerError();
    EXPECT_FALSE(Exists(root + "big.bin"));
}

// On a server whose names are case-sensitive, ".../site-root/..." would name another folder.
TEST_P(AgentSafetyTest, APathInAnErrorKeepsItsLetterCase) {
    const std::string site = server_->BaseFolder() + "Site-Root/";
    std::filesystem::create_directories(site);
    // A folder where the file should go: the rename that puts it in place fails.
    std::filesystem::create_directories(site + "Index.html/keep");
    UploadRequestFields fields = Upload(site, "Index.html", "hello");
    fields.force = true;
    EXPECT_FALSE(Check(Send(UploadRequest(fields))));
    // Only the beginning is compared, since the system's own reason follows the colon.
    EXPECT_TRUE(
        LastServerError().starts_with("error: could not put the file in place as " + site + "Index.html: "))
        << LastServerError();
    EXPECT_TRUE(std::filesystem::is_directory(site + "Index.html/keep"));
}

TEST_P(AgentSafetyTest, DotDotGoesUpOnlyAsAWholePathPart) {
    std::filesystem::create_directories(root_ + "sub");
    std::filesystem::create_directories(root_ + "my..old");
    struct {
        std::string sent;
        std::string verified;
    } const cases[] = {{"sub/..", root_},
                       {"sub/../sub/", root_ + "sub/"},
                       {"my..old/", root_ + "my..old/"},
                       {"./sub/./", root_ + "sub/"}};
    // The paths are relative to the web root and come back full, without dot parts and with a
    // slash at the end: "sub/.." gives the web root itself. In "my..old/" the two dots belong to a
    // name and must stay; treating them as a step up would lead to another folder.
    for (const auto& c : cases) {
        const Reply reply = Send(VerifyPathRequest(kLogin, c.sent));
        ASSERT_TRUE(Check(reply)) << c.sent << ": " << LastServerError();
        EXPECT_EQ(ReadSectionText(reply.lines, "message"), "location verified: " + c.verified) << c.sent;
    }
}

TEST_P(AgentSafetyTest, ClockProbeLeavesAFileOfItsNameAlone) {
    // The user's file carries the name that the test expects the clock probe to collide with.
    // Besides keeping its content, the web root must show no further file after the request.
    const std::string mine = Write("test_timezone.tmp", "the user's own file");
    const Reply reply = Send(ServerTimeRequest(kLogin, ""));
    ASSERT_TRUE(Check(reply)) << LastServerError();
    EXPECT_FALSE(ReadSectionText(reply.lines, "server time").empty());
    EXPECT_EQ(Read(mine), "the user's own file");
    EXPECT_EQ(FilesBelow(root_), (std::vector<std::string>{kAgentName, "test_timezone.tmp"}));
}

TEST_P(AgentSafetyTest, LoginIsReadFromThePostedFormOnly) {
    const std::string login =
        "username=" + PercentEncoded(kLogin.username) + "&password=" + PercentEncoded(kLogin.password);
    TWinHttpX client;
    AddRequestFields(client, {{"mode", "get_script_rootpath"}});
    // The login is correct but stands in the URL, while the body holds only the mode. Were it
    // accepted there, the password would end up in access logs, which usually record the query
    // string.
    client.Post(server_->Url() + "?" + login);
    EXPECT_FALSE(CheckLines(client.ResultSl(), server_->Url()));
    EXPECT_EQ(LastServerError(), "error: login failed: wrong user name or password");

    const std::string body = "mode=get_script_rootpath";
    // Written by hand to set the Cookie header. Content-Length has to match the body exactly, and
    // HTTP/1.0 lets the server close the connection after its reply. The raw answer still has its
    // headers, so the error is searched for in the text instead of read from lines.
    const std::string inCookies = server_->Exchange(
        "POST /" + std::string(kAgentName) + " HTTP/1.0\r\nHost: 127.0.0.1\r\nCookie: username=" +
        PercentEncoded(kLogin.username) + "; password=" + PercentEncoded(kLogin.password) +
        "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_NE(inCookies.find("error: login failed: wrong user name or password"), std::string::npos)
        << inCookies;
}

// With display_errors off, PHP's warning does not reach the reply, so a failed unlink or rename
// would look like success unless the agent writes the error itself. The expected texts carry PHP's
// own reason and are compared to the letter. "plain" is a file, so no folder can be created below
// it.
TEST_P(AgentSafetyTest, FailedCallsAreErrorLinesWhereWarningsAreNotShown) {
    const AgentServer quiet(GetParam(), ConfiguredAgent(), PhpHost{{{"display_errors", "0"}}, 0});
    const std::string& root = quiet.WebRoot();
    std::ofstream(root + "a.txt") << "a";
    std::ofstream(root + "plain") << "a file where a folder is wanted";
    struct Case {
        const char* name;
        AgentRequest request;
        std::string error;
    } const cases[] = {
        {"DeleteOfAMissingFile", DeleteRequest(root + "gone.txt", kLogin),
         "error: could not delete file " + root + "gone.txt: unlink(" + root +
             "gone.txt): No such file or directory"},
        {"RenameIntoAMissingFolder",
         {{"mode", "file_rename"},
          {"filename", root + "a.txt"},
          {"new_filename", root + "none/b.txt"},
          {"username", kLogin.username},
          {"password", kLogin.password}},
         "error: could not rename file " + root + "a.txt to " + root + "none/b.txt: rename(" + root +
             "a.txt," + root + "none/b.txt): No such file or directory"},
        {"UploadBelowAFile", UploadRequest(Upload(root + "plain/sub/", "x.txt", "x")),
         "error: could not create directrory " + root +
             "plain/sub/ (probably access denied.\r\nPlease create directory manually"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CheckLines(SendTo(quiet, c.request).lines, quiet.Url())) << c.name;
        EXPECT_EQ(LastServerError(), c.error) << c.name;
    }
}

// PHP stops the agent with a fatal error where a host's limits are tighter than its work. Where
// display_errors is off and the agent cannot turn it on (php_admin_value, or ini_set disabled), PHP answers
// 500 and sends what the agent had written, which reads as a whole reply: only the status tells.
TEST_P(AgentSafetyTest, AReplyCutShortByAFatalErrorNeverSucceeds) {
    // Stands for the agent stopped half-way through a snapshot, as at a host's hard time limit.
    Write("stopped.php", testing::AgentStoppedByAFatalError({"[snapshot]", "|files.v2|", "|/s/"}));
    TWinHttpX client;
    AddRequestFields(client, SnapshotRequest("/s/", 0, kLogin));
    client.Post(UrlOf("stopped.php"));
    // This has to pass first. It shows that the lines alone give no sign of the cut, so the
    // failure that follows is owed to the status code and nothing else.
    EXPECT_TRUE(CheckLines(client.ResultSl(), UrlOf("stopped.php"))) << "the body alone must look whole";
    const Status status = CheckServerStatus(client.errorCode(), client.errorMessage(), UrlOf("stopped.php"));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().text,
              "The server answered 500 Internal Server Error; the reply may be incomplete - URL:" +
                  UrlOf("stopped.php"));
}

// Out of memory, PHP drops what the agent had written: no version, so the reply check refuses it.
TEST_P(AgentSafetyTest, ASnapshotThatRunsOutOfMemoryIsRefused) {
    const AgentServer small(GetParam(), ConfiguredAgent(),
                            PhpHost{{{"display_errors", "0"}, {"memory_limit", "4M"}}, 0});
    const std::string tree = small.WebRoot() + "tree/";
    std::filesystem::create_directories(tree);
    // Each name has at least 155 bytes, 150 letters, a number and the ending, so the names alone
    // come to more than 3100000 bytes. Sizes and dates are added to that, against 4 MiB for
    // everything the script holds.
    for (int i = 0; i < 20000; ++i) {
        std::ofstream(tree + std::string(150, 'n') + std::to_string(i) + ".txt");
    }
    EXPECT_FALSE(CheckLines(SendTo(small, SnapshotRequest(tree, 0, kLogin)).lines, small.Url()));
}

// Hosts often disable these; under PHP 8 the agent's first call of one stopped every request.
TEST_P(AgentSafetyTest, AHostThatDisablesSetTimeLimitIniSetAndChmodStillServesTheAgent) {
    // Under PHP 8 a disabled function counts as undefined, and calling it throws an error that
    // ends the script. An upload and a snapshot are both tried, so that the two paths through the
    // agent are covered.
    const AgentServer strict(GetParam(), ConfiguredAgent(),
                             PhpHost{{{"disable_functions", "set_time_limit,ini_set,chmod"}}, 0});
    const std::string& root = strict.WebRoot();
    std::ofstream(root + "page.html") << "old";
    testing::SetModified(root + "page.html", testing::UtcEpoch(2020, 1, 1, 0, 0, 0));
    const Reply uploaded = SendTo(strict, UploadRequest(Upload(root, "page.html", "new page")));
    ASSERT_TRUE(CheckLines(uploaded.lines, strict.Url())) << LastServerError();
    EXPECT_EQ(Read(root + "page.html"), "new page");
    const Reply snapshot = SendTo(strict, SnapshotRequest(root, 0, kLogin));
    ASSERT_TRUE(CheckLines(snapshot.lines, strict.Url())) << LastServerError();
    // The 8 is the length of "new page". The old content had 3 bytes, so the line also shows that
    // the snapshot sees the replaced file.
    EXPECT_NE(snapshot.bytes.find("page.html|8|"), std::string::npos) << snapshot.bytes;
}

// Needs no server, since the function works on the status code and its text alone. A Status that
// converts to true means success: code 0 and a 404 pass, a 503 does not.
TEST(CheckServerStatus, OnlyServerErrorsFailAReplyThatPassedTheCheck) {
    const std::string url = "http://127.0.0.1/pellwick.php";
    EXPECT_TRUE(CheckServerStatus(0, "", url));
    EXPECT_TRUE(CheckServerStatus(404, "Not Found", url)) << "the reply check reads a 404 page's title";
    EXPECT_EQ(CheckServerStatus(503, "Service Unavailable", url).error().text,
              "The server answered 503 Service Unavailable; the reply may be incomplete - URL:" + url);
}

// The client's rules meet real servers: PHP scripts beside the agent stand for a hostile or misconfigured
// server.
TEST_P(AgentSafetyTest, OversizedRepliesAreRefused) {
    // 50000000 equal letters pack down to some tens of kilobytes, far below the limit of 1048576,
    // so only the limit on unpacked bytes can stop this reply. flood.php sends 3000000 bytes
    // unpacked and meets the limit on received bytes instead.
    Write("bomb.php",
          "<?php header('Content-Type: text/plain; charset=utf-8');\n"
          "echo \"\\x1f\\x8b\\x08\\x00\\x00\\x00\\x00\\x00\" . gzcompress(str_repeat('a', 50000000));\n");
    Write("flood.php", "<?php echo str_repeat('x', 3000000);\n");
    struct Case {
        const char* script;
        std::string error;
    } const cases[] = {
        {"bomb.php",
         "The unpacked reply is larger than the limit of 1048576 bytes - URL:" + UrlOf("bomb.php")},
        {"flood.php", "The reply is larger than the limit of 1048576 bytes - URL:" + UrlOf("flood.php")},
    };
    for (const Case& c : cases) {
        TWinHttpX client;
        // Both limits have the same value, so it is the wording of the error that shows which of
        // them took effect.
        client.MaxReplyBytes = 1048576;
        client.MaxUnpackedReplyBytes = 1048576;
        AddRequestFields(client, VersionRequest(kLogin));
        // Stays in place if Post returns normally, so a missing exception fails the comparison
        // below with a readable text.
        std::string error = "<no exception>";
        try {
            client.Post(UrlOf(c.script));
        } catch (const EWinHttpClientException& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST_P(AgentSafetyTest, RedirectsAreReportedNotFollowed) {
    // The Location is relative here, and the expected error shows it resolved against the URL that
    // was asked for. elsewhere.php sends a full address with another port, which must be reported
    // unchanged.
    Write("moved.php", "<?php header('Location: landing.php', true, 302);\n");
    // The target gives a well-formed version reply and leaves the file "landed" beside itself. A
    // client that followed the redirect is thus found out by the file, whatever it reports.
    Write("landing.php",
          "<?php touch(__DIR__ . '/landed'); echo \"[script version]\\r\\n1.0.0.27\\r\\n\";\n");
    Write("elsewhere.php", "<?php header('Location: http://127.0.0.1:1/pellwick.php', true, 301);\n");
    struct Case {
        const char* script;
        std::string error;
    } const cases[] = {
        {"moved.php", "the server redirects to " + UrlOf("landing.php") + " - URL:" + UrlOf("moved.php")},
        {"elsewhere.php",
         "the server redirects to http://127.0.0.1:1/pellwick.php - URL:" + UrlOf("elsewhere.php")},
    };
    for (const Case& c : cases) {
        TWinHttpX client;
        AddRequestFields(client, VersionRequest(kLogin));
        std::string error = "<no exception>";
        try {
            client.Post(UrlOf(c.script));
        } catch (const EWinHttpClientException& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.script;
    }
    EXPECT_FALSE(Exists(root_ + "landed")) << "the login went to the redirect's target";
}

TEST_P(AgentSafetyTest, NoticesAndSaveErrorsFailTheCheck) {
    // The version section is complete and comes first, and the notice follows it. The check
    // therefore has to read the whole reply and may not stop at a valid version.
    Write("notice.php",
          "<?php ini_set('display_errors', '1'); echo \"[script version]\\r\\n1.0.0.27\\r\\n\";\n"
          "trigger_error('the disk said no', E_USER_NOTICE);\n");
    TWinHttpX client;
    AddRequestFields(client, VersionRequest(kLogin));
    client.Post(UrlOf("notice.php"));
    EXPECT_FALSE(CheckLines(client.ResultSl(), UrlOf("notice.php")));
    // Only the word itself is looked for, in lower case, so its capital letter does not matter;
    // the message after it must be there as written.
    EXPECT_NE(AsciiLowerCase(LastServerError()).find("notice"), std::string::npos) << LastServerError();
    EXPECT_NE(LastServerError().find("the disk said no"), std::string::npos) << LastServerError();

    // The FTP account's web folder is not the agent's: the hand-over works, yet the file never arrives.
    const std::string base = server_->BaseFolder();
    std::filesystem::create_directories(base + "ftptmp");
    std::filesystem::create_directories(base + "elsewhere/sub");
    // The account's top folder is the server's base folder, so a path that starts with
    // "/elsewhere/" is a real folder there, but not the web root.
    const FtpServer ftp(base, "ftpuser", "ftp-secret");
    UploadRequestFields fields = Upload(root_ + "sub/", "handed.txt", "through ftp");
    fields.tempFolder = "../ftptmp";
    // The agent is told that the web root is "/elsewhere/" for this account, so the file for root_
    // + "sub/" is stored in elsewhere/sub. That folder was created above so that the transfer
    // itself succeeds.
    fields.ftp = FtpImpersonation{"127.0.0.1", ftp.Port(), "ftpuser", "ftp-secret", true, "/elsewhere/"};
    const Reply reply = Send(UploadRequest(fields));
    EXPECT_FALSE(Check(reply));
    // The agent measures the file where it was meant to arrive and finds nothing there, hence size
    // 0 against the 11 bytes of "through ftp". Without this look after the hand-over, the upload
    // would be reported as done.
    EXPECT_TRUE(LastServerError().starts_with(
        "ERROR saving file. lengths do not match (saved size: 0 <> local_filesize: 11)"))
        << LastServerError();
    EXPECT_EQ(Read(base + "elsewhere/sub/handed.txt"), "through ftp");
}

// Runs the TEST_P cases once for each server that RealWebServers gives. GetParam() is that server,
// and tests that start an AgentServer of their own pass it on, so a special host setting is tried
// on the same kind of server.
INSTANTIATE_TEST_SUITE_P(Servers, AgentSafetyTest, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace
}  // namespace pellwick
