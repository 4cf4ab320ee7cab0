// A writer that runs out of room, for the tests of writing files whole:
// `body` runs in a child process whose files may grow to `limit` bytes.
// With kWritesFail, SIGXFSZ is ignored and writes past the limit fail; with
// kKilled the child is killed in the middle of the write that crosses it.
// The result is the child's exit status (0 when body returned true, 1 when
// false), or minus the signal that ended it.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace test_support {

enum class LimitAction { kWritesFail, kKilled };

inline int RunWithFileSizeLimit(rlim_t limit, LimitAction action, const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, action == LimitAction::kWritesFail ? SIG_IGN : SIG_DFL);
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

}  // namespace test_support
