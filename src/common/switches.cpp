// The command-line switch and value grammar over an argument list.
#include "common/switches.h"

namespace pellwick {
namespace {

std::string_view WithoutLeadingSlash(std::string_view argument) {
    return !argument.empty() && argument[0] == '/' ? argument.substr(1) : argument;
}

}  // namespace

bool HasSwitchIn(const std::vector<std::string>& arguments, std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const std::string& argument : arguments) {
        if (WithoutLeadingSlash(argument) == name) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> GetSwitchValueIn(const std::vector<std::string>& arguments,
                                            std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    for (const std::string& argument : arguments) {
        const std::string_view text = WithoutLeadingSlash(argument);
        // The separator is the first ":" or "=", so a value may itself contain either.
        const std::size_t separator = text.find_first_of(":=");
        if (separator == name.size() && text.substr(0, separator) == name) {
            return std::string(text.substr(separator + 1));
        }
    }
    return std::nullopt;
}

}  // namespace pellwick
