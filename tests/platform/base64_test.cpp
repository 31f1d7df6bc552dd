// Base64: the standard alphabet with padding, both ways, and text that is not Base64.
#include "platform/base64.h"

#include <gtest/gtest.h>

namespace pellwick::platform {
namespace {

// Checks known pairs of bytes and text in both directions, then a round trip of all byte values
// and the refusal of malformed text. DecodeBase64 gives an optional, so empty text, which decodes
// to an empty string, differs from text that is refused with nullopt.
TEST(Base64, EncodesTheStandardVectors) {
    // The last row reaches the two symbols of the alphabet: FB EF FE splits into the six-bit
    // values 62, 62, 63, 62, which are "++/+".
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
    // The counter is an int because an 8-bit one could not reach 256. The first byte is a zero, so
    // the coder must go by length and not stop at a terminator.
    for (int value = 0; value < 256; ++value) {
        bytes += static_cast<char>(value);
    }
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes);
}

TEST(Base64, RejectsTextThatIsNotBase64) {
    // "Zg=" is one character short of a group of four and "Zg==Zg" goes on after its padding. Line
    // breaks and spaces are refused, not skipped.
    for (const char* text : {"***", "Zg=", "Zm9v\r\n", "Zm9v Zm9v", "Zg==Zg"}) {
        EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace pellwick::platform
