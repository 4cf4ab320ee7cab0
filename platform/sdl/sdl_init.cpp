#include "platform/sdl/sdl_init.h"

#include <SDL.h>

#include <mutex>

namespace platform::sdl {

namespace {
std::mutex g_initMutex;
int g_users = 0;  // successful acquisitions not yet released
}  // namespace

bool AcquireSubsystems(uint32_t flags) {
    std::lock_guard lock(g_initMutex);
    SDL_SetMainReady();
    if (SDL_InitSubSystem(flags) != 0) return false;
    ++g_users;
    return true;
}

void ReleaseSubsystems(uint32_t flags) {
    std::lock_guard lock(g_initMutex);
    SDL_QuitSubSystem(flags);
    // The last user shuts SDL down completely, which also frees its hints.
    if (--g_users == 0) SDL_Quit();
}

}  // namespace platform::sdl
