// The left-out names of a comparison.
#include "common/compared_names.h"

#include <algorithm>
#include <array>

namespace pellwick {
namespace {

constexpr std::array<std::string_view, 4> kLeftOutFolders{".git", ".svn", ".hg", ".pellwick-parts"};
// The agent's parts folder inside a web root that has no writable folder above it: the rest is random.
constexpr std::string_view kHiddenPartsPrefix = ".pellwick-parts-";

}  // namespace

AgentListing ListingOfAgentBuild(std::optional<int> build) {
    return build && *build >= kFirstBuildListingDotNames ? AgentListing::Current
                                                         : AgentListing::WithoutDotNames;
}

bool IsLeftOutName(std::string_view name, AgentListing listing) {
    if (name.empty() || name == "." || name == ".." ||
        (listing == AgentListing::WithoutDotNames && name.front() == '.')) {
        return true;
    }
    return std::find(kLeftOutFolders.begin(), kLeftOutFolders.end(), name) != kLeftOutFolders.end() ||
           name.starts_with(kHiddenPartsPrefix) || name.starts_with("--") ||
           name.find("uploaded_images") != std::string_view::npos ||
           name.find("jpg_icons") != std::string_view::npos;
}

bool IsLeftOutLocalEntry(std::string_view name, bool isDirectory, AgentListing listing) {
    return IsLeftOutName(name, listing) || (isDirectory && name == kServerFilesFolder);
}

bool IsIgnoredEntry(const platform::IgnoreRules* rules, std::string_view relativePath, bool isDirectory) {
    return rules && rules->IsIgnored(relativePath, isDirectory);
}

}  // namespace pellwick
