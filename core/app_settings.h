// AppSettings: the program-wide settings, one global record stored as a raw
// 688-byte little-endian image in "Configuration/Lumenfold.cfg".
//
// Both threads read the fields while a machine runs and the interface thread
// changes them, so every integer field is an atomic 32-bit value. The text
// fields are written only by the interface thread while no machine runs.
// The file image is built and parsed field by field (Encode/Decode), so the
// in-memory layout does not have to match the file.
//
// Settings the record has no room for live in the text file
// "Configuration/Lumenfold.options" beside it (see core/settings_text.h),
// read and written together with the record:
//     capture-format=png      (or bmp, the default: pngCaptures)
// A missing file, line or unknown value means the default; the file is
// written only once it holds something other than the defaults.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace core {

constexpr int kAppSettingsSize = 688;
constexpr int kPathSize = 260;

// The main window's placement as Windows keeps it (44 bytes on disk).
struct WindowPlacement {
    int32_t length = 44;
    int32_t flags = 1;
    int32_t showCmd = 1;
    int32_t minX = 0, minY = 0;
    int32_t maxX = 0, maxY = 0;
    int32_t normalLeft = 0, normalTop = 0, normalRight = 0, normalBottom = 0;
};

struct AppSettings {
    WindowPlacement placement;
    std::array<char, kPathSize> romPath{};  // trailing slash kept, zero-terminated
    std::atomic<int32_t> threadPriority{1};
    std::atomic<int32_t> vectorQuality{0};
    std::atomic<int32_t> dotQuality{1};
    std::atomic<int32_t> blitQuality{0};
    std::atomic<int32_t> dotGlowRadius{13};
    std::atomic<int32_t> frameSkip{0};
    std::atomic<int32_t> showSplash{1};
    std::atomic<int32_t> escapeExits{1};
    std::atomic<int32_t> confirmExits{1};
    std::atomic<int32_t> fullScreen{0};
    std::atomic<int32_t> speedRegulation{1};
    std::atomic<int32_t> pauseOnFocusLoss{1};
    std::atomic<int32_t> showPanel{1};
    std::atomic<int32_t> soundOn{1};
    std::atomic<int32_t> gameSounds{1};
    std::atomic<int32_t> powerSounds{1};
    std::atomic<int32_t> panelSounds{1};
    std::atomic<int32_t> coilNoise{1};
    std::atomic<int32_t> coilNoiseLevel{208};
    std::atomic<int32_t> supplyNoise{1};
    std::atomic<int32_t> supplyNoiseLevel{208};
    std::array<char, kPathSize> ambientFile{};
    std::atomic<int32_t> ambientSound{0};
    std::atomic<int32_t> ambientLevel{255};
    std::atomic<int32_t> sampleRate22k{0};
    std::atomic<int32_t> trippyMode{0};
    std::atomic<int32_t> trippySpeed{5};
    std::atomic<int32_t> trippyDirection{2};
    std::atomic<int32_t> showMenuBar{1};
    std::atomic<int32_t> autoHidePointer{1};
    // Not in the record: Lumenfold.options.
    std::atomic<int32_t> pngCaptures{0};  // screen captures as PNG instead of BMP

    // The 688-byte file image of the record, and back.
    std::array<uint8_t, kAppSettingsSize> Encode() const;
    void Decode(const std::array<uint8_t, kAppSettingsSize>& image);
    // Every field back to its default.
    void SetDefaults();
};

// The one global instance.
extern AppSettings g_appSettings;

// The constant default image of the record.
std::array<uint8_t, kAppSettingsSize> DefaultAppSettingsImage();

// Whether a window placement is on one of the screens; given by the
// windowed program, which knows its screens.
using PlacementCheck = std::function<bool(const WindowPlacement&)>;

// Checks every field against the values the dialogs, menus and command line
// can give it (placement: the record's own fields, a sane rectangle, and
// `onScreen` when given). A field out of range takes its default. Returns
// the names of the fields reset, in file order.
std::vector<std::string> ValidateAppSettings(AppSettings& settings, const PlacementCheck& onScreen = {});

// The options file's text for these settings, and the settings from such text.
std::string FormatAppOptions(const AppSettings& settings);
void ParseAppOptions(const std::string& text, AppSettings& settings);

// Reads the file (and the options file). A missing or short file gives the defaults, which are
// written at once. A file that is there but cannot be read gives the
// defaults with a warning naming the file and the reason, and is left alone:
// SaveAppSettings does not write over it for the rest of the run. The
// values of a file read are validated; when some were out of range, one
// warning names them all ("Settings out of range in PATH take their
// defaults:\n\nframeSkip, trippySpeed").
void LoadAppSettings(const PlacementCheck& onScreen = {});
// Writes the record to the file; false when it failed or the file is kept.
bool SaveAppSettings();

// Copies a string into a fixed zero-terminated field, cutting it to fit.
template <size_t N>
void CopyToField(std::array<char, N>& field, const char* text) {
    size_t i = 0;
    for (; text && text[i] && i + 1 < N; ++i) field[i] = text[i];
    for (; i < N; ++i) field[i] = 0;
}

}  // namespace core
