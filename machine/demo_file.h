// Demo files: a game recorded as the inputs of every interrupt slice from a
// cold start, so that playing it back gives the same game frame for frame.
//
// Layout (little-endian):
//   header  "LFDM" magic (4 bytes), version (uint16, 1), header size in
//           bytes from the start of the file (uint16), machine name (32
//           bytes, NUL-padded), random seed (uint32), switch banks at the
//           cold start (3 bytes), self-test setting (1 byte), key codes of the eight key slots (8 bytes), number of
//           ROM images (uint8), then each image's checksum (uint32, in the
//           order of the machine's ROM list).
//   records one per change of the inputs: the number of slices since the
//           previous record (or since the cold start) as an unsigned LEB128
//           number (at most 4 bytes), a change mask (3 bytes: bit i = input
//           byte i follows), then the changed bytes in order. A record with
//           an empty mask ends the demo: its slice is the demo's length.
// The input bytes (DemoInput) are: the key slots held (bit i = slot i), the
// same for the live keyboard, joystick 1 x, y and flags, joystick 2 x, y and
// flags (bit 0 left, 1 up, 2 right, 3 down, 4 button 1, 5 button 2, 6
// start, 7 back), the pointer bits (bit 0 mouse left, 1 mouse right, 2
// panel coin, 3 panel button 1, 4 panel button 2, 5 joystick 1 is a
// gamepad, 6 joystick 2 is one), the three switch banks, each gamepad's
// right stick x, y and right trigger, and the spinner steps turned with the
// mouse since the cold start (4 bytes). Before the first record the keys
// are up, the joysticks and sticks centred (127) and released, the mouse
// unturned and the switches as the header has them.
//
// A file that ends inside a record, or without the end record, plays up to
// its last whole record; a record that cannot be one (an unknown mask bit,
// an overlong count) ends the demo there too. A header that is not a
// demo's is refused.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace machine {

constexpr int kDemoInputSize = 22;
constexpr uint16_t kDemoVersion = 1;
constexpr int kDemoNameSize = 32;

enum DemoInputByte {
    kDemoKeys = 0,
    kDemoLiveKeys = 1,
    kDemoJoy1X = 2,
    kDemoJoy1Y = 3,
    kDemoJoy1Flags = 4,
    kDemoJoy2X = 5,
    kDemoJoy2Y = 6,
    kDemoJoy2Flags = 7,
    kDemoPointer = 8,
    kDemoSwitches1 = 9,
    kDemoSwitches2 = 10,
    kDemoSwitches3 = 11,
    kDemoJoy1RightX = 12,
    kDemoJoy1RightY = 13,
    kDemoJoy1Trigger = 14,
    kDemoJoy2RightX = 15,
    kDemoJoy2RightY = 16,
    kDemoJoy2Trigger = 17,
    kDemoMouseTurn = 18,  // 4 bytes, little-endian
};

enum DemoJoyFlag : uint8_t {
    kDemoJoyLeft = 0x01,
    kDemoJoyUp = 0x02,
    kDemoJoyRight = 0x04,
    kDemoJoyDown = 0x08,
    kDemoJoyButton1 = 0x10,
    kDemoJoyButton2 = 0x20,
    kDemoJoyStart = 0x40,
    kDemoJoyBack = 0x80,
};

enum DemoPointerFlag : uint8_t {
    kDemoMouseLeft = 0x01,
    kDemoMouseRight = 0x02,
    kDemoPanelCoin = 0x04,
    kDemoPanelButton1 = 0x08,
    kDemoPanelButton2 = 0x10,
    kDemoJoy1Gamepad = 0x20,
    kDemoJoy2Gamepad = 0x40,
};

using DemoInput = std::array<uint8_t, kDemoInputSize>;

// Keys up, joysticks centred and released, the given switch banks.
DemoInput RestingDemoInput(const std::array<uint8_t, 3>& switches = {});

struct DemoHeader {
    std::string machineName;
    uint32_t seed = 0;
    std::array<uint8_t, 3> switches{};
    uint8_t selfTest = 0;
    std::array<uint8_t, 8> keyCodes{};
    std::vector<uint32_t> romChecksums;
};

// Writes one demo. Create opens the file; Begin writes the header once the
// cold start has fixed it; Record takes the inputs of each slice in turn
// (the file is flushed once a second of slices, so a program that ends
// without Finish leaves a demo that plays up to its last second); Finish
// writes the end record and closes the file.
class CDemoWriter {
public:
    CDemoWriter() = default;
    ~CDemoWriter();
    CDemoWriter(const CDemoWriter&) = delete;
    CDemoWriter& operator=(const CDemoWriter&) = delete;

    bool Create(const std::string& path);
    bool Begin(const DemoHeader& header);
    void Record(const DemoInput& input);
    // False when something could not be written.
    bool Finish();
    const std::string& Path() const { return m_path; }
    int64_t Slices() const { return m_slice; }

private:
    void WriteRecord(uint32_t gap, uint32_t mask, const uint8_t* bytes, int count);

    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
    DemoInput m_last = RestingDemoInput();
    int64_t m_slice = 0;          // slices recorded
    int64_t m_lastRecordSlice = 0;
};

// Reads one demo, whole, into memory, and hands out its slices in turn.
class CDemoReader {
public:
    // False with a message for the user when the file cannot be read or is
    // not a demo.
    bool Load(const std::string& path, std::string& error);
    bool LoadBytes(const std::vector<uint8_t>& bytes, std::string& error);
    const DemoHeader& Header() const { return m_header; }
    // The inputs of the next slice; false once the demo has ended.
    bool Next(DemoInput& input);
    // Goes back (or on) to just after `slices` slices of the demo, so that
    // Next gives the inputs of the slice after them (a rewound playback).
    void SeekTo(int64_t slices);
    // Slices handed out so far.
    int64_t Position() const { return m_slice; }
    // Slices the demo lasts (up to its last whole record).
    int64_t Length() const { return m_length; }
    // The file was cut short or damaged after its header.
    bool Damaged() const { return m_damaged; }

private:
    struct Change {
        int64_t slice;
        uint32_t mask;
        std::array<uint8_t, kDemoInputSize> bytes;
    };
    bool ParseRecords(const std::vector<uint8_t>& bytes, size_t offset);
    bool EndDamaged(int64_t lastRecordSlice);

    DemoHeader m_header;
    std::vector<Change> m_changes;
    int64_t m_length = 0;
    bool m_damaged = false;
    size_t m_nextChange = 0;
    int64_t m_slice = 0;
    DemoInput m_current = RestingDemoInput();
};

}  // namespace machine
