// Server-supplied relative paths either land below their base folder or are refused.
#include "remote/safe_paths.h"

#include <gtest/gtest.h>

namespace pellwick::remote {
namespace {

// Runs a table of relative paths through PathInsideFolder with the base "/base/". Each row gives
// either the joined path that must come back or nullopt for a refusal, and its name labels a
// failure.
struct PathCase {
    const char* name;
    const char* relative;
    std::optional<std::string> expected;
};

TEST(PathInsideFolder, JoinsOnlyPathsThatStayBelowTheBase) {
    // Two dots are refused as a whole path part, not inside a name such as "a..b.txt". Backslashes
    // count as separators, so "sub\..\..\a.txt" is refused like its slash form.
    const PathCase cases[] = {
        {"plain", "a.txt", "/base/a.txt"},
        {"nested", "sub/dir/a.txt", "/base/sub/dir/a.txt"},
        {"backslashes", "sub\\a.txt", "/base/sub/a.txt"},
        {"dots in a name", "a..b.txt", "/base/a..b.txt"},
        {"parent part", "../a.txt", std::nullopt},
        {"parent inside", "sub/../../a.txt", std::nullopt},
        {"parent with backslash", "sub\\..\\..\\a.txt", std::nullopt},
        {"absolute", "/etc/passwd", std::nullopt},
        {"drive", "c:/x.txt", std::nullopt},
        {"empty", "", std::nullopt},
        {"folder only", "sub/", std::nullopt},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(PathInsideFolder("/base/", c.relative), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace pellwick::remote
