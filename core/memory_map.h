// The bus between the 6502 and a machine's devices.
//
// Each machine owns a flat 64 KB memory image (address = index) and two
// tables of address ranges: one of read handlers, one of write handlers. A
// table ends with an entry whose first address is 0xFFFF. For the accesses
// that can reach a device (absolute and indirect data accesses, both halves
// of read-modify-write instructions, JMP (abs) pointers) the core walks the
// table and calls the first entry whose range holds the address; when none
// does, the access goes to the image. Page zero, the stack, opcode and
// operand fetches and the vectors always go straight to the image.
//
// By convention a read handler stores the value it returns into the image at
// its address, and a write handler stores the value written before acting
// on it, so the image byte is the port's latch.
#pragma once

#include <cstdint>

class CMachine;
struct MemoryReadHandler;
struct MemoryWriteHandler;

// Returns the byte read (only the low 8 bits are used).
using ReadFunction = uint32_t (*)(uint32_t address, const MemoryReadHandler& entry);
// Only the low 8 bits of value are meaningful.
using WriteFunction = void (*)(uint32_t address, uint32_t value, const MemoryWriteHandler& entry);

struct MemoryReadHandler {
    uint32_t firstAddress;  // only the low 16 bits are compared
    uint32_t lastAddress;   // inclusive
    ReadFunction function;  // null in the terminator
    CMachine* machine;      // filled in at machine initialisation
};

struct MemoryWriteHandler {
    uint32_t firstAddress;
    uint32_t lastAddress;
    WriteFunction function;
    CMachine* machine;
};

constexpr uint32_t kMemoryMapEnd = 0xFFFF;
constexpr uint32_t kMemorySize = 0x10000;

// First-match lookup; nullptr when no entry holds the address.
template <typename Entry>
inline const Entry* FindHandler(const Entry* table, uint32_t address) {
    address &= 0xFFFF;
    for (const Entry* e = table; e && (e->firstAddress & 0xFFFF) != kMemoryMapEnd; ++e) {
        if ((e->firstAddress & 0xFFFF) <= address && address <= (e->lastAddress & 0xFFFF)) return e;
    }
    return nullptr;
}

// Stores `machine` into every entry before the terminator.
template <typename Entry>
inline void BindHandlers(Entry* table, CMachine* machine) {
    for (Entry* e = table; e && e->function; ++e) e->machine = machine;
}
