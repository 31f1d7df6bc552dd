// End-to-end uploads through the worker to the agent on a real web server.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "upload/upload_fixture.h"
#include "upload/upload_paths.h"

namespace pellwick::testing {
namespace {

using upload::TUploadResult;

struct SizeCase {
    const char* name;
    std::size_t size;
    bool binary;
    int requests;
};

const SizeCase kSizes[] = {
    {"empty", 0, false, 1},
    {"one_chunk_text", 262144, false, 1},
    {"one_chunk_binary", 262144, true, 1},
    {"one_chunk_plus_one_text", 262145, false, 2},
    {"one_chunk_plus_one_binary", 262145, true, 2},
    {"five_chunks_text", 1200000, false, 5},
    {"five_chunks_binary", 1200000, true, 5},
};

}  // namespace

// Each size on both servers: the server copy is byte-identical and the upload is recorded.
class UploadBySize : public UploadTest {};

TEST_P(UploadBySize, ServerCopyIsByteIdenticalForEverySize) {
    for (const SizeCase& size : kSizes) {
        SCOPED_TRACE(size.name);
        const std::string bytes = size.binary ? RandomLikeBytes(size.size) : TextLikeBytes(size.size);
        const std::string name = std::string(size.name) + (size.binary ? ".bin" : ".html");
        const std::string local = Local("sub/" + name, bytes);
        const std::size_t repliesBefore = reporter_.StatusTexts().size();
        RunBatch({local});
        EXPECT_EQ(worker_->uploadResult(), TUploadResult::UPLOAD_RESULT_OK);
        ASSERT_TRUE(std::filesystem::exists(ServerPath("sub/" + name)));
        EXPECT_TRUE(BytesOf(ServerPath("sub/" + name)) == bytes) << "server copy differs";
        EXPECT_TRUE(Recorded(local));
        EXPECT_EQ(reporter_.StatusTexts().size() - repliesBefore, static_cast<std::size_t>(size.requests));
        const int record = remoteFiles_.FindRemoteFileOfLocal(local);
        ASSERT_GE(record, 0);
        EXPECT_EQ(remoteFiles_.Records()[static_cast<std::size_t>(record)].FileSize,
                  static_cast<std::int64_t>(size.size));
    }
    // The 1,200,000-byte file's second chunk, as the status display shows it.
    const std::vector<std::string> texts = reporter_.StatusTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "chunk 2 of 5, bytes: 524,288 of 1,200,000"),
              texts.end());
    EXPECT_TRUE(std::filesystem::is_empty(server_->BaseFolder() + ".pellwick-parts") ||
                !std::filesystem::exists(server_->BaseFolder() + ".pellwick-parts"));
}

// The agent's reports repeat the target's name, so a name holding "error:" or "Warning:" must not read as
// a failure, whole or in chunks; the folder the upload creates keeps its capital letter.
TEST_P(UploadBySize, NamesThatHoldMessageMarkersUploadAsAnyOther) {
    for (const SizeCase& size : {kSizes[1], kSizes[5]}) {
        SCOPED_TRACE(size.name);
        const std::string relative = std::string("Warning: new/error: ") + size.name + ".txt";
        const std::string bytes = TextLikeBytes(size.size);
        const std::string local = Local(relative, bytes);
        RunBatch({local});
        EXPECT_EQ(worker_->uploadResult(), TUploadResult::UPLOAD_RESULT_OK)
            << ::testing::PrintToString(reporter_.Messages());
        EXPECT_TRUE(BytesOf(ServerPath(relative)) == bytes) << "server copy differs";
        EXPECT_TRUE(Recorded(local));
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, UploadBySize, testing::RealWebServers(), testing::WebServerParamName);

}  // namespace pellwick::testing
