#include "platform/sdl/sdl_init.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace platform::sdl {

namespace {
std::mutex g_initMutex;
int g_users = 0;  // successful acquisitions not yet released

// ALSA's library prints every device it fails to find to the terminal while
// SDL looks for one; on a machine with no sound card that is a screenful.
// It is kept quiet unless LUMENFOLD_AUDIO_LOG is set. The library loaded
// here is the one SDL loads itself, so this only acts where ALSA exists.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaUnlessAsked() {
    static bool done = false;
    if (done || std::getenv("LUMENFOLD_AUDIO_LOG")) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);  // stays loaded, as SDL keeps it too
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(IgnoreAlsaMessage);
    }
}

}  // namespace

bool AcquireSubsystems(uint32_t flags) {
    std::lock_guard lock(g_initMutex);
    SDL_SetMainReady();
    if (flags & SDL_INIT_AUDIO) QuietAlsaUnlessAsked();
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
