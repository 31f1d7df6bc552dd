// The warning for an agent reached over plain HTTP beyond this machine, where the login can be read on the
// way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pellwick::app {

inline constexpr std::string_view kPlainHttpWarning =
    "The login and the files travel unencrypted: use https://";

// The warning when `url` is "http://" (or has no scheme, which the client takes as "http://") to a host
// other than this machine's loopback; none for "https://" or a loopback host.
[[nodiscard]] std::optional<std::string> PlainHttpWarning(std::string_view url);

}  // namespace pellwick::app
