// Reads the scheme and host of the agent's URL, enough to tell an encrypted or a loopback connection.
#include "app/plain_http_warning.h"

#include "common/text.h"

namespace pellwick::app {
namespace {

// The host of an "http://" URL (or one without a scheme), lower case; none for any other scheme.
std::optional<std::string> PlainHttpHost(std::string_view url) {
    const std::string lower = AsciiLowerCase(Trim(url));
    std::string_view rest = lower;
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos) {
        if (rest.substr(0, scheme) != "http") {
            return std::nullopt;
        }
        rest.remove_prefix(scheme + 3);
    }
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t userInfo = rest.rfind('@');
    if (userInfo != std::string_view::npos) {
        rest.remove_prefix(userInfo + 1);
    }
    if (rest.starts_with('[')) {
        return std::string(rest.substr(1, rest.find(']') - 1));
    }
    return std::string(rest.substr(0, rest.find(':')));
}

// An IPv4 address in 127.0.0.0/8, not a name that merely begins with "127.".
bool IsLoopbackAddress(std::string_view host) {
    return host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

bool IsLoopbackHost(std::string_view host) {
    return host == "localhost" || host.ends_with(".localhost") || host == "::1" || IsLoopbackAddress(host);
}

}  // namespace

std::optional<std::string> PlainHttpWarning(std::string_view url) {
    const std::optional<std::string> host = PlainHttpHost(url);
    if (!host || IsLoopbackHost(*host)) {
        return std::nullopt;
    }
    return std::string(kPlainHttpWarning);
}

}  // namespace pellwick::app
