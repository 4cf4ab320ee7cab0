// Tom Harte's single-instruction cases (the subset in the shared test data):
// for every documented NMOS opcode and our fifteen 65C02 instructions, load
// the initial state, run exactly one instruction, compare registers, flags
// and memory with the final state. Each case runs twice: once on a plain
// image, once with every address from 0x0200 up mapped through handlers
// that keep the image, which must give the same result and touch only
// addresses the case lists.
//
// Where this core deliberately differs from the recorded chips, the
// expected state is adjusted in one place (ApplyDeliberateDifferences);
// the cycle lists are only used to derive the base cost, which is checked
// against CyclesDone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/cpu6502.h"

namespace {

const std::string kSingleStepDir = std::string(LUMENFOLD_TESTDATA) + "/6502/single-step/";

struct MemoryByte {
    uint16_t address;
    uint8_t value;
};

struct State {
    uint16_t pc = 0;
    uint8_t s = 0, a = 0, x = 0, y = 0, p = 0;
    std::vector<MemoryByte> ram;
};

struct Case {
    std::string name;
    State initial;
    State final;
    int cycleCount = 0;
    uint8_t lastBusValue = 0;  // value of the last bus cycle (operand read or result write)
};

// A reader for exactly the JSON these files hold: arrays, objects, strings
// without escapes, non-negative integers.
class JsonCursor {
public:
    explicit JsonCursor(const std::string& text) : m_text(text) {}

    bool Ok() const { return m_ok; }

    void Expect(char c) {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
        } else {
            m_ok = false;
        }
    }
    // Consumes c if it is next.
    bool Accept(char c) {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::string String() {
        Expect('"');
        size_t end = m_text.find('"', m_pos);
        if (!m_ok || end == std::string::npos) {
            m_ok = false;
            return {};
        }
        std::string s = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        return s;
    }
    long Integer() {
        SkipSpace();
        long value = 0;
        size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            value = value * 10 + (m_text[m_pos++] - '0');
        }
        if (m_pos == start) m_ok = false;
        return value;
    }
    // Reads `"key":` and returns the key.
    std::string Key() {
        std::string key = String();
        Expect(':');
        return key;
    }

private:
    void SkipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' ||
                                         m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    const std::string& m_text;
    size_t m_pos = 0;
    bool m_ok = true;
};

State ReadState(JsonCursor& json) {
    State state;
    json.Expect('{');
    do {
        const std::string key = json.Key();
        if (key == "ram") {
            json.Expect('[');
            if (!json.Accept(']')) {
                do {
                    json.Expect('[');
                    uint16_t address = uint16_t(json.Integer());
                    json.Expect(',');
                    uint8_t value = uint8_t(json.Integer());
                    json.Expect(']');
                    state.ram.push_back({address, value});
                } while (json.Accept(','));
                json.Expect(']');
            }
        } else {
            long value = json.Integer();
            if (key == "pc") state.pc = uint16_t(value);
            else if (key == "s") state.s = uint8_t(value);
            else if (key == "a") state.a = uint8_t(value);
            else if (key == "x") state.x = uint8_t(value);
            else if (key == "y") state.y = uint8_t(value);
            else if (key == "p") state.p = uint8_t(value);
        }
    } while (json.Accept(',') && json.Ok());
    json.Expect('}');
    return state;
}

bool ReadCases(const std::string& path, std::vector<Case>& cases) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JsonCursor json(text);
    json.Expect('[');
    do {
        Case c;
        json.Expect('{');
        do {
            const std::string key = json.Key();
            if (key == "name") {
                c.name = json.String();
            } else if (key == "initial") {
                c.initial = ReadState(json);
            } else if (key == "final") {
                c.final = ReadState(json);
            } else if (key == "cycles") {
                json.Expect('[');
                do {
                    json.Expect('[');
                    json.Integer();
                    json.Expect(',');
                    c.lastBusValue = uint8_t(json.Integer());
                    json.Expect(',');
                    json.String();
                    json.Expect(']');
                    ++c.cycleCount;
                } while (json.Accept(','));
                json.Expect(']');
            }
        } while (json.Accept(',') && json.Ok());
        json.Expect('}');
        cases.push_back(std::move(c));
    } while (json.Accept(',') && json.Ok());
    json.Expect(']');
    return json.Ok() && !cases.empty();
}

// ---------------------------------------------------------------------------
// The deliberate differences, all in one place.

bool IsDecimalCapable(uint8_t opcode) {
    static const uint8_t kAdcSbc[] = {0x61, 0x65, 0x69, 0x6D, 0x71, 0x75, 0x79, 0x7D,
                                      0xE1, 0xE5, 0xE9, 0xED, 0xF1, 0xF5, 0xF9, 0xFD};
    return std::find(std::begin(kAdcSbc), std::end(kAdcSbc), opcode) != std::end(kAdcSbc);
}

void SetFlag(uint8_t& p, uint8_t flag, bool on) { p = uint8_t(on ? (p | flag) : (p & ~flag)); }

void SetStackByte(State& state, uint16_t address, uint8_t value) {
    for (MemoryByte& b : state.ram)
        if (b.address == address) b.value = value;
}

uint8_t StackByte(const State& state, uint16_t address) {
    for (const MemoryByte& b : state.ram)
        if (b.address == address) return b.value;
    return 0;
}

// Changes the recorded final state to what this core does on purpose;
// returns true when the expectation changed.
//  - PHP pushes the stored P: bit 5 as stored, B as stored (clear here),
//    where the chip pushes both set.
//  - BRK leaves B set in P after pushing it.
//  - PLP loads all eight bits of P; RTI all eight and then sets bit 5
//    (the chips drop B and force bit 5).
//  - Decimal ADC and SBC: A and C as recorded (the NMOS values), N and Z
//    from the result A, V by the core's formula.
//  - TSB and TRB set Z from the new memory value, not from A AND M.
bool ApplyDeliberateDifferences(uint8_t opcode, bool nmos, Case& c) {
    const State before = c.final;
    State& f = c.final;
    const State& i = c.initial;
    if (nmos && opcode == 0x08) {
        SetStackByte(f, uint16_t(0x100 + i.s), i.p);
    } else if (nmos && opcode == 0x00) {
        f.p |= Cpu6502::kFlagB;
    } else if (nmos && opcode == 0x28) {
        f.p = StackByte(i, uint16_t(0x100 + uint8_t(i.s + 1)));
    } else if (nmos && opcode == 0x40) {
        f.p = StackByte(i, uint16_t(0x100 + uint8_t(i.s + 1))) | Cpu6502::kFlag5;
    } else if (nmos && IsDecimalCapable(opcode) && (i.p & Cpu6502::kFlagD)) {
        const unsigned a = i.a, m = c.lastBusValue, carry = i.p & Cpu6502::kFlagC;
        bool overflow;
        if (opcode < 0x80) {  // ADC
            unsigned lo = (a & 0x0F) + (m & 0x0F) + carry;
            unsigned hi = (a >> 4) + (m >> 4);
            if (lo > 9) hi += 1;
            overflow = (~(a ^ m) & (hi << 4) & 0x80) != 0;
        } else {  // SBC
            const unsigned r = a - m - (1 - carry);
            overflow = ((a ^ m) & (a ^ (r & 0xFF)) & 0x80) != 0;
        }
        SetFlag(f.p, Cpu6502::kFlagV, overflow);
        SetFlag(f.p, Cpu6502::kFlagN, f.a & 0x80);
        SetFlag(f.p, Cpu6502::kFlagZ, f.a == 0);
    } else if (!nmos && (opcode == 0x04 || opcode == 0x0C || opcode == 0x14 || opcode == 0x1C)) {
        SetFlag(f.p, Cpu6502::kFlagZ, c.lastBusValue == 0);  // the last cycle writes the new M
    }
    return before.p != f.p || std::any_of(f.ram.begin(), f.ram.end(), [&](const MemoryByte& b) {
               return StackByte(before, b.address) != b.value;
           });
}

// The fixed cost this core charges: the recorded count without the
// page-crossing cycle (the smallest count in the file), except that the
// conditional branches cost 3, BRA 2, TSB/TRB zp 3 and abs 4.
int OurCost(uint8_t opcode, bool nmos, const std::vector<Case>& cases) {
    static const uint8_t kBranches[] = {0x10, 0x30, 0x50, 0x70, 0x90, 0xB0, 0xD0, 0xF0};
    if (nmos && std::find(std::begin(kBranches), std::end(kBranches), opcode) != std::end(kBranches)) return 3;
    if (!nmos && opcode == 0x80) return 2;
    if (!nmos && (opcode == 0x04 || opcode == 0x14)) return 3;
    if (!nmos && (opcode == 0x0C || opcode == 0x1C)) return 4;
    int cost = 1000;
    for (const Case& c : cases) cost = std::min(cost, c.cycleCount);
    return cost;
}

// ---------------------------------------------------------------------------
// Running one case.

std::vector<uint8_t> g_image(kMemorySize, 0);
std::vector<uint16_t> g_handlerAddresses;

uint32_t ReadImage(uint32_t address, const MemoryReadHandler&) {
    g_handlerAddresses.push_back(uint16_t(address));
    return g_image[address];
}

void WriteImage(uint32_t address, uint32_t value, const MemoryWriteHandler&) {
    g_handlerAddresses.push_back(uint16_t(address));
    g_image[address] = uint8_t(value);
}

const MemoryReadHandler kNoReads[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};
const MemoryWriteHandler kNoWrites[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};
const MemoryReadHandler kMappedReads[] = {{0x0200, 0xFFFF, ReadImage, nullptr},
                                          {kMemoryMapEnd, 0, nullptr, nullptr}};
const MemoryWriteHandler kMappedWrites[] = {{0x0200, 0xFFFF, WriteImage, nullptr},
                                            {kMemoryMapEnd, 0, nullptr, nullptr}};

struct Outcome {
    State state;
    uint32_t cyclesDone = 0;
    std::vector<uint16_t> handlerAddresses;
};

Outcome RunCase(const Case& c, int cost, bool mapped) {
    for (const MemoryByte& b : c.initial.ram) g_image[b.address] = b.value;
    if (mapped) {
        Cpu6502::Bind(g_image.data(), kMappedReads, kMappedWrites);
    } else {
        Cpu6502::Bind(g_image.data(), kNoReads, kNoWrites);
    }
    Cpu6502Context context{};
    context.pc = c.initial.pc;
    context.s = c.initial.s;
    context.a = c.initial.a;
    context.x = c.initial.x;
    context.y = c.initial.y;
    context.p = c.initial.p;
    Cpu6502::SetContext(context);
    g_handlerAddresses.clear();
    // The budget holds exactly one instruction of the expected cost.
    Cpu6502::Execute(uint32_t(cost));

    Outcome outcome;
    Cpu6502::GetContext(context);
    outcome.state.pc = context.pc;
    outcome.state.s = context.s;
    outcome.state.a = context.a;
    outcome.state.x = context.x;
    outcome.state.y = context.y;
    outcome.state.p = context.p;
    for (const MemoryByte& b : c.final.ram) outcome.state.ram.push_back({b.address, g_image[b.address]});
    outcome.cyclesDone = Cpu6502::CyclesDone();
    outcome.handlerAddresses = g_handlerAddresses;
    // Leave the image zero for the next case.
    for (const MemoryByte& b : c.initial.ram) g_image[b.address] = 0;
    for (const MemoryByte& b : c.final.ram) g_image[b.address] = 0;
    return outcome;
}

std::string Describe(const State& s) {
    char text[96];
    std::snprintf(text, sizeof text, "PC=%04X S=%02X A=%02X X=%02X Y=%02X P=%02X", s.pc, s.s, s.a, s.x,
                  s.y, s.p);
    std::string out = text;
    for (const MemoryByte& b : s.ram) {
        std::snprintf(text, sizeof text, " [%04X]=%02X", b.address, b.value);
        out += text;
    }
    return out;
}

bool SameState(const State& a, const State& b) {
    if (a.pc != b.pc || a.s != b.s || a.a != b.a || a.x != b.x || a.y != b.y || a.p != b.p) return false;
    if (a.ram.size() != b.ram.size()) return false;
    for (size_t i = 0; i < a.ram.size(); ++i)
        if (a.ram[i].address != b.ram[i].address || a.ram[i].value != b.ram[i].value) return false;
    return true;
}

// Totals over the whole run, printed at the end.
struct Totals {
    int cases = 0;
    int passed = 0;
    int adjusted = 0;
    std::string adjustedPerFile;
};
Totals g_totals;

class SingleStepTotals : public ::testing::Environment {
public:
    void TearDown() override {
        if (g_totals.cases == 0) return;
        std::printf("Single-step cases: %d of %d pass; %d checked against a deliberate difference (%s)\n",
                    g_totals.passed, g_totals.cases, g_totals.adjusted, g_totals.adjustedPerFile.c_str());
    }
};
const auto* const g_totalsEnvironment = ::testing::AddGlobalTestEnvironment(new SingleStepTotals);

struct OpcodeFile {
    const char* family;  // "nmos6502" or "wdc65c02"
    uint8_t opcode;
};

std::string FileName(const OpcodeFile& file) {
    char name[16];
    std::snprintf(name, sizeof name, "%02x.json", file.opcode);
    return kSingleStepDir + file.family + "/" + name;
}

class SingleStep : public ::testing::TestWithParam<OpcodeFile> {};

TEST_P(SingleStep, EveryCaseMatches) {
    const OpcodeFile& file = GetParam();
    const std::string path = FileName(file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "single-step cases not found: " << path;
    std::vector<Case> cases;
    ASSERT_TRUE(ReadCases(path, cases)) << "cannot parse " << path;
    const bool nmos = std::string(file.family) == "nmos6502";
    const int cost = OurCost(file.opcode, nmos, cases);

    int failures = 0;
    int adjustedCases = 0;
    for (Case& c : cases) {
        const bool adjusted = ApplyDeliberateDifferences(file.opcode, nmos, c);
        bool passed = true;
        for (bool mapped : {false, true}) {
            const Outcome outcome = RunCase(c, cost, mapped);
            const char* how = mapped ? " (through handlers)" : "";
            if (!SameState(outcome.state, c.final)) {
                passed = false;
                if (++failures <= 5)
                    ADD_FAILURE() << c.name << how << "\n  expected " << Describe(c.final) << "\n  actual   "
                                  << Describe(outcome.state) << (adjusted ? "\n  (adjusted expectation)" : "");
            }
            if (outcome.cyclesDone != uint32_t(cost)) {
                passed = false;
                if (++failures <= 5) ADD_FAILURE() << c.name << how << ": " << outcome.cyclesDone << " cycles, expected " << cost;
            }
            for (uint16_t address : outcome.handlerAddresses) {
                auto isAddress = [&](const MemoryByte& b) { return b.address == address; };
                const bool listed = std::any_of(c.initial.ram.begin(), c.initial.ram.end(), isAddress) ||
                                    std::any_of(c.final.ram.begin(), c.final.ram.end(), isAddress);
                if (!listed) {
                    passed = false;
                    if (++failures <= 5) ADD_FAILURE() << c.name << ": handler access to unlisted address " << address;
                }
            }
        }
        ++g_totals.cases;
        g_totals.passed += passed;
        g_totals.adjusted += adjusted;
        adjustedCases += adjusted;
    }
    if (adjustedCases) {
        char note[32];
        std::snprintf(note, sizeof note, "%s%02X: %d", g_totals.adjustedPerFile.empty() ? "" : ", ", file.opcode,
                      adjustedCases);
        g_totals.adjustedPerFile += note;
    }
    EXPECT_EQ(failures, 0) << "failures in " << path;
}

std::vector<OpcodeFile> AllOpcodeFiles() {
    static const uint8_t kNmos[] = {
        0x00, 0x01, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0D, 0x0E, 0x10, 0x11, 0x15, 0x16, 0x18, 0x19, 0x1D,
        0x1E, 0x20, 0x21, 0x24, 0x25, 0x26, 0x28, 0x29, 0x2A, 0x2C, 0x2D, 0x2E, 0x30, 0x31, 0x35, 0x36,
        0x38, 0x39, 0x3D, 0x3E, 0x40, 0x41, 0x45, 0x46, 0x48, 0x49, 0x4A, 0x4C, 0x4D, 0x4E, 0x50, 0x51,
        0x55, 0x56, 0x58, 0x59, 0x5D, 0x5E, 0x60, 0x61, 0x65, 0x66, 0x68, 0x69, 0x6A, 0x6C, 0x6D, 0x6E,
        0x70, 0x71, 0x75, 0x76, 0x78, 0x79, 0x7D, 0x7E, 0x81, 0x84, 0x85, 0x86, 0x88, 0x8A, 0x8C, 0x8D,
        0x8E, 0x90, 0x91, 0x94, 0x95, 0x96, 0x98, 0x99, 0x9A, 0x9D, 0xA0, 0xA1, 0xA2, 0xA4, 0xA5, 0xA6,
        0xA8, 0xA9, 0xAA, 0xAC, 0xAD, 0xAE, 0xB0, 0xB1, 0xB4, 0xB5, 0xB6, 0xB8, 0xB9, 0xBA, 0xBC, 0xBD,
        0xBE, 0xC0, 0xC1, 0xC4, 0xC5, 0xC6, 0xC8, 0xC9, 0xCA, 0xCC, 0xCD, 0xCE, 0xD0, 0xD1, 0xD5, 0xD6,
        0xD8, 0xD9, 0xDD, 0xDE, 0xE0, 0xE1, 0xE4, 0xE5, 0xE6, 0xE8, 0xE9, 0xEA, 0xEC, 0xED, 0xEE, 0xF0,
        0xF1, 0xF5, 0xF6, 0xF8, 0xF9, 0xFD, 0xFE};
    static const uint8_t kWdc[] = {0x04, 0x0C, 0x14, 0x1C, 0x1A, 0x3A, 0x5A, 0x7A,
                                   0xDA, 0xFA, 0x64, 0x74, 0x9C, 0x9E, 0x80};
    static_assert(sizeof kNmos == 151 && sizeof kWdc == 15);
    std::vector<OpcodeFile> files;
    for (uint8_t op : kNmos) files.push_back({"nmos6502", op});
    for (uint8_t op : kWdc) files.push_back({"wdc65c02", op});
    return files;
}

INSTANTIATE_TEST_SUITE_P(Opcodes, SingleStep, ::testing::ValuesIn(AllOpcodeFiles()),
                         [](const ::testing::TestParamInfo<OpcodeFile>& param) {
                             char name[32];
                             std::snprintf(name, sizeof name, "%s_%02X", param.param.family, param.param.opcode);
                             return std::string(name);
                         });

}  // namespace
