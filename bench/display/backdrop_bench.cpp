// Backdrop costs on a 1920 x 1080 window with a 640 x 480 24-bit backdrop:
// a redraw request (SetBackdrop with the same file, then Redraw, as the
// emulation thread serves one), and a Layout for a new window size, which
// stretches the picture to the new size. Each reports redraws_per_second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_settings.h"
#include "core/program_dir.h"
#include "display/vector_display.h"
#include "platform/surface.h"

namespace {

// Supplies an empty display list, so that the timings hold the backdrop's cost and no line
// drawing.
class CNoVectors : public display::CVectorDisplay {
public:
    void RunVectorGenerator() override {
        BeginDisplayList();
        EndDisplayList();
    }
};

// Writes the low byte first, as BMP headers require: 54 becomes 54, 0, 0, 0.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 24-bit picture with a gradient, written into the program directory.
std::string WriteBackdrop(int width, int height) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lumenfold-backdrop-bench";
    std::filesystem::create_directories(dir);
    core::SetProgramDirectory(dir.string());
    // BMP rows are padded to a multiple of 4 bytes. A width of 640 gives 1920, which needs no
    // padding, while 641 would give 1923 and be rounded up to 1924.
    const int stride = (width * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. For 640 x 480 the file
    // has 54 + 921600 = 921654 bytes.
    std::vector<uint8_t> b(54 + static_cast<size_t>(stride) * height, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    // A positive height means that rows are stored from the bottom up, so y = 0 below is the
    // lowest row.
    Put32(b, 22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &b[54 + static_cast<size_t>(y) * stride + 3 * x];
            // Bytes are in the order blue, green, red, and the casts wrap at 256: x = 300 gives
            // 44.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x + y);
        }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a display loads it.
    std::ofstream(dir / "backdrop.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return "backdrop.bmp";
}

// The display gets pointers to `memory` and `window`, so it is declared after them and destroyed
// first.
struct BackdropBench {
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
    platform::CWindowSurface window{32, 1920, 1080};
    CNoVectors display;
    std::string path = WriteBackdrop(640, 480);

    bool Start() {
        core::g_appSettings.SetDefaults();
        if (!display.Create(memory.data(), &window, {0, 0, 1920, 1080}, 1024, 768)) return false;
        display.Layout({0, 0, 1920, 1080});
        display.SetBackdrop(true, path);
        return display.Backdrop().Loaded();
    }
};

void BM_BackdropRedrawRequest(benchmark::State& state) {
    BackdropBench bench;
    if (!bench.Start()) {
        state.SkipWithError("no backdrop");
        return;
    }
    for (auto _ : state) {
        bench.display.SetBackdrop(true, bench.path);
        bench.display.Redraw();
        // No painter takes the changed rectangles here, so they are dropped before the next pass.
        bench.window.ClearChanges();
    }
    state.counters["redraws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BackdropRedrawRequest)->Unit(benchmark::kMillisecond);

void BM_BackdropNewSize(benchmark::State& state) {
    BackdropBench bench;
    if (!bench.Start()) {
        state.SkipWithError("no backdrop");
        return;
    }
    bool wide = false;
    for (auto _ : state) {
        // Switching between 1920 and 1900 gives each pass after the first a width other than the
        // last one.
        wide = !wide;
        bench.display.Layout({0, 0, wide ? 1920 : 1900, 1080});
        bench.display.Redraw();
        bench.window.ClearChanges();
    }
    state.counters["redraws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BackdropNewSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
