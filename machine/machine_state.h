// CStateArchive: the whole state of a running machine as one block of bytes,
// for the rewind history.
//
// One visit lists a machine's state once for both directions: the machine
// (CMachine::VisitState, then its driver's OnVisitState) passes every field
// to Value or Bytes, and the archive either appends the field's bytes to the
// block (saving) or overwrites the field from the block (loading). Saving
// and loading therefore can never list the fields differently, and every
// block of one machine has the same size, so two blocks can be compared byte
// by byte.
//
// Loading checks the length: a block that ends before the visit does, or
// goes on after it, leaves the archive failed (Failed) and the remaining
// fields as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace machine {

class CStateArchive {
public:
    // An archive that appends to `block` (cleared first).
    static CStateArchive Saving(std::vector<uint8_t>& block) {
        block.clear();
        return CStateArchive(&block, nullptr);
    }
    // An archive that reads `block` from its start.
    static CStateArchive Loading(const std::vector<uint8_t>& block) { return CStateArchive(nullptr, &block); }

    bool IsLoading() const { return m_source != nullptr; }
    void Bytes(void* field, size_t size) {
        auto* bytes = static_cast<uint8_t*>(field);
        if (m_target) {
            m_target->insert(m_target->end(), bytes, bytes + size);
            return;
        }
        if (m_failed || m_source->size() - m_read < size) {
            m_failed = true;
            return;
        }
        std::memcpy(bytes, m_source->data() + m_read, size);
        m_read += size;
    }
    template <typename T>
    void Value(T& field) {
        static_assert(std::is_trivially_copyable_v<T>, "a state field is plain bytes");
        Bytes(&field, sizeof field);
    }
    // After loading: whether the block held exactly the fields visited.
    bool Failed() const { return m_failed || (m_source && m_read != m_source->size()); }

private:
    CStateArchive(std::vector<uint8_t>* target, const std::vector<uint8_t>* source)
        : m_target(target), m_source(source) {}

    std::vector<uint8_t>* m_target;
    const std::vector<uint8_t>* m_source;
    size_t m_read = 0;
    bool m_failed = false;
};

}  // namespace machine
