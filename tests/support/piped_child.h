// A helper program started as a child process, with a pipe to its input and one from its output.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pellwick::testing {

class PipedChild {
  public:
    // Starts program with args (without the program itself); its standard error stays ours.
    PipedChild(const std::string& program, const std::vector<std::string>& args);
    // Kills the child if it still runs, and waits for it.
    ~PipedChild();
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    // One line of the child's output; empty at its end.
    std::string ReadLine();
    void CloseInput();
    void Kill();
    // The wait status of the ended child.
    int Wait();

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

}  // namespace pellwick::testing
