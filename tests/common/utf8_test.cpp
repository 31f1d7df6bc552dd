// Reading UTF-8: the character at a position, the bytes that are none, and whole-text validity.
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace pellwick {
namespace {

TEST(Utf8, CharAtReadsWholeCharactersAndRefusesMalformedBytesOneByOne) {
    struct Case {
        const char* name;
        std::string text;
        std::int32_t code;  // -1: no character
        std::size_t length;
    };
    const Case cases[] = {
        {"ASCII", "a", 'a', 1},
        {"two bytes", "\xC3\xA9x", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"the highest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"NUL", std::string(1, '\0'), 0, 1},
        {"overlong slash", "\xC0\xAF", -1, 1},
        {"overlong three bytes", "\xE0\x80\xAF", -1, 1},
        {"surrogate", "\xED\xA0\x80", -1, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", -1, 1},
        {"lead F5", "\xF5\x80\x80\x80", -1, 1},
        {"cut short by the end", "\xE2\x82", -1, 1},
        {"cut short by ASCII", "\xE2\x82x", -1, 1},
        {"lone continuation byte", "\x80", -1, 1},
    };
    for (const Case& c : cases) {
        const Utf8Char character = Utf8CharAt(c.text, 0);
        EXPECT_EQ(character.IsValid() ? character.code : -1, c.code) << c.name;
        EXPECT_EQ(character.length, c.length) << c.name;
    }
}

TEST(Utf8, CharAtReadsFromThePositionGiven) {
    const std::string text = "a\xC3\xA9\xFF";
    EXPECT_EQ(Utf8CharAt(text, 1).code, 0xE9);
    EXPECT_FALSE(Utf8CharAt(text, 2).IsValid()) << "inside a character";
    EXPECT_FALSE(Utf8CharAt(text, 3).IsValid());
}

TEST(Utf8, ValidOnlyWhenEveryByteBelongsToACharacter) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
    EXPECT_FALSE(IsValidUtf8("ok\xE2\x82"));
    EXPECT_FALSE(IsValidUtf8("\xED\xB2\x80"));
}

TEST(Utf8, TrailBytesAreTheContinuationBytes) {
    EXPECT_TRUE(IsUtf8Trail('\x80'));
    EXPECT_TRUE(IsUtf8Trail('\xBF'));
    EXPECT_FALSE(IsUtf8Trail('\x7F'));
    EXPECT_FALSE(IsUtf8Trail('\xC0'));
    EXPECT_FALSE(IsUtf8Trail('a'));
}

}  // namespace
}  // namespace pellwick
