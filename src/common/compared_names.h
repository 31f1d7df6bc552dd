// Which names take part in a comparison: the one rule that the server agent's listings (mirrored in
// agent/pellwick.php), the local scan and the upload queue share.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ignore_rules.h"

namespace pellwick {

// What an agent leaves out of its listings and snapshots.
enum class AgentListing {
    // From build 30 on: only the left-out names below.
    Current,
    // Before build 30: also every name that begins with ".".
    WithoutDotNames,
};

inline constexpr int kFirstBuildListingDotNames = 30;

// The listing of the agent with this build number; an unknown agent counts as one of the older ones.
AgentListing ListingOfAgentBuild(std::optional<int> build);

// A name that no side of a comparison shows: the folders of version control and the program's own parts
// folders (".git", ".svn", ".hg", ".pellwick-parts" and names that begin with ".pellwick-parts-"), names
// that begin with "--", names holding
// "uploaded_images" or "jpg_icons"; with an older agent also every name that begins with ".". The rule is on
// names alone, files and folders alike ("." and ".." are no names).
bool IsLeftOutName(std::string_view name, AgentListing listing = AgentListing::Current);

// The local folder where downloads of server files land.
inline constexpr std::string_view kServerFilesFolder = "server_files";

// A local entry that the comparison and the upload queue leave out: a left-out name, or a folder named
// "server_files", which holds server copies rather than the site.
bool IsLeftOutLocalEntry(std::string_view name, bool isDirectory,
                         AgentListing listing = AgentListing::Current);

// An entry, local or on the server, that the site's ignore rules leave out; relativePath is from the root
// of its side. Never one without rules, which costs no lookup.
bool IsIgnoredEntry(const platform::IgnoreRules* rules, std::string_view relativePath, bool isDirectory);

}  // namespace pellwick
