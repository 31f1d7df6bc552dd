// Text operations: splitting, quoting, keywords, masks and the small helpers.
#include "common/text.h"

#include <gtest/gtest.h>

#include "common/date_time.h"

namespace pellwick {
namespace {

using Words = std::vector<std::string>;

// Three delimiters give four parts, so "a;;b;" ends in an empty one. Empty text breaks the
// pattern: it gives no parts at all, not a single empty part.
TEST(Explode, KeepsEmptyPartsBetweenAndAfterDelimiters) {
    EXPECT_EQ(Explode("a;;b;", ";", false), (Words{"a", "", "b", ""}));
    EXPECT_EQ(Explode("", ";", false), Words{});
    EXPECT_EQ(Explode("abc", ";", false), Words{"abc"});
    // With the last argument true each part is trimmed: " a " becomes "a" and "\tb\n" becomes "b".
    EXPECT_EQ(Explode(" a ;\tb\n", ";", true), (Words{"a", "b"}));
    EXPECT_EQ(Explode("a<>b<>c", "<>", false), (Words{"a", "b", "c"}));
}

TEST(Trim, RemovesControlCharactersAndBlanksAtBothEnds) {
    EXPECT_EQ(Trim("\t\r\n  x y \x01"), "x y");
    EXPECT_EQ(Trim("   "), "");
    // The bytes of "ä" lie above 0x7F and are negative where char is signed, so a plain "at most a
    // blank" test would strip them.
    EXPECT_EQ(Trim("  ä "), "ä");
}

TEST(LowerCase, HandlesLettersBeyondAscii) {
    EXPECT_EQ(LowerCase("ABC.PHP"), "abc.php");
    // These letters take two bytes each in UTF-8, so they must be lowered as whole characters, not
    // byte by byte; "ß" is already lower case.
    EXPECT_EQ(LowerCase("ÄÖÜ Straße ÉCOLE"), "äöü straße école");
    EXPECT_EQ(LowerCase("ΑΒΓ"), "αβγ");
}

TEST(LowerCase, KeepsBytesThatAreNotUtf8) {
    EXPECT_EQ(LowerCase("CAF\xE9.HTML"), "caf\xE9.html");
    EXPECT_EQ(LowerCase("ÉTÉ\xE8\xC3X"), "été\xE8\xC3x");
    EXPECT_NE(LowerCase("caf\xE9.html"), LowerCase("caf\xE8.html"));
}

TEST(AsciiLowerCase, ChangesOnlyAsciiLetters) {
    EXPECT_EQ(AsciiLowerCase("Content-LENGTH: 12"), "content-length: 12");
    // '@' and '[' stand directly before 'A' and after 'Z' and pin both ends of the range. The lone
    // 0xFF byte is not valid UTF-8 and still passes through unchanged.
    EXPECT_EQ(AsciiLowerCase("ÄRGER \xFF@[Z]"), "Ärger \xFF@[z]");
    EXPECT_EQ(AsciiLowerCase(""), "");
    EXPECT_EQ(AsciiLowerCase('Q'), 'q');
    EXPECT_EQ(AsciiLowerCase('\xC4'), '\xC4');
}

TEST(ReplaceAll, ReplacesEveryOccurrence) {
    // The replacement contains the searched text, so the search has to go on behind what was
    // inserted; starting again at the same place would never end.
    EXPECT_EQ(ReplaceAll("a.b.c", ".", "*."), "a*.b*.c");
    EXPECT_EQ(ReplaceAll("aAa", "a", "x"), "xAx");
    // An empty search text would match at every position, so the text comes back as it was.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAllIgnoreCase("aAa", "a", "x"), "xxx");
    EXPECT_EQ(ReplaceAllIgnoreCase("Path %WINDIR%\\x", "%windir%", "W"), "Path W\\x");
    EXPECT_EQ(ReplaceAllIgnoreCase("ÄRGER ärger", "ärger", "fun"), "fun fun");
}

TEST(SplitQuoted, GroupsQuotedPhrasesAndKeepsDoubledQuotes) {
    // Inside quotes a doubled quote stands for one literal quote, so "a""b" is the single part
    // a"b.
    EXPECT_EQ(SplitQuoted("shop \"big sale\" \"a\"\"b\"", ' '), (Words{"shop", "big sale", "a\"b"}));
    // Runs of separators leave no empty parts here, unlike in Explode.
    EXPECT_EQ(SplitQuoted("  one   two ", ' '), (Words{"one", "two"}));
    EXPECT_EQ(SplitQuoted("", ' '), Words{});
    // The end of the text closes an open quote.
    EXPECT_EQ(SplitQuoted("\"unclosed phrase", ' '), Words{"unclosed phrase"});
    EXPECT_EQ(SplitQuoted("a,\"b,c\",d", ','), (Words{"a", "b,c", "d"}));
}

TEST(MatchesKeywords, NeedsEveryWordAndNoExcludedWord) {
    struct Case {
        const char* name;
        Words words;
        const char* text;
        bool expected;
    };
    // A leading dash excludes a word. A lone dash excludes nothing: taken as an exclusion of the
    // empty text it would turn down every text.
    const Case cases[] = {
        {"all present", {"Shop", "sale"}, "  The SHOP has a Sale ", true},
        {"one missing", {"shop", "cart"}, "the shop has a sale", false},
        {"excluded present", {"shop", "-sale"}, "the shop has a sale", false},
        {"excluded absent", {"shop", "-cart"}, "the shop has a sale", true},
        {"lone dash ignored", {"-", "shop"}, "shop", true},
        {"no words", {}, "anything", true},
        {"blank words ignored", {"  ", ""}, "anything", true},
        {"accented letters", {"ÄRGER"}, "viel ärger", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesKeywords(c.words, c.text), c.expected) << c.name;
    }
}

TEST(MakeMask, TurnsWordsIntoFileMasks) {
    // A word starting with a dot is taken as an extension. Otherwise stars go around the part
    // before the dot, so "abc.txt" gives "*abc*.txt"; a word that already has a star is left
    // alone.
    EXPECT_EQ(MakeMask(".php"), "*.php");
    EXPECT_EQ(MakeMask("abc"), "*abc*");
    EXPECT_EQ(MakeMask("abc.txt"), "*abc*.txt");
    EXPECT_EQ(MakeMask("a*c"), "a*c");
}

TEST(MatchesFileMask, SupportsStarsQuestionMarksAndSets) {
    struct Case {
        const char* mask;
        const char* text;
        bool expected;
    };
    // A set without its closing bracket matches nothing, not even the same text. The last row has
    // several stars and no 'b' to find, so each way of placing the stars ends in a mismatch.
    const Case cases[] = {
        {"*.php", "Index.PHP", true},
        {"*.php", "index.php.bak", false},
        {"?ndex.*", "index.html", true},
        {"[a-c]*", "Beta", true},
        {"[!a-c]*", "beta", false},
        {"[xyz]", "y", true},
        {"*abc*", "xxABCxx", true},
        {"*", "", true},
        {"a[", "a[", false},
        {"*.*", "noext", false},
        {"ä*", "Äpfel", true},
        {"*a*a*a*b", "aaaaaaaaaaac", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesFileMask(c.mask, c.text), c.expected) << c.mask << " vs " << c.text;
    }
}

TEST(MatchesMasks, ExcludesFirstThenNeedsAllOrAny) {
    struct Case {
        const char* name;
        Words masks;
        const char* text;
        bool all;
        bool expected;
    };
    // With exclusions only, "any" is false because no mask matched, while "all" is true because
    // none failed. "*.*" accepts "README" here although MatchesFileMask needs the dot, and the
    // blanks around " XabcY.TXT " do not stop "*.txt" from matching.
    const Case cases[] = {
        {"any: one matches", {"*.php", "*.html"}, "index.html", false, true},
        {"any: none matches", {"*.php", "*.html"}, "style.css", false, false},
        {"any: excluded wins", {"*.php", "-index*"}, "index.php", false, false},
        {"any: star-dot-star matches names without dot", {"*.*"}, "README", false, true},
        {"any: only exclusions", {"-*.bak"}, "a.txt", false, false},
        {"all: every mask matches", {"*abc*", "*.txt"}, " XabcY.TXT ", true, true},
        {"all: one fails", {"*abc*", "*.php"}, "xabcy.txt", true, false},
        {"all: excluded wins", {"*abc*", "-*.txt"}, "xabcy.txt", true, false},
        {"all: only exclusions", {"-*.bak"}, "a.txt", true, true},
        {"all: sets", {"[a-c]*.txt"}, "b.txt", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesMasks(c.masks, c.text, c.all), c.expected) << c.name;
    }
}

TEST(TextBeforeAndAfter, UseTheFirstMarkerOrTheWholeText) {
    EXPECT_EQ(TextBefore("=", "key=value=x"), "key");
    EXPECT_EQ(TextAfter("=", "key=value=x"), "value=x");
    // Without the marker both functions return the whole text, so a caller cannot tell from the
    // result alone whether it was there.
    EXPECT_EQ(TextBefore("#", "plain"), "plain");
    EXPECT_EQ(TextAfter("#", "plain"), "plain");
    EXPECT_EQ(TextAfter("", "plain"), "plain");
}

TEST(StripMenuAmpersands, KeepsDoubledAmpersandsOnly) {
    EXPECT_EQ(StripMenuAmpersands("&File"), "File");
    EXPECT_EQ(StripMenuAmpersands("Save && &Exit"), "Save & Exit");
    EXPECT_EQ(StripMenuAmpersands("end&"), "end");
}

TEST(UniqueTimestampName, InsertsTheTimeBeforeTheExtension) {
    const DateTime at = EncodeDateTime(2011, 3, 28, 14, 5, 9, 120);
    EXPECT_EQ(UniqueTimestampName("page.php", at), "page_20110328_140509_120.php");
    // A stem already ending in an underscore gets no second one. For ".htaccess" the stem is
    // empty, so the time comes first without a separator; in "a.b.c" only the last dot starts the
    // extension.
    EXPECT_EQ(UniqueTimestampName("page_.php", at), "page_20110328_140509_120.php");
    EXPECT_EQ(UniqueTimestampName(".htaccess", at), "20110328_140509_120.htaccess");
    EXPECT_EQ(UniqueTimestampName("Makefile", at), "Makefile_20110328_140509_120");
    EXPECT_EQ(UniqueTimestampName("/tmp/a.b.c", at), "/tmp/a.b_20110328_140509_120.c");
}

}  // namespace
}  // namespace pellwick
