#include "core/app_settings.h"

#include <cstring>

#include "core/data_file.h"
#include "platform/alert.h"

namespace core {
namespace {

constexpr const char* kDir = "Configuration";
constexpr const char* kFile = "Lumenfold.cfg";

// Offsets of the 32-bit fields after the romPath; the table order is the file
// order, so Encode and Decode cannot disagree.
struct IntField {
    int offset;
    std::atomic<int32_t> AppSettings::*field;
};

constexpr IntField kIntFields[] = {
    {308, &AppSettings::threadPriority},   {312, &AppSettings::vectorQuality},
    {316, &AppSettings::dotQuality},       {320, &AppSettings::blitQuality},
    {324, &AppSettings::dotGlowRadius},    {328, &AppSettings::frameSkip},
    {332, &AppSettings::showSplash},       {336, &AppSettings::escapeExits},
    {340, &AppSettings::confirmExits},     {344, &AppSettings::fullScreen},
    {348, &AppSettings::speedRegulation},  {352, &AppSettings::pauseOnFocusLoss},
    {356, &AppSettings::showPanel},        {360, &AppSettings::soundOn},
    {364, &AppSettings::gameSounds},       {368, &AppSettings::powerSounds},
    {372, &AppSettings::panelSounds},      {376, &AppSettings::coilNoise},
    {380, &AppSettings::coilNoiseLevel},   {384, &AppSettings::supplyNoise},
    {388, &AppSettings::supplyNoiseLevel}, {656, &AppSettings::ambientSound},
    {660, &AppSettings::ambientLevel},     {664, &AppSettings::sampleRate22k},
    {668, &AppSettings::trippyMode},       {672, &AppSettings::trippySpeed},
    {676, &AppSettings::trippyDirection},  {680, &AppSettings::showMenuBar},
    {684, &AppSettings::autoHidePointer},
};

constexpr int kPlacementOffset = 0;
constexpr int kRomPathOffset = 44;
constexpr int kAmbientFileOffset = 392;

// Set when the file is there but could not be read: it is then never
// written over, so the user's settings in it survive whatever made it
// unreadable.
std::atomic<bool> g_keepSettingsFile{false};

int32_t* PlacementFields(WindowPlacement& p) { return &p.length; }
const int32_t* PlacementFields(const WindowPlacement& p) { return &p.length; }
constexpr int kPlacementFieldCount = 11;

}  // namespace

AppSettings g_appSettings;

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

void AppSettings::Decode(const std::array<uint8_t, kAppSettingsSize>& image) {
    int32_t* placementFields = PlacementFields(placement);
    for (int i = 0; i < kPlacementFieldCount; ++i) {
        placementFields[i] = static_cast<int32_t>(GetLe32(&image[kPlacementOffset + 4 * i]));
    }
    std::memcpy(romPath.data(), &image[kRomPathOffset], kPathSize);
    std::memcpy(ambientFile.data(), &image[kAmbientFileOffset], kPathSize);
    romPath[kPathSize - 1] = 0;
    ambientFile[kPathSize - 1] = 0;
    for (const IntField& f : kIntFields) {
        (this->*f.field).store(static_cast<int32_t>(GetLe32(&image[f.offset])));
    }
}

void AppSettings::SetDefaults() { Decode(DefaultAppSettingsImage()); }

std::array<uint8_t, kAppSettingsSize> DefaultAppSettingsImage() {
    // A default-constructed record holds exactly the documented defaults.
    static const AppSettings defaults;
    return defaults.Encode();
}

void LoadAppSettings() {
    std::array<uint8_t, kAppSettingsSize> image{};
    int error = 0;
    const DataFileStatus status = ReadDataFileStatus(kDir, kFile, image.size(), image.data(), error);
    g_keepSettingsFile = status == DataFileStatus::kUnreadable;
    if (status == DataFileStatus::kRead) {
        g_appSettings.Decode(image);
        return;
    }
    g_appSettings.SetDefaults();
    if (status == DataFileStatus::kUnreadable) {
        platform::ShowWarning(UnreadableSettingsText(DataFilePath(kDir, kFile), error));
        return;
    }
    SaveAppSettings();
}

bool SaveAppSettings() {
    if (g_keepSettingsFile) return false;
    const auto image = g_appSettings.Encode();
    return WriteDataFile(kDir, kFile, image.size(), image.data());
}

}  // namespace core
