// lumenfold-cpu: runs a stand-alone 6502 program on Lumenfold's core.
//
//   lumenfold-cpu FILE --load ADDR [FILE --load ADDR]... --start ADDR
//                 [--set a=V,x=V,y=V,s=V,p=V] [--stop-at ADDR]
//                 [--instructions N] [--max-cycles N] [--dump ADDR:LEN]...
//
// The files are loaded into a 64 KB image with no memory handlers. The run
// starts at the start address and ends when PC reaches the stop address, N
// instructions have run, an instruction leaves PC unchanged (a trap loop),
// an undefined opcode is met or the cycle limit is hit. It then prints
//
//   PC=xxxx A=xx X=xx Y=xx S=xx P=xx CYCLES=n
//   Speed: f MHz emulated (t s)
//   xxxx: xx xx ...            (one line per --dump)
//
// and exits 0 when it stopped at the stop address or after the N
// instructions, 1 otherwise. Numbers are decimal, or hex with 0x or $.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/cpu6502.h"

namespace {

struct LoadRequest {
    std::string file;
    uint32_t address = 0;
};

struct DumpRequest {
    uint32_t address = 0;
    uint32_t length = 0;
};

// ParseOptions fills this in and main reads it. An empty optional means the option was not given,
// which keeps an explicit 0 distinct from no limit at all.
struct Options {
    std::vector<LoadRequest> loads;
    std::optional<uint32_t> start;
    // Kept as text because the values are applied on top of the state the core has after its
    // reset, which does not exist yet during parsing. A second --set replaces the first one whole.
    std::string registers;  // the --set list
    // -1 means no stop address, since 0 to 0xFFFF are all usable addresses.
    int32_t stopAt = -1;
    std::optional<uint64_t> instructions;
    std::optional<uint64_t> maxCycles;
    std::vector<DumpRequest> dumps;
};

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: lumenfold-cpu FILE --load ADDR [FILE --load ADDR]... --start ADDR\n"
                 "                     [--set a=V,x=V,y=V,s=V,p=V] [--stop-at ADDR]\n"
                 "                     [--instructions N] [--max-cycles N] [--dump ADDR:LEN]...\n");
}

// Returns nothing unless the whole text is a number that fits 64 bits. "$1F" and "0x1F" both give
// 31. A lone "$" leaves no digits and fails, and a lone "0x" is too short for the hex branch and
// fails as decimal at the x.
std::optional<uint64_t> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::string digits = text;
    int base = 10;
    if (digits[0] == '$') {
        digits = digits.substr(1);
        base = 16;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        base = 16;
    }
    if (digits.empty()) return std::nullopt;
    char* end = nullptr;
    // strtoull reports overflow only through errno and never clears it, so an old error would make
    // a good number look bad.
    errno = 0;
    unsigned long long value = std::strtoull(digits.c_str(), &end, base);
    // strtoull takes a minus sign and wraps the value, so "-1" would become the largest 64-bit
    // number. Testing the first character turns that text away.
    if (errno != 0 || *end != '\0' || digits[0] == '-') return std::nullopt;
    return value;
}

std::optional<uint32_t> ParseAddress(const std::string& text) {
    auto value = ParseNumber(text);
    if (!value || *value > 0xFFFF) return std::nullopt;
    return uint32_t(*value);
}

// Returns false every time, so a caller can report an error and leave in a single return
// statement.
bool Fail(const std::string& message) {
    std::fprintf(stderr, "lumenfold-cpu: %s\n", message.c_str());
    return false;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The lambda holds i by reference and steps it forward, so the option's value is not
        // looked at again as an argument of its own. At the end of the list it returns nothing and
        // leaves i alone.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--load") {
            // The file branch below consumes the --load that belongs to it, so one met here has no
            // file name in front.
            return Fail("--load must follow a file name");
        } else if (arg == "--start") {
            auto text = value();
            if (!text || !(options.start = ParseAddress(*text))) return Fail("bad --start address");
        } else if (arg == "--set") {
            auto text = value();
            if (!text) return Fail("--set needs a register list");
            options.registers = *text;
        } else if (arg == "--stop-at") {
            auto text = value();
            std::optional<uint32_t> address;
            if (!text || !(address = ParseAddress(*text))) return Fail("bad --stop-at address");
            options.stopAt = int32_t(*address);
        } else if (arg == "--instructions") {
            auto text = value();
            if (!text || !(options.instructions = ParseNumber(*text))) return Fail("bad --instructions count");
        } else if (arg == "--max-cycles") {
            auto text = value();
            if (!text || !(options.maxCycles = ParseNumber(*text))) return Fail("bad --max-cycles count");
        } else if (arg == "--dump") {
            auto text = value();
            // A missing value is treated like a missing colon, so one test covers both and text is
            // not dereferenced when empty.
            size_t colon = text ? text->find(':') : std::string::npos;
            if (colon == std::string::npos) return Fail("--dump needs ADDR:LEN");
            auto address = ParseAddress(text->substr(0, colon));
            auto length = ParseNumber(text->substr(colon + 1));
            // The length may equal kMemorySize, which dumps the whole memory once. This limit also
            // makes the narrowing to 32 bits below lossless.
            if (!address || !length || *length > kMemorySize) return Fail("bad --dump range");
            options.dumps.push_back({*address, uint32_t(*length)});
        } else if (arg.rfind("--", 0) == 0) {
            // rfind with position 0 can match only at the very start, so a file name with "--"
            // further in still reaches the branch below.
            return Fail("unknown option " + arg);
        } else {
            if (i + 2 >= argc || std::strcmp(argv[i + 1], "--load") != 0) {
                return Fail("file " + arg + " needs --load ADDR after it");
            }
            auto address = ParseAddress(argv[i + 2]);
            if (!address) return Fail("bad --load address for " + arg);
            options.loads.push_back({arg, *address});
            // Skips --load and its address; the loop's own step then moves past the file name.
            i += 2;
        }
    }
    if (options.loads.empty()) return Fail("no program file given");
    if (!options.start) return Fail("no --start address given");
    return true;
}

bool LoadFile(const LoadRequest& request, std::vector<uint8_t>& memory) {
    std::ifstream in(request.file, std::ios::binary);
    if (!in) return Fail("cannot open " + request.file);
    // The extra parentheses round the first iterator keep this from being read as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked before the copy, which would otherwise write past the vector. The sum may equal
    // kMemorySize: in a 64 KB image, 256 bytes at 0xFF00 end exactly at the top.
    if (request.address + bytes.size() > kMemorySize) {
        return Fail(request.file + " does not fit into memory at its load address");
    }
    // Files are copied in command-line order, so where two overlap the later one wins.
    std::memcpy(memory.data() + request.address, bytes.data(), bytes.size());
    return true;
}

// Applies "a=V,x=V,y=V,s=V,p=V" (any subset, any order) to the context.
bool ApplyRegisters(const std::string& list, Cpu6502Context& context) {
    size_t position = 0;
    while (position < list.size()) {
        size_t comma = list.find(',', position);
        std::string item = list.substr(position, comma == std::string::npos ? std::string::npos : comma - position);
        // After the last item the position becomes the list's size, which ends the loop. An empty
        // list therefore changes nothing and a trailing comma is accepted, while an empty item
        // between two commas fails the test below.
        position = comma == std::string::npos ? list.size() : comma + 1;
        size_t equals = item.find('=');
        // The equals sign must be the second character, so the name is exactly one letter and the
        // value starts at index 2.
        if (equals != 1) return Fail("bad register setting " + item);
        auto value = ParseNumber(item.substr(2));
        if (!value || *value > 0xFF) return Fail("bad register value in " + item);
        uint8_t byte = uint8_t(*value);
        switch (item[0]) {
            case 'a': case 'A': context.a = byte; break;
            case 'x': case 'X': context.x = byte; break;
            case 'y': case 'Y': context.y = byte; break;
            case 's': case 'S': context.s = byte; break;
            case 'p': case 'P': context.p = byte; break;
            default: return Fail("unknown register in " + item);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 1;
    }
    std::vector<uint8_t> memory(kMemorySize, 0);
    for (const LoadRequest& load : options.loads) {
        if (!LoadFile(load, memory)) return 1;
    }
    // Tables that hold nothing but the end entry, so no address has a handler.
    static const MemoryReadHandler kNoReads[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};
    static const MemoryWriteHandler kNoWrites[] = {{kMemoryMapEnd, 0, nullptr, nullptr}};
    Cpu6502::Bind(memory.data(), kNoReads, kNoWrites);
    Cpu6502::Reset();
    Cpu6502Context context;
    // The context is read back after the reset, so registers that --set does not name keep their
    // reset values. Only PC is always replaced, and nothing reaches the core until SetContext; a
    // bad --set ends the program before that.
    Cpu6502::GetContext(context);
    context.pc = uint16_t(*options.start);
    if (!ApplyRegisters(options.registers, context)) return 1;
    Cpu6502::SetContext(context);

    Cpu6502Watch watch;
    watch.stopAddress = options.stopAt;
    if (options.instructions) watch.instructionsLeft = *options.instructions;
    const uint64_t maxCycles = options.maxCycles.value_or(UINT64_MAX);
    uint64_t cycles = 0;
    auto began = std::chrono::steady_clock::now();
    // A count of 0 is already fulfilled, so the loop is skipped and the program still exits with
    // 0.
    bool countDone = options.instructions && *options.instructions == 0;
    while (!countDone) {
        const uint64_t remaining = maxCycles - cycles;
        // ExecuteWatched takes a 32-bit budget, so a long run is cut into slices of at most
        // 0x40000000 cycles. With a limit of 3000000000 and slices that run exactly to budget, two
        // full slices leave 852516352 for the third.
        const uint32_t budget = uint32_t(std::min<uint64_t>(remaining, 0x40000000u));
        const uint32_t result = Cpu6502::ExecuteWatched(budget, watch);
        cycles += Cpu6502::CyclesDone();
        if (result == Cpu6502::kWatchStopped) {
            // Tells a finished instruction count from the other watched stops, because the exit
            // code depends on it.
            countDone = watch.countDone;
            break;
        }
        if (result != Cpu6502::kBudgetExhausted) break;  // undefined opcode
        // The slice just used up was all that remained. If it was smaller than the remainder, the
        // loop goes on with the next one.
        if (budget == remaining) break;                  // cycle limit
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    // The local context still holds the start values, so it must be fetched again before printing.
    Cpu6502::GetContext(context);
    std::printf("PC=%04X A=%02X X=%02X Y=%02X S=%02X P=%02X CYCLES=%llu\n", context.pc, context.a,
                context.x, context.y, context.s, context.p, static_cast<unsigned long long>(cycles));
    std::printf("Speed: %.1f MHz emulated (%.3f s)\n", seconds > 0 ? cycles / seconds / 1e6 : 0.0,
                seconds);
    for (const DumpRequest& dump : options.dumps) {
        std::printf("%04X:", dump.address);
        for (uint32_t i = 0; i < dump.length; ++i) {
            // The address wraps at 64 KB: a dump of 4 bytes from 0xFFFE shows FFFE, FFFF, 0000 and
            // 0001.
            std::printf(" %02X", memory[(dump.address + i) & 0xFFFF]);
        }
        std::printf("\n");
    }
    // Judged by the final PC and not by the reason for stopping, so a run that hits the cycle
    // limit with PC on the stop address also counts as success.
    const bool atStop = options.stopAt >= 0 && context.pc == uint32_t(options.stopAt);
    return (atStop || countDone) ? 0 : 1;
}
