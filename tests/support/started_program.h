// A program of ours started as a separate process with environment variables of the test's own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pellwick::testing {

class StartedProgram {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Starts program with args (without the program itself) and this process's environment with the given
    // variables set; its input is /dev/null, its output and errors go to logFile.
    StartedProgram(const std::string& program, const std::vector<std::string>& args,
                   const Environment& environment, const std::string& logFile);
    // Kills the program if it still runs, and waits for it.
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Running();
    // The exit code once the program has ended, waiting at most `limit`; empty while it still runs, and when
    // a signal ended it.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    // Sends SIGINT, as Ctrl-C in a terminal does, and returns at once.
    void Interrupt();
    // Ends it with SIGTERM (SIGKILL when it is still there 5 s later) and waits for it.
    void Stop();

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace pellwick::testing
