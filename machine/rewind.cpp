// Rewinding a running machine: its whole state, noted every few slices in
// the rewind history, and the loop's way back through it.
//
// Going back. While m_rewind is held (or a requested rewind has still some
// way to go) the loop steps back one noted moment per kRewindIntervalSlices
// of emulated time, paced as the game is played (in real time under speed
// regulation), and shows each moment's picture: the vector generator
// runs once over the memory image of that moment, and its timing and colour
// generator are put back afterwards, so showing a picture changes nothing
// the game can see. The machine's own sounds are silent meanwhile. When
// m_rewind is cleared, the sounds of the moment reached play on from where
// they were and the game goes on from there; the history then grows again
// from that moment.
//
// Demos. A recording ends when rewinding starts (a demo is one unbroken
// game); a played demo goes back with the game and plays on from the slice
// reached, unless the way back went past the demo's own cold start.
#include <algorithm>

#include "core/app_settings.h"
#include "core/random_byte.h"
#include "display/vector_display.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/input_state.h"

namespace {

constexpr int64_t kRewindStepMicroseconds = CMachine::kRewindIntervalSlices * CMachine::kSliceMicroseconds;
// A way back that has fallen this far behind the host starts afresh
// instead of racing to catch up.
constexpr int64_t kRewindReanchorMicroseconds = 4 * kRewindStepMicroseconds;

}  // namespace

// ---- the state -------------------------------------------------------------------------

void CMachine::VisitState(machine::CStateArchive& state) {
    state.Bytes(m_memory.get(), kMemorySize);
    Cpu6502Context context{};
    Cpu6502::GetContext(context);
    state.Value(context);
    state.Value(m_cycleCount);
    state.Value(m_vgStartCycle);
    state.Value(m_slicesSinceColdStart);
    uint32_t seed = m_randomSeed;
    uint8_t randomPosition = core::RandomPosition();
    state.Value(seed);
    state.Value(randomPosition);
    display::CVectorDisplay::GeneratorState generator;
    if (m_display) generator = m_display->SaveGenerator();
    state.Value(generator);
    state.Value(m_voiceStates);
    OnVisitState(state);
    if (!state.IsLoading() || state.Failed()) return;

    context.memoryRef = 0;
    context.readRef = 0;
    context.writeRef = 0;
    *m_cpuContext = context;
    BindCpu();
    Cpu6502::SetContext(context);
    if (seed != m_randomSeed) {
        m_randomSeed = seed;
        core::FillRandomTable(seed);
    }
    core::SetRandomPosition(randomPosition);
    if (m_display) m_display->RestoreGenerator(generator);
}

void CMachine::SaveState(std::vector<uint8_t>& block) {
    for (int slot = 0; slot < kDriverSoundSlots; ++slot) m_voiceStates[slot] = sound::g_samplePlayer.SaveVoice(slot);
    machine::CStateArchive state = machine::CStateArchive::Saving(block);
    VisitState(state);
    m_stateSize = block.size();
}

bool CMachine::LoadState(const std::vector<uint8_t>& block) {
    // A block of the size SaveState makes holds exactly the fields visited.
    if (!m_memory || !m_cpuContext || m_stateSize == 0 || block.size() != m_stateSize) return false;
    machine::CStateArchive state = machine::CStateArchive::Loading(block);
    VisitState(state);
    OnStateLoaded();
    return true;
}

// ---- the loop's side -------------------------------------------------------------------

void CMachine::NoteRewindPoint() {
    ++m_timelineSlice;
    if (++m_slicesSinceRewindPoint < kRewindIntervalSlices) return;
    m_slicesSinceRewindPoint = 0;
    SaveState(m_stateBlock);
    m_rewindHistory.Push(m_timelineSlice, m_stateBlock);
}

void CMachine::BeginRewind() {
    if (m_demoWriter) EndDemo();
    // The way back starts from this very slice.
    if (m_rewindHistory.Empty() || m_slicesSinceRewindPoint != 0) {
        SaveState(m_stateBlock);
        m_rewindHistory.Push(m_timelineSlice, m_stateBlock);
        m_slicesSinceRewindPoint = 0;
    }
    for (int slot = 0; slot < kDriverSoundSlots; ++slot) sound::g_samplePlayer.Stop(slot);
    m_rewound = true;
    m_rewindStepsSinceAnchor = 0;
    m_rewindStepsSincePicture = 0;
    m_anchorMicroseconds = Clock().NowMicroseconds();
}

bool CMachine::StepBack() {
    int64_t slice = 0;
    if (!m_rewindHistory.StepBack(m_stateBlock, slice)) return false;
    if (!LoadState(m_stateBlock)) {
        m_rewindHistory.Clear();
        return false;
    }
    m_timelineSlice = slice;
    return true;
}

void CMachine::RewindTurn() {
    if (!m_rewound) BeginRewind();
    if (SpeedRegulated()) {
        platform::CClock& clock = Clock();
        const int64_t due = m_anchorMicroseconds + m_rewindStepsSinceAnchor * kRewindStepMicroseconds;
        if (clock.NowMicroseconds() - due > kRewindReanchorMicroseconds) {
            m_anchorMicroseconds = clock.NowMicroseconds();
            m_rewindStepsSinceAnchor = 0;
        }
        while (m_running && Rewinding() && !m_paused && clock.NowMicroseconds() < due) clock.SleepMilliseconds(1);
        if (!m_running || !Rewinding() || m_paused) return;
        ++m_rewindStepsSinceAnchor;
    }
    const int64_t before = m_timelineSlice;
    if (!StepBack()) {
        m_rewindLeft = 0;  // as far back as the history reaches
        return;
    }
    m_rewindLeft = std::max<int64_t>(0, m_rewindLeft - (before - m_timelineSlice));
    // As many pictures as the frame skip lets through going forward.
    const int64_t skip = int64_t{core::g_appSettings.frameSkip} + m_description.run.frameSkipExtra;
    if (++m_rewindStepsSincePicture > skip) {
        m_rewindStepsSincePicture = 0;
        ShowRewoundPicture();
    }
}

void CMachine::ShowRewoundPicture() {
    if (!m_display) return;
    const display::CVectorDisplay::GeneratorState generator = m_display->SaveGenerator();
    m_display->RunVectorGenerator();
    TrippyRotate();
    m_display->Render();
    m_display->RestoreGenerator(generator);
    ++m_framesThisSecond;
}

void CMachine::ResumeAfterRewind() {
    m_rewound = false;
    for (int slot = 0; slot < kDriverSoundSlots; ++slot) sound::g_samplePlayer.RestoreVoice(slot, m_voiceStates[slot]);
    if (m_demoReader) {
        if (m_timelineSlice < m_demoStartTimeline) {
            EndDemo();  // back before the demo began: the game is no longer the demo's
        } else {
            m_demoReader->SeekTo(m_slicesSinceColdStart);
        }
    }
    m_slicesSinceRewindPoint = 0;
    m_drawNextAtOnce = false;
    AnchorEmulatedTime();
}
