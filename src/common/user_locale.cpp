// The user's locale for collation and number formats.
#include "common/user_locale.h"

#include <unicode/locid.h>

#include <atomic>
#include <mutex>

namespace pellwick {
namespace {

// Gives the user's locale name from an override guarded by the mutex, or else from ICU's default,
// with an atomic counter that callers can poll without locking.
std::mutex localeMutex;
std::string overrideName;
std::atomic<std::uint64_t> generation{1};

}  // namespace

std::string UserLocaleName() {
    {
        std::lock_guard lock(localeMutex);
        if (!overrideName.empty()) {
            return overrideName;
        }
    }
    const icu::Locale& locale = icu::Locale::getDefault();
    const std::string language = locale.getLanguage();
    const std::string variant = locale.getVariant();
    if (language.empty() || language == "c" || language == "posix" || variant == "POSIX") {
        return "en_US";
    }
    return locale.getName();
}

void SetUserLocale(std::string_view icuName) {
    std::lock_guard lock(localeMutex);
    // An empty name removes the override.
    overrideName = std::string(icuName);
    // Raised while the lock is still held, so whoever sees the new number then reads the new name.
    generation.fetch_add(1);
}

std::uint64_t UserLocaleGeneration() {
    return generation.load();
}

}  // namespace pellwick
