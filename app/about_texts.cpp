/*
 * Holds the program's two long texts as arrays scrambled at compile time and turns one back into
 * readable characters on request. Scramble and Decode share KeyAt and apply the same exclusive or,
 * so running it a second time restores the text. The functions at the end pick a text by
 * StoredText; a length goes with the bytes or the block only when both were asked for with the
 * same value.
 */
#include "app/about_texts.h"

#include <array>
#include <new>

namespace app {
namespace {

// Each byte is combined with a key that moves along the text, so the stored
// form shows no readable words.
constexpr unsigned char KeyAt(size_t i) {
    // The cast keeps the low eight bits, so the key repeats after 256 places. KeyAt(0) is 0xA5 ^ 7
    // = 0xA2, which stores the first letter 'L' (0x4C) as 0xEE.
    return static_cast<unsigned char>(0xA5 ^ (i * 29 + 7));
}

template <size_t N>
struct Scrambled {
    // N counts the literal's terminating zero, which is not stored; Decode puts it back.
    std::array<unsigned char, N - 1> bytes{};
};

template <size_t N>
consteval Scrambled<N> Scramble(const char (&plain)[N]) {
    Scrambled<N> result;
    for (size_t i = 0; i + 1 < N; ++i) {
        result.bytes[i] = static_cast<unsigned char>(plain[i]) ^ KeyAt(i);
    }
    return result;
}

constexpr auto kAbout = Scramble(
    "Lumenfold\r\n"
    "\r\n"
    "An emulator of six Atari vector arcade machines of 1979 to 1981:\r\n"
    "Lunar Lander, Asteroids, Asteroids Deluxe, Battlezone, Red Baron\r\n"
    "and Tempest.\r\n"
    "\r\n"
    "It runs each machine's own 6502 program, its digital or analog\r\n"
    "vector generator and, where the board has one, its mathbox, and\r\n"
    "draws the vectors over backdrops beside a working control panel.\r\n"
    "\r\n"
    "The ROM images of the machines are not part of Lumenfold. Put your\r\n"
    "own in a directory and name it in the settings; the demo set that\r\n"
    "comes with the program holds small programs of our own.\r\n"
    "\r\n"
    "Keys: F1 machines, F2 run, F3 stop, F4 pause, F5 reset, F6 sound,\r\n"
    "F8 screen capture, F9 statistics, F10 Vadoda! mode, F11 control\r\n"
    "panel, F12 full screen, Escape exit. In the open File menu, S saves\r\n"
    "the game in progress and R restores it.");

constexpr auto kCredits = Scramble(
    "Lumenfold Credits\r\n"
    "\r\n"
    "Written by the Lumenfold team.\r\n"
    "\r\n"
    "Emulation core, mathbox and machine framework\r\n"
    "Vector display, rasterisers and backdrops\r\n"
    "Sample player and cabinet noises\r\n"
    "Drivers for the six machines and their demo programs\r\n"
    "Pictures, sounds and the application shell\r\n"
    "\r\n"
    "Built with Qt 6, SDL 2, CMake, GoogleTest and the cc65 assembler.\r\n"
    "\r\n"
    "Atari, Lunar Lander, Asteroids, Asteroids Deluxe, Battlezone,\r\n"
    "Red Baron and Tempest are names of their owners; Lumenfold is\r\n"
    "not connected with them.");

template <size_t N>
std::unique_ptr<char[]> Decode(const Scrambled<N>& stored) {
    // The caller owns the block; nothrow turns a failed allocation into the null that
    // DecodeStoredText passes on.
    std::unique_ptr<char[]> block(new (std::nothrow) char[N]);
    if (!block) return nullptr;
    for (size_t i = 0; i + 1 < N; ++i) {
        block[i] = static_cast<char>(stored.bytes[i] ^ KeyAt(i));
    }
    block[N - 1] = 0;
    return block;
}

}  // namespace

size_t StoredTextLength(StoredText which) {
    // Both arrays leave out the zero, so this is one less than the size of the decoded block.
    return which == StoredText::About ? kAbout.bytes.size() : kCredits.bytes.size();
}

std::unique_ptr<char[]> DecodeStoredText(StoredText which) {
    return which == StoredText::About ? Decode(kAbout) : Decode(kCredits);
}

const unsigned char* StoredTextBytes(StoredText which) {
    // No zero ends these bytes; StoredTextLength gives their bound.
    return which == StoredText::About ? kAbout.bytes.data() : kCredits.bytes.data();
}

}  // namespace app
