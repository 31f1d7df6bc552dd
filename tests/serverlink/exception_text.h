// The text of the HTTP client's exception that an action throws, for the tests that check it.
#pragma once

#include <functional>
#include <string>

#include "serverlink/http_client.h"

namespace pellwick::testing {

inline std::string ExceptionText(const std::function<void()>& action) {
    try {
        action();
    } catch (const EWinHttpClientException& e) {
        return e.what();
    }
    return "<no exception>";
}

}  // namespace pellwick::testing
