// The password scrambler: hex form, dependence on its settings, and the inverse.
#include "common/scramble.h"

#include <gtest/gtest.h>

#include <vector>

namespace pellwick {
namespace {

TEST(ScramblePassword, RoundTripsAndWritesUpperCaseHex) {
    for (const std::string& text :
         std::vector<std::string>{"", "secret", "pässwörd ✓", std::string(200, 'a')}) {
        const std::string scrambled = ScramblePassword(text);
        EXPECT_EQ(scrambled.size(), text.size() * 2);
        EXPECT_EQ(scrambled.find_first_not_of("0123456789ABCDEF"), std::string::npos) << scrambled;
        EXPECT_EQ(UnscramblePassword(scrambled), text);
    }
}

TEST(ScramblePassword, FollowsTheStateRule) {
    // First byte: 's' (0x73) xor high byte of 0x5A3C (0x5A) = 0x29;
    // state = ((0x5A3C + 0x29) * 52845 + 22719) mod 65536 = 0x1BC0; 'e' (0x65) xor 0x1B = 0x7E.
    EXPECT_EQ(ScramblePassword("se").substr(0, 4), "297E");
}

TEST(ScramblePassword, DependsOnKeyAndFactors) {
    const ScrambleSettings other{0x1234, 52845, 22719};
    EXPECT_NE(ScramblePassword("secret"), ScramblePassword("secret", other));
    EXPECT_EQ(ScramblePassword("secret", std::uint16_t{0x1234}), ScramblePassword("secret", other));
    EXPECT_NE(ScramblePassword("secret"), ScramblePassword("secret", ScrambleSettings{0x5A3C, 1, 2}));
    EXPECT_EQ(UnscramblePassword(ScramblePassword("secret", other), other), "secret");
}

TEST(ScramblePassword, RejectsTextThatIsNotItsHexForm) {
    EXPECT_FALSE(UnscramblePassword("ABC").has_value());
    EXPECT_FALSE(UnscramblePassword("ZZ").has_value());
    EXPECT_TRUE(UnscramblePassword("abcd").has_value());
}

}  // namespace
}  // namespace pellwick
