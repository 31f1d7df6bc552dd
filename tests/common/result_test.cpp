// The result type: a value or the error the user is to be shown.
#include "common/result.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace pellwick {
namespace {

// Exercises Result, which holds either a value or an Error, and Status, which carries no value.
// Half supplies both outcomes, and each return converts to Result<int> by itself. Used as a
// condition, a result tells which side it holds, and that should be asked before reading it.
Result<int> Half(int number) {
    if (number % 2 != 0) {
        return Error{"odd: " + std::to_string(number), ErrorKind::Refusal};
    }
    return number / 2;
}

TEST(Result, HoldsTheValueOrTheError) {
    const Result<int> half = Half(8);
    ASSERT_TRUE(half);
    EXPECT_EQ(*half, 4);
    EXPECT_EQ(half.value_or(-1), 4);
    // Reading the side that is not held throws; the cast to void discards the unused return value.
    EXPECT_THROW(static_cast<void>(half.error()), std::bad_variant_access);

    const Result<int> odd = Half(7);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error(), (Error{"odd: 7", ErrorKind::Refusal}));
    EXPECT_EQ(odd.value_or(-1), -1);
    EXPECT_THROW(static_cast<void>(odd.value()), std::bad_variant_access);
}

TEST(Result, StatusIsSuccessOrAnError) {
    const Status fine;
    EXPECT_TRUE(fine.has_value());
    const Status failed = Error{"Saving failed"};
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text, "Saving failed");
    // An Error built from text alone has the kind Failure.
    EXPECT_EQ(failed.error().kind, ErrorKind::Failure);
}

TEST(Result, ValuesCanBeMovedOut) {
    Result<std::string> text = std::string(40, 'x');
    const std::string taken = std::move(text).value();
    EXPECT_EQ(taken, std::string(40, 'x'));
}

}  // namespace
}  // namespace pellwick
