// The upload body made from a chunk read in pieces is the agent request builder's body, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/zlib_codec.h"
#include "serverlink/form_body.h"
#include "support/temp_folder.h"
#include "upload/chunk_encoder.h"
#include "upload/upload_body.h"

namespace pellwick::upload {
namespace {

// Compares the chunked upload path with simpler ways to the same bytes. CompressChunk and
// UploadRequestBody must give what ComposeMultipartBody makes from the whole compressed chunk, and
// what ChunkEncoder hands out must inflate to the matching slice of the file. Bytes yields the
// same mixed content on every run, so a slice from a wrong offset shows up. A ChunkSpec holds the
// chunk's number from 1, the number of chunks, the chunk size and the file size.
std::string Bytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::uint32_t state = 7;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a few steps.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string CopyAll(const RequestBody& body) {
    std::string copy(static_cast<std::size_t>(body.Size()), '\0');
    // Pieces of an odd size, so lines of the Base64 text are cut in the middle.
    constexpr std::size_t kPiece = 1000;
    for (std::size_t offset = 0; offset < copy.size(); offset += kPiece) {
        body.CopyTo(static_cast<std::int64_t>(offset), copy.data() + offset,
                    std::min(kPiece, copy.size() - offset));
    }
    return copy;
}

UploadRequestFields ChunkFields() {
    UploadRequestFields fields;
    fields.fileName = "big.bin";
    fields.fileSize = 1200000;
    fields.savePath = "/www/";
    // 262145 is the second chunk's first byte counted from one, just after the 262144 bytes of the
    // first.
    fields.chunk = UploadChunk{262145, false};
    return fields;
}

TEST(UploadBody, CompressedChunkGivesTheBuildersBody) {
    testing::TempFolder folder;
    const std::string content = Bytes(1200000);
    const std::string path = folder.WriteFile("big.bin", content);
    // 1200000 bytes in chunks of 262144 make five, the last one shorter. The second covers offsets
    // 262144 up to 524288, the slice compressed below for the expected body.
    const ChunkSpec chunk{2, 5, 262144, 1200000};

    UploadRequestFields fields = ChunkFields();
    fields.compressedBytes = DeflateZlibFastest(content.substr(262144, 262144));
    const std::string expected = ComposeMultipartBody(
        [&] {
            std::vector<TVariable> variables;
            for (const FormField& field : UploadRequest(fields)) {
                variables.push_back({field.name, field.value});
            }
            return variables;
        }(),
        {});

    FastestDeflater deflater;
    std::string out;
    // Far smaller than the chunk, which is 64 times this size.
    std::string buffer(4096, '\0');
    const std::optional<std::size_t> size = CompressChunk(path, chunk, deflater, out, buffer);
    ASSERT_TRUE(size.has_value());
    // Emptied so that the compressed data can reach the body only through the view of `out`, of
    // which just the first *size bytes count.
    fields.compressedBytes.clear();
    const Base64FieldBody body =
        UploadRequestBody(UploadRequest(fields), std::string_view(out).substr(0, *size));
    // Compared as a bool, since a failing EXPECT_EQ would print both large bodies.
    EXPECT_TRUE(CopyAll(body) == expected);
}

TEST(UploadBody, ReadsTheWholeFileForOneRequestAndFailsShortReads) {
    testing::TempFolder folder;
    const std::string path = folder.WriteFile("small.txt", "hello");
    EXPECT_EQ(ReadChunk(path, {1, 1, 262144, 5}), "hello");
    EXPECT_EQ(ReadChunk(path, {1, 0, 262144, 0}), "");
    // The second chunk of three bytes starts at offset 3, and as the last one it holds only the
    // two that remain.
    EXPECT_EQ(ReadChunk(path, {2, 2, 3, 5}), "lo");
    // With a stated size of 9 the second chunk should have three bytes, but the file ends after
    // two. ReadChunk throws for that and returns an empty optional for a missing file;
    // CompressChunk returns an empty optional for both.
    EXPECT_THROW((void)ReadChunk(path, {2, 2, 3, 9}), ShortChunkRead);
    EXPECT_FALSE(ReadChunk(folder.Path() + "missing", {1, 1, 262144, 5}).has_value());

    FastestDeflater deflater;
    std::string out;
    std::string buffer(2, '\0');
    EXPECT_FALSE(CompressChunk(path, {2, 2, 3, 9}, deflater, out, buffer).has_value());
    EXPECT_FALSE(
        CompressChunk(folder.Path() + "missing", {1, 1, 262144, 5}, deflater, out, buffer).has_value());
    // An empty file still gets an empty zlib stream.
    const std::optional<std::size_t> empty =
        CompressChunk(folder.WriteFile("empty", ""), {1, 0, 262144, 0}, deflater, out, buffer);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(out.substr(0, *empty), DeflateZlibFastest(""));
}

TEST(ChunkEncoder, TakesThePreparedChunkOrCompressesTheOneAskedFor) {
    testing::TempFolder folder;
    const std::string content = Bytes(700000);
    const std::string big = folder.WriteFile("big.bin", content);
    const std::string small = folder.WriteFile("small.txt", "small file");
    const ChunkSpec first{1, 3, 262144, 700000};
    const ChunkSpec second{2, 3, 262144, 700000};
    const ChunkSpec whole{1, 1, 262144, 10};

    ChunkEncoder encoder;
    std::optional<CompressedChunk> taken = encoder.Take(big, first);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(InflateZlib(taken->Bytes()), content.substr(0, 262144));
    encoder.Prepare(big, second);
    // Addresses identify the buffers, so one that comes back after Recycle is not counted twice.
    std::set<const char*> buffers = {taken->buffer.data()};
    encoder.Recycle(std::move(*taken));

    // Asked for another chunk than the prepared one: that one is compressed instead.
    taken = encoder.Take(small, whole);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(InflateZlib(taken->Bytes()), "small file");
    buffers.insert(taken->buffer.data());
    encoder.Recycle(std::move(*taken));

    encoder.Prepare(big, second);
    taken = encoder.Take(big, second);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(InflateZlib(taken->Bytes()), content.substr(262144, 262144));
    buffers.insert(taken->buffer.data());
    // Prepared while the second chunk is still in the test's hands, so this one needs a buffer of
    // its own.
    encoder.Prepare(big, {3, 3, 262144, 700000});
    encoder.Recycle(std::move(*taken));
    taken = encoder.Take(big, {3, 3, 262144, 700000});
    ASSERT_TRUE(taken.has_value());
    // The last chunk runs from 524288 to the end, 175712 bytes.
    EXPECT_EQ(InflateZlib(taken->Bytes()), content.substr(524288));
    buffers.insert(taken->buffer.data());
    encoder.Recycle(std::move(*taken));
    // Four chunks were taken, yet no more than two different buffers may have been seen.
    EXPECT_LE(buffers.size(), 2u) << "buffers go round: one is sent while the next is filled";

    // A file that shrank under the encoder fails its chunk; the encoder goes on with the next.
    std::filesystem::resize_file(big, 300000);
    // The third chunk starts at 524288, beyond the new end at 300000.
    EXPECT_FALSE(encoder.Take(big, {3, 3, 262144, 700000}).has_value());
    const std::optional<CompressedChunk> after = encoder.Take(small, whole);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(InflateZlib(after->Bytes()), "small file");
}

}  // namespace
}  // namespace pellwick::upload
