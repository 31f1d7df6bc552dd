// Chunked uploads where PHP may not write the folder above the web root: the parts go to PHP's upload
// temporary folder when it is on the site's file system, else to a hidden folder in the web root that no
// server runs as PHP and Apache does not serve; the connection check says which. On nginx + php-fpm and
// Apache + mod_php, PHP run as an unprivileged user.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "serverlink/agent_client.h"
#include "serverlink/agent_request.h"
#include "serverlink/section_reader.h"
#include "serverlink/server_reply.h"
#include "upload/upload_fixture.h"

namespace pellwick::testing {
namespace {

constexpr std::size_t kThreeChunks = 3 * 262144 - 1000;

// Code that prints what its source does not hold, so a part file run as PHP would show.
std::string PhpLikeBytes(std::size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
        bytes += "<?php echo 'ran-' . 'as-php'; ?>\n";
    }
    bytes.resize(count);
    return bytes;
}

std::string StatusLine(const std::string& reply) {
    return reply.substr(0, reply.find("\r\n"));
}

struct Served {
    std::string name;
    std::string reply;
};

class PartsFallbackTest : public UploadTest {
  protected:
    // Where PHP's upload temporary folder is: on the site's file system, or on another one (/dev/shm).
    virtual bool UploadTempOnSiteFileSystem() const = 0;

    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "PHP is run as another user, which needs root";
        }
        std::string pattern =
            (UploadTempOnSiteFileSystem() ? std::filesystem::temp_directory_path().string() : "/dev/shm") +
            "/pellwick-upload-tmp-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
        uploadTemp_ = pattern;
        std::filesystem::permissions(uploadTemp_, std::filesystem::perms::all);
        UploadTest::SetUp();
        // The web root is PHP's to write; the folder above it is not (it belongs to root, mode 755).
        std::filesystem::permissions(server_->WebRoot(), std::filesystem::perms::all);
    }
    void TearDown() override {
        UploadTest::TearDown();
        if (!uploadTemp_.empty()) {
            std::filesystem::remove_all(uploadTemp_);
        }
    }

    PhpHost Host() const override {
        PhpHost host;
        host.user = "nobody";
        host.settings = {{"upload_tmp_dir", uploadTemp_}};
        return host;
    }

    // The web root's hidden parts folder, ending in "/"; empty when there is none.
    std::string HiddenPartsFolder() const {
        for (const auto& entry : std::filesystem::directory_iterator(server_->WebRoot())) {
            if (entry.path().filename().string().starts_with(".pellwick-parts-")) {
                return entry.path().string() + "/";
            }
        }
        return {};
    }

    // Uploads a file of three chunks; after each chunk, GETs every name in the hidden parts folder.
    std::vector<Served> UploadAndServeTheParts(const std::string& name, const std::string& bytes) {
        std::mutex mutex;
        std::vector<Served> served;
        reporter_.onReply = [&](int) {
            const std::string folder = HiddenPartsFolder();
            if (folder.empty()) {
                return;
            }
            const std::string urlFolder =
                "/" + std::filesystem::path(folder).parent_path().filename().string();
            std::lock_guard lock(mutex);
            served.push_back({urlFolder + "/", server_->Get(urlFolder + "/")});
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string url = urlFolder + "/" + entry.path().filename().string();
                served.push_back({url, server_->Get(url)});
            }
        };
        const std::string local = Local(name, bytes);
        RunBatch({local});
        EXPECT_TRUE(Recorded(local));
        EXPECT_EQ(BytesOf(ServerPath(name)), bytes);
        return served;
    }

    std::string PartsFolderOfTheCheck() {
        AgentClient client;
        const Result<AgentReply> reply =
            client.Post(server_->Url(), VerifyRemoteRootRequest(Settings().login, server_->WebRoot(), ""));
        if (!reply) {
            ADD_FAILURE() << reply.error().text;
            return {};
        }
        const Status checked =
            CheckAgentReply(*reply, reply->Lines(), server_->Url(), data_.Path() + "LastReply.html");
        EXPECT_TRUE(checked) << checked.error().text;
        return ReadSectionText(reply->Lines(), "parts folder");
    }

    std::string uploadTemp_;
};

class PartsInTheUploadTempFolder : public PartsFallbackTest {
    bool UploadTempOnSiteFileSystem() const override { return true; }
};

class PartsInAHiddenWebRootFolder : public PartsFallbackTest {
    bool UploadTempOnSiteFileSystem() const override { return false; }
};

TEST_P(PartsInTheUploadTempFolder, AChunkedUploadWritesItsPartsThereAndTheCheckSaysSo) {
    const std::vector<Served> served = UploadAndServeTheParts("page.txt", PhpLikeBytes(kThreeChunks));
    EXPECT_TRUE(served.empty()) << "a hidden folder was made in the web root: " << served.front().name;
    EXPECT_TRUE(std::filesystem::is_directory(uploadTemp_ + "/.pellwick-parts"));
    EXPECT_EQ(PartsFolderOfTheCheck(), uploadTemp_ +
                                           "/.pellwick-parts/\r\nin the upload temporary folder of PHP (no "
                                           "folder outside the web root above the site could be written)");
}

TEST_P(PartsInAHiddenWebRootFolder, AChunkedUploadWritesItsPartsThereWhichAreNeverRunNorServedByApache) {
    const std::vector<Served> served = UploadAndServeTheParts("page.txt", PhpLikeBytes(kThreeChunks));
    const std::string folder = HiddenPartsFolder();
    ASSERT_FALSE(folder.empty());
    // The agent may have made the folder there before it saw the other file system; it holds no part.
    EXPECT_FALSE(std::filesystem::exists(uploadTemp_ + "/.pellwick-parts") &&
                 !std::filesystem::is_empty(uploadTemp_ + "/.pellwick-parts"));
    // The folder itself, .htaccess, index.html and at least one part with its marker.
    ASSERT_GE(served.size(), 5u);
    for (const Served& one : served) {
        EXPECT_EQ(one.reply.find("ran-as-php"), std::string::npos) << one.name << " ran as PHP";
        if (GetParam() == WebServerKind::ApacheModPhp) {
            const std::string status = StatusLine(one.reply);
            EXPECT_TRUE(status.find(" 403 ") != std::string::npos ||
                        status.find(" 404 ") != std::string::npos)
                << one.name << ": " << status;
        }
    }
    const std::string check = PartsFolderOfTheCheck();
    EXPECT_TRUE(check.starts_with(folder + "\r\nin a hidden folder inside the web root")) << check;
    EXPECT_NE(check.find("nginx"), std::string::npos) << check;
}

INSTANTIATE_TEST_SUITE_P(Servers, PartsInTheUploadTempFolder, HostedWebServers(), WebServerParamName);
INSTANTIATE_TEST_SUITE_P(Servers, PartsInAHiddenWebRootFolder, HostedWebServers(), WebServerParamName);

}  // namespace
}  // namespace pellwick::testing
