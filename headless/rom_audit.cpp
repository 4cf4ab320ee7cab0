#include "headless/rom_audit.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "drivers/registry.h"
#include "machine/rom_set_finder.h"

int AuditRomSets(std::ostream& out) {
    const std::span<const KnownDump> table = machine::KnownDumpsInForce();
    bool allGood = true;
    std::vector<std::string> skipped;
    for (int index = 0; index < kMachineCount; ++index) {
        const MachineDescription& description = *GetMachineDescription(index);
        const machine::RomSetFinding finding =
            machine::FindRomSet(description, core::g_appSettings.romPath.data(), table);
        out << description.name << ": " << machine::RomAuditVerdict(finding) << "\n";
        allGood = allGood && finding.Good();
        for (const std::string& line : finding.skipped) {
            if (std::find(skipped.begin(), skipped.end(), line) == skipped.end()) skipped.push_back(line);
        }
    }
    for (const std::string& line : skipped) out << "skipped: " << line << "\n";
    return allGood ? 0 : 1;
}

int RunRomAudit(int argc, char** argv) {
    core::InitProgramDirectory();
    core::LoadAppSettings();
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--audit") continue;
        if (option == "--romdir" && i + 1 < argc) {
            std::string dir = argv[++i];
            if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
            core::CopyToField(core::g_appSettings.romPath, dir.c_str());
            continue;
        }
        std::cerr << "Unknown option: " << option << "\n";
        return 2;
    }
    return AuditRomSets(std::cout);
}
