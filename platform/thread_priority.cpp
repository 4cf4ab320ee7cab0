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
    // On Linux a nice value belongs to one thread, named by its kernel id.
    const auto threadId = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, threadId, NiceValueForPriority(threadPriority)) == 0;
}

}  // namespace platform
