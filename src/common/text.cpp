// Text operations: replacing, splitting, trimming, keywords, file masks and small string helpers.
#include "common/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>

#include "common/date_time.h"
#include "common/utf8.h"
#include "common/wildcard.h"

namespace pellwick {
namespace {

// Replaces, splits, trims and matches UTF-8 text without keeping state between calls. Matching
// ignores letter case by lower-casing both sides with LowerCase, which needs ICU only when a byte
// of 0x80 or above occurs; ReplaceAllIgnoreCase compares case-folded UTF-16 instead. In keyword
// and mask lists a leading "-" marks an exclusion, and a single matching exclusion rejects the
// text whatever else matches.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The root locale keeps the result the same for every user (no Turkish dotless i).
void AppendLowerCaseUtf8(std::string& out, std::string_view utf8) {
    if (utf8.empty()) {
        return;
    }
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    unicode.toLower(icu::Locale::getRoot());
    unicode.toUTF8String(out);
}

bool MatchesWildcardPattern(std::string_view pattern, std::string_view text) {
    // "*.*" matches names without a dot too, as the system's wildcard match does.
    if (pattern == "*.*") {
        return true;
    }
    return MatchesGlob(LowerCase(pattern), LowerCase(text), WildcardSets::Literal);
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText) {
    // An empty search text would be found at the same place again and again, and the loop would
    // not end.
    if (oldText.empty()) {
        return std::string(text);
    }
    std::string result;
    std::size_t start = 0;
    for (std::size_t found = text.find(oldText); found != std::string_view::npos;
         found = text.find(oldText, start)) {
        result.append(text, start, found - start).append(newText);
        // The search goes on behind the replaced part, so inserted text is not searched again:
        // "aa" to "b" in "aaa" gives "ba".
        start = found + oldText.size();
    }
    result.append(text, start);
    return result;
}

std::string ReplaceAllIgnoreCase(std::string_view text, std::string_view oldText, std::string_view newText) {
    if (oldText.empty()) {
        return std::string(text);
    }
    const icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    const icu::UnicodeString pattern =
        icu::UnicodeString::fromUTF8(icu::StringPiece(oldText.data(), static_cast<int32_t>(oldText.size())));
    const icu::UnicodeString replacement =
        icu::UnicodeString::fromUTF8(icu::StringPiece(newText.data(), static_cast<int32_t>(newText.size())));
    icu::UnicodeString result;
    int32_t i = 0;
    const int32_t length = pattern.length();
    while (i < source.length()) {
        // The compared stretch has as many UTF-16 units as the pattern, so "ß" is not found by
        // "ss" although the two fold alike. The bound matters because ICU would shorten a stretch
        // that runs past the end.
        if (i + length <= source.length() &&
            source.caseCompare(i, length, pattern, U_FOLD_CASE_DEFAULT) == 0) {
            result.append(replacement);
            i += length;
        } else {
            // Copies one UTF-16 unit at a time; a surrogate pair stays whole because its second
            // half follows in the next round.
            result.append(source.charAt(i));
            ++i;
        }
    }
    std::string out;
    result.toUTF8String(out);
    return out;
}

std::vector<std::string> Explode(std::string_view text, std::string_view delimiter, bool trim) {
    std::vector<std::string> parts;
    if (text.empty()) {
        return parts;
    }
    // Without a delimiter the whole text is the single part.
    if (delimiter.empty()) {
        parts.emplace_back(trim ? Trim(text) : std::string(text));
        return parts;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(delimiter, start);
        const std::string_view part =
            text.substr(start, found == std::string_view::npos ? std::string_view::npos : found - start);
        // Added before the end test, so the text after the last delimiter becomes a part even when
        // it is empty.
        parts.emplace_back(trim ? Trim(part) : std::string(part));
        if (found == std::string_view::npos) {
            break;
        }
        start = found + delimiter.size();
    }
    return parts;
}

std::string Trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and be
    // trimmed as if they were blanks.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string LowerCase(std::string_view text) {
    if (IsAscii(text)) {
        return AsciiLowerCase(text);
    }
    // A byte that is no UTF-8 stays as it is: read as U+FFFD, "caf\xE9" and "caf\xE8" would share a key.
    std::string result;
    std::size_t runStart = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = Utf8CharAt(text, at);
        if (!c.IsValid()) {
            AppendLowerCaseUtf8(result, text.substr(runStart, at - runStart));
            result += text[at];
            runStart = at + 1;
        }
        at += c.length;
    }
    AppendLowerCaseUtf8(result, text.substr(runStart));
    return result;
}

std::string AsciiLowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = AsciiLowerCase(c);
    }
    return result;
}

char AsciiLowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::vector<std::string> SplitQuoted(std::string_view input, char separator) {
    std::string text(input);
    // The added separator ends the last word inside the loop, so no extra step is needed after it.
    text += separator;
    std::vector<std::string> words;
    std::string word;
    bool inQuotes = false;
    bool quotePending = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool last = i + 1 == text.size();
        if (c == '"') {
            if (quotePending) {
                quotePending = false;
                word += '"';
            } else if (inQuotes && !last && text[i + 1] == '"') {
                quotePending = true;
            } else {
                inQuotes = !inQuotes;
            }
            continue;
        }
        // A quote left open ends at the added separator, which keeps the unfinished word.
        if ((c == separator && !inQuotes) || (last && inQuotes)) {
            // Blank words are dropped, even quoted ones, but a kept word retains the blanks around
            // it.
            if (!Trim(word).empty()) {
                words.push_back(word);
            }
            word.clear();
            continue;
        }
        word += c;
    }
    return words;
}

bool MatchesKeywords(const std::vector<std::string>& words, std::string_view text) {
    const std::string haystack = LowerCase(Trim(text));
    for (const std::string& word : words) {
        // A lone "-" excludes nothing, as its remaining text is empty.
        if (!word.empty() && word[0] == '-') {
            const std::string excluded = LowerCase(Trim(std::string_view(word).substr(1)));
            if (!excluded.empty() && haystack.find(excluded) != std::string::npos) {
                return false;
            }
        }
    }
    for (const std::string& word : words) {
        if (!word.empty() && word[0] == '-') {
            continue;
        }
        const std::string needed = LowerCase(Trim(word));
        // Words are found as parts of longer ones, so "car" matches "scar". An empty list of words
        // matches any text.
        if (!needed.empty() && haystack.find(needed) == std::string::npos) {
            return false;
        }
    }
    return true;
}

std::string MakeMask(std::string_view word) {
    if (word.find('*') != std::string_view::npos) {
        return std::string(word);
    }
    // "abc.txt" becomes "*abc.txt" and then "*abc*.txt". For ".php" the two stars meet as
    // "**.php", which the last step reduces to "*.php". An empty word ends as "*".
    std::string mask = "*" + std::string(word);
    if (mask.find('.') != std::string::npos) {
        mask = ReplaceAll(mask, ".", "*.");
    } else {
        mask += '*';
    }
    return ReplaceAll(mask, "**", "*");
}

bool MatchesMasks(const std::vector<std::string>& masks, std::string_view text, bool all) {
    const std::string name = LowerCase(Trim(text));
    // Exclusions need their own pass first, because the loop below stops at the first matching
    // mask and would miss a later "-mask".
    for (const std::string& mask : masks) {
        if (!mask.empty() && mask[0] == '-' &&
            MatchesFileMask(LowerCase(Trim(std::string_view(mask).substr(1))), name)) {
            return false;
        }
    }
    bool anyMatched = false;
    for (const std::string& mask : masks) {
        if (!mask.empty() && mask[0] == '-') {
            continue;
        }
        // The two modes match differently: with all set each mask goes through MatchesFileMask,
        // otherwise through MatchesWildcardPattern, which accepts any name for "*.*".
        if (all) {
            if (!MatchesFileMask(mask, name)) {
                return false;
            }
        } else if (MatchesWildcardPattern(mask, name)) {
            anyMatched = true;
            break;
        }
    }
    // With no including mask in the list the result is true when all is set and false otherwise.
    return all || anyMatched;
}

bool MatchesFileMask(std::string_view mask, std::string_view text) {
    return MatchesGlob(LowerCase(mask), LowerCase(text), WildcardSets::Recognised);
}

std::string TextBefore(std::string_view marker, std::string_view text) {
    // An empty marker counts as not found; find would report it at position 0 and the result would
    // be empty.
    const std::size_t found = marker.empty() ? std::string_view::npos : text.find(marker);
    return std::string(found == std::string_view::npos ? text : text.substr(0, found));
}

std::string TextAfter(std::string_view marker, std::string_view text) {
    const std::size_t found = marker.empty() ? std::string_view::npos : text.find(marker);
    // Only the first marker divides the text: "=" in "a=b=c" gives "b=c".
    return std::string(found == std::string_view::npos ? text : text.substr(found + marker.size()));
}

std::string StripMenuAmpersands(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            result += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            result += '&';
            ++i;
        }
    }
    return result;
}

std::string UniqueTimestampName(std::string_view path) {
    return UniqueTimestampName(path, Now());
}

std::string UniqueTimestampName(std::string_view path, double now) {
    const std::size_t dot = path.rfind('.');
    std::string first(dot == std::string_view::npos ? path : path.substr(0, dot));
    const std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot);
    // An underscore already there is not doubled, and a name with nothing before its dot gets
    // none: ".php" becomes the timestamp followed by ".php".
    if (!first.empty() && first.back() != '_') {
        first += '_';
    }
    return first + FormatCompactTimestamp(now) + std::string(rest);
}

}  // namespace pellwick
