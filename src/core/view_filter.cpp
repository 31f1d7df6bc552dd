// Status boxes, keyword words, parent folders and the totals line of the comparison view.
#include "core/view_filter.h"

#include "common/number_format.h"
#include "common/text.h"

namespace pellwick {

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
            return filter.showModified;
    }
    return false;
}

std::string_view ParentFolder(std::string_view folder) {
    if (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    const std::size_t slash = folder.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : folder.substr(0, slash + 1);
}

KeywordMatcher::KeywordMatcher(std::string_view keywordText) {
    for (const std::string& word : SplitQuoted(keywordText, ' ')) {
        std::string lower = LowerCase(Trim(word));
        if (lower.empty()) {
            continue;
        }
        if (lower[0] == '-') {
            std::string rest = Trim(std::string_view(lower).substr(1));
            if (!rest.empty()) {
                excluded_.push_back(std::move(rest));
            }
        } else {
            required_.push_back(std::move(lower));
        }
    }
}

bool KeywordMatcher::Matches(std::string_view lowerText) const {
    // The words have no blank at either end, so blanks around the row text cannot change a match.
    for (const std::string& word : excluded_) {
        if (lowerText.find(word) != std::string_view::npos) {
            return false;
        }
    }
    for (const std::string& word : required_) {
        if (lowerText.find(word) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::string TotalsText(const ViewTotals& totals) {
    return "Total files (Local): " + FormatThousands(static_cast<double>(totals.localCount)) +
           ", total size: " + FormatSize(totals.localSize) + "," + std::string(25, ' ') +
           "Total files (Remote): " + FormatThousands(static_cast<double>(totals.remoteCount)) +
           ", total size: " + FormatSize(totals.remoteSize);
}

}  // namespace pellwick
