// Reference-counted start and stop of SDL subsystems, safe from any thread
// (the audio device and the joystick source start SDL from different
// threads; SDL's own init functions are not meant to race).
#pragma once

#include <cstdint>

namespace platform::sdl {

// SDL_InitSubSystem under a process-wide lock. False when SDL refuses.
bool AcquireSubsystems(uint32_t flags);
// SDL_QuitSubSystem under the same lock; the last release quits SDL.
void ReleaseSubsystems(uint32_t flags);

}  // namespace platform::sdl
