// The locale whose collation and number format the user sees (ICU's default, from LANG / LC_ALL).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pellwick {

// ICU locale name such as "en_US" or "de_DE". The C / POSIX locale counts as "en_US": its collation
// would tell upper from lower case and its number format has no grouping.
std::string UserLocaleName();
// Replaces the user's locale for the whole process (start-up, tests).
void SetUserLocale(std::string_view icuName);
// Changes with every SetUserLocale, so per-thread collators and formatters know to rebuild.
std::uint64_t UserLocaleGeneration();

}  // namespace pellwick
