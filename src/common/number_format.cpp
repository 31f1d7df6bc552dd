// Numbers and sizes in the user's locale through ICU decimal formats, one per thread.
#include "common/number_format.h"

#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <memory>

#include "common/text.h"
#include "common/user_locale.h"

namespace pellwick {
namespace {

// Formats numbers, sizes and percentages for display and parses typed numbers, using the ICU
// format that Format() keeps for the calling thread. FormatGrouped sets the digits and does the
// formatting for the public functions. When no ICU format can be made, output falls back to printf
// style and parsing to from_chars.
constexpr double kNearZero = 0.00001;

struct ThreadFormat {
    std::unique_ptr<icu::NumberFormat> format;
    std::uint64_t generation = 0;
};

// Formatters are not safe to share while their digit settings change: each thread keeps one.
icu::NumberFormat* Format() {
    thread_local ThreadFormat cached;
    // A changed generation means the user's locale has changed, so the thread's format is rebuilt
    // on its next use.
    const std::uint64_t generation = UserLocaleGeneration();
    if (!cached.format || cached.generation != generation) {
        UErrorCode status = U_ZERO_ERROR;
        cached.format.reset(icu::NumberFormat::createInstance(icu::Locale(UserLocaleName().c_str()), status));
        if (U_FAILURE(status)) {
            // The null format sends callers to their fallbacks, and the next call tries to create
            // it again.
            cached.format.reset();
        } else {
            cached.format->setGroupingUsed(true);
        }
        cached.generation = generation;
    }
    return cached.format.get();
}

std::string FormatGrouped(double value, int decimals) {
    icu::NumberFormat* format = Format();
    if (!format || !std::isfinite(value)) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        return buffer;
    }
    // Both limits are set on each call, since the cached format still carries the digits of the
    // previous one. Equal limits give a fixed number of decimals.
    format->setMinimumFractionDigits(decimals);
    format->setMaximumFractionDigits(decimals);
    icu::UnicodeString text;
    format->format(value, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace

std::string FormatThousands(double number) {
    // 1234567.5 rounds to 1234568; a German locale writes "1.234.568", which becomes "1,234,568".
    return ReplaceAll(FormatGrouped(std::round(number), 0), ".", ",");
}

// The unit is chosen before rounding: 1536 gives "1.50KB" in English, while 1048575 is still below
// the MB limit and shows as "1,024.00KB".
std::string FormatSize(std::int64_t bytes) {
    const double value = static_cast<double>(bytes);
    if (bytes < 1024) {
        return FormatGrouped(value, 0) + "b";
    }
    if (bytes < 1048576) {
        return FormatGrouped(value / 1024.0, 2) + "KB";
    }
    if (bytes < 1073741824) {
        return FormatGrouped(value / 1048576.0, 2) + "MB";
    }
    return FormatGrouped(value / 1073741824.0, 2) + "GB";
}

std::string FormatPercentChange(int decimals, double newValue, double oldValue) {
    if (std::fabs(oldValue) < kNearZero) {
        return std::string();
    }
    // Only the plus has to be added, as a negative number brings its own minus. From 100 to 112.5
    // with one decimal gives "+12.5%".
    const std::string sign = newValue > oldValue ? "+" : "";
    return sign + FormatGrouped((newValue - oldValue) / oldValue * 100.0, decimals) + "%";
}

double Ratio(double a, double b) {
    // The first argument is the divisor: Ratio(4, 10) is 2.5.
    return std::fabs(a) < kNearZero ? 0.0 : b / a;
}

std::optional<double> ParseLocaleDouble(std::string_view input) {
    const std::string text = Trim(input);
    if (text.empty()) {
        return std::nullopt;
    }
    if (icu::NumberFormat* format = Format()) {
        format->setLenient(false);
        const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
        icu::Formattable result;
        icu::ParsePosition position(0);
        format->parse(unicode, result, position);
        UErrorCode status = U_ZERO_ERROR;
        const double value = result.getDouble(status);
        // The whole text must be used up. For "12abc" parsing stops at index 2, so the value is
        // not taken, and the from_chars attempt below rejects it for the same reason.
        if (position.getIndex() == unicode.length() && position.getErrorIndex() < 0 && U_SUCCESS(status)) {
            return value;
        }
    }
    // Numbers written the C way ("+1", "1.5" where the locale groups with ".") are still numbers.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", which the finite test turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace pellwick
