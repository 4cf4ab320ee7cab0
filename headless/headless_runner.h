// The headless runner: runs one machine without a window, for tests,
// benchmarks and users' scripts.
//
//   lumenfold --headless --machine NAME [--romdir DIR] [--frames N]
//             [--no-throttle] [--press KEY@FIRST-LAST]... [--capture-at FRAME]...
//             [--png] [--quality-lines Q] [--quality-dots Q] [--size WxH]
//             [--frame-skip N] [--capture-at-slice SLICE]...
//             [--record FILE | --playback FILE] [--rewind-at SLICE:SECONDS]...
//
// NAME is a registry name ("Asteroids"). The machine runs until N drawn
// frames (default 600), with speed regulation unless --no-throttle. A key
// (a Windows virtual-key code, decimal or 0x hex, or a key-table name such
// as "SPACEBAR") is held down while drawn frames FIRST to LAST are made, in
// the key table and the live keyboard state alike. After each frame named
// by --capture-at a screen capture is written through the normal capture
// path into Captures/ of the program directory, as PNG files with --png
// (otherwise in the format the settings choose). The picture is WxH pixels
// (default 1024x768); Q sets the line or dot quality setting (0 based).
// The program directory is chosen as the window chooses it
// (core/program_dir.h). The ROM directory is DIR (relative to the current
// directory), or the settings' one, or the bundled demo set when that is
// empty. A machine whose backdrop is on but cannot be loaded is named once
// on standard error. Numbers are range-checked (headless_options.h).
// --frame-skip sets the frame-skip setting (0 to 10) for the run.
//
// --record FILE records a demo (machine/demo_file.h) from the run's cold
// start to its end; --playback FILE plays one back from a cold start, and
// the run then ends with the demo unless --frames is given. A demo of
// another machine or ROM set is refused with its message. After the slice
// numbered by --capture-at-slice (slices counted from the cold start) the
// next vector-generator start is drawn, whatever the frame skip and speed
// regulation say, and captured: the same slice gives the same picture in
// every run of the same inputs. After the slice SLICE of --rewind-at (the
// first time the run reaches it) the machine goes back SECONDS seconds, as
// the held rewind key takes it back, and plays on from there; a played demo
// goes back with it.
//
// The last line of the output is
//   frames=N emulated_s=X host_s=Y speed=Z% rss_mb=M cpu_mhz=C
// with emulated seconds = interrupts run / 250, speed = emulated over host
// seconds in percent, and the peak resident memory in MB. Errors (bad
// options, an unknown machine, a missing ROM file) print the program's own
// message and give a non-zero result: 2 for a bad command line or
// LUMENFOLD_HOME, 1 when the machine cannot run or a capture fails. Every
// run is bounded by emulated time too: when 10 emulated seconds pass without
// a drawn frame (a program that never starts its vector generator), the run
// ends with "no frame drawn after 10 emulated seconds" and the result 1.
#pragma once

#include "headless/headless_options.h"

int RunHeadless(int argc, char** argv);
