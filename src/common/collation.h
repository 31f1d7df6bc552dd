// Locale-aware name comparison with letter case ignored, and sort keys for sorting many names fast.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

// The user's locale, case ignored, accents significant: -1, 0 or 1. Safe from any thread.
int CompareTextIgnoreCase(std::string_view a, std::string_view b);
// A key whose bytewise order equals the order of CompareTextIgnoreCase.
std::string CollationKey(std::string_view text);
// 0 when equal ignoring case; otherwise the first differing path part decides (see CompareTextIgnoreCase).
int ComparePaths(std::string_view a, std::string_view b);

}  // namespace pellwick
