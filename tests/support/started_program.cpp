// Starting a program with posix_spawn and an environment of its own, and waiting for its end with a limit.
#include "support/started_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

// Starts a child process and follows it through pid_, which is positive only while there is a
// child still to be waited for. The constructor builds the argument and environment arrays and
// spawns. Running() collects an ended child without blocking, and WaitForExit() polls it, so those
// calls change state. Once the child is collected, they and Stop() set pid_ to -1, so no later
// signal can reach an unrelated process that was given the same number.
extern char** environ;

namespace pellwick::testing {
namespace {

using namespace std::chrono_literals;

// This process's variables, those named in `environment` replaced by its values.
std::vector<std::string> MergedEnvironment(const StartedProgram::Environment& environment) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        bool replaced = false;
        for (const auto& [name, value] : environment) {
            // The "=" makes the whole name match: HOME replaces "HOME=/root" but leaves
            // "HOMEPAGE=x" alone.
            replaced = replaced || variable.starts_with(name + "=");
        }
        if (!replaced) {
            merged.push_back(variable);
        }
    }
    for (const auto& [name, value] : environment) {
        merged.push_back(name + "=" + value);
    }
    return merged;
}

// The pointers lead into the strings of `texts`, which must therefore outlive them and stay
// unchanged. The null at the end is how posix_spawn finds the end of an array.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const Environment& environment, const std::string& logFile) {
    std::vector<std::string> argvTexts{program};
    argvTexts.insert(argvTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = MergedEnvironment(environment);
    std::vector<char*> argv = Pointers(argvTexts);
    std::vector<char*> envp = Pointers(envTexts);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    // The actions run in the order they were added, so standard output is already the log when
    // standard error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, so the text is made from
    // `failed`.
    if (failed != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
    }
}

StartedProgram::~StartedProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool StartedProgram::Running() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    // With WNOHANG, waitpid returns 0 at once while the child still runs, and its pid once it has
    // ended.
    if (waitpid(pid_, &status, WNOHANG) != pid_) {
        return true;
    }
    pid_ = -1;
    // After a signal there is no exit code, so status_ stays empty.
    if (WIFEXITED(status)) {
        status_ = WEXITSTATUS(status);
    }
    return false;
}

std::optional<int> StartedProgram::WaitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Running() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    // Asks once more, so an end during the last sleep still counts. For a child collected earlier,
    // status_ still holds its code.
    return Running() ? std::nullopt : status_;
}

void StartedProgram::Interrupt() {
    if (pid_ > 0) {
        kill(pid_, SIGINT);
    }
}

void StartedProgram::Stop() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    // The returned value is no help here, being empty both for a running child and for one that
    // SIGTERM ended; pid_ tells them apart.
    if (WaitForExit(5s); pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

}  // namespace pellwick::testing
