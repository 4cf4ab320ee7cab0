#include "machine/rewind_history.h"

#include <cstring>
#include <utility>

namespace machine {
namespace {

// What a step costs beyond its bytes: its record in the deque and the heap
// block of its bytes, so that the budget counts what the history really takes.
constexpr size_t kStepOverhead = 64;

void PutNumber(std::vector<uint8_t>& out, size_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

bool GetNumber(const std::vector<uint8_t>& in, size_t& at, size_t& value) {
    value = 0;
    for (int shift = 0; shift < 63 && at < in.size(); shift += 7) {
        const uint8_t byte = in[at++];
        value |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

}  // namespace

CRewindHistory::CRewindHistory(int64_t reachSlices, size_t byteBudget)
    : m_reachSlices(reachSlices), m_byteBudget(byteBudget) {}

void CRewindHistory::EncodeDifference(const std::vector<uint8_t>& older, const std::vector<uint8_t>& newer,
                                      std::vector<uint8_t>& step) {
    step.clear();
    const size_t size = newer.size();
    size_t at = 0;
    while (at < size) {
        const size_t zeroStart = at;
        // Most of a block stays alike: skip it a word at a time.
        while (at + 8 <= size && std::memcmp(older.data() + at, newer.data() + at, 8) == 0) at += 8;
        while (at < size && older[at] == newer[at]) ++at;
        const size_t literalStart = at;
        // A literal run ends at two equal bytes in a row: a single equal byte
        // costs less as a literal than as a run of its own.
        while (at < size && (older[at] != newer[at] || (at + 1 < size && older[at + 1] != newer[at + 1]))) ++at;
        PutNumber(step, literalStart - zeroStart);
        PutNumber(step, at - literalStart);
        for (size_t i = literalStart; i < at; ++i) step.push_back(static_cast<uint8_t>(older[i] ^ newer[i]));
    }
}

bool CRewindHistory::ApplyDifference(const std::vector<uint8_t>& step, std::vector<uint8_t>& state) {
    size_t in = 0;
    size_t out = 0;
    while (in < step.size()) {
        size_t zeros = 0;
        size_t literals = 0;
        if (!GetNumber(step, in, zeros) || !GetNumber(step, in, literals)) return false;
        if (zeros > state.size() - out || literals > state.size() - out - zeros) return false;
        if (literals > step.size() - in) return false;
        out += zeros;
        for (size_t i = 0; i < literals; ++i) state[out++] ^= step[in++];
    }
    return true;
}

void CRewindHistory::Push(int64_t slice, std::vector<uint8_t>& state) {
    if (!m_newest.empty() && state.size() == m_newest.size()) {
        Step step{m_newestSlice, {}};
        EncodeDifference(m_newest, state, step.bytes);
        step.bytes.shrink_to_fit();
        m_stepBytes += step.bytes.size() + kStepOverhead;
        m_steps.push_back(std::move(step));
    } else {
        m_steps.clear();
        m_stepBytes = 0;
    }
    m_newest.swap(state);
    m_newestSlice = slice;
    while (!m_steps.empty() && (m_newestSlice - m_steps.front().slice > m_reachSlices ||
                                m_stepBytes + m_newest.size() > m_byteBudget)) {
        ForgetOldest();
    }
    Recount();
}

bool CRewindHistory::StepBack(std::vector<uint8_t>& state, int64_t& slice) {
    if (m_steps.empty()) return false;
    Step step = std::move(m_steps.back());
    m_steps.pop_back();
    m_stepBytes -= step.bytes.size() + kStepOverhead;
    if (!ApplyDifference(step.bytes, m_newest)) {  // cannot happen to a step we encoded
        Clear();
        return false;
    }
    m_newestSlice = step.slice;
    state = m_newest;
    slice = m_newestSlice;
    Recount();
    return true;
}

void CRewindHistory::Clear() {
    std::deque<Step>().swap(m_steps);  // gives the memory back
    std::vector<uint8_t>().swap(m_newest);
    m_stepBytes = 0;
    Recount();
}

void CRewindHistory::ForgetOldest() {
    m_stepBytes -= m_steps.front().bytes.size() + kStepOverhead;
    m_steps.pop_front();
}

void CRewindHistory::Recount() {
    m_reach = m_steps.empty() ? 0 : m_newestSlice - m_steps.front().slice;
    m_bytes = m_stepBytes + m_newest.size();
}

}  // namespace machine
