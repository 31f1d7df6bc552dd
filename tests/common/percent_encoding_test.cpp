// Percent-encoding with each caller's plain set: form values, URL paths, names that must stay one file name.
#include "common/percent_encoding.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

TEST(PercentEncoding, KeepsLettersDigitsAndThePlainSet) {
    struct Case {
        const char* name;
        std::string text;
        std::string_view alsoPlain;
        const char* encoded;
    };
    const Case cases[] = {
        {"form value", "a b+c/d~e.f_g-h&=", kUnreservedMarks, "a%20b%2Bc%2Fd~e.f_g-h%26%3D"},
        {"URL path keeps its slashes", "/srv/my site/~x.php", "-._~/", "/srv/my%20site/~x.php"},
        {"only _ and - plain: no dot or slash survives", "Global\\a.b/c_d-e", "_-", "Global%5Ca%2Eb%2Fc_d-e"},
        {"bytes above ASCII in upper-case hex", "caf\xc3\xa9", kUnreservedMarks, "caf%C3%A9"},
        {"NUL and control bytes", std::string("\0\r\n", 3), kUnreservedMarks, "%00%0D%0A"},
        {"nothing", "", kUnreservedMarks, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentEncode(c.text, c.alsoPlain), c.encoded) << c.name;
    }
}

}  // namespace
}  // namespace pellwick
