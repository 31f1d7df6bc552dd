// Checks of PHP and C# scripts with their own tools before the scripts are uploaded.
#pragma once

#include <string>

#include "common/ui.h"

namespace pellwick::upload {

// `php -l FILE`: passes when the output says "No syntax errors", else shows "Compile_PHP_Script: " and the
// output. Raises platform::CommandStartError when the interpreter cannot be started.
bool CheckPhpScript(const std::string& path, const std::string& phpPath, Ui& ui);
// `mcs FILE`: passes when no "error" is left once the missing entry point (CS5001) is ignored; else shows
// the output from its first line with "error". Raises platform::CommandStartError when it cannot start.
bool CheckCsScript(const std::string& path, const std::string& compilerPath, Ui& ui);

}  // namespace pellwick::upload
