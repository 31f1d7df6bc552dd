// The status boxes, keyword words, parent folders and the totals line of the comparison view.
#include "core/view_filter.h"

#include <gtest/gtest.h>

#include "common/user_locale.h"

namespace pellwick {
namespace {

// Checks the parts of the view filter that need no row list: which box shows which status, the
// parent of a folder path, the keyword matching and the totals line. Each test passes plain values
// in and compares the result, so no comparison has to be built. The status test reaches the boxes
// through member pointers, starting with all of them off and switching on the one under test.
TEST(ViewFilter, StatusBoxesDecideEachStatus) {
    struct Case {
        const char* name;
        TCompareStatus status;
        bool ViewFilter::*box;
    };
    // Nine statuses share five boxes; the two unreadable statuses and the wizard's "different"
    // count as modified.
    const Case cases[] = {
        {"identical", TCompareStatus::ID_0_identical, &ViewFilter::showIdentical},
        {"identical by the wizard", TCompareStatus::ID_10_identical_wizard, &ViewFilter::showIdentical},
        {"local-only", TCompareStatus::ID_1_right_only_new, &ViewFilter::showLocal},
        {"server-only", TCompareStatus::ID_2_left_only_deleted, &ViewFilter::showServer},
        {"moved", TCompareStatus::ID_3_moved, &ViewFilter::showMoved},
        {"updated", TCompareStatus::ID_4_updated, &ViewFilter::showModified},
        {"different by the wizard", TCompareStatus::ID_11_different_wizard, &ViewFilter::showModified},
        {"local side unreadable", TCompareStatus::ID_12_local_unreadable, &ViewFilter::showModified},
        {"server side unreadable", TCompareStatus::ID_13_server_unreadable, &ViewFilter::showModified},
    };
    for (const Case& c : cases) {
        // A fresh filter for each case, so no box stays ticked from the case before.
        ViewFilter none{false, false, false, false, false, false, "", ""};
        EXPECT_FALSE(StatusShown(none, c.status)) << c.name;
        none.*c.box = true;
        EXPECT_TRUE(StatusShown(none, c.status)) << c.name;
    }
    // A default filter is the view's start state: server-only and moved rows are hidden, and the
    // folder mode is on.
    const ViewFilter start;
    EXPECT_TRUE(start.showIdentical && start.showLocal && start.showModified);
    EXPECT_FALSE(start.showServer || start.showMoved || start.flatView);
}

// Folder paths end in a slash, and the result keeps its own. A top-level folder leads to the empty
// path, which is the root, and the root is its own parent.
TEST(ViewFilter, ParentFolderCutsTheLastPart) {
    EXPECT_EQ(ParentFolder("img/icons/"), "img/");
    EXPECT_EQ(ParentFolder("img/"), "");
    EXPECT_EQ(ParentFolder(""), "");
    EXPECT_EQ(ParentFolder("a/b/c/"), "a/b/");
}

TEST(ViewFilter, KeywordsWithExclusionsAndQuotes) {
    struct Case {
        const char* name;
        const char* keywords;
        const char* text;
        bool matches;
    };
    // Blanks separate the words, each plain word must occur and no word after a dash may. Quotes
    // keep a blank inside a word, so "a b" is found in "xa by" but not in "xab". The texts here
    // are lower case already; the capital IMG shows that the keyword is lowered.
    const Case cases[] = {
        {"no words", "", "anything", true},
        {"blank words", "   ", "anything", true},
        {"one word", "img", "/site/img/ logo.png", true},
        {"word missing", "css", "/site/img/ logo.png", false},
        {"upper-case word", "IMG", "/site/img/ logo.png", true},
        {"include and exclude", "img -thumb", "/site/img/ logo.png", true},
        {"excluded word present", "img -thumb", "/site/img/ thumb.png", false},
        {"lone dash ignored", "-", "whatever", true},
        {"dash and word", "- logo", "x logo", true},
        {"quoted words keep their blank", "\"a b\"", "xa by", true},
        {"quoted words apart do not match", "\"a b\"", "xab", false},
        {"two words both needed", "artist1 mp3", "artist1 song.mp3", true},
        {"second word missing", "artist1 mp3", "artist1 song.ogg", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeywordMatcher(c.keywords).Matches(c.text), c.matches) << c.name;
    }
    // Blanks and a lone dash leave no word behind, so this counts as no keywords at all.
    EXPECT_TRUE(KeywordMatcher("  -  ").Empty());
}

TEST(ViewFilter, TotalsLine) {
    SetUserLocale("en_US");
    // File count and bytes of the local side, then the same for the server: 5 * 1024 * 1024 bytes
    // become "5.00MB".
    const ViewTotals totals{1234, 5 * 1024 * 1024, 3, 100};
    // The two halves are kept apart by exactly 25 blanks after the comma.
    EXPECT_EQ(TotalsText(totals), "Total files (Local): 1,234, total size: 5.00MB," + std::string(25, ' ') +
                                      "Total files (Remote): 3, total size: 100b");
}

}  // namespace
}  // namespace pellwick
