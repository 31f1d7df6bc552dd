// A path below the remote root: the root's exact text in front, plain names after it.
#include "core/remote_root_check.h"

#include <algorithm>
#include <string>

#include "common/text.h"

namespace pellwick {
namespace {

// Decides by text alone whether a server path stays under the remote root. Both texts first get
// "/" for "\", then the root is compared as a prefix and what follows it is checked part by part.
std::string WithSlashes(std::string_view path) {
    return ReplaceAll(path, "\\", "/");
}

}  // namespace

bool LiesBelowRemoteRoot(std::string_view path, std::string_view remoteRoot) {
    std::string root = WithSlashes(remoteRoot);
    if (root.empty()) {
        return false;
    }
    // The closing slash makes the prefix end at a whole folder name: root "/www" must not take in
    // "/www2/a.txt".
    if (root.back() != '/') {
        root += '/';
    }
    const std::string full = WithSlashes(path);
    if (!full.starts_with(root)) {
        return false;
    }
    std::string_view rest = std::string_view(full).substr(root.size());
    // Only one slash is taken off, so "img//" still ends in an empty part and fails below.
    if (!rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    if (rest.empty()) {
        return false;
    }
    std::size_t start = 0;
    while (start <= rest.size()) {
        // The last part has no slash after it; min then turns npos into the length, and start
        // passes the end.
        const std::size_t slash = std::min(rest.find('/', start), rest.size());
        const std::string_view part = rest.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

Status CheckBelowRemoteRoot(std::string_view path, std::string_view remoteRoot) {
    if (LiesBelowRemoteRoot(path, remoteRoot)) {
        return {};
    }
    return Error{"Refused \"" + std::string(path) + "\": it does not lie below the remote root " +
                     std::string(remoteRoot) + "; nothing was sent to the server.",
                 ErrorKind::Refusal};
}

}  // namespace pellwick
