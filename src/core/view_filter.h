// What the comparison view shows: the status boxes, the keywords, the folder, and the totals line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_records.h"

namespace pellwick {

// The check boxes, the keyword text and the folder of the comparison page; the defaults are its start state.
struct ViewFilter {
    bool showIdentical = true;
    bool showLocal = true;
    bool showServer = false;
    bool showModified = true;
    bool showMoved = false;
    bool flatView = false;
    std::string keywords;
    // edPath: the folder relative to the roots, ending in the separator; empty for the root.
    std::string path;
};

// The status boxes' verdict on a status.
bool StatusShown(const ViewFilter& filter, TCompareStatus status);

// The parent of a relative folder: "img/icons/" -> "img/", "img/" -> "" (the root stays the root).
std::string_view ParentFolder(std::string_view folder);

// The keyword words, prepared once per rebuild: lower case, trimmed, exclusions apart. A lone "-" counts
// for nothing; no words lets every text through.
class KeywordMatcher {
  public:
    // More words than this are tested on the whole row text only.
    static constexpr std::size_t kMaxMaskWords = 64;

    explicit KeywordMatcher(std::string_view keywordText);
    bool Empty() const { return words_.empty(); }
    // lowerText: the row text already in lower case.
    bool Matches(std::string_view lowerText) const;

    // The row text is made of parts joined by blanks. When no word holds a blank, a word occurs in the
    // text exactly when it occurs in one of the parts, so the parts can be tested apart (and a folder's
    // part once for all its files).
    bool PartsTestable() const { return partsTestable_; }
    // Only with PartsTestable. Bit i: word i occurs in the text; words whose bit is in `known` are not looked
    // for again.
    std::uint64_t Occurrences(std::string_view lowerText, std::uint64_t known) const;
    // As Occurrences, on a name not yet in lower case (no copy is made of an ASCII name).
    std::uint64_t OccurrencesInName(std::string_view name, std::uint64_t known, std::string& scratch) const;
    bool Decide(std::uint64_t occurrences) const {
        return (occurrences & excluded_) == 0 && (occurrences & required_) == required_;
    }

  private:
    std::vector<std::string> words_;
    std::uint64_t required_ = 0;
    std::uint64_t excluded_ = 0;
    std::size_t excludedCount_ = 0;
    bool partsTestable_ = true;
};

struct ViewTotals {
    std::int64_t localCount = 0;
    std::int64_t localSize = 0;
    std::int64_t remoteCount = 0;
    std::int64_t remoteSize = 0;
    bool operator==(const ViewTotals&) const = default;
};

// "Total files (Local): 1,234, total size: 5.00MB," + 25 blanks + "Total files (Remote): ...".
std::string TotalsText(const ViewTotals& totals);

}  // namespace pellwick
