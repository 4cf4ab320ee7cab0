// CRewindHistory: the recent past of a running machine, for rewinding it.
//
// The emulation loop hands it the machine's whole state (a CStateArchive
// block) every few slices. The history keeps the newest state in full and,
// for each older one, only what tells it from the next newer one: the
// exclusive-or of the two blocks with its runs of zero bytes counted
// instead of stored. Most of a machine's memory image is ROM and most of its
// RAM keeps its value from one moment to the next, so a step back costs a
// few hundred bytes to a few kilobytes.
//
// StepBack gives the state before the newest and forgets the newest, so
// stepping back repeatedly walks back in time and pushing again goes on from
// there. The oldest steps are forgotten once the history reaches further
// back than its reach, or holds more bytes than its budget.
//
// Encoding of one step: pairs of (zero run, literal run) lengths as
// LEB128 numbers, each literal run followed by its bytes, to the end of the
// block. A block of another size than the newest one starts a new history.
//
// Only the emulation thread uses it; the two counters are atomic so that
// the interface thread may show them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace machine {

class CRewindHistory {
public:
    // `reachSlices`: how far back the history reaches at most; `byteBudget`:
    // the most bytes its steps and the newest state may hold together.
    CRewindHistory(int64_t reachSlices, size_t byteBudget);

    // Notes the state at `slice` (counted by the caller, growing). The
    // block is taken over: `state` is left holding bytes of no meaning.
    void Push(int64_t slice, std::vector<uint8_t>& state);
    // The state before the newest one, into `state`, and its slice; false
    // when there is none (the history is empty or holds only the newest).
    bool StepBack(std::vector<uint8_t>& state, int64_t& slice);
    void Clear();

    bool Empty() const { return m_newest.empty(); }
    // The slices between the oldest state kept and the newest.
    int64_t ReachSlices() const { return m_reach.load(); }
    // The bytes held: the newest state and every step.
    size_t Bytes() const { return m_bytes.load(); }
    size_t ByteBudget() const { return m_byteBudget; }
    size_t Steps() const { return m_steps.size(); }

    // The step encoding, exposed for its tests.
    static void EncodeDifference(const std::vector<uint8_t>& older, const std::vector<uint8_t>& newer,
                                 std::vector<uint8_t>& step);
    // Applies a step to `state` in place (newer -> older); false when the
    // step does not fit the state.
    static bool ApplyDifference(const std::vector<uint8_t>& step, std::vector<uint8_t>& state);

private:
    struct Step {
        int64_t slice;              // the slice of the older state
        std::vector<uint8_t> bytes;  // the encoded difference to the next newer state
    };
    void ForgetOldest();
    void Recount();

    const int64_t m_reachSlices;
    const size_t m_byteBudget;
    std::deque<Step> m_steps;  // oldest first
    std::vector<uint8_t> m_newest;
    int64_t m_newestSlice = 0;
    size_t m_stepBytes = 0;
    std::atomic<int64_t> m_reach{0};
    std::atomic<size_t> m_bytes{0};
};

}  // namespace machine
