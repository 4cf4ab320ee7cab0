// Speed of the 6502 core on a game-like program (bench_program.s) run the
// way a machine runs it: slices of 4500 cycles with an NMI after each, an
// input port read through a read handler and a latch written through a
// write handler once per loop. The figure is `cycles_per_second`.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/cpu6502.h"

namespace {

std::vector<uint8_t> g_memory(kMemorySize, 0);
uint32_t g_latchWrites = 0;

uint32_t ReadInputPort(uint32_t address, const MemoryReadHandler&) {
    uint8_t value = uint8_t(g_memory[address] ^ 0x05);
    g_memory[address] = value;
    return value;
}

void WriteSoundLatch(uint32_t address, uint32_t value, const MemoryWriteHandler&) {
    g_memory[address] = uint8_t(value);
    ++g_latchWrites;
}

const MemoryReadHandler kReads[] = {
    {0x2000, 0x2007, ReadInputPort, nullptr},
    {kMemoryMapEnd, 0, nullptr, nullptr},
};
const MemoryWriteHandler kWrites[] = {
    {0x3000, 0x3007, WriteSoundLatch, nullptr},
    {kMemoryMapEnd, 0, nullptr, nullptr},
};

bool LoadProgram() {
    std::ifstream in(BENCH_PROGRAM, std::ios::binary);
    std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (rom.size() != 0x8000) return false;
    std::copy(rom.begin(), rom.end(), g_memory.begin() + 0x8000);
    return true;
}

void BM_GameLoopSlices(benchmark::State& state) {
    if (!LoadProgram()) {
        state.SkipWithError("bench_program.bin missing");
        return;
    }
    Cpu6502::Bind(g_memory.data(), kReads, kWrites);
    Cpu6502::Reset();
    constexpr uint32_t kSlice = 4500;
    uint64_t cycles = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            benchmark::DoNotOptimize(Cpu6502::Execute(kSlice));
            cycles += Cpu6502::CyclesDone();
            Cpu6502::Nmi();
        }
    }
    state.counters["cycles_per_second"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
    state.counters["latch_writes"] = double(g_latchWrites);
}
BENCHMARK(BM_GameLoopSlices);

}  // namespace
