// Hexadecimal text: two digits a byte, high half first, in the case each caller writes.
#include "common/hex.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

TEST(Hex, TwoDigitsAByteInTheCaseAsked) {
    struct Case {
        const char* name;
        std::string bytes;
        HexDigits digits;
        const char* hex;
    };
    const Case cases[] = {
        {"nothing", "", HexDigits::Lower, ""},
        {"lower, as digests are written", std::string("\x00\x0f\xa5\xff", 4), HexDigits::Lower, "000fa5ff"},
        {"upper, as scrambled passwords are written", std::string("\x00\x0f\xa5\xff", 4), HexDigits::Upper,
         "000FA5FF"},
        {"letters and digits", "Az09", HexDigits::Upper, "417A3039"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexText(c.bytes, c.digits), c.hex) << c.name;
    }
}

TEST(Hex, AppendsAfterWhatIsThere) {
    std::string out = "id=";
    AppendHex(out, "\xbe\xef", HexDigits::Upper);
    EXPECT_EQ(out, "id=BEEF");
}

}  // namespace
}  // namespace pellwick
