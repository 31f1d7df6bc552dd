// Tests of the property store's value forms.
#include "app/property_format.h"

#include <gtest/gtest.h>

#include "common/date_time.h"

namespace pellwick::app {
namespace {

// Escape trims the blanks around the whole text, turns CRLF, LF and CR breaks into CRLF and puts >
// before each line that is left, so a value such as [edFilter.Text] cannot be taken for a key
// header in the file. A text of nothing but blanks becomes an empty string without a mark.
TEST(PropertyFormatTest, EscapeMarksEveryLineAndUnescapeTakesTheMarksOff) {
    struct Case {
        const char* name;
        const char* text;
        const char* escaped;
        const char* back;
    };
    const Case cases[] = {
        {"empty", "", "", ""},
        {"blanks only", "   \t ", "", ""},
        {"leading and trailing blanks", "  hello  ", ">hello", "hello"},
        {"inner empty lines", "a\r\n\r\nb", ">a\r\n>\r\n>b", "a\r\n\r\nb"},
        {"LF and CR breaks", "a\nb\rc", ">a\r\n>b\r\n>c", "a\r\nb\r\nc"},
        {"header-like line", "[edFilter.Text]", ">[edFilter.Text]", "[edFilter.Text]"},
        {"inner indentation", "a\n   b", ">a\r\n>   b", "a\r\n   b"},
        {"a line starting with the mark", ">quoted", ">>quoted", ">quoted"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Escape(c.text), c.escaped) << c.name;
        // The round trip gives back the trimmed CRLF form and not the input, so each case carries
        // its own expected text. Unescape takes one mark off a line: >>quoted becomes >quoted.
        EXPECT_EQ(Unescape(Escape(c.text)), c.back) << c.name;
    }
}

TEST(PropertyFormatTest, UnescapeReadsValuesWithoutMarksUnchanged) {
    EXPECT_EQ(Unescape("C:\\web\\site"), "C:\\web\\site");
    // Blanks and line breaks around a value are still trimmed when it has no marks.
    EXPECT_EQ(Unescape("  /public_html \r\n"), "/public_html");
}

TEST(PropertyFormatTest, NumbersHaveFiveDecimalsAfterSinglePrecision) {
    EXPECT_EQ(FormatPropertyNumber(21), "21.00000");
    EXPECT_EQ(FormatPropertyNumber(-24), "-24.00000");
    EXPECT_EQ(FormatPropertyNumber(8080), "8080.00000");
    EXPECT_EQ(FormatPropertyNumber(0), "0.00000");
    EXPECT_EQ(FormatPropertyNumber(1.5), "1.50000");
    // 0.1 as single precision is 0.100000001...
    EXPECT_EQ(FormatPropertyNumber(0.1), "0.10000");
    EXPECT_EQ(ParsePropertyNumber("8080.00000"), 8080.0);
    EXPECT_EQ(ParsePropertyNumber("-2.5"), -2.5);
    EXPECT_EQ(ParsePropertyNumber("abc"), 0.0);
    EXPECT_EQ(ParsePropertyNumber(""), 0.0);
    // The text must be a number from end to end: 1,5 gives 0 and not the 1 before the comma.
    EXPECT_EQ(ParsePropertyNumber("1,5"), 0.0);
}

TEST(PropertyFormatTest, ItemIndexAndBoundsFallBack) {
    // An unreadable index becomes -1, which selects no item, while an unreadable bound becomes 0.
    EXPECT_EQ(ParseItemIndex(""), -1);
    EXPECT_EQ(ParseItemIndex("x"), -1);
    EXPECT_EQ(ParseItemIndex("2"), 2);
    EXPECT_EQ(ParseBound("x"), 0);
    EXPECT_EQ(ParseBound("-20"), -20);
}

TEST(PropertyFormatTest, DatesRoundTripAndUnreadableIsTodayAtMidnight) {
    const DateTime date = EncodeDateTime(2011, 3, 28, 14, 5, 9, 120);
    EXPECT_EQ(FormatPropertyDate(date), "2011-03-28 14:05:09.120");
    EXPECT_TRUE(SameDateTime(ParsePropertyDate("2011-03-28 14:05:09.120"), date));
    EXPECT_TRUE(SameDateTime(ParsePropertyDate("2011-03-28T14:05:09.120"), date));
    const DateTime fallback = ParsePropertyDate("nonsense");
    // The whole part of a DateTime counts days and the fraction is the time, so casting Now() to a
    // whole number leaves midnight of the current day.
    EXPECT_EQ(fallback, static_cast<double>(static_cast<long long>(Now())));
}

TEST(PropertyFormatTest, ListViewItemsRoundTripInTheNewForm) {
    // The rows hold the awkward cases: shop must come back with four sub-items although three are
    // empty, and <no url> must not be read as one of the form's own tags.
    const std::vector<ListViewItem> items{
        {"shop", true, false, {"https://shop.example/a.php", "", "", ""}},
        {"blog", false, false, {"<no url>"}},
    };
    const auto lines = FormatListViewItems(items);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "<checked>1<caption>shop<FF>https://shop.example/a.php<FF><FF><FF>");
    // The empty line between the two rows must not become an item of its own.
    EXPECT_EQ(ParseListViewItems(lines[0] + "\r\n\r\n" + lines[1]), items);
    EXPECT_EQ(ParseListViewItems(lines[0] + "\r\n" + lines[1] + "\r\n"), items) << "a final line break";
    EXPECT_EQ(ParseListViewItems(""), std::vector<ListViewItem>{});
}

TEST(PropertyFormatTest, ListViewItemsReadTheOldForm) {
    // In the old form #checked#selected follows the caption, and sub-items come after <FF>.
    const auto items = ParseListViewItems("shop#1#1<FF>url\r\nblog#0#0");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].caption, "shop");
    EXPECT_TRUE(items[0].checked);
    EXPECT_TRUE(items[0].selected);
    EXPECT_EQ(items[0].subItems, std::vector<std::string>{"url"});
    EXPECT_EQ(items[1].caption, "blog");
    EXPECT_FALSE(items[1].checked);
}

TEST(PropertyFormatTest, RenamesOldKeysAlsoInsideValues) {
    EXPECT_EQ(RenameLegacyKeys("[edFTP_hostname.Text]\r\n>see edFTP_hostname\r\n[edSSH_Port.Value]"),
              "[edFtpHostName.Text]\r\n>see edFtpHostName\r\n[edSshPort.Value]");
    // Letter case is significant.
    EXPECT_EQ(RenameLegacyKeys("[edftp_hostname.Text]"), "[edftp_hostname.Text]");
}

}  // namespace
}  // namespace pellwick::app
