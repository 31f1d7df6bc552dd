// Child processes that hold a resource for tests of what another process sees.
#include "support/holding_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellwick::testing {

// Forks a child that runs take(), reports one byte through a pipe and then sleeps until Kill,
// which the destructor also calls.
HoldingChild::HoldingChild(const std::function<bool()>& take) {
    int ready[2];
    if (pipe(ready) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        close(ready[0]);
        const char state = take() ? 'y' : 'n';
        if (write(ready[1], &state, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    // With the parent's write end closed, read returns 0 instead of blocking if the child dies
    // before reporting.
    close(ready[1]);
    char state = 0;
    took_ = pid_ > 0 && read(ready[0], &state, 1) == 1 && state == 'y';
    close(ready[0]);
}

HoldingChild::~HoldingChild() {
    Kill();
}

void HoldingChild::Kill() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace pellwick::testing
