// Collation keys for names and relative folder paths, so the merge compares bytes instead of strings.
#pragma once

#include <string>
#include <string_view>

namespace pellwick {

// CollationKey without a terminating zero byte: bytewise order equals CompareTextIgnoreCase.
std::string NameKey(std::string_view name);

// Appends the key of each part of a relative folder path ("img/icons/") to key, so that the bytewise
// order of two such keys is the order of ComparePaths: parts are trimmed, each part's key is followed by
// a zero byte (which no key contains), and trailing empty parts add nothing, as padding does.
void AppendPathKey(std::string& key, std::string_view relativePath);

}  // namespace pellwick
