// Checks of PHP and C# scripts with their own tools before the scripts are uploaded. The tools run in the
// temporary folder, so whatever they write there stays out of the site and the data folder.
#pragma once

#include <string>

#include "common/context.h"

namespace pellwick::upload {

// `php -l FILE`: passes when the output says "No syntax errors", else shows "Compile_PHP_Script: " and the
// output. Raises platform::CommandStartError when the interpreter cannot be started.
bool CheckPhpScript(const std::string& path, const std::string& phpPath, const Context& process);
// `mcs FILE`: passes when no "error" is left once the missing entry point (CS5001) is ignored; else shows
// the output from its first line with "error". Raises platform::CommandStartError when it cannot start.
bool CheckCsScript(const std::string& path, const std::string& compilerPath, const Context& process);

}  // namespace pellwick::upload
