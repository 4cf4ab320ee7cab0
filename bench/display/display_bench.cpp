// Frame rendering speed: a 1000-vector frame on a 1920 x 1080 window,
// rendered incrementally (erase, draw, present into a 32-bit window surface)
// while most of the picture stays put from frame to frame.
//
// The frame is built like a busy game screen on a DVG machine (virtual
// 1024 x 768, size 0.95): 700 vectors that do not move (score, text,
// landscape) and 300 that move a little every frame (rocks, ship, shots).
// Lengths are mixed: 45 % are 2-8 units (character strokes), 35 % 8-24
// (rocks, ship), 15 % 24-60 (landscape), 2 % 60-150 (long lines) and 3 %
// are dots; at this size a unit is about 1.8 pixels across. Eight frames
// repeat in a cycle. Each benchmark reports frames_per_second, and what one
// frame presents (presented_boxes and their area, presented_box_pixels).
//
// The frame, background and window buffers (4 + 4 + 8 MB) are far larger
// than a core's own cache, and most pixels of a steep line lie on a row of
// their own, so drawing and erasing touch a new cache line of the frame and
// of the window for nearly every pixel. A profile of the Normal frame shows
// about three-tenths of it in erasing the pixels of the vectors that moved,
// a quarter in drawing them anew (with the bookkeeping of which pixels were
// written), and a sixth in telling which unchanged vectors may stay as
// they are and drawing a few of them again. The still variants show the
// fixed cost of the 1000 vectors alone.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/app_settings.h"
#include "display/vector_display.h"
#include "platform/surface.h"

namespace {

struct Vector {
    int x0, y0, x1, y1, value;
};

class CBenchDisplay : public display::CVectorDisplay {
public:
    const std::vector<Vector>* next = nullptr;
    void RunVectorGenerator() override {
        BeginDisplayList();
        for (const Vector& v : *next) AddVector(v.x0, v.y0, v.x1, v.y1, v.value);
        EndDisplayList();
    }
};

constexpr int kVectors = 1000;
constexpr int kMoving = 300;  // of each frame's vectors, these move

std::vector<Vector> MakeStaticPart(std::mt19937& rng) {
    std::uniform_int_distribution<int> x(-480, 480), y(-360, 360), kind(0, 99), value(4, 15);
    std::vector<Vector> out;
    for (int i = 0; i < kVectors - kMoving; ++i) {
        const int k = kind(rng);
        const int length = k < 3    ? 0
                           : k < 48 ? 2 + static_cast<int>(rng() % 7)     // characters
                           : k < 83 ? 8 + static_cast<int>(rng() % 17)    // rocks, ship
                           : k < 98 ? 24 + static_cast<int>(rng() % 37)   // landscape
                                    : 60 + static_cast<int>(rng() % 91);  // long lines
        const int direction = static_cast<int>(rng() % 8);
        static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static const int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        const int sx = x(rng), sy = y(rng);
        // Slanted lines as well as the eight main directions.
        const int slant = static_cast<int>(rng() % 3) - 1;
        out.push_back({sx, sy, sx + dx[direction] * length + slant * length / 3,
                       sy + dy[direction] * length, value(rng)});
    }
    return out;
}

// Frame n: the static part plus the moving vectors shifted by n.
std::vector<Vector> MakeFrame(const std::vector<Vector>& fixed, const std::vector<Vector>& moving,
                              int n) {
    std::vector<Vector> frame = fixed;
    for (size_t i = 0; i < moving.size(); ++i) {
        const int step = static_cast<int>(i % 5) + 1;
        Vector v = moving[i];
        v.x0 += step * n;
        v.x1 += step * n;
        v.y0 -= n;
        v.y1 -= n;
        frame.push_back(v);
    }
    return frame;
}

void RenderFrames(benchmark::State& state, int vectorQuality, int dotQuality, int blitQuality,
                  int width = 1920, int height = 1080, int bits = 32, int moving = kMoving) {
    core::g_appSettings.SetDefaults();
    core::g_appSettings.vectorQuality = vectorQuality;
    core::g_appSettings.dotQuality = dotQuality;
    core::g_appSettings.blitQuality = blitQuality;

    std::mt19937 rng(1979);
    std::vector<Vector> fixed = MakeStaticPart(rng);
    std::vector<Vector> movers = MakeStaticPart(rng);
    movers.resize(kMoving);
    // Fewer movers: the rest of them stand still with the fixed part.
    fixed.insert(fixed.end(), movers.begin() + moving, movers.end());
    movers.resize(moving);
    // Eight frames in a cycle, so every frame differs from the one before.
    std::vector<std::vector<Vector>> frames;
    for (int n = 0; n < 8; ++n) frames.push_back(MakeFrame(fixed, movers, n));

    std::vector<uint8_t> memory(65536, 0);
    platform::CWindowSurface window(bits, width, height);
    CBenchDisplay display;
    if (!display.Create(memory.data(), &window, {0, 0, width, height}, 1024, 768)) {
        state.SkipWithError("no buffers");
        return;
    }
    display.SetSize(0.95f, 0.95f);
    display.Layout({0, 0, width, height});
    display.SetBackdrop(false, "");

    size_t frame = 0;
    for (auto _ : state) {
        display.next = &frames[frame];
        frame = (frame + 1) % frames.size();
        display.RunVectorGenerator();
        display.Render();
        // The window's painter takes the changed rectangles, as the view
        // widget does when it repaints.
        window.TakeChanges([](const void*, int, int, int, const std::vector<platform::SurfaceRect>&) {});
    }
    {
        window.ClearChanges();
        display.next = &frames[frame];
        display.RunVectorGenerator();
        display.Render();
        double area = 0;
        for (auto& r : window.PendingChanges()) area += double(r.width) * r.height;
        // What one frame presents: its boxes and their area.
        state.counters["presented_box_pixels"] = area;
        state.counters["presented_boxes"] = static_cast<double>(window.PendingChanges().size());
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(display.Frame().Pixels()[0]);
}

void BM_FrameNormal(benchmark::State& state) { RenderFrames(state, 0, 0, 0); }
void BM_FrameAntiAliasedTranslucentGlowing(benchmark::State& state) { RenderFrames(state, 3, 4, 0); }
void BM_FrameAntiAliasedEnlarged(benchmark::State& state) { RenderFrames(state, 1, 1, 0); }
void BM_FrameNormalHighBlit(benchmark::State& state) { RenderFrames(state, 0, 0, 1); }
// For comparison: a 1024 x 768 window, and a 16-bit window surface.
void BM_FrameNormalSmall(benchmark::State& state) { RenderFrames(state, 0, 0, 0, 1024, 768); }
void BM_FrameNormal16(benchmark::State& state) { RenderFrames(state, 0, 0, 0, 1920, 1080, 16); }
// A calmer picture: 100 of the 1000 vectors move, and a still one.
void BM_FrameNormal100Moving(benchmark::State& state) { RenderFrames(state, 0, 0, 0, 1920, 1080, 32, 100); }
void BM_FrameNormalStill(benchmark::State& state) { RenderFrames(state, 0, 0, 0, 1920, 1080, 32, 0); }
void BM_FrameAntiAliasedTranslucentGlowingStill(benchmark::State& state) {
    RenderFrames(state, 3, 4, 0, 1920, 1080, 32, 0);
}

}  // namespace

BENCHMARK(BM_FrameNormal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAntiAliasedTranslucentGlowing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAntiAliasedEnlarged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNormalHighBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNormalSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNormal16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNormal100Moving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameNormalStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAntiAliasedTranslucentGlowingStill)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
