// Base64: the standard alphabet with padding, both ways, and text that is not Base64.
#include "common/base64.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

TEST(Base64, EncodesTheStandardVectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xEF\xFE", "++/+"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(EncodeBase64(bytes), text) << bytes;
        EXPECT_EQ(DecodeBase64(text), bytes) << text;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes += static_cast<char>(value);
    }
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
}

TEST(Base64, RejectsTextThatIsNotBase64) {
    for (const char* text : {"***", "Zg=", "Zm9v\r\n", "Zm9v Zm9v", "Zg==Zg"}) {
        EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
    }
}

// The lines as they were made before the table-driven coder: sodium's text with a CR inserted after every
// 64 characters.
std::string LinesFromSodium(std::string_view bytes) {
    const std::string text = EncodeBase64(bytes);
    std::string lines;
    for (std::size_t start = 0; start < text.size(); start += 64) {
        const std::string_view line = std::string_view(text).substr(start, 64);
        lines.append(line);
        if (line.size() == 64) {
            lines += '\r';
        }
    }
    return lines;
}

TEST(Base64Lines, AreSodiumsTextWithACrAfterEvery64Characters) {
    std::string every;
    for (int value = 0; value < 256; ++value) {
        every += static_cast<char>(value);
    }
    // Around the edges of a line (46 and 47 bytes give exactly 64 characters, 48 bytes a full line, 49 one
    // more) and of the padding, and long runs of every byte value.
    const std::size_t sizes[] = {0,  1,  2,  3,  4,  5,  45,  46,  47,   48,
                                 49, 50, 94, 95, 96, 97, 255, 256, 1000, 262147};
    for (const std::size_t size : sizes) {
        std::string bytes;
        while (bytes.size() < size) {
            bytes += every;
        }
        bytes.resize(size);
        const std::string expected = LinesFromSodium(bytes);
        ASSERT_EQ(Base64LinesLength(size), expected.size()) << size;
        // One byte past the text, to see that nothing is written beyond it.
        std::string out(expected.size() + 1, '#');
        EncodeBase64LinesTo(bytes, out.data());
        EXPECT_EQ(out.substr(0, expected.size()), expected) << size;
        EXPECT_EQ(out.back(), '#') << size;
    }
}

}  // namespace
}  // namespace pellwick
