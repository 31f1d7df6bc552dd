// Name collation: case ignored, accents significant, sort keys in the same order, path ordering.
#include "common/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "common/user_locale.h"

namespace pellwick {
namespace {

// Checks the comparison of names, the sort keys that must agree with it, and the ordering of paths
// built from parts. The locale is shared state outside the fixture, so it is set to en_US before
// each test and reset afterwards; one test switches it to the empty name itself. The tests rely on
// results of exactly -1, 0 or 1, not just on the sign.
class Collation : public ::testing::Test {
  protected:
    void SetUp() override { SetUserLocale("en_US"); }
    void TearDown() override { SetUserLocale(""); }
};

// std::string::compare may return any positive or negative number, so its result is cut down to
// -1, 0 or 1 before it is compared with CompareTextIgnoreCase.
int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST_F(Collation, IgnoresCaseButNotAccents) {
    EXPECT_EQ(CompareTextIgnoreCase("Index.PHP", "index.php"), 0);
    EXPECT_NE(CompareTextIgnoreCase("resume", "résumé"), 0);
    EXPECT_EQ(CompareTextIgnoreCase("apple", "Banana"), -1);
    EXPECT_EQ(CompareTextIgnoreCase("banana", "Apple"), 1);
    EXPECT_EQ(CompareTextIgnoreCase("ÄPFEL", "äpfel"), 0);
}

TEST_F(Collation, TheCLocaleStillIgnoresCase) {
    SetUserLocale("");
    EXPECT_EQ(CompareTextIgnoreCase("ABC", "abc"), 0);
    EXPECT_EQ(CollationKey("ABC"), CollationKey("abc"));
}

TEST_F(Collation, SortKeysOrderLikeTheComparison) {
    const std::vector<std::string> names = {"b.txt",   "B.txt",  "a.txt",    "ä.txt",    "Zebra",   "zebra2",
                                            "10.html", "9.html", "_private", "résumé",   "resume",  "Résumé",
                                            "",        "a b",    "a-b",      "ab",       "Σ",       "σ",
                                            "日本",    "ñandú",  "Nandu",    "file.PHP", "file.php"};
    // The 23 names are paired in both orders and with themselves, 529 pairs in all. This also
    // shows that swapping the arguments swaps the sign.
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            const int byKeys = Sign(CollationKey(a).compare(CollationKey(b)));
            EXPECT_EQ(byKeys, CompareTextIgnoreCase(a, b)) << "'" << a << "' vs '" << b << "'";
        }
    }
}

// Read as U+FFFD both would be one name, and the comparison would pair one local file with the other's
// server copy.
TEST_F(Collation, NamesThatDifferOnlyInBytesThatAreNotUtf8StayApart) {
    const std::vector<std::string> names = {"caf\xE9.html",         "caf\xE8.html", "CAF\xE9.html",
                                            "caf\xEF\xBF\xBD.html", "café.html",    "caf.html",
                                            "caf\xC3.html"};
    EXPECT_NE(CompareTextIgnoreCase("caf\xE9.html", "caf\xE8.html"), 0);
    EXPECT_NE(CollationKey("caf\xE9.html"), CollationKey("caf\xE8.html"));
    EXPECT_EQ(CompareTextIgnoreCase("caf\xE9.html", "CAF\xE9.HTML"), 0) << "letter case is still ignored";
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            EXPECT_EQ(Sign(CollationKey(a).compare(CollationKey(b))), CompareTextIgnoreCase(a, b))
                << "'" << a << "' vs '" << b << "'";
        }
    }
}

TEST_F(Collation, SafeFromSeveralThreads) {
    std::vector<std::thread> threads;
    // Each thread counts in its own element and the vector is never resized, so no lock is needed.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                if (CompareTextIgnoreCase("Alpha" + std::to_string(i), "alpha" + std::to_string(i)) != 0 ||
                    CollationKey("B") != CollationKey("b")) {
                    ++failures[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    // The counts may be read only after the threads have ended.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST_F(Collation, PathsCompareByPartsWithFoldersFirst) {
    EXPECT_EQ(ComparePaths("/Site/Index.php", "/site/index.PHP"), 0);
    // Part by part: "a" < "a-b" decides before the rest is looked at.
    EXPECT_EQ(ComparePaths("a/z.txt", "a-b/a.txt"), -1);
    EXPECT_EQ(ComparePaths("a-b/a.txt", "a/z.txt"), 1);
    // A shorter path is padded with empty parts, which sort first.
    EXPECT_EQ(ComparePaths("a/b", "a/b/c"), -1);
    EXPECT_EQ(ComparePaths("a/b/c", "a/b"), 1);
    EXPECT_EQ(ComparePaths("docs/B.txt", "docs/a.txt"), 1);
    // Blanks around a part do not count: "a /" pairs with "a/" and still sorts before "a-b/".
    EXPECT_EQ(ComparePaths("a /z/", "a/z/"), 0);
    EXPECT_EQ(ComparePaths("a /z/", "a-b/"), -1);

    // "a" comes first because its missing second part counts as empty. "a/B" precedes "A/z" since
    // the first parts are equal without case and B sorts before z. Plain byte order would put
    // "A/z" first and "a-b/x" ahead of "a/B".
    std::vector<std::string> paths = {"a-b/x", "A/z", "a/B", "a", "ab"};
    // "Less than zero" keeps equal paths from ranking before each other, as std::sort requires.
    std::sort(paths.begin(), paths.end(),
              [](const std::string& x, const std::string& y) { return ComparePaths(x, y) < 0; });
    EXPECT_EQ(paths, (std::vector<std::string>{"a", "a/B", "A/z", "a-b/x", "ab"}));
}

}  // namespace
}  // namespace pellwick
