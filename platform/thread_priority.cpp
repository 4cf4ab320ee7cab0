#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

int NiceValueForPriority(int threadPriority) {
    switch (threadPriority) {
    case 0: return 10;
    case 2: return -10;
    default: return 0;
    }
}

bool SetCurrentThreadPriority(int threadPriority) {
    return SetThreadPriority(CurrentThreadId(), threadPriority);
}

long CurrentThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

bool SetThreadPriority(long threadId, int threadPriority) {
    // On Linux a nice value belongs to one thread, named by its kernel id.
    if (threadId <= 0) return false;
    return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), NiceValueForPriority(threadPriority)) == 0;
}

}  // namespace platform
