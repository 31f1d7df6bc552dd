// Lower-case keys and root removal for the record lists' path lookups.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pellwick {

// A path's key in the record lists: its lower case (LowerCase, all scripts).
std::string LowerCaseKey(std::string_view text);
// The same, appended to out (which keeps its memory from one call to the next).
void AppendLowerCaseKey(std::string& out, std::string_view text);

// Lets a map keyed by std::string be searched with a string_view, without building a string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// The text after the root when the text begins with it, letter case ignored; empty when it does not.
// Only a leading root is removed: removing it everywhere would mangle paths under a root such as "/".
std::optional<std::string> TextAfterRootIgnoreCase(std::string_view text, std::string_view root);

// Turns "\" into "/" and then every "//" into "/".
std::string NormalizeServerPath(std::string_view path);

}  // namespace pellwick
