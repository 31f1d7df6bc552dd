// File and project names in the command line's output: escaped in text, valid and recoverable in JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "common/ui.h"

namespace pellwick::cli {

// For text output: tab, CR, LF and backslash as \t, \r, \n, \\; bytes that are not UTF-8 as \xNN.
std::string EscapedName(std::string_view name);

// The name with U+FFFD for each byte that is not part of a UTF-8 sequence.
std::string ReadableName(std::string_view name);

// True when the name is printable ASCII without a backslash: its escaped and JSON forms are itself.
bool IsPlainName(std::string_view name);

// Puts the name under field. A name that is not valid UTF-8 goes in with U+FFFD for each bad byte, its exact
// bytes as Base64 under field + "Bytes", and a warning on standard error through the Ui.
void PutName(nlohmann::json& object, const std::string& field, std::string_view name, Ui& ui);

// Text output of a name; a name that is not valid UTF-8 is also warned about.
std::string TextName(std::string_view name, Ui& ui);

// TextName appended to out, without a copy for a plain name.
void AppendTextName(std::string& out, std::string_view name, Ui& ui);

}  // namespace pellwick::cli
