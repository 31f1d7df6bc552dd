// Starting a helper program with posix_spawn and talking to it through two pipes.
#include "support/piped_child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a helper program with its standard input and output joined to two pipes. The constructor
// spawns it and keeps the opposite ends, ReadLine takes its output byte by byte, and Wait reaps it
// and resets pid_, so the destructor then only closes the pipes.
extern char** environ;

namespace pellwick::testing {

PipedChild::PipedChild(const std::string& program, const std::vector<std::string>& args) {
    int in[2];
    int out[2];
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, so descriptors 0 and 1 outlive the exec.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // While the parent held this write end, ReadLine would never see the end of the output.
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
}

PipedChild::~PipedChild() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Wait();
    }
    if (input_ >= 0) {
        close(input_);
    }
    close(output_);
}

std::string PipedChild::ReadLine() {
    std::string line;
    char c;
    while (read(output_, &c, 1) == 1) {
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    // An unfinished last line is returned too; an empty result may also be a blank line.
    return line;
}

void PipedChild::CloseInput() {
    close(input_);
    input_ = -1;
}

void PipedChild::Kill() {
    // Only signals: the process stays unreaped until Wait or the destructor.
    kill(pid_, SIGKILL);
}

int PipedChild::Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

}  // namespace pellwick::testing
