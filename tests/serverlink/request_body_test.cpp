// Bodies made while they are sent: the Base64 field body is the composed multipart body, byte for byte.
#include "serverlink/request_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serverlink/form_body.h"

namespace pellwick {
namespace {

// Holds a body produced on demand against the string ComposeMultipartBody builds in memory from
// the same fields, so the composed string is the reference and no multipart text is spelled out
// here. Bytes makes the payload, EncodeBase64Lines turns it into lines, and CopyAll or CopyTo
// reads the body back for the comparison.
std::string Bytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::uint32_t state = 11;
    for (char& byte : bytes) {
        // The fixed seed and unsigned wrap-around give the same bytes on each run; the top byte is
        // taken because the low bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The whole body, copied out in pieces of the given size.
std::string CopyAll(const RequestBody& body, std::size_t piece) {
    std::string copy(static_cast<std::size_t>(body.Size()), '\0');
    for (std::size_t offset = 0; offset < copy.size(); offset += piece) {
        // The last piece is cut to what is left: 10 bytes in pieces of 7 are asked for as 7, then
        // 3.
        body.CopyTo(static_cast<std::int64_t>(offset), copy.data() + offset,
                    std::min(piece, copy.size() - offset));
    }
    return copy;
}

TEST(Base64FieldBody, IsTheComposedBodyForEveryLineEnding) {
    struct Case {
        const char* name;
        std::size_t bytes;
    };
    // 46 and 47 bytes end in a line of exactly 64 characters, padding included, which takes a CR too.
    const Case cases[] = {
        {"empty", 0},           {"one", 1},       {"short_line", 45},   {"padded_full_46", 46},
        {"padded_full_47", 47}, {"one_line", 48}, {"line_and_one", 49}, {"two_lines", 96},
        {"many_lines", 262147}};
    for (const Case& c : cases) {
        const std::string bytes = Bytes(c.bytes);
        const std::vector<TVariable> fields = {
            {"mode", "file_upload"}, {"contents", ""}, {"filename", "a.b"}};
        std::vector<TVariable> composed = fields;
        // Index 1 is the contents field; fields itself keeps the empty value, and the body gets
        // the lines separately.
        composed[1]._value = EncodeBase64Lines(bytes);
        const std::string expected = ComposeMultipartBody(composed, {});
        const Base64FieldBody body(fields, "contents", composed[1]._value);
        ASSERT_EQ(body.Size(), static_cast<std::int64_t>(expected.size())) << c.name;
        // One-byte pieces put a call border at each position; 262147 bytes encode to over 349000
        // characters, so even 32768 needs several calls.
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{7}, std::size_t{65}, std::size_t{32768}}) {
            EXPECT_TRUE(CopyAll(body, piece) == expected) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(Base64FieldBody, CopiesFromAnyPosition) {
    const std::string bytes = Bytes(1000);
    const std::vector<TVariable> fields = {{"contents", ""}, {"after", "x"}};
    const std::string lines = EncodeBase64Lines(bytes);
    const std::string expected = ComposeMultipartBody({{"contents", lines}, {"after", "x"}}, {});
    const Base64FieldBody body(fields, "contents", lines);
    // Offsets count from the start of the whole body and must stay below its size, or count would
    // wrap round.
    for (const std::int64_t offset : {0, 1, 64, 65, 66, 130, 500, 1300}) {
        const std::size_t count = expected.size() - static_cast<std::size_t>(offset);
        std::string copy(count, '\0');
        body.CopyTo(offset, copy.data(), count);
        EXPECT_TRUE(copy == expected.substr(static_cast<std::size_t>(offset))) << "from " << offset;
    }
}

TEST(Base64FieldBody, WithoutTheFieldIsTheComposedBody) {
    const std::vector<TVariable> fields = {{"mode", "x"}};
    // No field bears that name, so the given value must not show up in the body.
    const Base64FieldBody body(fields, "contents", "ignored");
    EXPECT_EQ(CopyAll(body, 5), ComposeMultipartBody(fields, {}));
}

}  // namespace
}  // namespace pellwick
