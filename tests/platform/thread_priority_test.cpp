// Thread priority: the setting's values as nice values, given to the calling
// thread only.
#include "platform/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Checks which nice value each priority setting stands for and which thread receives it. Tests
// that change a priority do so on a short-lived thread, so the test runner's own thread keeps its
// nice value for the tests that follow. The value is read back through the kernel thread id,
// because Linux keeps a nice value per thread.
int NiceOfThisThread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

TEST(ThreadPriorityTest, SettingValuesAsNiceValues) {
    struct Case {
        int threadPriority;
        int nice;
    };
    // Settings outside 0 to 2, here -1 and 3, fall back to nice 0, the same as setting 1.
    const Case cases[] = {{0, 10}, {1, 0}, {2, -10}, {-1, 0}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threadPriority);
        EXPECT_EQ(platform::NiceValueForPriority(c.threadPriority), c.nice);
    }
}

TEST(ThreadPriorityTest, LowersOnlyTheCallingThread) {
    const int before = NiceOfThisThread();
    // From nice 15, say, going to 10 would be a raise, which the system may refuse.
    if (before > 10) GTEST_SKIP() << "this process already runs below the low priority (nice " << before << ")";
    int seen = 0;
    bool set = false;
    std::thread([&] {
        set = platform::SetCurrentThreadPriority(0);
        seen = NiceOfThisThread();
    }).join();
    EXPECT_TRUE(set);
    EXPECT_EQ(seen, 10);
    EXPECT_EQ(NiceOfThisThread(), before);
}

TEST(ThreadPriorityTest, RaisingEitherWorksOrLeavesTheThreadAsItWas) {
    int before = 0;
    int seen = 0;
    bool set = false;
    std::thread([&] {
        before = NiceOfThisThread();
        set = platform::SetCurrentThreadPriority(2);
        seen = NiceOfThisThread();
    }).join();
    // Raising usually needs a privilege, so both outcomes pass: -10 when the call reports success,
    // otherwise the value read beforehand.
    EXPECT_EQ(seen, set ? -10 : before);
}

TEST(ThreadPriorityTest, AnotherThreadIsGivenItsPriorityFromOutside) {
    const int before = NiceOfThisThread();
    if (before > 10) GTEST_SKIP() << "this process already runs below the low priority (nice " << before << ")";
    std::atomic<long> workerId{0};
    std::atomic<bool> go{false};
    int seen = 0;
    std::thread worker([&] {
        // Publishing the id releases the main thread to set the priority; the worker then spins on
        // go, so it is still alive during that call and reads its value only afterwards.
        workerId = platform::CurrentThreadId();
        while (!go) std::this_thread::yield();
        seen = NiceOfThisThread();
    });
    while (workerId == 0) std::this_thread::yield();
    EXPECT_TRUE(platform::SetThreadPriority(workerId, 0));
    go = true;
    worker.join();
    EXPECT_EQ(seen, 10);
    EXPECT_EQ(NiceOfThisThread(), before);
    EXPECT_FALSE(platform::SetThreadPriority(0, 0));  // no thread
}

}  // namespace
