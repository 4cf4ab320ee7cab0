// CMachine: the common interface of the six emulated arcade machines.
//
// Every machine is one class derived from CMachine (drivers/). The main
// frame, the dialogs and the emulation thread drive a machine through the 14
// virtual operations below and the common fields. Constant facts about a
// machine (names, ROM list, defaults, record layouts, loop timing) live in
// its MachineDescription, so the shared operations here serve all six.
//
// Threads: the interface thread sets m_running, m_paused and the request
// fields and edits the settings fields; the emulation thread (Run) acts on
// the requests between slices and clears them. Every field both threads
// touch is atomic; the two text fields and the device listing are guarded by
// a small lock inside their accessors. The memory image, the processor and
// the display object belong to the emulation thread while it runs.
//
// Life: CreateMachine (registry) -> set m_viewDC, m_panelDC, m_viewRect ->
// Init (1 = ready, 0 = a ROM failed) -> Run on a worker thread, any number
// of times -> DestroyMachine, which calls ReleaseMemory.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/cpu6502.h"
#include "core/memory_map.h"
#include "machine/demo_file.h"
#include "machine/input_settings.h"
#include "machine/machine_description.h"
#include "machine/machine_state.h"
#include "machine/rewind_history.h"
#include "machine/rom_image.h"
#include "sound/sample_player.h"

namespace display {
class CVectorDisplay;
}
namespace machine {
class CControlPanel;
}
namespace platform {
class CWindowSurface;
class CClock;
}

constexpr int kMachinePathSize = 260;
constexpr int kDeviceListSize = 2048;

// A window's client rectangle.
struct ViewRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A palette both threads read: the dialogs write it, the emulation thread
// takes it over on a redraw request.
class AtomicPalette {
public:
    Palette Load() const;
    void Store(const Palette& colours);
    uint32_t operator[](int i) const { return m_entries[i].load(); }
    void Set(int i, uint32_t colour) { m_entries[i].store(colour); }

private:
    std::array<std::atomic<uint32_t>, 16> m_entries{};
};

// The three controls of a control panel picture that a machine reads.
enum class PanelControl { Coin, Button1, Button2 };

// What a machine is doing with a demo.
enum class DemoActivity { None = 0, Recording = 1, Playing = 2 };

class CMachine {
public:
    explicit CMachine(const MachineDescription& description);
    virtual ~CMachine();
    CMachine(const CMachine&) = delete;
    CMachine& operator=(const CMachine&) = delete;

    // ---- the 14 operations -------------------------------------------------
    // Rotates the finished display list in Vadoda! mode; drivers with their
    // own post-processing do it first.
    virtual void TrippyRotate();
    // First-time set-up, then Reset. 1 = ready, 0 = a ROM image failed.
    virtual int Init();
    // Cold start: ROM set, driver latches, configuration, CPU reset.
    virtual int Reset();
    // Frees the processor context and the memory image.
    virtual void ReleaseMemory();
    // The emulation loop; returns when m_running is cleared.
    virtual void Run();
    virtual int SetDisplayDefaults();
    // Default switches and keys, then the display defaults.
    virtual int SetMachineDefaults();
    virtual void DisplaySettingsDialog();
    virtual void MachineSettingsDialog();
    virtual void ColorPaletteDialog();
    // 1 only when both the configuration and the palette file were read.
    virtual int LoadConfig();
    // 1 only when both were written.
    virtual int SaveConfig();
    virtual int RestoreGame();
    virtual int SaveGame();

    // ---- shared services ---------------------------------------------------
    // Loads one ROM file into the memory image; 0 after showing why not.
    int LoadRomImage(const char* fileName, unsigned size, unsigned address,
                     uint32_t* checksum = nullptr);
    // Writes a picture of the view window to the next free capture file.
    void CaptureScreen(platform::CWindowSurface* window);
    // Called by a driver's vector-generator start handler after it has set
    // m_vgStartCycle and cleared its busy bit: skips, drops or draws.
    void FramePacingStep();

    // The absolute CPU cycle now (completed slices plus the current one) and
    // the cycles since the last vector-generator start. The counters are
    // 32-bit and wrap after about 24 minutes of emulated time; the
    // arithmetic wraps with them (two's complement) instead of overflowing.
    int32_t CycleNow() const { return WrappingAdd(m_cycleCount, Cpu6502::CyclesDone()); }
    int32_t CyclesSinceVectorStart() const {
        return static_cast<int32_t>(static_cast<uint32_t>(CycleNow()) - static_cast<uint32_t>(m_vgStartCycle));
    }
    // m_vgStartCycle = the cycle now.
    void NoteVectorGeneratorStart() { m_vgStartCycle = CycleNow(); }
    static int32_t WrappingAdd(int32_t a, uint32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + b);
    }

    const MachineDescription& Description() const { return m_description; }
    uint8_t* Memory() { return m_memory.get(); }
    const uint8_t* Memory() const { return m_memory.get(); }

    // Driver state shared by Init, SetMachineDefaults, the configuration file
    // and the settings dialog. Single-byte stores from the dialog are seen by
    // the handlers at their next access.
    uint8_t SwitchBank(int bank) const { return m_switches[bank].load(); }
    void SetSwitchBank(int bank, uint8_t value) { m_switches[bank].store(value); }
    uint8_t KeyCode(int slot) const { return m_keys[slot].load(); }
    void SetKeyCode(int slot, uint8_t code) { m_keys[slot].store(code); }
    // The analog controls' settings ("Configuration/<name>.input", read and
    // written with the configuration; SetMachineDefaults restores them).
    machine::InputSettings GetInputSettings() const;
    void SetInputSettings(const machine::InputSettings& settings);

    std::string BackdropPath() const;
    // Cut to 259 characters.
    void SetBackdropPath(const std::string& path);
    std::string DeviceList() const;
    // What the last Reset found of the ROM set: the set recognised, where
    // each image came from, unknown dumps and skipped files (one line each,
    // "\r\n" after each); shown under the checksum listing.
    std::string RomSetListing() const;

    DisplayBlock GetDisplayBlock() const;
    void SetDisplayBlock(const DisplayBlock& block);
    ViewRect GetViewRect() const;
    void SetViewRect(const ViewRect& rect);
    // The palette the display uses: custom or standard.
    Palette PaletteInForce() const;

    // ---- common fields -----------------------------------------------------
    const RomImage* m_romList = nullptr;
    const char* m_name = "?";
    const char* m_maker = "?";
    const char* m_year = "?";
    const char* m_gameInfo = "?";
    const char* m_switchInfo = "?";
    std::atomic<int> m_backdropEnabled{0};
    std::atomic<int> m_selfTest{0};
    float m_machineAspect = 1.0f;
    std::atomic<float> m_backdropAspect{1.0f};
    int32_t m_vgStartCycle = 0;   // absolute cycle of the last vector generator start
    int32_t m_cycleCount = 0;     // cycles executed in all completed slices
    AtomicPalette m_standardPalette;
    AtomicPalette m_customPalette;
    std::atomic<int> m_useCustomPalette{0};
    std::atomic<int> m_running{0};
    std::atomic<int> m_paused{0};
    std::atomic<int> m_resetRequest{1};
    std::atomic<int> m_redrawRequest{1};
    std::atomic<int> m_geometryRequest{1};
    std::atomic<int> m_panelHot{0};
    std::atomic<int> m_captureRequest{0};
    std::atomic<int> m_restoreRequest{0};
    std::atomic<int> m_saveRequest{0};
    std::atomic<float> m_sizeX{1.0f};
    std::atomic<float> m_sizeY{1.0f};
    std::atomic<int> m_offsetX{0};
    std::atomic<int> m_offsetY{0};
    std::atomic<int> m_aspectLock{2};
    // m_viewRect: the view window's client rectangle (left, top, right, bottom).
    std::atomic<int> m_viewLeft{0}, m_viewTop{0}, m_viewRight{0}, m_viewBottom{0};
    platform::CWindowSurface* m_viewDC = nullptr;   // owned by the main frame
    platform::CWindowSurface* m_panelDC = nullptr;  // owned by the main frame
    std::atomic<uint16_t> m_fps{0};
    std::atomic<float> m_speedPercent{0.0f};
    Cpu6502Context* m_cpuContext = nullptr;
    display::CVectorDisplay* m_display = nullptr;  // owned by Run
    machine::CControlPanel* m_controlPanel = nullptr;  // owned by Run

    // Frame pacing, shared by Run, the timer and the vector-generator start.
    std::atomic<int> m_timerId{0};
    std::atomic<int> m_timerTicks{0};     // 16 ms ticks since the last drawn or dropped frame
    int m_framesThisSecond = 0;
    int m_skipCount = 0;

    // Running totals of the current run, for the statistics and the headless
    // runner; written by the emulation thread.
    struct RunTotals {
        std::atomic<int64_t> slices{0};        // interrupts: one slice stands for 4 ms
        std::atomic<int64_t> cycles{0};        // processor cycles executed
        std::atomic<int64_t> framesDrawn{0};
        std::atomic<int64_t> framesDropped{0};  // the host was late
        std::atomic<int64_t> framesEarly{0};    // no tick since the last drawn frame
        std::atomic<int64_t> framesSkipped{0};  // the frame-skip setting
        std::atomic<int64_t> capturesFailed{0};  // screen captures that could not be written
    };
    RunTotals m_totals;

    // ---- demos (demo_session.cpp) ----------------------------------------------
    // Hands a demo to the emulation thread: at its next bookkeeping step (the
    // first one of the next run when none runs) it cold-starts the machine
    // and records into the writer, or plays the reader back. A demo ends by
    // RequestDemoStop, at the end of a played one, at a reset or a restored
    // game, and when the run ends. The machine runs on from there.
    void RequestDemoRecording(std::unique_ptr<machine::CDemoWriter> writer);
    void RequestDemoPlayback(std::unique_ptr<machine::CDemoReader> reader);
    void RequestDemoStop();
    DemoActivity Demo() const { return static_cast<DemoActivity>(m_demoActivity.load()); }
    // A demo was asked for (or asked to stop) and the loop has not seen it yet.
    bool DemoRequestPending() const { return m_demoRequest.load() != 0; }
    // Whether a demo was made on this machine with the ROM set it has now;
    // false with the message for the user.
    bool DemoFits(const machine::DemoHeader& header, std::string& error) const;
    // The checksums of the ROM images the last Reset loaded, in list order.
    std::vector<uint32_t> RomChecksums() const;
    // The seed of the random bytes at the last cold start.
    uint32_t RandomSeed() const { return m_randomSeed.load(); }
    // A control panel button as the machine sees it (while a demo records or
    // plays, as it was latched for the slice).
    bool PanelHeld(PanelControl control) const;
    // Fast-forward: while set, the loop runs as with speed regulation off.
    std::atomic<int> m_fastForward{0};
    // The next vector-generator start is drawn whatever the pacing says
    // (the headless runner's captures at a given slice).
    std::atomic<int> m_drawNextStart{0};
    // Called on the emulation thread after every slice with the number of
    // slices run since the last cold start.
    void SetSliceObserver(std::function<void(int64_t)> observer) { m_sliceObserver = std::move(observer); }

    // ---- rewind (rewind.cpp) ------------------------------------------------------
    // Every few slices the loop notes the machine's whole state in its rewind
    // history. While m_rewind is set the loop runs backwards instead, one
    // noted moment per kRewindIntervalSlices of emulated time (paced as the
    // game is: in real time under speed regulation, else as fast as the host
    // allows), showing the picture of each; when it is cleared the machine
    // plays on from there.
    std::atomic<int> m_rewind{0};
    // One interrupt slice stands for 4 ms of the machine's time.
    static constexpr int64_t kSliceMicroseconds = 4000;
    // A moment every 16 ms; the last 64 seconds of them, in at most 32 MB.
    static constexpr int kRewindIntervalSlices = 4;
    static constexpr int64_t kRewindReachSlices = 64 * 250;
    static constexpr size_t kRewindByteBudget = size_t{32} << 20;
    // Goes back by at least `slices` (as far as the history reaches) as the
    // held rewind does, then plays on (the headless runner's scripted rewind).
    void RequestRewind(int64_t slices) { m_rewindRequest.fetch_add(slices); }
    const machine::CRewindHistory& RewindHistory() const { return m_rewindHistory; }

    // The clock the loop paces by (the system clock unless a test sets one).
    void SetClock(platform::CClock* clock) { m_clock = clock; }
    platform::CClock& Clock() const;
    // Called on the emulation thread after every drawn frame, with the number
    // of frames drawn so far in this run (the headless runner's script).
    void SetFrameObserver(std::function<void(int64_t)> observer) { m_frameObserver = std::move(observer); }
    // Ends the run when `slices` interrupts pass without a drawn frame (0:
    // never), so a program that never starts its vector generator cannot
    // run for ever; NoFrameLimitReached then says so. Set before the run.
    void SetNoFrameLimit(int64_t slices) { m_noFrameLimit = slices; }
    bool NoFrameLimitReached() const { return m_noFrameLimitReached.load(); }

protected:
    // Driver hooks of the common Init and Reset. OnInit runs after the common
    // set-up and before the defaults and Reset; OnResetLatches right after
    // the ROM images have loaded.
    virtual void OnInit() {}
    virtual void OnResetLatches() {}
    // Called by Run once the display object exists (Tempest's colour mode).
    virtual void OnDisplayCreated() {}
    // The driver's own part of the machine's state: every field that the
    // next slices depend on, passed to the archive.
    virtual void OnVisitState(machine::CStateArchive& /*state*/) {}
    // After a state was loaded, whatever the driver keeps of the host's
    // inputs starts again from where they are now.
    virtual void OnStateLoaded() {}

    // Sets the driver's self-test input from m_selfTest.
    void ApplySelfTestInput();
    // Binds the processor to this machine's image and tables.
    void BindCpu();

    // The bookkeeping step of the loop: serves the request fields.
    void BookkeepingStep();

private:
    void CopyHandlerTables();
    void LoadSamples();
    void ApplyBackdropAspect();
    void AppendDeviceLine(const char* fileName, uint32_t checksum);
    void SetRomSetListing(const std::string& text);
    // Reset's ROM step: fills the image and the listings; false after the
    // failure message.
    bool LoadRomSet();
    // Steps 1 to 5 of loading one ROM file into `buffer`, with their messages.
    bool LoadRomFile(const char* fileName, unsigned size, std::vector<uint8_t>& buffer);

    // The emulation loop's parts.
    void CreateRunObjects();
    void ReleaseRunObjects();
    void ApplyDisplaySettings();
    void ServeGeometryRequest();
    void ServeRedrawRequest();
    void ServeResetRequest();
    // The control panel of the run (machine_panel.cpp).
    void CreatePanel();
    void DestroyPanel();
    void SetPanelHeight(int height);
    void RedrawPanel();
    void PollPanel();
    void AnchorEmulatedTime();
    void RegulateSpeed();
    bool HostIsLate();
    // Speed regulation is on and no fast-forward is held.
    bool SpeedRegulated() const;
    void ExecuteSlice();
    void AdvanceClock();
    void UpdateSecondStatistics();
    void PauseTurn();
    void DrawFrame();
    // Cold start inside the run: Reset, the run's counters, the random
    // bytes from `seed` (or from the machine's own state), the sounds.
    void ColdStart(const uint32_t* seed);
    uint32_t SeedFromOwnState() const;
    void ServeDemoRequest();
    void StartDemo();
    void EndDemo();
    // Before each slice while a demo runs: the inputs of the slice.
    void LatchDemoInputs();
    machine::DemoInput LiveDemoInput() const;
    void ApplyDemoInput(const machine::DemoInput& input);

    // The rewind's side of the loop. The machine's whole state: the memory
    // image, the processor, the loop's counters, the random bytes, the
    // generator, what the sounds are doing and the driver's own latches.
    void VisitState(machine::CStateArchive& state);
    void SaveState(std::vector<uint8_t>& block);
    // Everything but the sounds, which ResumeAfterRewind puts back; false,
    // changing nothing, for a block of another size than SaveState makes.
    bool LoadState(const std::vector<uint8_t>& block);
    void NoteRewindPoint();
    void RewindTurn();
    void BeginRewind();
    // Loads the history's state before the newest; false at its oldest.
    bool StepBack();
    void ShowRewoundPicture();
    void ResumeAfterRewind();
    bool Rewinding() const { return m_rewind || m_rewindLeft > 0; }

    static constexpr int kDriverSoundSlots = 16;
    machine::CRewindHistory m_rewindHistory{kRewindReachSlices, kRewindByteBudget};
    std::vector<uint8_t> m_stateBlock;
    size_t m_stateSize = 0;             // the size of every block SaveState makes
    std::array<sound::CSamplePlayer::VoiceState, kDriverSoundSlots> m_voiceStates{};
    int64_t m_timelineSlice = 0;        // slices along the history's time line
    int m_slicesSinceRewindPoint = 0;
    bool m_rewound = false;             // went back and has not played on yet
    int64_t m_rewindStepsSinceAnchor = 0;
    int64_t m_rewindStepsSincePicture = 0;
    int64_t m_demoStartTimeline = 0;    // m_timelineSlice at the demo's cold start
    std::atomic<int64_t> m_rewindRequest{0};
    int64_t m_rewindLeft = 0;           // slices a requested rewind has still to go back

    platform::CClock* m_clock = nullptr;
    std::function<void(int64_t)> m_frameObserver;
    int64_t m_noFrameLimit = 0;
    int64_t m_lastFrameSlice = 0;  // m_totals.slices at the last drawn frame
    std::atomic<bool> m_noFrameLimitReached{false};
    std::function<void(int64_t)> m_sliceObserver;
    int64_t m_slicesSinceColdStart = 0;
    std::atomic<uint32_t> m_randomSeed{0};

    // Demos: the request the interface thread leaves, and the demo running.
    enum DemoRequest { kDemoNoRequest = 0, kDemoStartRequest = 1, kDemoStopRequest = 2 };
    std::atomic<int> m_demoRequest{kDemoNoRequest};
    std::atomic<int> m_demoActivity{0};
    std::mutex m_demoMutex;  // guards the two pending demos
    std::unique_ptr<machine::CDemoWriter> m_pendingWriter;
    std::unique_ptr<machine::CDemoReader> m_pendingReader;
    std::unique_ptr<machine::CDemoWriter> m_demoWriter;
    std::unique_ptr<machine::CDemoReader> m_demoReader;
    // The user's own settings, given back when a played demo ends.
    std::array<uint8_t, 3> m_userSwitches{};
    std::array<uint8_t, 8> m_userKeys{};
    int m_userSelfTest = 0;
    uint32_t m_demoMouseTurnBase = 0;  // the mouse's turns at the demo's cold start
    std::atomic<int> m_latchedPanel{0};  // kDemoPanel* bits of the slice
    int64_t m_notedSecond = 0;
    int m_slicesThisSecond = 0;
    int64_t m_anchorMicroseconds = 0;   // host time of emulated time 0 of the anchor
    int64_t m_slicesSinceAnchor = 0;
    bool m_drawNextAtOnce = false;      // the previous frame was dropped
    // The configuration or palette file is there but could not be read at
    // the last LoadConfig: SaveConfig leaves it as it is.
    std::atomic<bool> m_keepConfigFile{false};
    std::atomic<bool> m_keepPaletteFile{false};

    const MachineDescription& m_description;
    std::unique_ptr<uint8_t[]> m_memory;
    std::vector<MemoryReadHandler> m_readTable;
    std::vector<MemoryWriteHandler> m_writeTable;
    std::array<std::atomic<uint8_t>, 3> m_switches{};
    std::array<std::atomic<uint8_t>, 8> m_keys{};
    std::atomic<int> m_mouseSensitivity{machine::kDefaultMouseSensitivity};
    std::atomic<int> m_deadZone{platform::kDefaultGamepadDeadZone};

    mutable std::mutex m_textMutex;
    std::array<char, kMachinePathSize> m_backdropPath{};
    std::array<char, kDeviceListSize> m_deviceList{};
    std::string m_romSetListing;
    // The ROM images of the last good load, and the ROM directory they came
    // from (LoadRomSet reuses them while that setting stays the same).
    struct LoadedRomSet {
        struct Image {
            uint16_t address;
            std::vector<uint8_t> bytes;
        };
        std::string romPath;
        std::vector<Image> images;
        std::string deviceList;
        std::string listing;
        std::vector<uint32_t> checksums;
    };
    std::unique_ptr<LoadedRomSet> m_loadedRoms;
    std::vector<uint32_t> m_romChecksums;
};
