// Reading the build number out of an agent version text.
#include "common/agent_build.h"

#include <charconv>
#include <string>
#include <vector>

#include "common/text.h"

namespace pellwick {

std::optional<int> ScriptBuildNumber(std::string_view version) {
    const std::vector<std::string> parts = Explode(version, ".", false);
    if (parts.size() != 4) {
        return std::nullopt;
    }
    const std::string build = Trim(parts[3]);
    int number = 0;
    const auto [end, error] = std::from_chars(build.data(), build.data() + build.size(), number);
    // The end check turns a partly numeric "28b" into 0; overflow gives 0 too.
    if (build.empty() || error != std::errc() || end != build.data() + build.size()) {
        return 0;
    }
    return number;
}

}  // namespace pellwick
