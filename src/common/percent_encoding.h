// Percent-encoding: each byte that is not plain as "%XX" with upper-case digits.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

// ASCII letters, digits and the bytes of alsoPlain stay as they are; every other byte is encoded.
[[nodiscard]] std::string PercentEncode(std::string_view text, std::string_view alsoPlain);

// RFC 3986's unreserved characters besides letters and digits: what a form value keeps.
inline constexpr std::string_view kUnreservedMarks = "-._~";

}  // namespace pellwick
