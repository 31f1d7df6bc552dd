// Name collation through ICU: one collator per thread, rebuilt when the user's locale changes.
#include "common/collation.h"

#include "common/text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "common/user_locale.h"
#include "common/utf8.h"

namespace pellwick {
namespace {

struct ThreadCollator {
    std::unique_ptr<icu::Collator> collator;
    std::uint64_t generation = 0;
};

// Collators are cheap to use but not to create, and their attribute setters are not thread-safe:
// each thread keeps its own.
icu::Collator* Collator() {
    thread_local ThreadCollator cached;
    const std::uint64_t generation = UserLocaleGeneration();
    if (!cached.collator || cached.generation != generation) {
        UErrorCode status = U_ZERO_ERROR;
        cached.collator.reset(icu::Collator::createInstance(icu::Locale(UserLocaleName().c_str()), status));
        if (U_FAILURE(status) || !cached.collator) {
            status = U_ZERO_ERROR;
            cached.collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (cached.collator) {
            // Secondary strength: "a" equals "A", "a" differs from "á".
            cached.collator->setStrength(icu::Collator::SECONDARY);
        }
        cached.generation = generation;
    }
    return cached.collator.get();
}

int CompareBytes(std::string_view a, std::string_view b) {
    const int result = a.compare(b);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

// Each byte that is no UTF-8 becomes its own private-use character (U+F0000 + byte) instead of the one
// U+FFFD, so that names differing only in such bytes ("caf\xE9", "caf\xE8") never collate as equal.
constexpr UChar32 kBadBytePlane = 0xF0000;

icu::UnicodeString KeepingBadBytes(std::string_view text) {
    icu::UnicodeString unicode;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = Utf8CharAt(text, at);
        unicode.append(
            c.IsValid() ? c.code : static_cast<UChar32>(kBadBytePlane + static_cast<std::uint8_t>(text[at])));
        at += c.length;
    }
    return unicode;
}

}  // namespace

int CompareTextIgnoreCase(std::string_view a, std::string_view b) {
    icu::Collator* collator = Collator();
    if (!collator) {
        return CompareBytes(a, b);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        !IsValidUtf8(a) || !IsValidUtf8(b)
            ? collator->compare(KeepingBadBytes(a), KeepingBadBytes(b), status)
            : collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                    icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) {
        return CompareBytes(a, b);
    }
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::string CollationKey(std::string_view text) {
    icu::Collator* collator = Collator();
    if (!collator) {
        return std::string(text);
    }
    // Reused per thread: a million names should not cost a million conversions buffers.
    thread_local std::vector<UChar> utf16;
    thread_local std::vector<uint8_t> key(256);
    utf16.resize(text.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t utf16Length = 0;
    int32_t substitutions = 0;
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &utf16Length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, &substitutions, &status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    if (substitutions > 0) {
        const icu::UnicodeString kept = KeepingBadBytes(text);
        utf16.assign(kept.getBuffer(), kept.getBuffer() + kept.length());
        utf16Length = kept.length();
    }
    int32_t length =
        collator->getSortKey(utf16.data(), utf16Length, key.data(), static_cast<int32_t>(key.size()));
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(length));
        length = collator->getSortKey(utf16.data(), utf16Length, key.data(), length);
    }
    // The key ends in a zero byte that adds nothing to a length-aware comparison.
    if (length > 0 && key[static_cast<std::size_t>(length) - 1] == 0) {
        --length;
    }
    return std::string(reinterpret_cast<const char*>(key.data()), static_cast<std::size_t>(length));
}

int ComparePaths(std::string_view a, std::string_view b) {
    if (CompareTextIgnoreCase(a, b) == 0) {
        return 0;
    }
    std::size_t startA = 0, startB = 0;
    // Walk both part lists together; a list that ran out contributes empty parts.
    while (startA <= a.size() || startB <= b.size()) {
        const std::size_t endA = startA <= a.size() ? std::min(a.find('/', startA), a.size()) : startA;
        const std::size_t endB = startB <= b.size() ? std::min(b.find('/', startB), b.size()) : startB;
        const std::string_view partA =
            startA <= a.size() ? a.substr(startA, endA - startA) : std::string_view();
        const std::string_view partB =
            startB <= b.size() ? b.substr(startB, endB - startB) : std::string_view();
        const int result = CompareTextIgnoreCase(Trim(partA), Trim(partB));
        if (result != 0) {
            return result;
        }
        startA = endA + 1;
        startB = endB + 1;
    }
    return 0;
}

}  // namespace pellwick
