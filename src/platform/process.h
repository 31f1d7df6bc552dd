// Starting outside programs from an argument vector (never through a shell).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace pellwick::platform {

// The program could not be started (not found, not executable, bad working folder).
class CommandStartError : public std::runtime_error {
  public:
    CommandStartError(const std::string& program, const std::string& reason)
        : std::runtime_error("Could not execute command line!"), program_(program), reason_(reason) {}
    const std::string& Program() const { return program_; }
    // The system's text, e.g. "No such file or directory".
    const std::string& Reason() const { return reason_; }

  private:
    std::string program_;
    std::string reason_;
};

// Runs argv[0] (searched in PATH when it holds no "/") with the other elements as its arguments, in the
// working folder (the current one when empty), and waits for it. Its standard output and standard error
// both go into `output`, in the order written; standard input is the caller's. Returns the exit code,
// or 128 + the signal number when a signal ended it. Throws CommandStartError when it cannot be started.
[[nodiscard]] int RunCommandCaptureOutput(const std::vector<std::string>& argv,
                                          const std::string& workingFolder, std::string& output);

// Starts the program without waiting, in its own session so that it outlives us and our terminal's
// signals. It is re-parented to init at once, so no zombie is left behind. Throws CommandStartError
// when it cannot be started.
void StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder = "");

// True when the program can be found: an executable path, or a name found in PATH.
[[nodiscard]] bool ProgramExists(const std::string& program);

}  // namespace pellwick::platform
