// The project name check and its refusal texts.
#include "app/project_name.h"

#include <cstdio>
#include <optional>
#include <string>

#include "common/text.h"

namespace pellwick::app {
namespace {

// The first control character (C0, DEL, or a C1 control in UTF-8) as its code; none: nullopt.
std::optional<unsigned> FirstControlCharacter(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return byte;
        }
        if (byte == 0xC2 && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return next;
            }
        }
    }
    return std::nullopt;
}

Error Refusal(std::string text) {
    return Error{std::move(text), ErrorKind::Refusal};
}

}  // namespace

Status CheckProjectName(std::string_view name) {
    if (Trim(name).empty()) {
        return Refusal("A project name cannot be empty");
    }
    if (name == "." || name == "..") {
        return Refusal("A project name cannot be \"" + std::string(name) + "\"");
    }
    for (const char separator : {'/', '\\'}) {
        if (name.find(separator) != std::string_view::npos) {
            return Refusal("A project name cannot contain \"" + std::string(1, separator) +
                           "\": " + std::string(name));
        }
    }
    if (const std::optional<unsigned> control = FirstControlCharacter(name)) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", *control);
        return Refusal("A project name cannot contain the control character " + std::string(code));
    }
    if (name.front() == '.') {
        return Refusal("A project name cannot start with \".\": " + std::string(name));
    }
    return {};
}

}  // namespace pellwick::app
