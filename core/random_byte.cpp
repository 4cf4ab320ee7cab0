/*
 * Serves bytes from a circular table of 256 that is filled from a seed. The same seed and read
 * position give the same sequence, so a position can be saved and set again.
 */
#include "core/random_byte.h"

#include <array>
#include <atomic>
#include <ctime>
#include <random>

namespace core {
namespace {

std::array<std::atomic<uint8_t>, 256> g_table;
std::atomic<uint32_t> g_position{0};
std::atomic<bool> g_filled{false};

}  // namespace

void FillRandomTable(uint32_t seed) {
    std::minstd_rand generator(seed);
    for (auto& entry : g_table) {
        const uint32_t first = generator();
        generator();
        generator();
        generator();
        entry.store(static_cast<uint8_t>(first & 0xFF), std::memory_order_relaxed);
    }
    // The filled flag is stored last, so a reader that sees it set also sees the finished table.
    g_position.store(0);
    g_filled.store(true);
}

void FillRandomTableFromClock() { FillRandomTable(static_cast<uint32_t>(std::time(nullptr))); }

uint8_t RandomByte() {
    if (!g_filled.load(std::memory_order_acquire)) FillRandomTableFromClock();
    // The counter runs on past 255 and the mask wraps it; its own overflow fits, as 2^32 is a
    // multiple of 256.
    const uint32_t pos = g_position.fetch_add(1, std::memory_order_relaxed) & 0xFF;
    return g_table[pos].load(std::memory_order_relaxed);
}

uint8_t RandomPosition() { return static_cast<uint8_t>(g_position.load() & 0xFF); }

void SetRandomPosition(uint8_t position) { g_position.store(position); }

}  // namespace core
