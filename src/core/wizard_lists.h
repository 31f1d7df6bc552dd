// The rows the two wizards list from the last comparison: same-size candidates for a content comparison, and
// the synchronization steps' files with their exclusions; the synchronization wizard's chosen files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/date_time.h"
#include "core/comparison_state.h"

namespace pellwick {

// One row of a wizard list.
struct WizardRow {
    // The path relative to the local root with every separator shown followed by a blank.
    std::string caption;
    std::string localPath;  // full
    std::int64_t localSize = 0;
    DateTime localDate = 0;
    bool hasRemote = false;
    std::int64_t remoteSize = 0;
    DateTime remoteDate = 0;  // the row's server time on the local clock
    bool checked = false;
};

// A wizard's keyword box: parts between ";", trimmed, empty ones dropped.
std::vector<std::string> WizardKeywords(std::string_view text);
// The caption of a local path: relative to the root, "/" shown as "/ ".
std::string WizardCaption(std::string_view localPath, std::string_view localRootDir);
// The relative path back from a caption.
std::string RelativeOfCaption(std::string_view caption);

// Pairs with the same size whose local file is newer and still exists, except those whose server file and
// local file have not changed since the program recorded them; unchecked.
std::vector<WizardRow> CompareWizardRows(const ComparisonState& state, std::string_view keywordText);

enum class SynchStep { LocalOnly, ModifiedFiles, SameSizeDifferentDate, Finish };

// The lower-case full local paths the user has checked, in the order they were checked.
class SynchSelection {
  public:
    bool Contains(std::string_view lowerPath) const;
    void Add(const std::string& lowerPath);
    void Remove(std::string_view lowerPath);
    void Clear();
    bool Empty() const { return paths_.empty(); }
    const std::vector<std::string>& Paths() const { return paths_; }

  private:
    std::vector<std::string> paths_;
    std::unordered_set<std::string> index_;
};

struct SynchFilter {
    std::string includeFilter;  // the project's, ";" between masks
    std::string excludeFilter;
    std::string keywordText;  // the wizard's keyword box
};

struct SynchList {
    std::vector<WizardRow> rows;
    // Full paths of the files the project's filters leave out.
    std::vector<std::string> exclusions;
};

// The files of one step. A file checked before (in `selection`) or already queued (in `queued`, lower-case
// full paths) is listed checked, and a queued one joins the selection.
SynchList SynchWizardRows(const ComparisonState& state, SynchStep step, const SynchFilter& filter,
                          SynchSelection& selection, const SynchSelection& queued);

}  // namespace pellwick
