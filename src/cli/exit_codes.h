// The exit codes every subcommand of pellwick-cli ends with.
#pragma once

#include <string_view>

namespace pellwick::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUnansweredQuestion = 3;

// For --help and the README.
inline constexpr std::string_view kExitCodesHelp =
    "Exit codes: 0 done, 1 failed, 2 usage error, 3 a question had no answer.";

}  // namespace pellwick::cli
