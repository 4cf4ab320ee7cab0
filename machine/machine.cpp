/*
 * Carries a machine from its constant description to a ready state and serves its settings
 * dialogs. Init allocates the memory image and processor context, builds the handler tables, sets
 * the defaults and ends in Reset, which clears the image, loads the ROM set, reads the
 * configuration and resets the processor. LoadRomSet fills the image either from files or from a
 * copy kept of the last good load. The text fields share one mutex, while settings and request
 * flags are atomics, so a dialog stores its values first and raises the request afterwards.
 */
#include "machine/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "core/app_settings.h"
#include "core/data_file.h"
#include "core/file_access.h"
#include "core/program_dir.h"
#include "machine/backdrop_aspect.h"
#include "machine/dialog_host.h"
#include "machine/rom_set_finder.h"
#include "platform/alert.h"

namespace {

// Does not return, so Init can use its allocations without a further null test.
[[noreturn]] void OutOfMemory() {
    platform::ShowWarning("Out of memory");
    std::exit(EXIT_FAILURE);
}

}  // namespace

// ---- AtomicPalette ----------------------------------------------------------

Palette AtomicPalette::Load() const {
    Palette p{};
    for (int i = 0; i < 16; ++i) p[i] = m_entries[i].load();
    return p;
}

// Stores the 16 entries one at a time: an entry is atomic, the palette as a whole is not. Writers
// therefore raise the redraw request after Store, so that the redraw it causes finds the complete
// palette.
void AtomicPalette::Store(const Palette& colours) {
    for (int i = 0; i < 16; ++i) m_entries[i].store(colours[i]);
}

// ---- construction -----------------------------------------------------------

CMachine::CMachine(const MachineDescription& description) : m_description(description) {
    m_romList = description.romList;
    m_name = description.name;
    m_maker = description.maker;
    m_year = description.year;
    m_gameInfo = description.gameInfo;
    m_switchInfo = description.switchInfo;
    m_machineAspect = description.machineAspect;
    m_backdropAspect = description.machineAspect;
    m_standardPalette.Store(GreyRampPalette());
    m_customPalette.Store(GreyRampPalette());
    std::snprintf(m_deviceList.data(), m_deviceList.size(), "%s", "none loaded");
}

// A virtual call in a destructor reaches this class's own ReleaseMemory, not a driver's override,
// because the derived part is already gone.
CMachine::~CMachine() { ReleaseMemory(); }

// ---- text fields ------------------------------------------------------------

std::string CMachine::BackdropPath() const {
    std::lock_guard lock(m_textMutex);
    return std::string(m_backdropPath.data());
}

void CMachine::SetBackdropPath(const std::string& path) {
    std::lock_guard lock(m_textMutex);
    core::CopyToField(m_backdropPath, path.c_str());
}

std::string CMachine::DeviceList() const {
    std::lock_guard lock(m_textMutex);
    return std::string(m_deviceList.data());
}

std::string CMachine::RomSetListing() const {
    std::lock_guard lock(m_textMutex);
    return m_romSetListing;
}

void CMachine::SetRomSetListing(const std::string& text) {
    std::lock_guard lock(m_textMutex);
    m_romSetListing = text;
}

// Appends within the fixed array: one byte is kept back for the terminating zero, and strncat cuts
// a line that does not fit. With 2000 characters used of 2048, room is 47. The line is formatted
// before the lock is taken, which keeps the locked part short.
void CMachine::AppendDeviceLine(const char* fileName, uint32_t checksum) {
    char line[300];
    std::snprintf(line, sizeof line, "Device \"%s\"  =  %08X\r\n", fileName, checksum);
    std::lock_guard lock(m_textMutex);
    const size_t used = std::strlen(m_deviceList.data());
    const size_t room = m_deviceList.size() - 1 - used;
    std::strncat(m_deviceList.data(), line, room);
}

// ---- display block, view rectangle, palettes --------------------------------

DisplayBlock CMachine::GetDisplayBlock() const {
    return DisplayBlock{m_sizeX.load(), m_sizeY.load(), m_offsetX.load(), m_offsetY.load(),
                        m_aspectLock.load()};
}

// These are five separate stores, so a reader on another thread may see some new values beside old
// ones. Callers raise m_geometryRequest after the last store.
void CMachine::SetDisplayBlock(const DisplayBlock& block) {
    m_sizeX = block.sizeX;
    m_sizeY = block.sizeY;
    m_offsetX = block.offsetX;
    m_offsetY = block.offsetY;
    m_aspectLock = block.aspectLock;
}

ViewRect CMachine::GetViewRect() const {
    return ViewRect{m_viewLeft.load(), m_viewTop.load(), m_viewRight.load(), m_viewBottom.load()};
}

void CMachine::SetViewRect(const ViewRect& rect) {
    m_viewLeft = rect.left;
    m_viewTop = rect.top;
    m_viewRight = rect.right;
    m_viewBottom = rect.bottom;
}

Palette CMachine::PaletteInForce() const {
    return m_useCustomPalette ? m_customPalette.Load() : m_standardPalette.Load();
}

// ---- Init, Reset, ReleaseMemory ---------------------------------------------

int CMachine::Init() {
    m_backdropEnabled = m_description.backdropEnabledDefault;
    SetBackdropPath(std::string("Backdrops/") + m_name + ".bmp");

    m_running = 0;
    m_paused = 0;
    m_resetRequest = 0;
    ReleaseMemory();

    m_standardPalette.Store(m_description.standardPalette);
    m_customPalette.Store(m_description.standardPalette);

    LoadSamples();

    m_memory.reset(new (std::nothrow) uint8_t[kMemorySize]);
    if (!m_memory) OutOfMemory();
    std::memset(m_memory.get(), 0, kMemorySize);
    m_cpuContext = new (std::nothrow) Cpu6502Context{};
    if (!m_cpuContext) OutOfMemory();

    CopyHandlerTables();
    BindCpu();
    // The image is still all zero here. The reset that counts comes at the end of Reset, once the
    // ROMs are in place.
    Cpu6502::Reset();

    OnInit();
    // The defaults must be in place before Reset, because Reset writes the current settings out
    // when LoadConfig does not succeed.
    SetMachineDefaults();
    return Reset();
}

// Copies the description's constant tables into vectors of this machine, since BindHandlers takes
// writable entries along with the machine. The source ends at an entry whose low 16 address bits
// equal kMemoryMapEnd. A null table gives a copy with just the end entry.
void CMachine::CopyHandlerTables() {
    m_readTable.clear();
    m_writeTable.clear();
    for (const MemoryReadHandler* e = m_description.readTable;
         e && (e->firstAddress & 0xFFFF) != kMemoryMapEnd; ++e) {
        m_readTable.push_back(*e);
    }
    for (const MemoryWriteHandler* e = m_description.writeTable;
         e && (e->firstAddress & 0xFFFF) != kMemoryMapEnd; ++e) {
        m_writeTable.push_back(*e);
    }
    m_readTable.push_back(MemoryReadHandler{kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr});
    m_writeTable.push_back(MemoryWriteHandler{kMemoryMapEnd, kMemoryMapEnd, nullptr, nullptr});
    // Pointers into the vectors are taken after the last push_back, as growth could move the
    // storage. Whoever refills the tables later must call BindCpu again.
    BindHandlers(m_readTable.data(), this);
    BindHandlers(m_writeTable.data(), this);
}

void CMachine::BindCpu() {
    if (!m_memory) return;
    Cpu6502::Bind(m_memory.get(), m_readTable.data(), m_writeTable.data());
}

// Returns 0 without an image, that is before Init or after ReleaseMemory. The order matters: ROMs
// go in after the clearing, and the processor is reset last because a 6502 takes its start address
// from the top of memory.
int CMachine::Reset() {
    if (!m_memory) return 0;
    std::memset(m_memory.get(), 0, kMemorySize);
    {
        // The lock ends with this block because LoadRomSet takes the same mutex again, and a
        // std::mutex must not be locked twice by one thread.
        std::lock_guard lock(m_textMutex);
        m_deviceList[0] = 0;
        m_romSetListing.clear();
        m_romChecksums.clear();
    }
    // After a failure the image is empty or partly filled, and the latches, the configuration and
    // the processor have not been touched.
    if (!LoadRomSet()) return 0;
    OnResetLatches();
    if (!LoadConfig()) SaveConfig();
    ApplyBackdropAspect();
    BindCpu();
    Cpu6502::Reset();
    return 1;
}

// Our own file names in the ROM folder load as they always have, one by one
// with the loader's messages; otherwise the images come from the known set
// the search found (rom_set_finder.h), or nothing loads and one message
// names everything missing.
//
// The images are read once per ROM directory: a later cold start (a reset,
// the start of a run) takes them from the copy kept of the last good load,
// with its listings, as long as the ROM directory setting is the same.
bool CMachine::LoadRomSet() {
    const std::string romPath = core::g_appSettings.romPath.data();
    if (m_loadedRoms && m_loadedRoms->romPath == romPath) {
        for (const LoadedRomSet::Image& image : m_loadedRoms->images) {
            // No range test is needed here: images enter the copy after passing the size and range
            // test below.
            std::memcpy(m_memory.get() + image.address, image.bytes.data(), image.bytes.size());
        }
        std::lock_guard lock(m_textMutex);
        std::snprintf(m_deviceList.data(), m_deviceList.size(), "%s", m_loadedRoms->deviceList.c_str());
        m_romSetListing = m_loadedRoms->listing;
        m_romChecksums = m_loadedRoms->checksums;
        return true;
    }
    // Dropped before the search, so a failed load leaves no copy behind and the next Reset looks
    // at the ROM directory again.
    m_loadedRoms.reset();
    auto loaded = std::make_unique<LoadedRomSet>();
    loaded->romPath = romPath;
    const std::span<const KnownDump> table = machine::KnownDumpsInForce();
    machine::RomSetFinding finding =
        machine::FindRomSet(m_description, core::g_appSettings.romPath.data(), table);
    if (finding.kind == machine::RomSetFinding::Kind::Incomplete) {
        SetRomSetListing(machine::RomSetListing(finding));
        platform::ShowWarning(machine::MissingRomsMessage(finding, m_name));
        return false;
    }
    // Plain files under our own names are read from disk in the loop below. In the other cases,
    // archives included, the search has already put the bytes in the slot.
    const bool ownFiles = finding.kind == machine::RomSetFinding::Kind::OwnNames && !finding.inArchive;
    for (const RomImage* rom = m_romList; rom && rom->fileName; ++rom) {
        machine::SlotFinding* slot = finding.Slot(rom->fileName);
        std::vector<uint8_t> bytes;
        if (ownFiles) {
            if (!LoadRomFile(rom->fileName, rom->size, bytes)) return false;
            // Handed to the finding so that Recognise, after the loop, has the contents to work
            // on.
            slot->bytes = bytes;
        } else if (!slot->failure.empty()) {
            platform::ShowWarning(slot->failure);
            return false;
        } else {
            bytes = slot->bytes;
        }
        if (rom->address + bytes.size() > kMemorySize || bytes.size() != rom->size) return false;
        std::memcpy(m_memory.get() + rom->address, bytes.data(), bytes.size());
        loaded->images.push_back({rom->address, bytes});
        loaded->checksums.push_back(RomChecksum(bytes.data(), bytes.size()));
        // Looking one entry ahead is within bounds because the list ends with a null file name.
        // The last image gets no line in the device list, but its checksum is kept with the
        // others.
        const bool anotherFollows = rom[1].fileName != nullptr;
        if (anotherFollows) AppendDeviceLine(rom->fileName, RomChecksum(bytes.data(), bytes.size()));
    }
    if (ownFiles) machine::Recognise(finding, m_description, table);
    SetRomSetListing(machine::RomSetListing(finding));
    // DeviceList and RomSetListing lock the mutex themselves, so they are called outside the
    // locked block that follows.
    loaded->deviceList = DeviceList();
    loaded->listing = RomSetListing();
    {
        std::lock_guard lock(m_textMutex);
        m_romChecksums = loaded->checksums;
    }
    // Kept once all images are in, so a partial set can never be reused.
    m_loadedRoms = std::move(loaded);
    return true;
}

// The machine's own aspect stands when the backdrop is off or its bitmap yields no aspect.
void CMachine::ApplyBackdropAspect() {
    float aspect = m_machineAspect;
    if (m_backdropEnabled) {
        const std::optional<float> bitmapAspect = BackdropAspect(BackdropPath());
        if (bitmapAspect) aspect = *bitmapAspect;
    }
    m_backdropAspect = aspect;
}

// Harmless when repeated, since both pointers are null afterwards. Reset and BindCpu test m_memory
// and do nothing from then on.
void CMachine::ReleaseMemory() {
    delete m_cpuContext;
    m_cpuContext = nullptr;
    m_memory.reset();
}

// ---- defaults ----------------------------------------------------------------

int CMachine::SetDisplayDefaults() {
    const DisplayBlock& d = m_description.displayDefaults;
    m_sizeX = d.sizeX;
    m_sizeY = d.sizeY;
    m_offsetX = d.offsetX;
    m_offsetY = d.offsetY;
    return 0;
}

// The description must supply a value for all 3 switch banks and 8 key slots, as the loops run
// over the machine's arrays.
int CMachine::SetMachineDefaults() {
    for (int i = 0; i < static_cast<int>(m_switches.size()); ++i) {
        m_switches[i] = m_description.defaultSwitches[i];
    }
    for (int i = 0; i < static_cast<int>(m_keys.size()); ++i) m_keys[i] = m_description.defaultKeys[i];
    SetInputSettings(machine::InputSettings{});
    SetDisplayDefaults();
    return 0;
}

machine::InputSettings CMachine::GetInputSettings() const {
    return machine::InputSettings{m_mouseSensitivity.load(), m_deadZone.load()};
}

void CMachine::SetInputSettings(const machine::InputSettings& settings) {
    m_mouseSensitivity = settings.mouseSensitivity;
    m_deadZone = settings.deadZone;
}

void CMachine::TrippyRotate() {}

// ---- ROM images ----------------------------------------------------------------

int CMachine::LoadRomImage(const char* fileName, unsigned size, unsigned address, uint32_t* checksum) {
    std::vector<uint8_t> buffer;
    if (!LoadRomFile(fileName, size, buffer)) return 0;
    if (checksum) *checksum = RomChecksum(buffer.data(), buffer.size());
    if (address + size > kMemorySize || !m_memory) return 0;
    std::memcpy(m_memory.get() + address, buffer.data(), size);
    return 1;
}

bool CMachine::LoadRomFile(const char* fileName, unsigned size, std::vector<uint8_t>& buffer) {
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        platform::ShowWarning("Out of memory...");
        return false;
    }
    const std::string romDir = core::NormalizeSlashes(core::g_appSettings.romPath.data());
    const std::string path = core::ResolvePath(core::JoinPath(romDir, fileName));

    std::FILE* f = core::OpenRegularFile(path);
    if (!f) {
        platform::ShowWarning("Can't open ROM file: " + path);
        return false;
    }
    // Stays -1 when the seek fails, which leads to the size message. The length must match
    // exactly: a 4096-byte file is refused for a 2048-byte image instead of being cut.
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (length != static_cast<long>(size)) {
        std::fclose(f);
        char text[400];
        std::snprintf(text, sizeof text, "Incorrect ROM file size: %s\n\nshould be %u bytes", fileName, size);
        platform::ShowWarning(text);
        return false;
    }
    const size_t got = std::fread(buffer.data(), 1, size, f);
    std::fclose(f);
    if (got < size) {
        platform::ShowWarning(std::string("Error reading ROM file: ") + fileName);
        return false;
    }
    return true;
}

// ---- dialogs -----------------------------------------------------------------

void CMachine::DisplaySettingsDialog() {
    CMachineDialogHost* host = MachineDialogHost();
    if (!host) return;
    // The dialog may change the live fields while it is open, hence the copy for Cancel.
    const DisplayBlock saved = GetDisplayBlock();
    if (!host->RunDisplaySettings(*this)) {
        // Cancel: the picture goes back to where and how large it was.
        SetDisplayBlock(saved);
        m_redrawRequest = 1;
        m_geometryRequest = 1;
    }
    SaveConfig();
}

void CMachine::MachineSettingsDialog() {
    CMachineDialogHost* host = MachineDialogHost();
    if (!host) return;
    const int selfTestBefore = m_selfTest;
    const DisplayBlock displayBefore = GetDisplayBlock();
    if (host->RunMachineSettings(*this)) {
        // A changed self-test setting asks for a cold start; the emulation thread carries it out.
        if (m_selfTest != selfTestBefore) m_resetRequest = 1;
        if (m_running) m_redrawRequest = 1;
    }
    // Defaults bring the display defaults too, and stay after Cancel: a
    // running picture takes its new size and offsets at once.
    if (m_running && !SameDisplayBlock(GetDisplayBlock(), displayBefore)) m_geometryRequest = 1;
    SaveConfig();
}

void CMachine::ColorPaletteDialog() {
    CMachineDialogHost* host = MachineDialogHost();
    if (!host) return;
    // The dialog edits local copies, so Cancel needs no undoing: the copies are simply not stored.
    Palette custom = m_customPalette.Load();
    int useCustom = m_useCustomPalette;
    if (host->RunColorPalette(*this, custom, useCustom)) {
        m_customPalette.Store(custom);
        m_useCustomPalette = useCustom;
        m_redrawRequest = 1;
    }
    SaveConfig();
}

namespace {
// Not owned here. While it is null, the three dialog methods return at once and save nothing.
CMachineDialogHost* g_dialogHost = nullptr;
}

void SetMachineDialogHost(CMachineDialogHost* host) { g_dialogHost = host; }
CMachineDialogHost* MachineDialogHost() { return g_dialogHost; }
