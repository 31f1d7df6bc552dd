// Numbers and sizes in the user's locale, and parsing numbers the user typed.
#include "common/number_format.h"

#include <gtest/gtest.h>

#include "common/user_locale.h"

namespace pellwick {
namespace {

// Fixes how numbers and sizes are written and read under a chosen locale. The locale is shared
// state, so the fixture sets en_US before each test and resets it afterwards, which lets a test
// switch it without affecting the next.
class NumberFormat : public ::testing::Test {
  protected:
    void SetUp() override { SetUserLocale("en_US"); }
    void TearDown() override { SetUserLocale(""); }
};

TEST_F(NumberFormat, SizesInEnglish) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    // Units change at powers of 1024: 1536 / 1024 gives 1.50KB. GB is the largest unit, so 5 *
    // 1024 GB stays 5,120.00GB. A negative size stays in bytes even past 1024.
    const Case cases[] = {{0, "0b"},
                          {1023, "1,023b"},
                          {1024, "1.00KB"},
                          {1536, "1.50KB"},
                          {1048576, "1.00MB"},
                          {1073741824, "1.00GB"},
                          {5LL * 1099511627776LL, "5,120.00GB"},
                          {-5000, "-5,000b"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatSize(c.bytes), c.text) << c.bytes;
    }
}

TEST_F(NumberFormat, ThousandsRoundAndGroup) {
    EXPECT_EQ(FormatThousands(1234567.6), "1,234,568");
    EXPECT_EQ(FormatThousands(0), "0");
    EXPECT_EQ(FormatThousands(-999.4), "-999");
}

TEST_F(NumberFormat, GermanGroupingStillUsesCommasForThousands) {
    SetUserLocale("de_DE");
    EXPECT_EQ(FormatThousands(1234567), "1,234,567");
    // The decimal mark follows the locale, while the thousands mark above stays a comma.
    EXPECT_EQ(FormatSize(1536), "1,50KB");
    EXPECT_EQ(ParseLocaleDouble("1,5"), 1.5);
}

TEST_F(NumberFormat, PercentChangeAndRatio) {
    // The first argument is the number of decimals; the change is (150 - 100) / 100.
    EXPECT_EQ(FormatPercentChange(1, 150, 100), "+50.0%");
    EXPECT_EQ(FormatPercentChange(0, 50, 100), "-50%");
    EXPECT_EQ(FormatPercentChange(2, 100, 100), "0.00%");
    // A base this close to zero gives empty text instead of an enormous percentage.
    EXPECT_EQ(FormatPercentChange(1, 5, 0.000001), "");
    EXPECT_EQ(Ratio(0, 5), 0);
    // The first argument is the divisor: 2 / 4 is 0.5, and a zero divisor gives 0.
    EXPECT_EQ(Ratio(4, 2), 0.5);
}

TEST_F(NumberFormat, ParsesTheUsersNumbers) {
    EXPECT_EQ(ParseLocaleDouble("1.5"), 1.5);
    EXPECT_EQ(ParseLocaleDouble(" -2 "), -2);
    EXPECT_EQ(ParseLocaleDouble("+3"), 3);
    EXPECT_EQ(ParseLocaleDouble("0"), 0);
    EXPECT_FALSE(ParseLocaleDouble("").has_value());
    EXPECT_FALSE(ParseLocaleDouble("abc").has_value());
    EXPECT_FALSE(ParseLocaleDouble("1.5h").has_value());
}

}  // namespace
}  // namespace pellwick
