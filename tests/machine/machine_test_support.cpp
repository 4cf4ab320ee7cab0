/*
 * Gives each machine test a program directory of its own and removes it afterwards. SetUp makes
 * the directory current before a test writes to it, and the file helpers resolve their relative
 * names against it. CreateReadyMachine puts the ROMs in place first, then creates the machine and
 * runs Init. The fixture owns the machines made that way until TearDown.
 */
#include "machine_test_support.h"

#include <unistd.h>

#include <fstream>
#include <random>

#include "core/app_settings.h"
#include "core/program_dir.h"

namespace machine_test {

void ProgramDirTest::SetUp() {
    std::random_device random;
    // The process id keeps test processes running side by side apart, and the random number
    // separates the tests within one process.
    m_home = std::filesystem::temp_directory_path() /
             ("lumenfold-machine-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(m_home);
    core::SetProgramDirectory(m_home.string());
    core::g_appSettings.SetDefaults();
    core::g_appSettings.soundOn = 0;
    m_scope = new platform::ScopedAlertSink(m_alerts);
}

void ProgramDirTest::TearDown() {
    // Machines go first, while the alert sink and the directory still exist.
    for (auto& [index, machine] : m_machines) DestroyMachine(index, machine);
    m_machines.clear();
    delete m_scope;
    m_scope = nullptr;
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(m_home, ec);
}

void ProgramDirTest::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path path = m_home / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ProgramDirTest::ReadFile(const std::string& relative) const {
    std::ifstream in(m_home / relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ProgramDirTest::Exists(const std::string& relative) const {
    return std::filesystem::exists(m_home / relative);
}

uint8_t ProgramDirTest::PatternByte(const std::string& fileName, size_t offset) {
    uint32_t h = 2166136261u;
    for (char c : fileName) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    // The last term stops the pattern repeating every 256 bytes: offset 256 adds 1792, which is 0
    // modulo 256, plus 1.
    return static_cast<uint8_t>((h >> 8) + offset * 7 + (offset >> 8));
}

std::vector<uint8_t> ProgramDirTest::RomPattern(const std::string& fileName, size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = PatternByte(fileName, i);
    return bytes;
}

void ProgramDirTest::WriteRomSet(int index, const std::string& romDir) const {
    const MachineDescription* d = GetMachineDescription(index);
    // An entry with a null file name ends the list.
    for (const RomImage* rom = d->romList; rom->fileName; ++rom) {
        const std::string relative = romDir.empty() ? rom->fileName : romDir + "/" + rom->fileName;
        WriteFile(relative, RomPattern(rom->fileName, rom->size));
    }
}

CMachine* ProgramDirTest::CreateReadyMachine(int index) {
    WriteRomSet(index);
    CMachine* machine = CreateMachine(index);
    if (!machine) return nullptr;
    // Recorded before Init, so a machine whose Init fails is still destroyed in TearDown.
    m_machines.emplace_back(index, machine);
    if (!machine->Init()) return nullptr;
    return machine;
}

}  // namespace machine_test
