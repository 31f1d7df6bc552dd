// Process start on POSIX: posix_spawnp for captured runs, a double fork for detached starts.
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Starts programs in two ways and looks them up without starting them. RunCommandCaptureOutput
// spawns a child, reads its output from a pipe to the end and then collects the exit code.
// StartDetached forks twice and learns through a pipe whether the program could be started. Both
// refuse an empty program name first and report a failed start as CommandStartError.
extern char** environ;

namespace pellwick::platform {
namespace {

// The pointers borrow the strings of argv, which must stay alive and unchanged while they are
// used. exec finds the end of the list by the closing null.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const auto& arg : argv)
        pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

void RequireProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty())
        throw CommandStartError("", "no program given");
}

// Death by a signal is reported the way shells do: signal 9 gives 137. The result is -1 when the
// status cannot be had.
int WaitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Closes both ends on scope exit unless taken.
struct Pipe {
    int fds[2] = {-1, -1};
    ~Pipe() {
        for (int fd : fds) {
            if (fd >= 0)
                close(fd);
        }
    }
    void CloseEnd(int end) {
        if (fds[end] >= 0)
            close(fds[end]);
        // Marked as closed, so the destructor does not close the number again after another open
        // has reused it.
        fds[end] = -1;
    }
};

}  // namespace

int RunCommandCaptureOutput(const std::vector<std::string>& argv, const std::string& workingFolder,
                            std::string& output) {
    RequireProgram(argv);
    output.clear();
    Pipe pipe;
    if (pipe2(pipe.fds, O_CLOEXEC) != 0)
        throw CommandStartError(argv[0], std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lack the close-on-exec flag, so they survive into the program while
    // the original pipe ends close. Both streams share one pipe and arrive mixed, in the order
    // written.
    posix_spawn_file_actions_adddup2(&actions, pipe.fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe.fds[1], STDERR_FILENO);
    // The folder changes in the child only; this process keeps its own.
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    auto pointers = ArgvPointers(argv);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must go, or the read below never sees the end of the output.
    pipe.CloseEnd(1);
    // posix_spawnp returns its error code, so errno is not consulted.
    if (error != 0)
        throw CommandStartError(argv[0], std::strerror(error));

    char buffer[65536];
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, so
    // waiting first could hang both sides.
    for (;;) {
        ssize_t count = read(pipe.fds[0], buffer, sizeof buffer);
        if (count > 0) {
            output.append(buffer, static_cast<size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    return WaitForExit(pid);
}

void StartDetached(const std::vector<std::string>& argv, const std::string& workingFolder) {
    RequireProgram(argv);
    // Everything the children need is prepared before fork: after fork only async-signal-safe calls.
    auto pointers = ArgvPointers(argv);
    const char* folder = workingFolder.empty() ? nullptr : workingFolder.c_str();
    // The grandchild reports a failed exec through this pipe; a successful exec closes it (O_CLOEXEC).
    Pipe status;
    if (pipe2(status.fds, O_CLOEXEC) != 0)
        throw CommandStartError(argv[0], std::strerror(errno));

    pid_t child = fork();
    if (child < 0)
        throw CommandStartError(argv[0], std::strerror(errno));
    if (child == 0) {
        // The intermediate child ends at once, so the program is re-parented to init, which reaps it.
        pid_t grandchild = fork();
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be written twice.
        if (grandchild > 0)
            _exit(0);
        int error = 0;
        // When the second fork fails, the intermediate child itself goes on here and reports the
        // error. The chain stops at the first failure, so errno belongs to that step.
        if (grandchild < 0 || setsid() < 0 || (folder && chdir(folder) != 0)) {
            error = errno;
        } else {
            execvp(pointers[0], pointers.data());
            error = errno;
        }
        // So few bytes enter a pipe in one piece, so the parent never sees half a number.
        ssize_t ignored = write(status.fds[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    status.CloseEnd(1);
    // Reaps the intermediate child, which would otherwise stay a zombie. Its exit code is not
    // needed, as the outcome comes through the pipe.
    WaitForExit(child);
    int error = 0;
    ssize_t count;
    do {
        count = read(status.fds[0], &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    // A whole int is the errno of the failed step. End of file without data means that exec
    // succeeded and closed the pipe.
    if (count == static_cast<ssize_t>(sizeof error))
        throw CommandStartError(argv[0], std::strerror(error));
}

bool ProgramExists(const std::string& program) {
    if (program.empty())
        return false;
    auto isExecutableFile = [](const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0 &&
               access(path.c_str(), X_OK) == 0;
    };
    // A name with a slash is a path and skips the PATH search, as in execvp.
    if (program.find('/') != std::string::npos)
        return isExecutableFile(program);
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The "<=" lets a trailing colon yield one last empty entry.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry means the current folder: "/bin::/usr/bin" tries /bin, then ".", then
        // /usr/bin.
        std::string candidate = end > start ? folders.substr(start, end - start) : std::string(".");
        candidate.append("/").append(program);
        if (isExecutableFile(candidate))
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace pellwick::platform
