// The agent version rule.
#include "serverlink/script_version.h"

namespace pellwick {

bool IsSupportedScriptVersion(std::string_view version) {
    const std::optional<int> build = ScriptBuildNumber(version);
    return build && *build >= kMinimumScriptBuild;
}

}  // namespace pellwick
