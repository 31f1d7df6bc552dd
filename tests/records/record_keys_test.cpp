// Lower-case keys, root removal and server path normalising for the record lookups.
#include "records/record_keys.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

// Checks the text helpers that give paths one comparable form, so that letter case, doubled
// slashes and backslashes do not hide a match.
TEST(RecordKeysTest, LowerCasesAsciiAndOtherScripts) {
    EXPECT_EQ(LowerCaseKey("/Site/Index.PHP"), "/site/index.php");
    EXPECT_EQ(LowerCaseKey("/Über/ÄRGER.txt"), "/über/ärger.txt");
    std::string out = "/prefix/";
    AppendLowerCaseKey(out, "Ä.Txt");
    EXPECT_EQ(out, "/prefix/ä.txt");
    // Appending adds no separator of its own, so the slash has to come with the text.
    AppendLowerCaseKey(out, "/B");
    EXPECT_EQ(out, "/prefix/ä.txt/b");
}

TEST(RecordKeysTest, RemovesOnlyALeadingRoot) {
    EXPECT_EQ(TextAfterRootIgnoreCase("/Home/Site/sub/a.php", "/home/site/"), "sub/a.php");
    EXPECT_EQ(TextAfterRootIgnoreCase("/a/b/", "/"), "a/b/");
    EXPECT_EQ(TextAfterRootIgnoreCase("/other/a.php", "/home/site/"), std::nullopt);
    // This text is shorter than the root although it agrees with its start, so it must be refused
    // without reading past its end.
    EXPECT_EQ(TextAfterRootIgnoreCase("/ho", "/home/site/"), std::nullopt);
}

TEST(RecordKeysTest, NormalisesServerPaths) {
    EXPECT_EQ(NormalizeServerPath("\\home\\site\\\\sub//a.php"), "/home/site/sub/a.php");
    EXPECT_EQ(NormalizeServerPath("/a///b"), "/a/b");
}

}  // namespace
}  // namespace pellwick
