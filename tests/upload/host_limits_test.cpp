// Uploads sized to the host: chunks that fit post_max_size, a file larger than the free space refused before
// its first chunk, an older agent's chunk sizes, and the local PHP's version beside the server's; against the
// agent on every real web server.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/number_format.h"
#include "common/text.h"
#include "serverlink/agent_client.h"
#include "serverlink/agent_script.h"
#include "serverlink/script_version.h"
#include "serverlink/server_limits.h"
#include "upload/chunk_fit.h"
#include "upload/php_versions.h"
#include "upload_fixture.h"

namespace pellwick::testing {
namespace {

constexpr std::int64_t kPostMaxSize = std::int64_t{2} << 20;

// Half text, half random: the random half's chunks compress to no less than their own size.
std::string MixedBytes(std::size_t count) {
    return TextLikeBytes(count / 2) + RandomLikeBytes(count - count / 2);
}

bool HasErrorLine(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
        if (message.find("***") != std::string::npos || message.find("error:") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The chunk size the upload said it took; 0 when it said none.
std::int64_t SaidChunkSize(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) {
        if (message.starts_with("chunks of ")) {
            return std::stoll(ReplaceAll(message.substr(10, message.find(" bytes") - 10), ",", ""));
        }
    }
    return 0;
}

// N of the status texts' "chunk 1 of N"; 0 when the file went whole.
int ChunksSent(const std::vector<std::string>& statusTexts) {
    for (const std::string& text : statusTexts) {
        if (text.starts_with("chunk 1 of ")) {
            return std::stoi(text.substr(11));
        }
    }
    return 0;
}

class HostLimitsTest : public UploadTest {
  protected:
    PhpHost Host() const override {
        PhpHost host;
        host.settings = {{"post_max_size", "2M"}};
        // Should a file ever get past the free-space check, its part stops here instead of filling the disk.
        host.fileSizeLimit = std::int64_t{64} << 20;
        return host;
    }

    // What the agent on `server` reports, asked as the upload asks.
    ServerLimits AskLimits() const {
        AgentClient client;
        const Result<AgentReply> reply =
            client.Post(server_->Url(), ServerLimitsRequest(Settings().login, server_->WebRoot(), ""));
        EXPECT_TRUE(reply.has_value()) << (reply ? std::string() : reply.error().text);
        if (!reply) {
            return ServerLimits{};
        }
        const std::optional<ServerLimits> limits = ReadServerLimits(reply->Lines());
        EXPECT_TRUE(limits.has_value()) << reply->Text();
        return limits.value_or(ServerLimits{});
    }
};

TEST_P(HostLimitsTest, TwentyMegabytesGoUpInChunksThatFitPostMaxSize) {
    struct Case {
        const char* name;
        int projectChunkSize;
    };
    const Case cases[] = {{"no chunk setting", 0}, {"a chunk setting above what the host takes", 4 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporter_.onReply = nullptr;
        const std::size_t messagesBefore = reporter_.Messages().size();
        const std::size_t repliesBefore = reporter_.StatusTexts().size();
        const std::string name = std::string(c.name == cases[0].name ? "fitted" : "capped") + ".bin";
        const std::string bytes = MixedBytes(20'000'000);
        const std::string local = Local(name, bytes);
        upload::UploadSettings settings = Settings();
        settings.chunk_size = c.projectChunkSize;
        RunBatch({local}, settings);

        const std::vector<std::string> all = reporter_.Messages();
        const std::vector<std::string> messages(all.begin() + static_cast<std::ptrdiff_t>(messagesBefore),
                                                all.end());
        EXPECT_FALSE(HasErrorLine(messages));
        EXPECT_TRUE(Recorded(local));
        EXPECT_TRUE(BytesOf(ServerPath(name)) == bytes) << "the server's bytes differ";
        const std::int64_t chunk = SaidChunkSize(messages);
        // Larger than the default, which a project without a setting had before, and small enough that
        // even the Base64 text of the chunk's bytes alone stays within half of post_max_size.
        ASSERT_GT(chunk, upload::kDefaultChunkSize);
        EXPECT_LE(chunk * 65 / 48, kPostMaxSize / 2) << chunk;
        const std::vector<std::string> statusAll = reporter_.StatusTexts();
        const std::vector<std::string> status(statusAll.begin() + static_cast<std::ptrdiff_t>(repliesBefore),
                                              statusAll.end());
        EXPECT_EQ(ChunksSent(status), static_cast<int>((20'000'000 + chunk - 1) / chunk));
        EXPECT_EQ(status.size(), static_cast<std::size_t>((20'000'000 + chunk - 1) / chunk));
    }
}

// The agent's free space is that of the real disk; a sparse file claims more than it without taking any.
TEST_P(HostLimitsTest, AFileLargerThanTheFreeSpaceIsRefusedBeforeItsFirstChunk) {
    const ServerLimits limits = AskLimits();
    ASSERT_TRUE(limits.freeSpace.has_value());
    const std::string small = Local("small.txt", "fits");
    const std::string huge = Local("huge.iso", "");
    const auto size = static_cast<std::uintmax_t>(*limits.freeSpace) * 2 + (std::uintmax_t{1} << 30);
    std::error_code failed;
    std::filesystem::resize_file(huge, size, failed);
    if (failed) {
        GTEST_SKIP() << "this file system holds no sparse file of " << size << " bytes: " << failed.message();
    }
    RunBatch({small, huge});

    EXPECT_EQ(BytesOf(ServerPath("small.txt")), "fits");
    EXPECT_FALSE(std::filesystem::exists(ServerPath("huge.iso")));
    EXPECT_FALSE(Recorded(huge));
    EXPECT_EQ(reporter_.StatusTexts().size(), 1u) << "one request for the small file, none for the large one";
    const std::string said = "*** error: " + huge + " is not uploaded: it is " +
                             FormatThousands(static_cast<double>(size)) + " bytes, and the server has ";
    bool found = false;
    for (const std::string& message : reporter_.Messages()) {
        found = found ||
                (message.starts_with(said) && message.ends_with(" bytes free where uploads are written (" +
                                                                server_->BaseFolder() + ".pellwick-parts/)"));
    }
    EXPECT_TRUE(found) << said;
    std::vector<std::string> parts;
    for (const auto& entry : std::filesystem::directory_iterator(server_->BaseFolder() + ".pellwick-parts")) {
        parts.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(parts, std::vector<std::string>()) << "no part of the large file";
}

// 1.0.0.33 answers the request with an error, the first agents with their version alone.
std::string AgentBeforeTheLimits(bool versionAlone, const AgentLogin& login) {
    std::string script = *ConfigureAgentScript(EmbeddedAgentScript(), login.username, login.password);
    const std::size_t from = script.find("    case 'get_server_limits':");
    const std::size_t to = script.find("    case ", from + 10);
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
    script.erase(from, to - from);
    script = ReplaceAll(script, "'" + std::string(kAgentScriptVersion) + "'", "'1.0.0.33'");
    if (versionAlone) {
        script = ReplaceAll(script, "pw_fail('error: unknown mode ' . $mode);", "break;");
    }
    return script;
}

TEST_P(HostLimitsTest, AnAgentBeforeTheLimitsKeepsTodaysChunkSizesWithoutAnError) {
    for (const bool versionAlone : {false, true}) {
        SCOPED_TRACE(versionAlone ? "the oldest agents" : "1.0.0.33");
        const AgentServer old(GetParam(), AgentBeforeTheLimits(versionAlone, Settings().login), Host());
        upload::UploadSettings settings = Settings();
        settings.chunk_size = 0;
        settings.url = old.Url();
        settings.remoteRootUrlPath = old.WebRoot();
        const std::string name = versionAlone ? "oldest.bin" : "older.bin";
        const std::string bytes = MixedBytes(700'000);
        const std::size_t repliesBefore = reporter_.StatusTexts().size();
        RunBatch({Local(name, bytes)}, settings);
        EXPECT_TRUE(BytesOf(old.WebRoot() + name) == bytes);
        const std::vector<std::string> statusAll = reporter_.StatusTexts();
        EXPECT_EQ(
            ChunksSent({statusAll.begin() + static_cast<std::ptrdiff_t>(repliesBefore), statusAll.end()}), 3)
            << "chunks of 262,144 bytes";
        EXPECT_FALSE(HasErrorLine(reporter_.Messages()));
        EXPECT_EQ(SaidChunkSize(reporter_.Messages()), 0);
    }
}

// A stand-in for another local PHP: it says it is 7.4 and leaves the syntax check to the real one.
std::string OtherLocalPhp(const TempFolder& folder) {
    std::string path = folder.WriteFile(
        "php7.4", "#!/bin/sh\nif [ \"$1\" = -r ]; then printf 7.4.33; exit 0; fi\nexec php \"$@\"\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST_P(HostLimitsTest, ADifferentLocalPhpIsToldOncePerProject) {
    const std::string server = upload::MajorMinor(AskLimits().phpVersion);
    ASSERT_FALSE(server.empty());
    ASSERT_NE(server, "7.4");
    const TempFolder tools;
    upload::UploadSettings settings = Settings();
    settings.compile_php = true;
    settings.php_path = OtherLocalPhp(tools);
    settings.project = "shop";
    RunBatch({Local("a.php", "<?php echo 'a';\n")}, settings);
    RunBatch({Local("b.php", "<?php echo 'b';\n")}, settings);
    const std::string told = "checked with PHP 7.4 here; the server runs " + server;
    EXPECT_EQ(ui_.Texts("notify"), std::vector<std::string>({told})) << "once for the project";

    settings.project = "other shop";
    RunBatch({Local("c.php", "<?php echo 'c';\n")}, settings);
    EXPECT_EQ(ui_.Texts("notify"), std::vector<std::string>({told, told})) << "once for each project";

    // The same PHP on both sides says nothing.
    settings.project = "third shop";
    settings.php_path = "/usr/bin/php";
    RunBatch({Local("d.php", "<?php echo 'd';\n")}, settings);
    EXPECT_EQ(ui_.Texts("notify").size(), 2u);
    for (const char* name : {"a.php", "b.php", "c.php", "d.php"}) {
        EXPECT_TRUE(std::filesystem::exists(ServerPath(name))) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, HostLimitsTest, RealWebServers(), WebServerParamName);

}  // namespace
}  // namespace pellwick::testing
