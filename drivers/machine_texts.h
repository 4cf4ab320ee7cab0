// The game information and switch settings texts of the six machines, as
// the text dialog shows them: lines end in CR LF, list items begin with the
// byte 0xF9 and a blank, and a switch pattern lists switch 8 first with
// 1 = ON (read by the hardware as a 0 bit) and " $" for the suggested setting.
#pragma once

extern const char kLunarLanderGameInfo[];
extern const char kLunarLanderSwitchInfo[];
extern const char kAsteroidsGameInfo[];
extern const char kAsteroidsSwitchInfo[];
extern const char kAsteroidsDeluxeGameInfo[];
extern const char kAsteroidsDeluxeSwitchInfo[];
extern const char kBattlezoneGameInfo[];
extern const char kBattlezoneSwitchInfo[];
extern const char kRedBaronGameInfo[];
extern const char kRedBaronSwitchInfo[];
extern const char kTempestGameInfo[];
extern const char kTempestSwitchInfo[];
