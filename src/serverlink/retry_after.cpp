// Reading the Retry-After field: delay seconds or an HTTP date.
#include "serverlink/retry_after.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "common/text.h"

namespace pellwick {
namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::optional<std::int64_t> Digits(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "Sun, 06 Nov 1994 08:49:37 GMT", the one date form servers send today.
std::optional<std::chrono::system_clock::time_point> ParseFixDate(std::string_view text) {
    constexpr std::size_t kLength = 29;
    if (text.size() != kLength || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT") {
        return std::nullopt;
    }
    bool knownDay = false;
    for (const std::string_view day : kDayNames) {
        knownDay = knownDay || text.substr(0, 3) == day;
    }
    unsigned month = 0;
    for (unsigned i = 0; i < kMonthNames.size(); ++i) {
        if (text.substr(8, 3) == kMonthNames[i]) {
            month = i + 1;
        }
    }
    const std::optional<std::int64_t> day = Digits(text.substr(5, 2));
    const std::optional<std::int64_t> year = Digits(text.substr(12, 4));
    const std::optional<std::int64_t> hour = Digits(text.substr(17, 2));
    const std::optional<std::int64_t> minute = Digits(text.substr(20, 2));
    const std::optional<std::int64_t> second = Digits(text.substr(23, 2));
    if (!knownDay || month == 0 || !day || !year || !hour || !minute || !second || *hour > 23 ||
        *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)),
                                           std::chrono::month(month),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(*second);
}

}  // namespace

bool ServerAsksToWait(int httpStatus) {
    return httpStatus == 429 || httpStatus == 503;
}

std::optional<std::chrono::seconds> RetryAfterWait(std::string_view value,
                                                   std::chrono::system_clock::time_point now) {
    const std::string trimmed = Trim(std::string(value));
    if (const std::optional<std::int64_t> seconds = Digits(trimmed)) {
        return std::chrono::seconds(*seconds);
    }
    const std::optional<std::chrono::system_clock::time_point> until = ParseFixDate(trimmed);
    if (!until) {
        return std::nullopt;
    }
    // Rounded up: a date half a second ahead is still a wait.
    const auto left = std::chrono::ceil<std::chrono::seconds>(*until - now);
    return left.count() > 0 ? left : std::chrono::seconds(0);
}

}  // namespace pellwick
