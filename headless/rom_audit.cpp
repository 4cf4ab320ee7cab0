/*
 * Parses the audit's command line, settles which ROM directory is in force and reports the state
 * of the ROM sets found there. RunRomAudit writes the chosen directory into
 * core::g_appSettings.romPath and AuditRomSets reads it from there, so the settings must be loaded
 * and that field filled before the audit runs. The exit codes separate the outcomes: 1 means some
 * set is not good, 2 means the audit could not start.
 */
#include "headless/rom_audit.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "core/usage.h"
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
            // The machines are looked for in the same directory, so one broken archive can turn up
            // in several findings; it is listed once, in order of first appearance.
            if (std::find(skipped.begin(), skipped.end(), line) == skipped.end()) skipped.push_back(line);
        }
    }
    for (const std::string& line : skipped) out << "skipped: " << line << "\n";
    return allGood ? 0 : 1;
}

int RunRomAudit(int argc, char** argv) {
    std::string givenRomDirectory;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--audit") continue;
        // --romdir as the last argument, or followed by an empty string, falls through to the
        // error below.
        if (option == "--romdir" && i + 1 < argc && argv[i + 1][0] != 0) {
            givenRomDirectory = argv[++i];
            continue;
        }
        std::cerr << (option == "--romdir" ? "Missing value for --romdir" : "Unknown option: " + option) << "\n"
                  << core::kHelpHint << "\n";
        return 2;
    }
    // The program and ROM directories as the window and the runner choose them.
    const core::PathEnvironment environment = core::CurrentPathEnvironment();
    std::string error;
    if (!core::SetUpProgramDirectory(environment, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    core::LoadAppSettings();
    std::string romDirectory;
    if (!core::ChooseRomDirectory(givenRomDirectory, core::g_appSettings.romPath.data(), core::CurrentProgramPaths(),
                                  environment.currentDirectory, romDirectory, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    core::CopyToField(core::g_appSettings.romPath, romDirectory.c_str());
    return AuditRomSets(std::cout);
}
