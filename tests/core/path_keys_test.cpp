// Folder path keys order folders exactly as ComparePaths does, and name keys as the collation does.
#include "core/path_keys.h"

#include <gtest/gtest.h>

#include "common/collation.h"

namespace pellwick {
namespace {

// For std::string::compare just the sign has a meaning, not the size of the number, so results are
// brought to -1, 0 or 1 before they are compared.
int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

TEST(PathKeysTest, KeyOrderEqualsComparePaths) {
    const std::vector<std::string> paths{"",     "a/",   "A/",  "a/b/",   "a/B/c/",    "a b/",
                                         "a-b/", "a_b/", "b/",  "a/b c/", "ä/",        "z/",
                                         "a1/",  "a10/", "a2/", "img/",   "IMG/icons/"};
    // Each path meets each other one in both directions, and itself, so equal keys are tested too.
    for (const std::string& a : paths) {
        std::string keyA;
        AppendPathKey(keyA, a);
        for (const std::string& b : paths) {
            // AppendPathKey adds to the string it is given, so each key needs a fresh empty one.
            std::string keyB;
            AppendPathKey(keyB, b);
            EXPECT_EQ(Sign(keyA.compare(keyB)), Sign(ComparePaths(a, b)))
                << "'" << a << "' against '" << b << "'";
        }
    }
}

TEST(PathKeysTest, PartsAreTrimmed) {
    std::string padded, plain;
    AppendPathKey(padded, " img / icons /");
    // Blanks around a part do not count, so " img " and "img" give one key.
    AppendPathKey(plain, "img/icons/");
    EXPECT_EQ(padded, plain);
}

TEST(PathKeysTest, NameKeyOrderEqualsTheCollation) {
    const std::vector<std::string> names{"a.txt", "A.TXT", "b.txt", "Ä.txt", "a_b",
                                         "a-b",   "a10",   "a2",    "zeta"};
    for (const std::string& a : names) {
        // Names that differ only in case, such as a.txt and A.TXT, must have equal keys.
        for (const std::string& b : names)
            EXPECT_EQ(Sign(NameKey(a).compare(NameKey(b))), Sign(CompareTextIgnoreCase(a, b)))
                << a << " / " << b;
    }
}

}  // namespace
}  // namespace pellwick
