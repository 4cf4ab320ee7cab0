// A demo recorded in the window plays back identically in the window and
// headless. On each machine of the table the frame records a game while keys
// are pressed (and, on Tempest, the mouse turns the spinner) through its own
// event handlers; the lumenfold program then plays the demo headless at two
// frame-skip settings, and the frame plays it back too.
// Pictures captured at the same slices of the demo, while it was recorded
// and in each playback, must be the same files byte for byte.
//
// The captures are PNG files: the window's surface is 32 bits deep and the
// headless one 16, so their bitmap files differ in depth (and so in bytes)
// even for the same picture, while a PNG holds the 8-bit RGB picture alone.
// The headless runs use the window's program directory, as a script beside
// the window would, with a backdrop there for each machine: the picture
// is composed over it the same way in both.
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "display/bitmap_image.h"
#include "drivers/registry.h"
#include "frame_fixture.h"
#include "machine/demo_file.h"
#include "machine/machine_description.h"
#include "platform/qt/surface_widget.h"
#include "platform/surface.h"
#include "tests/headless/shell_command.h"

namespace frame_testing {
namespace {

// The slices of the demo captured: after the coin and start, while a key
// turns the picture, and near the end.
constexpr std::array<int64_t, 3> kCaptureSlices = {120, 290, 470};
// The recording is stopped once this many slices have been recorded.
constexpr int64_t kRecordedSlices = 520;

struct KeyHold {
    int qtKey;
    int64_t from, to;  // slices of the recording the key is held
};

// The pointer moved over the held view to `x` pixels right of its middle.
struct MouseMove {
    int64_t slice;
    int x;
};

struct MachineCase {
    int index;
    const char* name;
    std::vector<KeyHold> keys;
    std::vector<MouseMove> mouse;
};

// The machines' own default keys: coin, start, then controls the demo
// programs answer on the screen.
const std::vector<MachineCase>& Machines() {
    static const std::vector<MachineCase> machines = {
        // Digital vector generator: rotate left, thrust and fire.
        {1, "Asteroids", {{Qt::Key_3, 20, 35}, {Qt::Key_1, 60, 70}, {Qt::Key_Z, 100, 230},
                          {Qt::Key_V, 180, 300}, {Qt::Key_B, 320, 330}}},
        // Analog, with the mathbox, the IRQ and the random registers: the
        // spinner's keys and the mouse, super zapper (the sparkle) and fire.
        // The mouse is left turned, so the window plays the demo back with
        // the spinner elsewhere than where the recording began.
        {5, "Tempest", {{Qt::Key_3, 20, 35}, {Qt::Key_1, 60, 70}, {Qt::Key_Left, 100, 230},
                        {Qt::Key_Alt, 250, 400}, {Qt::Key_Right, 300, 360}, {Qt::Key_Control, 410, 420}},
                       {{240, 40}, {330, 0}, {400, -24}}},
        // Analog: the two treads.
        {3, "Battlezone", {{Qt::Key_3, 20, 35}, {Qt::Key_1, 60, 70}, {Qt::Key_A, 100, 230},
                           {Qt::Key_S, 180, 300}, {Qt::Key_Space, 320, 330}}},
    };
    return machines;
}

using Picture = std::vector<char>;

Picture FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string CaptureName(size_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "Capture%04zu.png", i);
    return name;
}

// What a demo holds of the player's doing: the key slots held at some
// slice (one bit per slot), and whether the mouse ever turned the spinner.
struct DemoInputs {
    int keySlots = 0;
    bool mouseTurned = false;
};

DemoInputs ReadDemoInputs(const fs::path& demo) {
    machine::CDemoReader reader;
    std::string error;
    EXPECT_TRUE(reader.Load(demo.string(), error)) << error;
    DemoInputs inputs;
    for (machine::DemoInput input; reader.Next(input);) {
        inputs.keySlots |= input[machine::kDemoKeys];
        for (int i = 0; i < 4; ++i) inputs.mouseTurned |= input[machine::kDemoMouseTurn + i] != 0;
    }
    return inputs;
}

// While a demo records or plays, the next vector-generator start after each
// capture slice is drawn and captured: what the headless runner's
// --capture-at-slice does, here on the window's machine. Set before the run.
void CaptureAtDemoSlices(CMachine& machine) {
    auto pending = std::make_shared<std::atomic<bool>>(false);
    machine.SetSliceObserver([&machine, pending](int64_t slice) {
        if (machine.Demo() == DemoActivity::None) return;
        for (int64_t s : kCaptureSlices) {
            if (s != slice) continue;
            *pending = true;
            machine.m_drawNextStart = 1;
        }
    });
    machine.SetFrameObserver([&machine, pending](int64_t) {
        if (!pending->exchange(false)) return;
        machine.m_captureRequest = 1;
        machine.m_redrawRequest = 1;
    });
}

// A backdrop of the machine's shape: dim colour gradients in checks.
void WriteBackdrop(const fs::path& path, float aspect) {
    const int width = aspect >= 1 ? 320 : 240;
    const int height = aspect >= 1 ? 240 : 320;
    platform::CWindowSurface picture(32, width, height);
    {
        platform::CWindowSurface::CUpdate update(picture);
        const auto pixels = update.Direct();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int check = ((x / 16 + y / 16) & 1) ? 40 : 0;
                pixels.pixels32[y * width + x] = 0xFF000000u | static_cast<uint32_t>(x * 80 / width) << 16 |
                                                 static_cast<uint32_t>(y * 80 / height) << 8 |
                                                 static_cast<uint32_t>(check);
            }
        }
    }
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(display::SaveWindowBitmap(path.string(), picture)) << path;
}

class WindowDemoTest : public FrameTest {
protected:
    // Waits until `slices` more slices have run.
    bool RunSlices(int64_t slices) {
        CMachine& machine = *m_frame->Machine();
        const int64_t until = machine.m_totals.slices + slices;
        return WaitUntil([&] { return machine.m_totals.slices >= until; }, 20000);
    }

    // Waits until the captures of one demo's run are written, then moves
    // them out of the way of the next run's; returns them.
    std::vector<Picture> CollectWindowCaptures(const std::string& folder) {
        const fs::path captures = m_dir / "Captures";
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(captures / CaptureName(kCaptureSlices.size() - 1)); }, 20000))
            << folder;
        return MoveCaptures(captures, folder);
    }

    std::vector<Picture> MoveCaptures(const fs::path& captures, const std::string& folder) {
        std::vector<Picture> pictures;
        for (size_t i = 0; i < kCaptureSlices.size(); ++i) {
            EXPECT_TRUE(fs::exists(captures / CaptureName(i))) << folder << " " << i;
            pictures.push_back(FileBytes(captures / CaptureName(i)));
        }
        EXPECT_FALSE(fs::exists(captures / CaptureName(kCaptureSlices.size()))) << folder;
        std::error_code error;
        fs::rename(captures, m_dir / folder, error);
        EXPECT_FALSE(error) << folder << ": " << error.message();
        return pictures;
    }

    void MovePointer(int x) {
        QWidget* view = m_frame->View();
        const QPoint local = view->rect().center() + QPoint(x, 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(local), view->mapToGlobal(QPointF(local)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }

    // Records a demo in the window with the case's keys and pointer moves;
    // returns its path.
    fs::path RecordInWindow(const MachineCase& c) {
        CTestFrame& frame = *m_frame;
        CMachine& machine = *frame.Machine();
        frame.OnCommand(cmd::kRun);
        EXPECT_TRUE(RunSlices(20));
        if (!c.mouse.empty()) {
            EXPECT_TRUE(frame.MouseHeld()) << "a running spinner game holds the pointer";
        }
        frame.OnCommand(cmd::kRecordDemo);
        EXPECT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::Recording; }));
        const int64_t start = machine.m_totals.slices;
        const auto recorded = [&] { return machine.m_totals.slices - start; };
        struct Event {
            int64_t slice;
            std::function<void()> send;
        };
        std::vector<Event> events;
        for (const KeyHold& hold : c.keys) {
            events.push_back({hold.from, [this, hold] { SendKey(QEvent::KeyPress, hold.qtKey); }});
            events.push_back({hold.to, [this, hold] { SendKey(QEvent::KeyRelease, hold.qtKey); }});
        }
        for (const MouseMove& move : c.mouse) {
            events.push_back({move.slice, [this, move] { MovePointer(move.x); }});
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return a.slice < b.slice; });
        for (const Event& e : events) {
            EXPECT_TRUE(WaitUntil([&] { return recorded() >= e.slice; }, 20000));
            e.send();
        }
        EXPECT_TRUE(WaitUntil([&] { return recorded() >= kRecordedSlices; }, 20000));
        frame.OnCommand(cmd::kRecordDemo);
        EXPECT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::None; }));
        return m_dir / "Demos" / (std::string(c.name) + "0000.lfd");
    }

    // The lumenfold program plays the demo headless, with a view of the
    // window's size, in the window's program directory.
    std::vector<Picture> PlayHeadless(const MachineCase& c, const fs::path& demo, QSize view,
                                      const std::string& pacing) {
        std::string command = "LUMENFOLD_HOME='" + m_dir.string() + "' '" LUMENFOLD_PROGRAM "' --headless --machine '" +
                              c.name + "' --romdir '" + DemoRomDirectory() + "' --png --size " +
                              std::to_string(view.width()) + "x" + std::to_string(view.height()) + " " + pacing +
                              " --playback '" + demo.string() + "'";
        for (int64_t slice : kCaptureSlices) command += " --capture-at-slice " + std::to_string(slice);
        const Result r = RunShellCommand(command + " 2>&1");
        EXPECT_EQ(r.exitCode, 0) << command << "\n" << r.output;
        return MoveCaptures(m_dir / "Captures", std::string(c.name) + "-headless" + pacing);
    }
};

TEST_F(WindowDemoTest, ADemoRecordedInTheWindowPlaysBackIdenticallyInTheWindowAndHeadless) {
    if (!fs::exists(fs::path(DemoRomDirectory()) / "035127.02")) GTEST_SKIP() << "no demo ROM set";
    for (const MachineCase& c : Machines()) {
        const MachineDescription* description = GetMachineDescription(c.index);
        WriteBackdrop(m_dir / "Backdrops" / (std::string(c.name) + ".bmp"), description->machineAspect);
    }
    CTestFrame& frame = MakeFrame();
    ShowAndSettle();
    frame.activateWindow();  // the active window holds the pointer for the spinner
    ASSERT_TRUE(WaitUntil([&] { return frame.isActiveWindow(); }));
    core::g_appSettings.pngCaptures = 1;
    for (const MachineCase& c : Machines()) {
        SCOPED_TRACE(c.name);
        frame.machinesAnswer = c.index;
        frame.OnCommand(cmd::kMachines);
        ASSERT_NE(frame.Machine(), nullptr);
        Pump();
        CMachine& machine = *frame.Machine();
        CaptureAtDemoSlices(machine);

        const fs::path demo = RecordInWindow(c);
        const DemoInputs inputs = ReadDemoInputs(demo);
        EXPECT_EQ(std::popcount(static_cast<unsigned>(inputs.keySlots)), static_cast<int>(c.keys.size()));
        EXPECT_EQ(inputs.mouseTurned, !c.mouse.empty());
        const std::vector<Picture> recorded = CollectWindowCaptures(std::string(c.name) + "-recorded");

        // Played back in the window while it runs on: a cold start from the demo.
        frame.demoAnswer = QString::fromStdString(demo.string());
        frame.OnCommand(cmd::kPlayDemo);
        ASSERT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::Playing; }));
        ASSERT_TRUE(WaitUntil([&] { return machine.Demo() == DemoActivity::None; }, 20000));
        const std::vector<Picture> played = CollectWindowCaptures(std::string(c.name) + "-played");
        const QSize view(frame.View()->Surface().Width(), frame.View()->Surface().Height());
        frame.OnCommand(cmd::kStop);
        EXPECT_TRUE(Alerts().empty()) << Alerts().front();

        // Headless at the host's own pace with every frame drawn, and
        // unthrottled with three frames of four skipped.
        const std::vector<Picture> paced = PlayHeadless(c, demo, view, "--frame-skip 0");
        const std::vector<Picture> skipping = PlayHeadless(c, demo, view, "--no-throttle --frame-skip 3");

        for (size_t i = 0; i < kCaptureSlices.size(); ++i) {
            SCOPED_TRACE("slice " + std::to_string(kCaptureSlices[i]));
            EXPECT_GT(recorded[i].size(), 100u);
            EXPECT_TRUE(recorded[i] == played[i]);
            EXPECT_TRUE(recorded[i] == paced[i]);
            EXPECT_TRUE(paced[i] == skipping[i]);
        }
        // The game moved on between the captures, so equal pictures say something.
        EXPECT_FALSE(recorded[0] == recorded[1]);
        EXPECT_FALSE(recorded[1] == recorded[2]);
    }
}

}  // namespace
}  // namespace frame_testing
