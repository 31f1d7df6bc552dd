// The request body built from a prepared chunk is the body of the agent request builder, byte for byte.
#include <gtest/gtest.h>

#include "common/zlib_codec.h"
#include "serverlink/form_body.h"
#include "support/temp_folder.h"
#include "upload/upload_body.h"

namespace pellwick::upload {
namespace {

std::string Bytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::uint32_t state = 7;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(UploadBody, PreparedChunkGivesTheBuildersBody) {
    testing::TempFolder folder;
    const std::string content = Bytes(1200000);
    const std::string path = folder.WriteFile("big.bin", content);
    const ChunkSpec chunk{2, 5, 262144, 1200000};

    UploadRequestFields fields;
    fields.compressedBytes = DeflateZlibFastest(content.substr(262144, 262144));
    fields.fileName = "big.bin";
    fields.fileSize = 1200000;
    fields.savePath = "/www/";
    fields.chunk = UploadChunk{262145, false};
    std::vector<TVariable> expected;
    for (const FormField& field : UploadRequest(fields)) {
        expected.push_back({field.name, field.value});
    }

    fields.compressedBytes.clear();
    AgentRequest prepared = UploadRequest(fields);
    for (FormField& field : prepared) {
        if (field.name == "contents") {
            field.value = *EncodeChunkContents(path, chunk);
        }
    }
    EXPECT_TRUE(ComposeRequestBody(std::move(prepared)) == ComposeMultipartBody(expected, {}));
}

TEST(UploadBody, ReadsTheWholeFileForOneRequestAndFailsShortReads) {
    testing::TempFolder folder;
    const std::string path = folder.WriteFile("small.txt", "hello");
    EXPECT_EQ(ReadChunk(path, {1, 1, 262144, 5}), "hello");
    EXPECT_EQ(ReadChunk(path, {1, 0, 262144, 0}), "");
    EXPECT_THROW((void)ReadChunk(path, {2, 2, 3, 9}), ShortChunkRead);
    EXPECT_FALSE(EncodeChunkContents(path, {2, 2, 3, 9}).has_value());
    EXPECT_FALSE(ReadChunk(folder.Path() + "missing", {1, 1, 262144, 5}).has_value());
    // An empty file still gets an empty zlib stream.
    EXPECT_EQ(EncodeChunkContents(folder.WriteFile("empty", ""), {1, 0, 262144, 0}),
              EncodeBase64Lines(DeflateZlibFastest("")));
}

}  // namespace
}  // namespace pellwick::upload
