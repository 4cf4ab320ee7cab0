#include "platform/sdl/sdl_init.h"

#include <SDL.h>

#include <mutex>

namespace platform::sdl {

namespace {
std::mutex g_initMutex;
}

bool AcquireSubsystems(uint32_t flags) {
    std::lock_guard lock(g_initMutex);
    SDL_SetMainReady();
    return SDL_InitSubSystem(flags) == 0;
}

void ReleaseSubsystems(uint32_t flags) {
    std::lock_guard lock(g_initMutex);
    SDL_QuitSubSystem(flags);
}

}  // namespace platform::sdl
