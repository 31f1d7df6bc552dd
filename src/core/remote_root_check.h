// The one check that keeps every server path the program reads or acts on below the project's remote root.
#pragma once

#include <string_view>

#include "common/result.h"

namespace pellwick {

// True when path lies below the remote root: it begins with the root as written (case counts, as on most
// servers) and every part after it is a name, neither empty, "." nor "..", so it cannot resolve elsewhere.
// "\" counts as "/" in both, since paths go out with "/" in its place; one separator may end the path (a
// folder). The root itself does not lie below it, and an empty root holds nothing.
bool LiesBelowRemoteRoot(std::string_view path, std::string_view remoteRoot);

// The refusal of a request for a path that does not lie below the root; nothing is sent then.
Status CheckBelowRemoteRoot(std::string_view path, std::string_view remoteRoot);

}  // namespace pellwick
