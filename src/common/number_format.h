// Numbers and sizes shown to the user in the user's locale, and numbers typed by the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

// Rounded to a whole number with thousands grouping; every "." turned into ",".
std::string FormatThousands(double number);
// 1,023b / 1.00KB / 1.00MB / 1.00GB in English; a negative size in bytes.
std::string FormatSize(std::int64_t bytes);
// "+12.5%" / "-3.0%"; empty when old is (nearly) zero.
std::string FormatPercentChange(int decimals, double newValue, double oldValue);
// 0 when a is (nearly) zero, else b / a.
double Ratio(double a, double b);
// A number in the user's number format ("1.5" in English, "1,5" in German); empty when it is not one.
std::optional<double> ParseLocaleDouble(std::string_view text);

}  // namespace pellwick
