// The local and the server's PHP versions compared by major.minor, and the notice said once per project.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "upload/php_versions.h"

namespace pellwick::upload {
namespace {

TEST(PhpVersions, MajorMinorOfVersionTexts) {
    // The result is empty unless the text starts with a number, a dot and another number; whatever
    // follows is dropped, so 7.4.33-1+deb11u1 gives 7.4, and 10.12 keeps both digits.
    const std::pair<const char*, const char*> cases[] = {
        {"8.2.37", "8.2"},
        {"7.4.33-1+deb11u1", "7.4"},
        {"8.3.0-dev", "8.3"},
        {"10.12", "10.12"},
        {"8", ""},
        {"", ""},
        {"PHP 8.2", ""},
        {"8.x", ""},
    };
    for (const auto& [version, expected] : cases) {
        EXPECT_EQ(MajorMinor(version), expected) << version;
    }
}

TEST(PhpVersions, TheNoticeTextAndOnceForEachProjectAndPair) {
    EXPECT_EQ(PhpVersionsDifferText("8.2", "7.4"), "checked with PHP 8.2 here; the server runs 7.4");
    // One object serves all four calls, so their order matters: the second repeats the first and
    // gets false, while another project or another server version counts as new.
    PhpVersionNotices notices;
    EXPECT_TRUE(notices.FirstTime("shop", "8.2", "7.4"));
    EXPECT_FALSE(notices.FirstTime("shop", "8.2", "7.4"));
    EXPECT_TRUE(notices.FirstTime("blog", "8.2", "7.4"));
    EXPECT_TRUE(notices.FirstTime("shop", "8.2", "8.1")) << "the server's PHP changed";
}

}  // namespace
}  // namespace pellwick::upload
