// The machine's files: its configuration record and palette (both read on
// every Reset, written after the dialogs and at the end of every run) and
// its saved game in progress.
#include <cstring>
#include <vector>

#include "core/data_file.h"
#include "machine/machine.h"
#include "platform/alert.h"

namespace {

constexpr const char* kConfigDir = "Configuration";
constexpr const char* kPaletteDir = "Palettes";
constexpr const char* kSavedGameDir = "Saved Games";
constexpr size_t kPaletteFileSize = 64;

// Offsets inside the common tail of the configuration record.
constexpr int kTailBackdropEnabled = 0;
constexpr int kTailBackdropPath = 4;
constexpr int kTailUseCustomPalette = 264;
constexpr int kTailSelfTest = 268;
constexpr int kTailSizeX = 272;
constexpr int kTailSizeY = 276;
constexpr int kTailOffsetX = 280;
constexpr int kTailOffsetY = 284;
constexpr int kTailAspectLock = 288;

uint32_t FloatBits(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

int32_t GetInt(const unsigned char* p) { return static_cast<int32_t>(core::GetLe32(p)); }
void PutInt(unsigned char* p, int32_t v) { core::PutLe32(p, static_cast<uint32_t>(v)); }

void EncodePalette(const Palette& palette, unsigned char* bytes) {
    for (int i = 0; i < 16; ++i) core::PutLe32(bytes + 4 * i, palette[i]);
}

Palette DecodePalette(const unsigned char* bytes) {
    Palette palette{};
    for (int i = 0; i < 16; ++i) palette[i] = core::GetLe32(bytes + 4 * i);
    return palette;
}

// The 20-byte processor record as stored: three references (meaningless
// outside the run that wrote them), A, P, PC little-endian, X, Y, S, IRQ.
void EncodeContext(const Cpu6502Context& c, unsigned char* bytes) {
    core::PutLe32(bytes + 0, c.memoryRef);
    core::PutLe32(bytes + 4, c.readRef);
    core::PutLe32(bytes + 8, c.writeRef);
    bytes[12] = c.a;
    bytes[13] = c.p;
    core::PutLe16(bytes + 14, c.pc);
    bytes[16] = c.x;
    bytes[17] = c.y;
    bytes[18] = c.s;
    bytes[19] = c.irqPending;
}

Cpu6502Context DecodeContext(const unsigned char* bytes) {
    Cpu6502Context c{};
    c.memoryRef = core::GetLe32(bytes + 0);
    c.readRef = core::GetLe32(bytes + 4);
    c.writeRef = core::GetLe32(bytes + 8);
    c.a = bytes[12];
    c.p = bytes[13];
    c.pc = static_cast<uint16_t>(core::GetLe16(bytes + 14));
    c.x = bytes[16];
    c.y = bytes[17];
    c.s = bytes[18];
    c.irqPending = bytes[19];
    return c;
}

// Reads one of the machine's settings files. `keep` becomes true when the
// file is there but cannot be read (the user is told why); SaveConfig then
// leaves it alone until a later read succeeds.
bool ReadSettingsFile(const char* dir, const std::string& name, size_t size, void* buffer, std::atomic<bool>& keep) {
    int error = 0;
    const core::DataFileStatus status = core::ReadDataFileStatus(dir, name, size, buffer, error);
    keep = status == core::DataFileStatus::kUnreadable;
    if (keep) platform::ShowWarning(core::UnreadableSettingsText(core::DataFilePath(dir, name), error));
    return status == core::DataFileStatus::kRead;
}

}  // namespace

// ---- configuration and palette -----------------------------------------------

int CMachine::LoadConfig() {
    const ConfigLayout& layout = m_description.config;
    std::vector<unsigned char> record(layout.recordSize);
    const bool configRead = ReadSettingsFile(kConfigDir, std::string(m_name) + ".cfg", record.size(),
                                             record.data(), m_keepConfigFile);
    if (configRead) {
        for (int i = 0; i < layout.switchCount; ++i) m_switches[i] = record[i];
        for (int i = 0; i < layout.keyCount; ++i) m_keys[i] = record[layout.keyOffset + i];
        const unsigned char* tail = record.data() + layout.tailOffset;
        m_backdropEnabled = GetInt(tail + kTailBackdropEnabled);
        const char* path = reinterpret_cast<const char*>(tail + kTailBackdropPath);
        SetBackdropPath(std::string(path, strnlen(path, kMachinePathSize - 1)));
        m_useCustomPalette = GetInt(tail + kTailUseCustomPalette);
        m_selfTest = GetInt(tail + kTailSelfTest);
        SetDisplayBlock(DisplayBlock{BitsFloat(core::GetLe32(tail + kTailSizeX)),
                                     BitsFloat(core::GetLe32(tail + kTailSizeY)),
                                     GetInt(tail + kTailOffsetX), GetInt(tail + kTailOffsetY),
                                     GetInt(tail + kTailAspectLock)});
    }

    // The analog settings have a file of their own; a missing one is the defaults.
    SetInputSettings(machine::LoadInputSettings(m_name));

    // The palette is read over the colours in force, so a short file leaves
    // the colours it did hold in place and the others unchanged.
    unsigned char colours[kPaletteFileSize];
    EncodePalette(m_customPalette.Load(), colours);
    const bool paletteRead =
        ReadSettingsFile(kPaletteDir, std::string(m_name) + ".pal", sizeof colours, colours, m_keepPaletteFile);
    m_customPalette.Store(DecodePalette(colours));
    return configRead && paletteRead ? 1 : 0;
}

int CMachine::SaveConfig() {
    const ConfigLayout& layout = m_description.config;
    std::vector<unsigned char> record(layout.recordSize, 0);
    for (int i = 0; i < layout.switchCount; ++i) record[i] = m_switches[i];
    for (int i = 0; i < layout.keyCount; ++i) record[layout.keyOffset + i] = m_keys[i];
    unsigned char* tail = record.data() + layout.tailOffset;
    PutInt(tail + kTailBackdropEnabled, m_backdropEnabled);
    const std::string path = BackdropPath();
    std::memcpy(tail + kTailBackdropPath, path.c_str(), std::min<size_t>(path.size(), kMachinePathSize - 1));
    PutInt(tail + kTailUseCustomPalette, m_useCustomPalette);
    PutInt(tail + kTailSelfTest, m_selfTest);
    const DisplayBlock block = GetDisplayBlock();
    core::PutLe32(tail + kTailSizeX, FloatBits(block.sizeX));
    core::PutLe32(tail + kTailSizeY, FloatBits(block.sizeY));
    PutInt(tail + kTailOffsetX, block.offsetX);
    PutInt(tail + kTailOffsetY, block.offsetY);
    PutInt(tail + kTailAspectLock, block.aspectLock);
    // A file that was there but could not be read is kept as it is.
    const bool configWritten =
        !m_keepConfigFile && core::WriteDataFile(kConfigDir, std::string(m_name) + ".cfg", record.size(), record.data());

    unsigned char colours[kPaletteFileSize];
    EncodePalette(m_customPalette.Load(), colours);
    const bool paletteWritten =
        !m_keepPaletteFile && core::WriteDataFile(kPaletteDir, std::string(m_name) + ".pal", sizeof colours, colours);
    // The analog settings go with the record: a record kept as it was keeps them too.
    const bool inputWritten = configWritten && machine::SaveInputSettings(m_name, GetInputSettings());
    return configWritten && paletteWritten && inputWritten ? 1 : 0;
}

// ---- saved games -----------------------------------------------------------------

// Both halves are written and synced under temporary names first and
// renamed only when both are complete, so a failure or a crash never leaves
// a new RAM file beside an old CPU file: the previous saved game stays whole.
int CMachine::SaveGame() {
    if (!m_memory) return 0;
    const size_t ramSize = static_cast<size_t>(m_description.ramSize);
    core::CAtomicFile ramFile(core::DataFilePath(kSavedGameDir, std::string(m_name) + ".ram"));
    core::CAtomicFile cpuFile(core::DataFilePath(kSavedGameDir, std::string(m_name) + ".cpu"));
    if (!core::PrepareDataFile(kSavedGameDir, ramFile, ramSize, m_memory.get())) {
        platform::ShowWarning("Can't save machine RAM data");
        return 0;
    }
    Cpu6502Context context{};
    Cpu6502::GetContext(context);
    unsigned char bytes[sizeof(Cpu6502Context)];
    EncodeContext(context, bytes);
    if (!core::PrepareDataFile(kSavedGameDir, cpuFile, sizeof bytes, bytes)) {
        platform::ShowWarning("Can't save machine CPU data");
        return 0;
    }
    if (!core::CommitDataFile(ramFile)) {
        platform::ShowWarning("Can't save machine RAM data");
        return 0;
    }
    if (!core::CommitDataFile(cpuFile)) {
        platform::ShowWarning("Can't save machine CPU data");
        return 0;
    }
    return 1;
}

int CMachine::RestoreGame() {
    if (!m_memory) return 0;
    // Both files are read into scratch buffers first and applied only when
    // both are complete, so a short or missing file leaves the game as it was.
    std::vector<unsigned char> ram(static_cast<size_t>(m_description.ramSize));
    if (!core::ReadDataFile(kSavedGameDir, std::string(m_name) + ".ram", ram.size(), ram.data())) {
        platform::ShowWarning("Can't load machine RAM data");
        return 0;
    }
    unsigned char bytes[sizeof(Cpu6502Context)];
    if (!core::ReadDataFile(kSavedGameDir, std::string(m_name) + ".cpu", sizeof bytes, bytes)) {
        platform::ShowWarning("Can't load machine CPU data");
        return 0;
    }
    std::memcpy(m_memory.get(), ram.data(), ram.size());
    // The stored references belong to the run that wrote them; the processor
    // stays bound to this machine's image and tables.
    Cpu6502Context context = DecodeContext(bytes);
    context.memoryRef = 0;
    context.readRef = 0;
    context.writeRef = 0;
    *m_cpuContext = context;
    BindCpu();
    Cpu6502::SetContext(context);
    return 1;
}
