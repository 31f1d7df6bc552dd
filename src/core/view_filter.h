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
    explicit KeywordMatcher(std::string_view keywordText);
    bool Empty() const { return required_.empty() && excluded_.empty(); }
    // lowerText: the row text already in lower case.
    bool Matches(std::string_view lowerText) const;

  private:
    std::vector<std::string> required_;
    std::vector<std::string> excluded_;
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
