// The data-file reader and the global settings file: the input is the file,
// read as every record size the program reads (saved-game CPU state,
// palette, both machine configurations, the settings), and as the settings
// file through LoadAppSettings, which must leave a record that encodes to
// 688 bytes and decodes to itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/app_settings.h"
#include "core/data_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpProgramDirectory();
    const std::span<const uint8_t> bytes(data, size);
    fuzz::PutFile("Configuration/Lumenfold.cfg", bytes);

    for (size_t recordSize : {size_t{20}, size_t{64}, size_t{300}, size_t{304}, size_t{core::kAppSettingsSize}}) {
        std::vector<uint8_t> record(recordSize, 0xA5);
        const bool read = core::ReadDataFile("Configuration", "Lumenfold.cfg", record.size(), record.data());
        if (read != (size >= recordSize)) std::abort();
        if (read && !std::equal(record.begin(), record.end(), data)) std::abort();
    }

    core::LoadAppSettings();
    const std::array<uint8_t, core::kAppSettingsSize> image = core::g_appSettings.Encode();
    core::AppSettings again;
    again.Decode(image);
    if (again.Encode() != image) std::abort();
    core::g_appSettings.SetDefaults();
    return 0;
}
