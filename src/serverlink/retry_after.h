// How long a server that pushes back (429, 503) asks the program to wait before it asks again.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace pellwick {

// 429 Too Many Requests (a rate limiter) and 503 Service Unavailable (a busy or resting server): the
// request reached the server, which asks for it again later.
bool ServerAsksToWait(int httpStatus);

// The wait a Retry-After value names: whole seconds ("120"), or an HTTP date (IMF-fixdate, "Sun, 06 Nov
// 1994 08:49:37 GMT") counted from `now`, 0 s when that date has passed. None for a value that is neither.
std::optional<std::chrono::seconds> RetryAfterWait(std::string_view value,
                                                   std::chrono::system_clock::time_point now);

}  // namespace pellwick
