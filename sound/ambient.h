// The cabinet's own noises: the deflection coil hum (slot 18), the power
// supply buzz (19), the optional background recording chosen by the user
// (25), and the machine being switched on (23) and off (24).
//
// Manual
// - LoadCabinetSounds(): the main frame, once after CSamplePlayer::Create,
//   loads slots 16..24 from the program's WAVE resources and, when
//   `ambientSound` is set, slot 25 from `ambientFile`.
// - A background loop is started by Play(slot, looped, no restart) followed
//   by SetVolume(slot, its level setting), so starting one that already runs
//   only adjusts its level. StartBackgroundLoop / StopBackgroundLoop do one;
//   StartEnabledBackgroundLoops starts every enabled one (resuming from a
//   pause); MatchBackgroundLoops starts the enabled ones and stops the others
//   (the Sound command turning sound on while a machine runs);
//   MatchCoilAndSupplyLoops the same for coil and supply only (after the
//   sound settings dialog).
// - PowerOnSounds(): the emulation thread, after each machine reset, which
//   it precedes by CSamplePlayer::StopAll(): starts the ambient, coil and
//   supply loops that are enabled, then plays the power-on sound once if
//   `powerSounds`.
// - PowerOffSounds(): the emulation thread as its loop ends: StopAll, then
//   the power-off sound once if `powerSounds`.
// - ApplyAmbientSettings(machineRunning): after the sound settings dialog's
//   OK: reloads slot 25 from the (possibly new) `ambientFile`, stopping it
//   first, then starts it when `ambientSound` is set and a machine runs, or
//   leaves it stopped when `ambientSound` is clear.
// Pausing and turning sound off are a plain StopAll.
//
// Every setting is read from g_appSettings at the moment of the call; every
// play request is subject to `soundOn` through the player.
#pragma once

#include "sound/sample_player.h"

namespace sound {

enum class BackgroundLoop { Coil, Supply, Ambient };

// The slot, the enabling setting and the level of a background loop.
int BackgroundLoopSlot(BackgroundLoop loop);
bool BackgroundLoopEnabled(BackgroundLoop loop);
int BackgroundLoopLevel(BackgroundLoop loop);

void LoadCabinetSounds(CSamplePlayer& player = g_samplePlayer);

void StartBackgroundLoop(BackgroundLoop loop, CSamplePlayer& player = g_samplePlayer);
void StopBackgroundLoop(BackgroundLoop loop, CSamplePlayer& player = g_samplePlayer);
void StartEnabledBackgroundLoops(CSamplePlayer& player = g_samplePlayer);
void MatchBackgroundLoops(CSamplePlayer& player = g_samplePlayer);
void MatchCoilAndSupplyLoops(CSamplePlayer& player = g_samplePlayer);

void PowerOnSounds(CSamplePlayer& player = g_samplePlayer);
void PowerOffSounds(CSamplePlayer& player = g_samplePlayer);

void ApplyAmbientSettings(bool machineRunning, CSamplePlayer& player = g_samplePlayer);

}  // namespace sound
