// The upload body made from a chunk read in pieces is the agent request builder's body, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "common/base64.h"
#include "common/files.h"
#include "common/zlib_codec.h"
#include "platform/process.h"
#include "serverlink/form_body.h"
#include "support/temp_folder.h"
#include "upload/chunk_encoder.h"
#include "upload/upload_body.h"
#include "upload/upload_paths.h"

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

// The agent request builder's body.
std::string Composed(const UploadRequestFields& fields) {
    std::vector<TVariable> variables;
    for (const FormField& field : UploadRequest(fields)) {
        variables.push_back({field.name, field.value});
    }
    return ComposeMultipartBody(variables, {});
}

// What the agent gets from an encoded chunk: the Base64 lines decoded and inflated.
std::optional<std::string> Contents(const CompressedChunk& chunk) {
    std::string text(chunk.Text());
    std::erase(text, '\r');
    const std::optional<std::string> compressed = DecodeBase64(text);
    return compressed ? InflateZlib(*compressed) : std::nullopt;
}

TEST(UploadBody, CompressedChunkGivesTheBuildersBody) {
    testing::TempFolder folder;
    const std::string content = Bytes(1200000);
    const std::string path = folder.WriteFile("big.bin", content);
    const ChunkSpec chunk{2, 5, 262144, 1200000};

    UploadRequestFields fields = ChunkFields();
    FastestDeflater deflater;
    std::string out;
    std::string buffer(4096, '\0');
    const std::optional<std::size_t> size = CompressChunk(path, chunk, deflater, out, buffer);
    ASSERT_TRUE(size.has_value());
    // igzip's stream is not zlib's, so the builder's body is composed around the stream made here.
    fields.compressedBytes = out.substr(0, *size);
    EXPECT_EQ(InflateZlib(fields.compressedBytes), content.substr(262144, 262144));
    const std::string lines = EncodeBase64Lines(fields.compressedBytes);
    const Base64FieldBody body = UploadRequestBody(UploadRequest(ChunkFields()), lines);
    EXPECT_TRUE(CopyAll(body) == Composed(fields));
}

TEST(UploadBody, ReadsTheWholeFileForOneRequestAndFailsShortReads) {
    testing::TempFolder folder;
    const std::string path = folder.WriteFile("small.txt", "hello");
    EXPECT_EQ(ReadChunk(path, {1, 1, 262144, 5}), "hello");
    EXPECT_EQ(ReadChunk(path, {1, 0, 262144, 0}), "");
    EXPECT_EQ(ReadChunk(path, {2, 2, 3, 5}), "lo");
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
    EXPECT_EQ(InflateZlib(out.substr(0, *empty)), "");
}

TEST(ChunkEncoder, TakesThePreparedChunkOrCompressesTheOneAskedFor) {
    testing::TempFolder folder;
    const std::string content = Bytes(700000);
    const std::string big = folder.WriteFile("big.bin", content);
    const std::string small = folder.WriteFile("small.txt", "small file");
    const ChunkSpec first{1, 3, 262144, 700000};
    const ChunkSpec second{2, 3, 262144, 700000};
    const ChunkSpec whole{1, 1, 262144, 10};

    ChunkEncoder encoder(2);
    std::optional<CompressedChunk> taken = encoder.Take(big, first);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(Contents(*taken), content.substr(0, 262144));
    encoder.Prepare(big, second);
    std::set<const char*> buffers = {taken->buffer.data()};
    encoder.Recycle(std::move(*taken));

    // Asked for another chunk than the prepared one: that one is compressed instead.
    taken = encoder.Take(small, whole);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(Contents(*taken), "small file");
    buffers.insert(taken->buffer.data());
    encoder.Recycle(std::move(*taken));

    encoder.Prepare(big, second);
    taken = encoder.Take(big, second);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(Contents(*taken), content.substr(262144, 262144));
    buffers.insert(taken->buffer.data());
    encoder.Prepare(big, {3, 3, 262144, 700000});
    encoder.Recycle(std::move(*taken));
    taken = encoder.Take(big, {3, 3, 262144, 700000});
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(Contents(*taken), content.substr(524288));
    buffers.insert(taken->buffer.data());
    encoder.Recycle(std::move(*taken));
    EXPECT_LE(buffers.size(), 3u) << "buffers go round: one is sent while the pool's two are filled";

    // A file that shrank under the encoder fails its chunk; the encoder goes on with the next.
    std::filesystem::resize_file(big, 300000);
    EXPECT_FALSE(encoder.Take(big, {3, 3, 262144, 700000}).has_value());
    const std::optional<CompressedChunk> after = encoder.Take(small, whole);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(Contents(*after), "small file");
}

// What PHP's zlib, as the agent calls it, makes of an encoded chunk: none when it refuses it.
std::optional<std::string> InflatedByPhp(const testing::TempFolder& folder, const CompressedChunk& chunk) {
    const std::string body = folder.WriteFile("body.txt", std::string(chunk.Text()));
    const std::string inflated = folder.Path() + "inflated.bin";
    std::filesystem::remove(inflated);
    std::string output;
    const int exitCode = platform::RunCommandCaptureOutput(
        {"php", "-r",
         std::string("$b = gzuncompress(base64_decode(file_get_contents($argv[1])));") +
             "if ($b === false) { exit(2); } file_put_contents($argv[2], $b);",
         body, inflated},
        "", output);
    if (exitCode != 0) {
        ADD_FAILURE() << "php: " << exitCode << " " << output;
        return std::nullopt;
    }
    return ReadWholeFile(inflated).value_or(std::string());
}

// Random bytes and a run of one letter whose stream is that long: its Base64 lines end at a line's edge or
// one group past it.
std::optional<std::string> BytesCompressedTo(std::size_t streamLength) {
    FastestDeflater deflater;
    std::string out;
    for (std::size_t size = 1; size < 100; ++size) {
        for (std::size_t run = 0; run < 40; ++run) {
            const std::string bytes = Bytes(size) + std::string(run, 'a');
            if (!deflater.Begin(bytes.size(), out) || !deflater.Add(bytes)) {
                return std::nullopt;
            }
            if (deflater.Finish() == streamLength) {
                return bytes;
            }
        }
    }
    return std::nullopt;
}

TEST(ChunkEncoder, EveryChunkItEncodesInflatesInPhpToItsBytes) {
    testing::TempFolder folder;
    struct Case {
        std::string name;
        std::string bytes;
        std::int64_t chunkSize;
    };
    std::vector<Case> cases = {
        {"random in three chunks", Bytes(700000), 262144},
        {"text in five chunks", std::string(), 262144},
        {"empty", "", 262144},
    };
    for (int i = 0; static_cast<std::int64_t>(cases[1].bytes.size()) < 1200000; ++i) {
        cases[1].bytes += "<tr><td>" + std::to_string(i * 7919 % 10007) + "</td></tr>\r\n";
    }
    // 46, 47 and 48 bytes of stream give exactly 64 characters and their CR; 49 bytes one group more.
    const std::size_t streamLengths[] = {46, 47, 48, 49};
    for (const std::size_t streamLength : streamLengths) {
        const std::optional<std::string> bytes = BytesCompressedTo(streamLength);
        ASSERT_TRUE(bytes.has_value()) << "no input compresses to " << streamLength << " bytes";
        cases.push_back({"stream of " + std::to_string(streamLength) + " bytes", *bytes, 262144});
    }
    ChunkEncoder encoder(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.WriteFile("file.bin", c.bytes);
        const auto size = static_cast<std::int64_t>(c.bytes.size());
        const int total = ChunksTotal(size, c.chunkSize);
        encoder.Prepare(path, {1, total, c.chunkSize, size});
        // An empty file is one request too.
        for (int idx = 1; idx <= std::max(total, 1); ++idx) {
            std::optional<CompressedChunk> chunk = encoder.Take(path, {idx, total, c.chunkSize, size});
            ASSERT_TRUE(chunk.has_value()) << "chunk " << idx;
            const std::int64_t from = total < 2 ? 0 : (idx - 1) * c.chunkSize;
            const std::string expected =
                c.bytes.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(c.chunkSize));
            EXPECT_TRUE(InflatedByPhp(folder, *chunk) == expected) << "chunk " << idx;
            encoder.Recycle(std::move(*chunk));
        }
    }
}

}  // namespace
}  // namespace pellwick::upload
