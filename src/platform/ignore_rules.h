// The ignore rules of a local tree's version control, which leave names out of a comparison.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pellwick::platform {

// Answers for paths relative to the local root ("/" separated, no leading "/"). May be asked from
// several threads at once.
class IgnoreRules {
  public:
    virtual ~IgnoreRules() = default;
    // True when the rules ignore the path, or a folder it lies in; isDirectory decides rules such as
    // "build/" whether or not the path exists here.
    [[nodiscard]] virtual bool IsIgnored(std::string_view relativePath, bool isDirectory) const = 0;
};

// The rules git applies to the tree below localRoot: its .gitignore files, .git/info/exclude and the
// user's excludes file. Null when localRoot is not the top folder of a git work tree (holding .git) or
// the repository cannot be opened: outside a work tree git ignores nothing either.
[[nodiscard]] std::unique_ptr<IgnoreRules> OpenGitIgnoreRules(const std::string& localRoot);

}  // namespace pellwick::platform
