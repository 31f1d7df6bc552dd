// The command-line switch and value grammar over the process's arguments.
#include "common/switches.h"

#include <mutex>

namespace pellwick {
namespace {

std::mutex argumentsMutex;
std::vector<std::string> processArguments;

std::string_view WithoutLeadingSlash(std::string_view argument) {
    return !argument.empty() && argument[0] == '/' ? argument.substr(1) : argument;
}

}  // namespace

void SetCommandLineArguments(std::vector<std::string> arguments) {
    std::lock_guard lock(argumentsMutex);
    processArguments = std::move(arguments);
}

std::vector<std::string> CommandLineArguments() {
    std::lock_guard lock(argumentsMutex);
    return processArguments;
}

bool HasSwitch(std::string_view name) {
    return HasSwitchIn(CommandLineArguments(), name);
}

std::optional<std::string> GetSwitchValue(std::string_view name) {
    return GetSwitchValueIn(CommandLineArguments(), name);
}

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
