// The ROM audit, for scripts and users:
//
//   lumenfold --audit [--romdir DIR]
//
// looks for each of the six machines' ROM sets in DIR (a folder or a single
// .zip file, relative to the current directory; without --romdir the
// settings' ROM directory, or the demo ROM set while that is empty, in the
// program directory the window and the headless runner use) as loading the
// machine would, and prints one line per machine in registry order:
//
//   Asteroids: Asteroids (rev 4): good
//   Tempest: unknown dump: 136002.113
//   Battlezone: missing: 036414.01 (036414-02.e1), 036413.01 (036413-01.h1)
//   Red Baron: Incorrect ROM file size: 037587.01, should be 4096 bytes
//
// then one "skipped: ..." line for each file or archive entry passed over
// (broken archives, encrypted entries, images whose SHA-1 is wrong). It
// needs no display and loads no machine; like every start it reads the
// settings (creating them on first use) in the program directory. The
// result is 0 only when every machine has a good set: all of its images
// known dumps of one set.
#pragma once

#include <ostream>

int RunRomAudit(int argc, char** argv);
// The audit of the ROM directory in the settings; 0 when every set is good.
int AuditRomSets(std::ostream& out);
