/*
 * Runs one machine on an emulation thread, drawing into a surface in memory, until the wanted
 * frame has been drawn, and returns a copy of its pixels. The frame observer links the two sides:
 * it copies the surface into the result and clears the machine's running flag, while the caller
 * waits for the thread to end. The machine points at a surface local to the function, so it is
 * destroyed before the function returns.
 */
#include "tools/machinepics/frame_grabber.h"

#include "core/app_settings.h"
#include "drivers/registry.h"
#include "machine/emulation_thread.h"
#include "machine/machine.h"
#include "platform/surface.h"

namespace machinepics {
namespace {

constexpr int kWaitMilliseconds = 1000;
// A demo program draws its first frames within a fraction of a second; one
// that has not reached the wanted frame by then never will.
constexpr int kGiveUpSeconds = 30;

Frame ReadSurface(const platform::CWindowSurface& surface) {
    Frame frame;
    surface.Read([&frame](const void* pixels, int strideBytes, int width, int height) {
        frame.width = width;
        frame.height = height;
        frame.pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            // Rows are found through the stride in bytes, which may differ from width * 4; the
            // copy is packed without gaps. The mask clears the top byte and leaves 24 bits of
            // colour.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                                static_cast<size_t>(y) * strideBytes);
            for (int x = 0; x < width; ++x) frame.pixels[static_cast<size_t>(y) * width + x] = row[x] & 0xFFFFFF;
        }
    });
    return frame;
}

}  // namespace

std::optional<Frame> RenderMachineFrame(int machineIndex, int width, int height, int64_t frameNumber) {
    // These settings are global and are not put back, so they stay changed for whatever runs later
    // in the process.
    core::g_appSettings.speedRegulation = 0;
    core::g_appSettings.soundOn = 0;
    core::g_appSettings.showPanel = 0;

    CMachine* machine = CreateMachine(machineIndex);
    if (!machine) return std::nullopt;
    platform::CWindowSurface view(32, width, height);
    machine->m_viewDC = &view;
    machine->SetViewRect(ViewRect{0, 0, width, height});
    if (!machine->Init()) {
        DestroyMachine(machineIndex, machine);
        return std::nullopt;
    }
    machine->m_backdropEnabled = 0;

    std::optional<Frame> result;
    machine->SetFrameObserver([machine, &view, &result, frameNumber](int64_t drawn) {
        // Earlier frames are ignored. Comparing with less-than means a later frame serves too if
        // the exact number is never reported.
        if (drawn < frameNumber) return;
        result = ReadSurface(view);
        machine->m_running = 0;
    });
    {
        // The inner block ends the thread object's life before the machine is destroyed and the
        // result is returned.
        CEmulationThread thread;
        thread.Start(*machine);
        bool ended = false;
        // Waits in steps of one second, so a machine that finishes early is not held for the full
        // 30.
        for (int second = 0; second < kGiveUpSeconds && !ended; ++second) ended = thread.Wait(kWaitMilliseconds);
        if (!ended) thread.Stop(kWaitMilliseconds);
    }
    DestroyMachine(machineIndex, machine);
    // Still empty if the wanted frame was never reached.
    return result;
}

}  // namespace machinepics
