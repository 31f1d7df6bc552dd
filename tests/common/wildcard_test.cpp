// The one wildcard matcher: the listing's match-everything patterns, "*" and "?", sets, letter case.
#include "common/wildcard.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

TEST(MatchesWildcard, Cases) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"Index.PHP", "*.php", true},
        {"index.php", "*.PHP", true},
        {"index.php5", "*.php", false},
        {"README", "*.*", true},
        {"README", "", true},
        {"a.txt", "?.TXT", true},
        {"ab.txt", "?.txt", false},
        {"abc", "a*c", true},
        {"abcbc", "a*bc", true},
        {"abcbd", "a*bc", false},
        {"x", "x**", true},
        {"photo.psd.bak", "*.bak", true},
        {"", "?", false},
        {".htaccess", ".*", true},
        {"ü.txt", "?.txt", true},
        {"Ü.txt", "ü.txt", false},
        {"[a].txt", "[a].txt", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " vs " << c.pattern;
    }
}

TEST(MatchesGlob, Cases) {
    struct Case {
        const char* pattern;
        const char* text;
        WildcardSets sets;
        bool matches;
    };
    const Case cases[] = {
        {"", "", WildcardSets::Literal, true},
        {"", "a", WildcardSets::Literal, false},
        {"[a-c]x", "bx", WildcardSets::Recognised, true},
        {"[a-c]x", "dx", WildcardSets::Recognised, false},
        {"[A-C]x", "bX", WildcardSets::Recognised, true},
        {"[!a]*", "b", WildcardSets::Recognised, true},
        {"[!a]*", "abc", WildcardSets::Recognised, false},
        {"[ab", "a", WildcardSets::Recognised, false},
        {"[ab", "[ab", WildcardSets::Literal, true},
        {"*[0-9].log", "run7.log", WildcardSets::Recognised, true},
        {"a?c",
         "a\xFF"
         "c",
         WildcardSets::Literal, true},
        {"a\xFF*",
         "a\xFF"
         "b",
         WildcardSets::Literal, true},
        // Malformed forms are bytes, not the characters a lenient reading would make of them.
        {"*/*",
         "a\xC0\xAF"
         "b",
         WildcardSets::Literal, false},
        {"a??b",
         "a\xC0\xAF"
         "b",
         WildcardSets::Literal, true},
        {"\x80", "\xED\xB2\x80", WildcardSets::Literal, false},
        {"???", "\xED\xB2\x80", WildcardSets::Literal, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesGlob(c.pattern, c.text, c.sets), c.matches) << c.pattern << " vs " << c.text;
    }
}

}  // namespace
}  // namespace pellwick
