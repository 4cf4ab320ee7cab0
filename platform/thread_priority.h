// Thread priority: the emulator's threadPriority setting as the calling
// thread's scheduling priority.
//
// Manual
// - NiceValueForPriority(threadPriority): 0, 1, 2 are the dialog's "Low",
//   "Normal" and "High", the nice values +10, 0 and -10; anything else is
//   taken as normal.
// - SetCurrentThreadPriority(threadPriority): gives the calling thread (only
//   it, not the whole process) that nice value. Raising a thread above
//   normal needs a privilege most users do not have; without it the call
//   returns false and the thread stays as it was.
// - CurrentThreadId(): the calling thread's kernel id;
//   SetThreadPriority(threadId, threadPriority) gives that thread the nice
//   value, from any thread (the emulation settings applied to a running
//   emulation thread). Going back up from "Low" is raising too.
#pragma once

namespace platform {

int NiceValueForPriority(int threadPriority);
bool SetCurrentThreadPriority(int threadPriority);
long CurrentThreadId();
bool SetThreadPriority(long threadId, int threadPriority);

}  // namespace platform
