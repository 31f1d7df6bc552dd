// Status boxes, keyword words, parent folders and the totals line of the comparison view.
#include "core/view_filter.h"

#include "common/number_format.h"
#include "common/text.h"

namespace pellwick {

// Decides what the comparison view lists and writes its totals line. StatusShown maps a status to
// its check box and hides a value that matches no case. KeywordMatcher splits the keyword text
// into excluded and required words and gives each of the first 64 a bit. A caller can then gather
// the bits of a row's parts through Occurrences or OccurrencesInName, passing on what is already
// known, and let Decide judge the sum; Matches does the same for a whole row text.
bool StatusShown(const ViewFilter& filter, TCompareStatus status) {
    switch (status) {
        case TCompareStatus::ID_0_identical:
        case TCompareStatus::ID_10_identical_wizard:
            return filter.showIdentical;
        case TCompareStatus::ID_1_right_only_new:
            return filter.showLocal;
        case TCompareStatus::ID_2_left_only_deleted:
            return filter.showServer;
        case TCompareStatus::ID_3_moved:
            return filter.showMoved;
        case TCompareStatus::ID_4_updated:
        case TCompareStatus::ID_11_different_wizard:
        // A server file whose local twin could not be read is a difference to look at, not a server-only
        // file.
        case TCompareStatus::ID_12_local_unreadable:
        case TCompareStatus::ID_13_server_unreadable:
            return filter.showModified;
    }
    return false;
}

// The closing separator goes first, so that the search finds the one before it: "img/icons/" is
// cut to "img/icons", whose last slash ends "img/". The result points into the argument and must
// not outlive its text.
std::string_view ParentFolder(std::string_view folder) {
    if (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    const std::size_t slash = folder.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : folder.substr(0, slash + 1);
}

// The order of words_ fixes the bits, with exclusions in the lowest ones. The text "-old photo"
// gives the words "old" and "photo", excluded_ = 1 and required_ = 2.
KeywordMatcher::KeywordMatcher(std::string_view keywordText) {
    std::vector<std::string> required;
    std::vector<std::string> excluded;
    for (const std::string& word : SplitQuoted(keywordText, ' ')) {
        std::string lower = LowerCase(Trim(word));
        if (lower.empty()) {
            continue;
        }
        if (lower[0] == '-') {
            std::string rest = Trim(std::string_view(lower).substr(1));
            if (!rest.empty()) {
                excluded.push_back(std::move(rest));
            }
        } else {
            required.push_back(std::move(lower));
        }
    }
    // Exclusions first, as they decide a row at once.
    for (std::string& word : excluded) {
        words_.push_back(std::move(word));
    }
    for (std::string& word : required) {
        words_.push_back(std::move(word));
    }
    std::uint64_t bit = 1;
    // The strings have been moved out of excluded, but its size is unchanged and still tells where
    // the required words begin.
    for (std::size_t i = 0; i < words_.size() && i < kMaxMaskWords; ++i, bit <<= 1) {
        (i < excluded.size() ? excluded_ : required_) |= bit;
        // A word with a blank could begin in one part and end in the next, which testing the parts
        // apart would miss.
        if (words_[i].find(' ') != std::string::npos) {
            partsTestable_ = false;
        }
    }
    excludedCount_ = excluded.size();
    // Words past the 64th have no bit, so the masks alone cannot decide a row.
    if (words_.size() > kMaxMaskWords) {
        partsTestable_ = false;
    }
}

bool KeywordMatcher::Matches(std::string_view lowerText) const {
    if (words_.size() <= kMaxMaskWords) {
        return Decide(Occurrences(lowerText, 0));
    }
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const bool occurs = lowerText.find(words_[i]) != std::string_view::npos;
        // Fails the row in both bad cases: an excluded word that occurs and a required word that
        // does not.
        if (occurs == (i < excludedCount_)) {
            return false;
        }
    }
    return true;
}

// The result holds the known bits as well, so it can be passed on as known for the next part.
std::uint64_t KeywordMatcher::Occurrences(std::string_view lowerText, std::uint64_t known) const {
    // The words have no blank at either end, so blanks around the row text cannot change a match.
    std::uint64_t found = known;
    std::uint64_t bit = 1;
    for (std::size_t i = 0; i < words_.size() && i < kMaxMaskWords; ++i, bit <<= 1) {
        if ((found & bit) == 0 && lowerText.find(words_[i]) != std::string_view::npos) {
            found |= bit;
        }
    }
    return found;
}

// The scratch string belongs to the caller, so its memory can serve many names. It is written only
// for names over 256 bytes or with a byte outside ASCII.
std::uint64_t KeywordMatcher::OccurrencesInName(std::string_view name, std::uint64_t known,
                                                std::string& scratch) const {
    // Most names are short and ASCII: lowered on the stack, without touching the heap.
    char lowered[256];
    if (name.size() <= sizeof lowered) {
        std::size_t i = 0;
        for (; i < name.size(); ++i) {
            const char c = name[i];
            if (static_cast<unsigned char>(c) >= 0x80) {
                break;
            }
            lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        }
        // Reached the end means no byte broke the loop; otherwise the half-lowered buffer is
        // dropped and LowerCase starts again from the name.
        if (i == name.size()) {
            return Occurrences(std::string_view(lowered, name.size()), known);
        }
    }
    scratch = LowerCase(name);
    return Occurrences(scratch, known);
}

std::string TotalsText(const ViewTotals& totals) {
    return "Total files (Local): " + FormatThousands(static_cast<double>(totals.localCount)) +
           ", total size: " + FormatSize(totals.localSize) + "," + std::string(25, ' ') +
           "Total files (Remote): " + FormatThousands(static_cast<double>(totals.remoteCount)) +
           ", total size: " + FormatSize(totals.remoteSize);
}

}  // namespace pellwick
