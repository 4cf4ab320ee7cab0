/*
 * Turns the sound settings into calls on a sample player: which samples to load, which background
 * loops run and at what level. No state is kept here, so each call reads the settings afresh and
 * acts on the player it is given. LoadCabinetSounds fills the slots that the other functions then
 * play. Every loop start goes through StartBackgroundLoop, which pairs the loop's slot with its
 * level.
 */
#include "sound/ambient.h"

#include "core/app_settings.h"

namespace sound {

namespace {

core::AppSettings& Settings() { return core::g_appSettings; }

struct CabinetSound {
    int slot;
    int waveId;
};
constexpr CabinetSound kCabinetSounds[] = {
    {kSlotCoinCounter, kWaveCoinCounter}, {kSlotCoinDrop, kWaveCoinDrop},
    {kSlotCoilNoise, kWaveCoilNoise},     {kSlotSupplyNoise, kWaveSupplyNoise},
    {kSlotButtonDown, kWaveButtonDown},   {kSlotButtonUp, kWaveButtonUp},
    {kSlotCapture, kWaveCapture},         {kSlotPowerOn, kWavePowerOn},
    {kSlotPowerOff, kWavePowerOff},
};

// The order power on starts them in.
constexpr BackgroundLoop kLoopsInOrder[] = {BackgroundLoop::Ambient, BackgroundLoop::Coil,
                                            BackgroundLoop::Supply};

std::string AmbientFile() { return std::string(Settings().ambientFile.data()); }

}  // namespace

int BackgroundLoopSlot(BackgroundLoop loop) {
    switch (loop) {
    case BackgroundLoop::Coil: return kSlotCoilNoise;
    case BackgroundLoop::Supply: return kSlotSupplyNoise;
    case BackgroundLoop::Ambient: return kSlotAmbient;
    }
    return kSlotAmbient;
}

bool BackgroundLoopEnabled(BackgroundLoop loop) {
    switch (loop) {
    case BackgroundLoop::Coil: return Settings().coilNoise.load() != 0;
    case BackgroundLoop::Supply: return Settings().supplyNoise.load() != 0;
    case BackgroundLoop::Ambient: return Settings().ambientSound.load() != 0;
    }
    // A value outside the enumerators counts as disabled, so the Match functions would stop it
    // rather than start it.
    return false;
}

int BackgroundLoopLevel(BackgroundLoop loop) {
    switch (loop) {
    case BackgroundLoop::Coil: return Settings().coilNoiseLevel.load();
    case BackgroundLoop::Supply: return Settings().supplyNoiseLevel.load();
    case BackgroundLoop::Ambient: return Settings().ambientLevel.load();
    }
    return 255;
}

void LoadCabinetSounds(CSamplePlayer& player) {
    for (const CabinetSound& sound : kCabinetSounds) player.LoadResourceSample(sound.slot, sound.waveId);
    // The ambient file is loaded here only if its sound is enabled; ApplyAmbientSettings loads it
    // when the setting changes later.
    if (Settings().ambientSound.load()) player.LoadFileSample(kSlotAmbient, AmbientFile());
}

void StartBackgroundLoop(BackgroundLoop loop, CSamplePlayer& player) {
    const int slot = BackgroundLoopSlot(loop);
    player.Play(slot, true, false);
    // The level follows every Play, so the Match functions also pass on a level changed in the
    // settings.
    player.SetVolume(slot, BackgroundLoopLevel(loop));
}

void StopBackgroundLoop(BackgroundLoop loop, CSamplePlayer& player) { player.Stop(BackgroundLoopSlot(loop)); }

// Disabled loops are left as they are, not stopped as in MatchBackgroundLoops.
void StartEnabledBackgroundLoops(CSamplePlayer& player) {
    for (BackgroundLoop loop : kLoopsInOrder) {
        if (BackgroundLoopEnabled(loop)) StartBackgroundLoop(loop, player);
    }
}

void MatchBackgroundLoops(CSamplePlayer& player) {
    for (BackgroundLoop loop : kLoopsInOrder) {
        if (BackgroundLoopEnabled(loop)) StartBackgroundLoop(loop, player);
        else StopBackgroundLoop(loop, player);
    }
}

// Leaves the ambient loop alone, whatever its setting.
void MatchCoilAndSupplyLoops(CSamplePlayer& player) {
    for (BackgroundLoop loop : {BackgroundLoop::Coil, BackgroundLoop::Supply}) {
        if (BackgroundLoopEnabled(loop)) StartBackgroundLoop(loop, player);
        else StopBackgroundLoop(loop, player);
    }
}

void PowerOnSounds(CSamplePlayer& player) {
    StartEnabledBackgroundLoops(player);
    if (Settings().powerSounds.load()) player.Play(kSlotPowerOn, false, false);
}

void PowerOffSounds(CSamplePlayer& player) {
    // This has to come before the power-off sound, which it would otherwise cut short.
    player.StopAll();
    if (Settings().powerSounds.load()) player.Play(kSlotPowerOff, false, false);
}

void ApplyAmbientSettings(bool machineRunning, CSamplePlayer& player) {
    if (player.IsPlaying(kSlotAmbient)) player.Stop(kSlotAmbient);
    // Loads even when the sound is disabled or the machine is off, so a later PowerOnSounds has
    // the current file's sample to start.
    player.LoadFileSample(kSlotAmbient, AmbientFile());
    if (!BackgroundLoopEnabled(BackgroundLoop::Ambient)) {
        player.Stop(kSlotAmbient);
    } else if (machineRunning) {
        StartBackgroundLoop(BackgroundLoop::Ambient, player);
    }
}

}  // namespace sound
