// The emulation loop shared by all six machines: Run, its bookkeeping step,
// the frame pacing step and the screen capture.
//
// Pacing. The arcade programs keep time by their interrupt (250 a second on
// every board) and start their vector generator every few interrupts, so
// the loop keeps real time by interrupts: each slice of CPU cycles ends in
// one interrupt and stands for 4 ms, and with speed regulation on the loop
// waits, in 1 ms sleeps before each slice, until the host clock has caught
// up with the emulated time. When the host falls more than a few frames
// behind, the emulated time is re-anchored to the host clock instead of
// racing to catch up. The frame pacing step then only decides whether a
// vector-generator start is drawn: frame skip first; then, with regulation
// on, at most one drawn frame per 16 ms tick (a start with no tick since the
// last drawn frame is not drawn, one that comes while the host is late is
// dropped and the next one drawn at once). With regulation off nothing waits
// and every start that frame skip lets through is drawn.
//
// Exactness. What the emulated machine does depends only on its inputs and
// its own state, never on the host: a start that is not drawn still runs
// the vector generator for its timing (MeasureVectorGenerator), the random
// bytes are seeded at each cold start from the machine's own state, and
// while a demo records or plays the inputs change only between slices
// (demo_session.cpp).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/app_settings.h"
#include "core/file_access.h"
#include "core/program_dir.h"
#include "core/random_byte.h"
#include "display/avg_interpreter.h"
#include "display/bitmap_image.h"
#include "display/dvg_interpreter.h"
#include "display/png_image.h"
#include "display/vector_display.h"
#include "machine/machine.h"
#include "platform/alert.h"
#include "platform/clock.h"
#include "sound/ambient.h"
#include "sound/sample_player.h"

namespace {

constexpr int kTimerPeriodMilliseconds = 16;
constexpr int64_t kSliceMicroseconds = CMachine::kSliceMicroseconds;
constexpr int64_t kInterruptsPerSecond = 1000000 / kSliceMicroseconds;
constexpr int64_t kLateMicroseconds = 16000;          // one tick behind: drop frames
constexpr int64_t kReanchorMicroseconds = 4 * 16000;  // a few frames behind: start afresh
constexpr int kPauseTurnMilliseconds = 500;
constexpr int kPauseStepMilliseconds = 10;

[[noreturn]] void EndForLackOfMemory() {
    platform::ShowWarning(display::kOutOfMemoryText);
    std::exit(EXIT_FAILURE);
}

display::WindowRect ToWindowRect(const ViewRect& r) {
    return display::WindowRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

platform::CClock& CMachine::Clock() const { return m_clock ? *m_clock : platform::SystemClock(); }

void CMachine::LoadSamples() {
    for (int i = 0; i < m_description.sampleCount; ++i) {
        sound::g_samplePlayer.LoadResourceSample(m_description.samples[i].slot,
                                                 m_description.samples[i].resourceId);
    }
}

// ---- Run ------------------------------------------------------------------------

void CMachine::Run() {
    if (!m_memory) {  // Init never succeeded: nothing to run
        m_running = 0;
        return;
    }
    platform::CClock& clock = Clock();
    BindCpu();
    m_totals.slices = 0;
    m_lastFrameSlice = 0;
    m_noFrameLimitReached = false;
    m_totals.framesDrawn = 0;
    m_totals.framesDropped = 0;
    m_totals.framesEarly = 0;
    m_totals.framesSkipped = 0;
    m_totals.capturesFailed = 0;

    CreateRunObjects();
    ApplyDisplaySettings();
    OnDisplayCreated();

    m_resetRequest = 1;
    m_paused = 0;
    m_redrawRequest = 1;
    m_geometryRequest = 1;
    m_captureRequest = 0;
    m_restoreRequest = 0;
    m_saveRequest = 0;
    m_rewindRequest = 0;
    m_rewindLeft = 0;
    m_rewindHistory.Clear();
    m_timelineSlice = 0;
    m_slicesSinceRewindPoint = 0;
    m_rewound = false;
    BookkeepingStep();

    m_timerTicks = 0;
    m_skipCount = 0;
    m_framesThisSecond = 0;
    m_slicesThisSecond = 0;
    m_drawNextAtOnce = false;
    m_timerId = clock.StartPeriodicTimer(kTimerPeriodMilliseconds, [this](int id) {
        if (id == m_timerId.load()) m_timerTicks.fetch_add(1);
    });

    if (m_description.run.selfTestAtRunStart) ApplySelfTestInput();

    // The caller set m_running before starting the thread, so a stop
    // requested while the run was being set up is not lost.
    m_notedSecond = clock.WholeSeconds();
    m_fps = 0;
    AnchorEmulatedTime();
    while (m_running) {
        UpdateSecondStatistics();
        if (m_paused) {
            PauseTurn();
        } else if (Rewinding()) {
            RewindTurn();
        } else {
            if (m_rewound) ResumeAfterRewind();
            RegulateSpeed();
            if (!m_running) break;
            ExecuteSlice();
            NoteRewindPoint();
        }
        BookkeepingStep();
    }

    EndDemo();
    m_rewindHistory.Clear();  // a new run starts from a cold start
    SaveConfig();
    sound::PowerOffSounds();
    clock.StopPeriodicTimer(m_timerId);
    m_timerId = 0;
    ReleaseRunObjects();
}

void CMachine::CreateRunObjects() {
    ReleaseRunObjects();
    CreatePanel();

    const RunDescription& run = m_description.run;
    display::CVectorDisplay* vectorDisplay = nullptr;
    if (run.analogVectors) {
        vectorDisplay = new (std::nothrow) display::AvgInterpreter();
    } else {
        vectorDisplay = new (std::nothrow) display::DvgInterpreter();
    }
    if (!vectorDisplay) EndForLackOfMemory();
    m_display = vectorDisplay;
    if (!m_display->Create(m_memory.get(), m_viewDC, ToWindowRect(GetViewRect()), run.screenWidth,
                           run.screenHeight)) {
        EndForLackOfMemory();
    }
}

void CMachine::ReleaseRunObjects() {
    delete m_display;
    m_display = nullptr;
    DestroyPanel();
}

void CMachine::ApplyDisplaySettings() {
    m_display->SetPalette(PaletteInForce());
    m_display->SetSize(m_sizeX, m_sizeY);
    m_display->SetOffset(static_cast<float>(m_offsetX), static_cast<float>(m_offsetY));
    m_display->Layout(ToWindowRect(GetViewRect()));
    m_display->SetBackdrop(m_backdropEnabled != 0, BackdropPath());
}

// ---- one slice ---------------------------------------------------------------------

void CMachine::ExecuteSlice() {
    const RunDescription& run = m_description.run;
    LatchDemoInputs();
    Cpu6502::Execute(run.sliceCycles);
    m_cycleCount = WrappingAdd(m_cycleCount, Cpu6502::CyclesDone());
    m_totals.cycles.fetch_add(Cpu6502::CyclesDone());
    AdvanceClock();
    if (!m_selfTest) {
        if (run.interrupt == InterruptKind::Nmi) {
            Cpu6502::Nmi();
        } else {
            Cpu6502::Irq();
        }
    }
    ++m_slicesThisSecond;
    ++m_slicesSinceAnchor;
    const int64_t slices = m_totals.slices.fetch_add(1) + 1;
    if (m_noFrameLimit > 0 && slices - m_lastFrameSlice >= m_noFrameLimit) {
        m_noFrameLimitReached = true;
        m_running = 0;
    }
    ++m_slicesSinceColdStart;
    if (m_sliceObserver) m_sliceObserver(m_slicesSinceColdStart);
}

void CMachine::AdvanceClock() {
    const RunDescription& run = m_description.run;
    uint8_t& clockByte = m_memory[run.clockAddress];
    clockByte = static_cast<uint8_t>((clockByte ^ run.clockInvertMask) | run.clockSetMask);
}

void CMachine::ApplySelfTestInput() {
    const RunDescription& run = m_description.run;
    if (!run.hasSelfTestInput || !m_memory) return;
    const BitChange& change = m_selfTest ? run.selfTestOn : run.selfTestOff;
    uint8_t& byte = m_memory[change.address];
    byte = static_cast<uint8_t>((byte & ~change.clear) | change.set);
}

void CMachine::UpdateSecondStatistics() {
    const int64_t second = Clock().WholeSeconds();
    if (second == m_notedSecond) return;
    m_fps = static_cast<uint16_t>(m_framesThisSecond & 0xFFFF);
    m_framesThisSecond = 0;
    m_speedPercent = static_cast<float>(m_slicesThisSecond) / kInterruptsPerSecond * 100.0f;
    m_slicesThisSecond = 0;
    m_notedSecond = second;
}

void CMachine::PauseTurn() {
    platform::CClock& clock = Clock();
    for (int waited = 0; waited < kPauseTurnMilliseconds && m_running && m_paused;
         waited += kPauseStepMilliseconds) {
        clock.SleepMilliseconds(kPauseStepMilliseconds);
    }
    AnchorEmulatedTime();
}

// ---- speed regulation ---------------------------------------------------------------

void CMachine::AnchorEmulatedTime() {
    m_anchorMicroseconds = Clock().NowMicroseconds();
    m_slicesSinceAnchor = 0;
}

void CMachine::RegulateSpeed() {
    platform::CClock& clock = Clock();
    if (!SpeedRegulated()) {
        AnchorEmulatedTime();
        return;
    }
    const int64_t due = m_anchorMicroseconds + m_slicesSinceAnchor * kSliceMicroseconds;
    const int64_t now = clock.NowMicroseconds();
    if (now - due > kReanchorMicroseconds) {
        AnchorEmulatedTime();
        return;
    }
    while (m_running && clock.NowMicroseconds() < due) clock.SleepMilliseconds(1);
}

bool CMachine::SpeedRegulated() const { return core::g_appSettings.speedRegulation && !m_fastForward; }

bool CMachine::HostIsLate() {
    const int64_t emulatedNow = m_anchorMicroseconds + m_slicesSinceAnchor * kSliceMicroseconds;
    return Clock().NowMicroseconds() - emulatedNow > kLateMicroseconds;
}

// ---- frame pacing -------------------------------------------------------------------

void CMachine::FramePacingStep() {
    if (!m_display) return;
    // Wide enough that no frame skip value can overflow the sum.
    const bool forced = m_drawNextStart.exchange(0) != 0;
    const int64_t threshold = int64_t{core::g_appSettings.frameSkip} + m_description.run.frameSkipExtra;
    if (!forced && m_skipCount < threshold) {
        ++m_skipCount;
        m_totals.framesSkipped.fetch_add(1);
        m_display->MeasureVectorGenerator();
        return;
    }
    if (!forced && SpeedRegulated() && !m_drawNextAtOnce) {
        if (HostIsLate()) {
            m_timerTicks = 0;
            m_skipCount = 0;
            m_drawNextAtOnce = true;
            m_totals.framesDropped.fetch_add(1);
            m_display->MeasureVectorGenerator();
            return;
        }
        if (m_timerTicks == 0) {
            m_totals.framesEarly.fetch_add(1);
            m_display->MeasureVectorGenerator();
            return;
        }
    }
    m_timerTicks = 0;
    m_skipCount = 0;
    m_drawNextAtOnce = false;
    DrawFrame();
}

void CMachine::DrawFrame() {
    m_display->RunVectorGenerator();
    TrippyRotate();
    m_display->Render();
    ++m_framesThisSecond;
    const int64_t drawn = m_totals.framesDrawn.fetch_add(1) + 1;
    m_lastFrameSlice = m_totals.slices.load();
    if (m_frameObserver) m_frameObserver(drawn);
}

// ---- bookkeeping ----------------------------------------------------------------------

void CMachine::BookkeepingStep() {
    const bool showPanel = core::g_appSettings.showPanel != 0;
    ServeGeometryRequest();
    ServeRedrawRequest();
    if (m_captureRequest.exchange(0)) CaptureScreen(m_viewDC);
    ServeResetRequest();
    if (showPanel) PollPanel();
    if (m_restoreRequest.exchange(0)) {
        m_resetRequest = 0;
        EndDemo();  // the restored game is not the demo's
        RestoreGame();
    }
    ServeDemoRequest();
    m_rewindLeft += m_rewindRequest.exchange(0);
    if (m_saveRequest.exchange(0)) SaveGame();
}

void CMachine::ServeGeometryRequest() {
    if (!m_geometryRequest.exchange(0) || !m_display) return;
    m_display->SetSize(m_sizeX, m_sizeY);
    m_display->SetOffset(static_cast<float>(m_offsetX), static_cast<float>(m_offsetY));
    m_display->Layout(ToWindowRect(GetViewRect()));
    if (m_description.run.redrawOnGeometry) m_display->Redraw();
    m_display->Render();
    if (core::g_appSettings.showPanel) {
        const ViewRect r = GetViewRect();
        SetPanelHeight(std::abs(r.bottom - r.top));
        RedrawPanel();
    }
}

void CMachine::ServeRedrawRequest() {
    if (!m_redrawRequest.exchange(0) || !m_display) return;
    m_display->SetPalette(PaletteInForce());
    m_display->SetBackdrop(m_backdropEnabled != 0, BackdropPath());
    m_display->Redraw();
    m_display->Render();
    if (core::g_appSettings.showPanel) RedrawPanel();
}

void CMachine::ServeResetRequest() {
    if (!m_resetRequest) return;
    if (m_description.run.restoreHoldsReset && m_restoreRequest) return;
    m_resetRequest = 0;
    EndDemo();  // a demo is one game from its own cold start
    ColdStart(nullptr);
}

void CMachine::ColdStart(const uint32_t* seed) {
    sound::g_samplePlayer.StopAll();
    Reset();  // a failure has shown its message; the loop runs on with the image as it is
    // Nothing of the time before the cold start reaches into the new game:
    // the drivers count cycles from the cold start on (m_vgStartCycle here,
    // their own marks in OnResetLatches), whatever the counter reads.
    m_vgStartCycle = m_cycleCount;
    m_skipCount = 0;
    m_slicesSinceColdStart = 0;
    if (m_display) m_display->RestartGenerator();
    m_randomSeed = seed ? *seed : SeedFromOwnState();
    core::FillRandomTable(m_randomSeed);
    sound::PowerOnSounds();
    ApplySelfTestInput();
    AnchorEmulatedTime();
}

// The memory image after the cold start (the ROM set and the latches) and
// the slices this run has had, in an FNV-1a hash: two runs of the same ROM
// set start alike, and a second cold start in a run differs from the first.
uint32_t CMachine::SeedFromOwnState() const {
    uint32_t hash = 2166136261u;
    auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (uint32_t i = 0; i < kMemorySize; ++i) mix(m_memory[i]);
    const uint64_t slices = static_cast<uint64_t>(m_totals.slices.load());
    for (int i = 0; i < 8; ++i) mix(static_cast<uint8_t>(slices >> (8 * i)));
    return hash;
}

// ---- screen capture ------------------------------------------------------------------------

void CMachine::CaptureScreen(platform::CWindowSurface* window) {
    const std::string directory = core::ResolvePath("Captures");
    core::MakeDirectories(directory);
    const bool png = core::g_appSettings.pngCaptures != 0;
    std::string path;
    for (int i = 0; i <= 9999 && path.empty(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, png ? "Capture%04d.png" : "Capture%04d.bmp", i);
        const std::string candidate = core::JoinPath(directory, name);
        // Anything under the name (even a file that cannot be opened) is taken.
        if (core::PathExists(candidate)) continue;
        path = candidate;
    }
    if (path.empty()) {
        m_totals.capturesFailed.fetch_add(1);
        platform::ShowWarning("Can't create capture file!");
        return;
    }
    const bool saved = window && (png ? display::SaveWindowPng(path, *window) : display::SaveWindowBitmap(path, *window));
    if (!saved) {
        m_totals.capturesFailed.fetch_add(1);
        platform::ShowWarning("Error saving capture file!");
        return;
    }
    if (core::g_appSettings.soundOn) sound::g_samplePlayer.Play(sound::kSlotCapture, false, false);
}
