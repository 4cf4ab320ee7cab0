/*
 * Keeps the program-wide settings and moves them between memory and two files in the configuration
 * directory: a fixed-size binary record and a small text file of options. Loading decodes the
 * record into g_appSettings, validates it, then applies the options text on top; saving runs the
 * same two steps in the same order. One table of offsets, fields and ranges drives encoding,
 * decoding and validation of the integer fields. A flag set while loading blocks later saves when
 * the record existed but could not be read.
 */
#include "core/app_settings.h"

#include <cstring>

#include "core/data_file.h"
#include "core/file_access.h"
#include "core/program_dir.h"
#include "core/settings_text.h"
#include "platform/alert.h"

namespace core {
namespace {

constexpr const char* kDir = "Configuration";
constexpr const char* kFile = "Lumenfold.cfg";

// The 32-bit fields after the romPath: offset, field, name, and the range
// the dialogs, menus and command line can give it. The table order is the
// file order, so Encode and Decode cannot disagree.
struct IntField {
    int offset;
    // A pointer to member, so that one table serves any AppSettings object: the global one, the
    // defaults or a caller's.
    std::atomic<int32_t> AppSettings::*field;
    const char* name;
    int32_t min;
    int32_t max;
};

constexpr int32_t kMinLevel = 128;  // the sound dialog's level sliders
constexpr int32_t kMaxLevel = 255;

constexpr IntField kIntFields[] = {
    {308, &AppSettings::threadPriority, "threadPriority", 0, 2},
    {312, &AppSettings::vectorQuality, "vectorQuality", 0, 3},
    {316, &AppSettings::dotQuality, "dotQuality", 0, 4},
    {320, &AppSettings::blitQuality, "blitQuality", 0, 1},
    {324, &AppSettings::dotGlowRadius, "dotGlowRadius", 1, 20},
    {328, &AppSettings::frameSkip, "frameSkip", 0, 10},
    {332, &AppSettings::showSplash, "showSplash", 0, 1},
    {336, &AppSettings::escapeExits, "escapeExits", 0, 1},
    {340, &AppSettings::confirmExits, "confirmExits", 0, 1},
    {344, &AppSettings::fullScreen, "fullScreen", 0, 1},
    {348, &AppSettings::speedRegulation, "speedRegulation", 0, 1},
    {352, &AppSettings::pauseOnFocusLoss, "pauseOnFocusLoss", 0, 1},
    {356, &AppSettings::showPanel, "showPanel", 0, 1},
    {360, &AppSettings::soundOn, "soundOn", 0, 1},
    {364, &AppSettings::gameSounds, "gameSounds", 0, 1},
    {368, &AppSettings::powerSounds, "powerSounds", 0, 1},
    {372, &AppSettings::panelSounds, "panelSounds", 0, 1},
    {376, &AppSettings::coilNoise, "coilNoise", 0, 1},
    {380, &AppSettings::coilNoiseLevel, "coilNoiseLevel", kMinLevel, kMaxLevel},
    {384, &AppSettings::supplyNoise, "supplyNoise", 0, 1},
    {388, &AppSettings::supplyNoiseLevel, "supplyNoiseLevel", kMinLevel, kMaxLevel},
    {656, &AppSettings::ambientSound, "ambientSound", 0, 1},
    {660, &AppSettings::ambientLevel, "ambientLevel", kMinLevel, kMaxLevel},
    {664, &AppSettings::sampleRate22k, "sampleRate22k", 0, 1},
    {668, &AppSettings::trippyMode, "trippyMode", 0, 1},
    {672, &AppSettings::trippySpeed, "trippySpeed", 0, 10},
    {676, &AppSettings::trippyDirection, "trippyDirection", 0, 2},
    {680, &AppSettings::showMenuBar, "showMenuBar", 0, 1},
    {684, &AppSettings::autoHidePointer, "autoHidePointer", 0, 1},
};

// The window placement as this program writes it: the Windows record's
// length, its flags (set-minimised-position, restore-to-maximised,
// asynchronous) and show command (SW_HIDE to SW_FORCEMINIMIZE); a normal
// rectangle that is either empty (never placed) or a window of sane size
// within the coordinates a desktop can have.
constexpr int32_t kPlacementLength = 44;
constexpr int32_t kMaxPlacementFlags = 7;
constexpr int32_t kMaxShowCommand = 11;
constexpr int64_t kMaxCoordinate = 32767;
constexpr int64_t kMaxWindowExtent = 32767;

// Tests only the fields named here; minX, minY, maxX and maxY pass with whatever value they hold.
bool PlacementInRange(const WindowPlacement& p) {
    if (p.length != kPlacementLength || p.flags < 0 || p.flags > kMaxPlacementFlags || p.showCmd < 0 ||
        p.showCmd > kMaxShowCommand) {
        return false;
    }
    // The never-placed rectangle has to be accepted here, because its zero width and height would
    // fail the last test.
    if (p.normalLeft == 0 && p.normalTop == 0 && p.normalRight == 0 && p.normalBottom == 0) return true;
    const int64_t coordinates[] = {p.normalLeft, p.normalTop, p.normalRight, p.normalBottom};
    for (int64_t c : coordinates) {
        if (c < -kMaxCoordinate || c > kMaxCoordinate) return false;
    }
    const int64_t width = int64_t{p.normalRight} - p.normalLeft;
    const int64_t height = int64_t{p.normalBottom} - p.normalTop;
    // The extent limit is separate from the coordinate limit: left -20000 and right 20000 are both
    // valid coordinates, but the width of 40000 is refused.
    return width > 0 && height > 0 && width <= kMaxWindowExtent && height <= kMaxWindowExtent;
}

constexpr int kPlacementOffset = 0;
// The eleven placement fields of 4 bytes fill bytes 0 to 43, and this path fills 44 to 303. The
// integer table resumes at 308, and after the second path (392 to 651) at 656, so the 4 bytes
// following each path belong to no field.
constexpr int kRomPathOffset = 44;
constexpr int kAmbientFileOffset = 392;

// Set when the file is there but could not be read: it is then never
// written over, so the user's settings in it survive whatever made it
// unreadable.
std::atomic<bool> g_keepSettingsFile{false};

int32_t* PlacementFields(WindowPlacement& p) { return &p.length; }
const int32_t* PlacementFields(const WindowPlacement& p) { return &p.length; }
// Must equal the number of int32_t members in WindowPlacement, whose declaration order is also
// their order in the file.
constexpr int kPlacementFieldCount = 11;

}  // namespace

AppSettings g_appSettings;

// The image starts zeroed, so bytes that belong to no field are written as 0. Each atomic is
// loaded on its own: a change made by another thread meanwhile may or may not be included.
// pngCaptures has no place in the image.
std::array<uint8_t, kAppSettingsSize> AppSettings::Encode() const {
    std::array<uint8_t, kAppSettingsSize> image{};
    const int32_t* placementFields = PlacementFields(placement);
    for (int i = 0; i < kPlacementFieldCount; ++i) {
        PutLe32(&image[kPlacementOffset + 4 * i], static_cast<uint32_t>(placementFields[i]));
    }
    std::memcpy(&image[kRomPathOffset], romPath.data(), kPathSize);
    std::memcpy(&image[kAmbientFileOffset], ambientFile.data(), kPathSize);
    for (const IntField& f : kIntFields) {
        PutLe32(&image[f.offset], static_cast<uint32_t>((this->*f.field).load()));
    }
    return image;
}

// Takes the values as they come, without range checks; LoadAppRecord runs ValidateAppSettings
// afterwards. pngCaptures is left untouched.
void AppSettings::Decode(const std::array<uint8_t, kAppSettingsSize>& image) {
    int32_t* placementFields = PlacementFields(placement);
    for (int i = 0; i < kPlacementFieldCount; ++i) {
        placementFields[i] = static_cast<int32_t>(GetLe32(&image[kPlacementOffset + 4 * i]));
    }
    std::memcpy(romPath.data(), &image[kRomPathOffset], kPathSize);
    std::memcpy(ambientFile.data(), &image[kAmbientFileOffset], kPathSize);
    // A damaged file could fill all 260 bytes of a path; forcing the last one to 0 keeps both
    // fields terminated for code that reads them as C strings.
    romPath[kPathSize - 1] = 0;
    ambientFile[kPathSize - 1] = 0;
    for (const IntField& f : kIntFields) {
        (this->*f.field).store(static_cast<int32_t>(GetLe32(&image[f.offset])));
    }
}

// The atomic members make the struct non-assignable, so the defaults travel through the file
// image. pngCaptures is not in that image and needs its own reset.
void AppSettings::SetDefaults() {
    Decode(DefaultAppSettingsImage());
    pngCaptures = 0;
}

std::vector<std::string> ValidateAppSettings(AppSettings& settings, const PlacementCheck& onScreen) {
    static const AppSettings defaults;
    std::vector<std::string> reset;
    // onScreen is asked only about a placement that has already passed the range test, and an
    // empty onScreen skips the question.
    if (!PlacementInRange(settings.placement) || (onScreen && !onScreen(settings.placement))) {
        settings.placement = defaults.placement;
        reset.push_back("placement");
    }
    for (const IntField& f : kIntFields) {
        const int32_t value = (settings.*f.field).load();
        // Both bounds are inclusive: a frameSkip of 10 stays, while 11 goes back to the default 0
        // and its name is reported.
        if (value < f.min || value > f.max) {
            (settings.*f.field).store((defaults.*f.field).load());
            reset.push_back(f.name);
        }
    }
    return reset;
}

std::array<uint8_t, kAppSettingsSize> DefaultAppSettingsImage() {
    // A default-constructed record holds exactly the documented defaults.
    static const AppSettings defaults;
    return defaults.Encode();
}

namespace {

constexpr const char* kOptionsFile = "Lumenfold.options";
constexpr const char* kCaptureFormat = "capture-format";

std::string OptionsPath() { return JoinPath(ResolvePath(kDir), kOptionsFile); }

void LoadAppOptions() {
    std::string text;
    if (ReadSettingsText(OptionsPath(), text)) ParseAppOptions(text, g_appSettings);
}

// Written once it says more than the defaults, and from then on.
bool SaveAppOptions() {
    // Once the file exists it is rewritten even for the default; otherwise a change from png back
    // to bmp would leave the old png line in force at the next start.
    if (g_appSettings.pngCaptures == 0 && !PathExists(OptionsPath())) return true;
    return WriteSettingsText(OptionsPath(), FormatAppOptions(g_appSettings));
}

// Declared ahead because LoadAppSettings, outside the unnamed namespace, calls LoadAppRecord
// before its definition.
void LoadAppRecord(const PlacementCheck& onScreen);
bool WriteAppRecord();

}  // namespace

std::string FormatAppOptions(const AppSettings& settings) {
    return std::string("# Lumenfold settings beside Lumenfold.cfg\n") + kCaptureFormat + "=" +
           (settings.pngCaptures ? "png" : "bmp") + "\n";
}

void ParseAppOptions(const std::string& text, AppSettings& settings) {
    for (const auto& [name, value] : ParseSettingsLines(text)) {
        // Any other name or value leaves the setting as it was, and if the name occurs twice in
        // the parsed lines the later valid one wins.
        if (name == kCaptureFormat && (value == "png" || value == "bmp")) settings.pngCaptures = value == "png";
    }
}

void LoadAppSettings(const PlacementCheck& onScreen) {
    // The record must come first: when it is missing or unreadable, LoadAppRecord calls
    // SetDefaults, which would wipe a pngCaptures already read from the options file.
    LoadAppRecord(onScreen);
    LoadAppOptions();
}

namespace {

void LoadAppRecord(const PlacementCheck& onScreen) {
    std::array<uint8_t, kAppSettingsSize> image{};
    int error = 0;
    const DataFileStatus status = ReadDataFileStatus(kDir, kFile, image.size(), image.data(), error);
    // Assigned on every load, so a later load that does not end as unreadable allows saving again.
    g_keepSettingsFile = status == DataFileStatus::kUnreadable;
    if (status == DataFileStatus::kRead) {
        g_appSettings.Decode(image);
        const std::vector<std::string> reset = ValidateAppSettings(g_appSettings, onScreen);
        if (!reset.empty()) {
            std::string names;
            for (const std::string& name : reset) names += (names.empty() ? "" : ", ") + name;
            platform::ShowWarning("Settings out of range in " + DataFilePath(kDir, kFile) +
                                  " take their defaults:\n\n" + names);
        }
        return;
    }
    g_appSettings.SetDefaults();
    if (status == DataFileStatus::kUnreadable) {
        platform::ShowWarning(UnreadableSettingsText(DataFilePath(kDir, kFile), error));
        return;
    }
    // SaveAppSettings would be wrong here: SetDefaults has just zeroed pngCaptures, so it would
    // overwrite a stored png choice with bmp.
    WriteAppRecord();  // the options file, if any, is read next and stays as it is
}

bool WriteAppRecord() {
    const auto image = g_appSettings.Encode();
    return WriteDataFile(kDir, kFile, image.size(), image.data());
}

}  // namespace

bool SaveAppSettings() {
    // This also holds back the options file, although only the record was unreadable.
    if (g_keepSettingsFile) return false;
    // If writing the record fails, the options file is not attempted.
    return WriteAppRecord() && SaveAppOptions();
}

}  // namespace core
