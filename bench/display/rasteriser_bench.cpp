// Rasteriser speed: the four line routines and the glowing dot, drawn into a
// 1920 x 1080 frame with the renderer's bookkeeping bit maps.
//
// An iteration draws 1000 lines (or 100 glowing dots) at random places and
// then clears them untimed, so every iteration draws onto black as the
// renderer does after erasing. The lines lie all over the frame (second
// argument 0) or in a 320 x 240 corner that stays in the core's cache (1). Line lengths, in major-axis steps, are either
// the mix of a game picture (45 % 4-14, 35 % 14-40, 20 % 40-60) or the
// single length given as the benchmark's argument; directions are random.
// Each benchmark reports ns_per_line (or ns_per_dot).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "display/rasterisers.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kLines = 1000, kDots = 100;

// Where the lines start (60 pixels inside the box) and what is cleared.
struct Box {
    int left, top, width, height;
};
// The whole frame, or a corner small enough for the core's own cache, which
// shows the cost of the instructions alone.
constexpr Box kWholeFrame = {40, 40, kWidth - 80, kHeight - 80};
constexpr Box kCorner = {40, 40, 320, 240};

struct Frame {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t{kWidth} * kHeight);
    platform::PixelTiles tiles{kWidth, kHeight};
    // The changed and drawn maps side by side, as RasterTarget has them.
    std::vector<uint64_t> marks = std::vector<uint64_t>(2 * tiles.Words());
    std::vector<uint64_t> changedWords = std::vector<uint64_t>(tiles.SummaryWords());
    std::vector<uint64_t> drawnWords = std::vector<uint64_t>(changedWords.size());

    display::RasterTarget Target() {
        return {pixels.data(), kWidth,         kHeight,        &tiles,
                marks.data(),  changedWords.data(), drawnWords.data()};
    }
    // Clears the pixels of a box and their bits. Row by row: one large
    // fill may bypass the cache, and the renderer's frame stays cached
    // between frames.
    void Clear(const Box& box) {
        for (int row = box.top; row < box.top + box.height; ++row) {
            const size_t first = size_t{kWidth} * row + box.left;
            std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(first), box.width, 0);
        }
        tiles.ForEachTileOfBox(box.left, box.top, box.left + box.width - 1,
                               box.top + box.height - 1, [&](size_t word, uint64_t, int, int) {
                                   marks[2 * word] = 0;
                                   marks[2 * word + 1] = 0;
                                   return false;
                               });
        std::fill(changedWords.begin(), changedWords.end(), 0);
        std::fill(drawnWords.begin(), drawnWords.end(), 0);
    }
};

struct Line {
    int x0, y0, x1, y1;
    uint32_t colour;
};

// A length of 0 asks for the game mix.
std::vector<Line> MakeLines(int length, const Box& box) {
    std::mt19937 rng(1979);
    std::vector<Line> lines;
    for (int n = 0; n < kLines; ++n) {
        int major = length;
        if (major == 0) {
            const int k = static_cast<int>(rng() % 100);
            major = k < 45 ? 4 + static_cast<int>(rng() % 11)
                    : k < 80 ? 14 + static_cast<int>(rng() % 27)
                             : 40 + static_cast<int>(rng() % 21);
        }
        const int minor = static_cast<int>(rng() % (major + 1));
        int dx = major, dy = minor;
        if (rng() & 1) std::swap(dx, dy);
        if (rng() & 1) dx = -dx;
        if (rng() & 1) dy = -dy;
        const int x0 = box.left + 60 + static_cast<int>(rng() % (box.width - 120));
        const int y0 = box.top + 60 + static_cast<int>(rng() % (box.height - 120));
        lines.push_back({x0, y0, x0 + dx, y0 + dy, static_cast<uint32_t>(rng() & 0xFFFFFF)});
    }
    return lines;
}

using LineRoutine = void (*)(const display::RasterTarget&, int, int, int, int, uint32_t);

void DrawLines(benchmark::State& state, LineRoutine routine) {
    const Box& box = state.range(1) ? kCorner : kWholeFrame;
    const std::vector<Line> lines = MakeLines(static_cast<int>(state.range(0)), box);
    Frame frame;
    const display::RasterTarget target = frame.Target();
    for (auto _ : state) {
        for (const Line& l : lines) routine(target, l.x0, l.y0, l.x1, l.y1, l.colour);
        benchmark::ClobberMemory();
        state.PauseTiming();
        frame.Clear(box);
        state.ResumeTiming();
    }
    state.counters["ns_per_line"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kLines,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LineNormal(benchmark::State& state) { DrawLines(state, display::DrawLineNormal); }
void BM_LineAntiAliased(benchmark::State& state) { DrawLines(state, display::DrawLineAntiAliased); }
void BM_LineTranslucent(benchmark::State& state) { DrawLines(state, display::DrawLineTranslucent); }
void BM_LineAntiAliasedTranslucent(benchmark::State& state) {
    DrawLines(state, display::DrawLineAntiAliasedTranslucent);
}

// The glow radius as the renderer makes it for a 1920 x 1080 window from
// the default setting is 34.
void BM_DotGlowing(benchmark::State& state) {
    display::CGlowMask mask;
    mask.Build(static_cast<int>(state.range(0)));
    std::mt19937 rng(1980);
    std::vector<Line> dots;
    for (int n = 0; n < kDots; ++n)
        dots.push_back({100 + static_cast<int>(rng() % (kWidth - 200)),
                        100 + static_cast<int>(rng() % (kHeight - 200)), 0, 0, static_cast<uint32_t>(rng() & 0xFFFFFF)});
    Frame frame;
    const display::RasterTarget target = frame.Target();
    for (auto _ : state) {
        for (const Line& d : dots) display::DrawDotGlowing(target, mask, d.x0, d.y0, d.colour);
        benchmark::ClobberMemory();
        state.PauseTiming();
        frame.Clear(kWholeFrame);
        state.ResumeTiming();
    }
    state.counters["ns_per_dot"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kDots,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Length 0 is the game mix, the others single lengths; then whole frame (0)
// or corner (1).
#define LINE_LENGTHS ArgsProduct({{0, 3, 8, 24, 60}, {0, 1}})

}  // namespace

BENCHMARK(BM_LineNormal)->LINE_LENGTHS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineAntiAliased)->LINE_LENGTHS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineTranslucent)->LINE_LENGTHS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineAntiAliasedTranslucent)->LINE_LENGTHS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DotGlowing)->Arg(20)->Arg(34)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
