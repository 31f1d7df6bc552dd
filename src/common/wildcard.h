// The wildcard test: "*" and "?" patterns, as used for listing folders and for file masks.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

// True when the name matches the pattern: "*" any run of characters, "?" one character, ASCII letter
// case ignored. An empty pattern, "*" and "*.*" match every name (also names without a dot).
[[nodiscard]] bool MatchesWildcard(const std::string& name, const std::string& pattern);

enum class WildcardSets {
    Literal,    // "[" is an ordinary character
    Recognised  // "[a-c]", "[!x]": one character in / not in the set; an unclosed set matches nothing
};

// The plain match below MatchesWildcard, without its match-everything patterns. Characters are the code
// points of UTF-8 text, a malformed byte standing for itself; ASCII letter case ignored.
[[nodiscard]] bool MatchesGlob(std::string_view pattern, std::string_view text, WildcardSets sets);

}  // namespace pellwick
