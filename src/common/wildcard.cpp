// One wildcard matcher for the whole program: iterative, with one backtrack point per "*".
#include "common/wildcard.h"

#include "common/utf8.h"

namespace pellwick {
namespace {

// Code points of UTF-8 text; a malformed byte stands for itself so that masks still compare it.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Char c = Utf8CharAt(text, at);
        // A lone surrogate for a malformed byte: valid UTF-8 never decodes to one.
        result.push_back(c.IsValid() ? static_cast<char32_t>(c.code)
                                     : 0xDC00 + static_cast<unsigned char>(text[at]));
        at += c.length;
    }
    return result;
}

char32_t FoldAscii(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// Whether the character is in the set between open (the "[") and close (the "]").
bool InSet(const std::u32string& mask, std::size_t open, std::size_t close, char32_t c) {
    const bool negate = open + 1 < close && mask[open + 1] == U'!';
    bool inSet = false;
    for (std::size_t k = open + (negate ? 2 : 1); k < close; ++k) {
        if (k + 2 < close && mask[k + 1] == U'-') {
            inSet = inSet || (c >= FoldAscii(mask[k]) && c <= FoldAscii(mask[k + 2]));
            k += 2;
        } else {
            inSet = inSet || c == FoldAscii(mask[k]);
        }
    }
    return inSet != negate;
}

enum class Step { Matched, Mismatched, UnclosedSet };

// One mask element other than "*" against one character; a match moves m past the element.
Step MatchElement(const std::u32string& mask, std::size_t& m, char32_t c, WildcardSets sets) {
    const char32_t element = mask[m];
    if (element == U'[' && sets == WildcardSets::Recognised) {
        const std::size_t close = mask.find(U']', m + 1);
        if (close == std::u32string::npos) {
            return Step::UnclosedSet;
        }
        if (!InSet(mask, m, close, FoldAscii(c))) {
            return Step::Mismatched;
        }
        m = close + 1;
        return Step::Matched;
    }
    if (element == U'?' || FoldAscii(element) == FoldAscii(c)) {
        ++m;
        return Step::Matched;
    }
    return Step::Mismatched;
}

bool MatchCodePoints(const std::u32string& mask, const std::u32string& text, WildcardSets sets) {
    std::size_t m = 0, t = 0;
    std::size_t starMask = std::u32string::npos, starText = 0;
    while (t < text.size()) {
        if (m < mask.size() && mask[m] == U'*') {
            starMask = ++m;
            starText = t;
            continue;
        }
        const Step step = m < mask.size() ? MatchElement(mask, m, text[t], sets) : Step::Mismatched;
        if (step == Step::UnclosedSet) {
            return false;
        }
        if (step == Step::Matched) {
            ++t;
            continue;
        }
        if (starMask == std::u32string::npos) {
            return false;
        }
        m = starMask;
        t = ++starText;
    }
    while (m < mask.size() && mask[m] == U'*') {
        ++m;
    }
    return m == mask.size();
}

}  // namespace

bool MatchesWildcard(const std::string& name, const std::string& pattern) {
    if (pattern.empty() || pattern == "*" || pattern == "*.*") {
        return true;
    }
    return MatchesGlob(pattern, name, WildcardSets::Literal);
}

bool MatchesGlob(std::string_view pattern, std::string_view text, WildcardSets sets) {
    return MatchCodePoints(DecodeUtf8(pattern), DecodeUtf8(text), sets);
}

}  // namespace pellwick
