// RandomByte: a 256-entry table of random bytes read in a circle.
//
// The table is filled once (when the main window is created, or at first
// use): a generator seeded with the time in whole seconds draws four numbers
// per entry and the low byte of the first is kept. Each call returns the
// byte at the read position, which then advances and wraps from 255 to 0.
// Only the emulation thread reads it while a machine runs.
#pragma once

#include <cstdint>

namespace core {

void FillRandomTable(uint32_t seed);
void FillRandomTableFromClock();
uint8_t RandomByte();
// Where the next RandomByte reads (0..255), for a machine's saved state.
uint8_t RandomPosition();
void SetRandomPosition(uint8_t position);

}  // namespace core
