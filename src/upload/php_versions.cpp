// Asking the local interpreter for its version and comparing major.minor with the server's.
#include "upload/php_versions.h"

#include <cctype>
#include <vector>

#include "common/text.h"
#include "platform/process.h"

namespace pellwick::upload {
namespace {

// The digits from `at` on; `at` moves past them.
std::string_view Digits(std::string_view text, std::size_t& at) {
    const std::size_t from = at;
    // The cast matters because std::isdigit is undefined for a negative char, which a byte above
    // 127 can be. Without a digit at the start the result is empty and `at` stays where it was.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        ++at;
    }
    return text.substr(from, at - from);
}

}  // namespace

// For "8.2.37", the first call reads "8" and stops at the dot, the second reads "2" and stops at
// the next one, giving "8.2"; the rest is never looked at. "8" and "8." both give an empty text.
std::string MajorMinor(std::string_view version) {
    std::size_t at = 0;
    const std::string_view major = Digits(version, at);
    if (major.empty() || at >= version.size() || version[at] != '.') {
        return {};
    }
    ++at;
    const std::string_view minor = Digits(version, at);
    if (minor.empty()) {
        return {};
    }
    return std::string(major) + "." + std::string(minor);
}

std::string LocalPhpVersion(const std::string& phpPath, const std::string& workingFolder) {
    std::string output;
    try {
        // A start failure and a non-zero exit code end alike, with an empty text, so no exception
        // of that kind reaches the caller.
        if (platform::RunCommandCaptureOutput({phpPath, "-r", "echo PHP_VERSION;"}, workingFolder, output) !=
            0) {
            return {};
        }
    } catch (const platform::CommandStartError&) {
        return {};
    }
    const std::string version = Trim(output);
    // MajorMinor serves only as the test here; the whole trimmed text is returned, "8.2.37" and
    // not "8.2".
    return MajorMinor(version).empty() ? std::string() : version;
}

std::string PhpVersionsDifferText(std::string_view localMajorMinor, std::string_view serverMajorMinor) {
    return "checked with PHP " + std::string(localMajorMinor) + " here; the server runs " +
           std::string(serverMajorMinor);
}

bool PhpVersionNotices::FirstTime(const std::string& project, std::string_view localMajorMinor,
                                  std::string_view serverMajorMinor) {
    // Held across the lookup and the insert, which are one step, so of two threads asking about
    // the same project and versions only one gets true.
    const std::lock_guard lock(mutex_);
    return told_.insert(project + '\n' + std::string(localMajorMinor) + '\n' + std::string(serverMajorMinor))
        .second;
}

}  // namespace pellwick::upload
