// The local PHP that checks scripts beside the server's PHP: their versions, and the notice when they differ.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace pellwick::upload {

// "8.2" of "8.2.37" or "8.2.0-dev"; empty when the text does not begin with two numbers and a dot between.
[[nodiscard]] std::string MajorMinor(std::string_view version);
// PHP_VERSION of the interpreter at phpPath; empty when it cannot be run or says nothing like a version.
[[nodiscard]] std::string LocalPhpVersion(const std::string& phpPath, const std::string& workingFolder);
// "checked with PHP 8.2 here; the server runs 7.4".
[[nodiscard]] std::string PhpVersionsDifferText(std::string_view localMajorMinor,
                                                std::string_view serverMajorMinor);

// Remembers which projects were told of which pair of versions, so each is told once while the program runs
// (a later pair, after either PHP changed, is told again). Any thread may ask.
class PhpVersionNotices {
  public:
    // True the first time for this project and these versions.
    [[nodiscard]] bool FirstTime(const std::string& project, std::string_view localMajorMinor,
                                 std::string_view serverMajorMinor);

  private:
    std::mutex mutex_;
    std::set<std::string> told_;
};

}  // namespace pellwick::upload
