#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/.

    tests/fuzz/make_corpus.py HOME WAVES

HOME is a program directory in which every machine has run once and saved
a game (Configuration/, Palettes/, Saved Games/ as the program writes them),
WAVES the folder of the program's generated WAVE resources
(build/resources/generated/waves). Seeds of inputs that once went wrong are
written here too, each named after what it shows, and never removed; inputs
the fuzzers found (finding-* files this script does not write) are kept as
they were found.
"""
import os
import struct
import sys

MACHINES = ["Lunar Lander", "Asteroids", "Asteroids Deluxe", "Battlezone", "Red Baron", "Tempest"]
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def part(data):
    """One part of a multi-file input (tests/fuzz/fuzz_support.h)."""
    return struct.pack("<H", len(data)) + data


ABSENT = b"\xff\xff"


def bmp(width, height, bits, pixels_row, compression=0, masks=(), colours=None, clr_used=0):
    """A BMP file: rows bottom-up unless height is negative."""
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (colours or []))
    extra = b"".join(struct.pack("<I", m) for m in masks)
    stride = (abs(width) * bits + 31) // 32 * 4
    row = pixels_row.ljust(stride, b"\0")[:stride]
    image = row * abs(height)
    offset = 14 + 40 + len(extra) + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(image), 2835, 2835,
                       clr_used, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(image), 0, 0, offset) + info + extra + table + image


def bmp_corpus():
    grey = [(i, i, i) for i in range(0, 256, 17)]
    put("bmp", "1bit", bmp(9, 3, 1, b"\xa5\x80", colours=[(0, 0, 0), (255, 255, 255)]))
    put("bmp", "4bit-12-colours-top-down", bmp(5, -4, 4, b"\x01\x23\xb0", colours=grey[:12], clr_used=12))
    put("bmp", "8bit", bmp(4, 2, 8, bytes([0, 5, 9, 15]), colours=grey))
    put("bmp", "16bit-555", bmp(3, 2, 16, struct.pack("<3H", 0x7C00, 0x03E0, 0x001F)))
    put("bmp", "16bit-565-bitfields", bmp(3, 2, 16, struct.pack("<3H", 0xF800, 0x07E0, 0x001F), 3,
                                          (0xF800, 0x07E0, 0x001F)))
    put("bmp", "24bit", bmp(3, 3, 24, bytes([0, 0, 255, 0, 255, 0, 255, 0, 0])))
    put("bmp", "32bit", bmp(2, 2, 32, struct.pack("<2I", 0x00FF8040, 0x00102030)))
    put("bmp", "32bit-10-10-10-bitfields", bmp(2, -2, 32, struct.pack("<2I", 0x3FF00000, 0x000FFC03), 3,
                                               (0x3FF00000, 0x000FFC00, 0x000003FF)))
    # Findings: a mask of all 32 bits (a shift by 32 before), and pictures
    # one pixel beyond the largest side.
    put("bmp", "finding-all-ones-mask", bmp(2, 2, 32, struct.pack("<2I", 0x80FFFFFF, 0x7F000000), 3,
                                            (0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF)))
    put("bmp", "finding-too-wide", bmp(8193, 1, 1, b"\x55" * 1025, colours=[(0, 0, 0), (9, 9, 9)]))
    put("bmp", "finding-too-tall", bmp(1, -8193, 1, b"\x80", colours=[(0, 0, 0), (9, 9, 9)]))


def command_line_corpus():
    put("command_line", "machine-and-options", b"\0".join([b"Tempest", b"-fullscreen", b"-nosound",
                                                           b"-dotquality5", b"-vectorquality2", b"-frameskip10"]))
    put("command_line", "rom-path", b"\0".join([b"--rom-path", b"/roms", b"\"Red Baron\"", b"-panel"]))
    put("command_line", "every-option", b" ".join(b"-frameskip%d -dotquality%d" % (n, n) for n in range(11)))
    put("headless_options", "full-run", b"\0".join([b"--headless", b"--machine", b"Asteroids", b"--romdir",
                                                    b"DemoRoms", b"--frames", b"120", b"--no-throttle",
                                                    b"--press", b"SPACEBAR@5-9", b"--press", b"0x20@1-2",
                                                    b"--capture-at", b"60", b"--quality-lines", b"3",
                                                    b"--quality-dots", b"4", b"--size", b"640x480"]))
    put("headless_options", "demo-run", b"\0".join([b"--machine", b"Tempest", b"--frame-skip", b"3",
                                                    b"--capture-at-slice", b"700", b"--playback", b"t.lfd"]))
    put("headless_options", "bad-values", b"\0".join([b"--machine", b"Tempest", b"--frames", b"-5",
                                                      b"--size", b"99999x2"]))
    put("headless_options", "overflowing-values", b"\0".join([b"--machine", b"Tempest", b"--frames",
                                                              b"99999999999999999999", b"--quality-lines",
                                                              b"4294967296"]))


def machine_corpus(home):
    settings = open(os.path.join(home, "Configuration", "Lumenfold.cfg"), "rb").read()
    put("data_file", "settings", settings)
    put("data_file", "settings-cut-short", settings[:300])
    put("data_file", "empty", b"")
    for index, name in enumerate(MACHINES):
        def read(folder, ext):
            return open(os.path.join(home, folder, name + ext), "rb").read()
        cfg, pal = read("Configuration", ".cfg"), read("Palettes", ".pal")
        ram, cpu = read("Saved Games", ".ram"), read("Saved Games", ".cpu")
        stem = name.lower().replace(" ", "-")
        put("data_file", stem + ".cfg", cfg)
        put("saved_game", stem, bytes([index]) + part(cfg) + part(pal) + part(ram) + part(cpu))
        put("saved_game", stem + "-half-pair", bytes([index]) + part(cfg) + part(pal) + part(ram) + ABSENT)
        put("machine", stem, bytes([index]) + part(settings) + part(cfg) + part(pal) + part(ram) + part(cpu))
        put("machine", stem + "-no-files", bytes([index]) + ABSENT * 5)


def wave_corpus(waves):
    for name in ("wave_145.wav", "wave_247.wav"):
        put("wave", name, open(os.path.join(waves, name), "rb").read())
    put("wave", "no-data-tag", b"RIFF\x10\0\0\0WAVEfmt hello dat")
    put("wave", "data-beyond-the-end", b"RIFF\0\0\0\0WAVEdata\xff\xff\xff\x7f\x80\x81\x82")
    put("wave", "stereo", b"RIFF\0\0\0\0WAVEdata\x08\0\0\0" + bytes([100, 200, 101, 199, 102, 198, 103, 197]))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    bmp_corpus()
    command_line_corpus()
    machine_corpus(sys.argv[1])
    wave_corpus(sys.argv[2])
