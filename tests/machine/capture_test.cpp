// Screen captures: numbered around existing files, the three messages, and
// a capture requested from the running loop.
#include <sys/stat.h>

#include "../core/file_size_limit.h"
#include "core/app_settings.h"
#include "machine_test_support.h"
#include "pacing_machine.h"
#include "platform/clock.h"
#include "platform/surface.h"

namespace machine_test {
namespace {

class CaptureTest : public ProgramDirTest {};

TEST_F(CaptureTest, NextFreeNumberIsUsed) {
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    platform::CWindowSurface window(16, 64, 48);
    WriteFile("Captures/Capture0000.bmp", {1});
    WriteFile("Captures/Capture0002.bmp", {1});
    machine->CaptureScreen(&window);
    EXPECT_TRUE(Alerts().empty());
    const std::vector<uint8_t> bmp = ReadFile("Captures/Capture0001.bmp");
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    machine->CaptureScreen(&window);
    EXPECT_TRUE(Exists("Captures/Capture0003.bmp"));
    DestroyMachine(1, machine);
}

TEST_F(CaptureTest, AnyNameTakenIsPassedOverWithoutOpeningIt) {
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    platform::CWindowSurface window(16, 64, 48);
    std::filesystem::create_directories(Home() / "Captures");
    ASSERT_EQ(mkfifo(HomePath("Captures/Capture0000.bmp").c_str(), 0644), 0);  // opening it would block
    std::filesystem::create_directories(Home() / "Captures/Capture0001.bmp");
    machine->CaptureScreen(&window);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_GT(ReadFile("Captures/Capture0002.bmp").size(), 54u);
    DestroyMachine(1, machine);
}

TEST_F(CaptureTest, ACaptureOutOfRoomLeavesNoHalfPicture) {
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    platform::CWindowSurface window(16, 64, 48);
    std::filesystem::create_directories(Home() / "Captures");
    const int result = test_support::RunWithFileSizeLimit(1000, test_support::LimitAction::kWritesFail, [&] {
        machine->CaptureScreen(&window);
        return Alerts() == std::vector<std::string>{"Error saving capture file!"};
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::filesystem::is_empty(Home() / "Captures"));
    DestroyMachine(1, machine);
}

TEST_F(CaptureTest, NoWindowReportsTheSaveError) {
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    machine->CaptureScreen(nullptr);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Error saving capture file!"});
    DestroyMachine(1, machine);
}

TEST_F(CaptureTest, AllNamesTakenReportsIt) {
    std::filesystem::create_directories(Home() / "Captures");
    for (int i = 0; i <= 9999; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "Captures/Capture%04d.bmp", i);
        std::FILE* f = std::fopen(HomePath(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    platform::CWindowSurface window(16, 8, 8);
    machine->CaptureScreen(&window);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Can't create capture file!"});
    DestroyMachine(1, machine);
}

TEST_F(CaptureTest, CaptureRequestOfTheRunningLoop) {
    WriteFile("pacing.bin", CPacingMachine::Program(4));
    platform::CFakeClock clock;
    CPacingMachine machine;
    machine.SetClock(&clock);
    platform::CWindowSurface window(16, 320, 240);
    machine.m_viewDC = &window;
    machine.SetViewRect(ViewRect{0, 0, 320, 240});
    ASSERT_EQ(machine.Init(), 1);
    machine.SetFrameObserver([&](int64_t frames) {
        if (frames == 5) {
            machine.m_captureRequest = 1;
            machine.m_redrawRequest = 1;
        }
        if (frames == 6) machine.m_running = 0;
    });
    machine.m_running = 1;
    machine.Run();
    EXPECT_TRUE(Alerts().empty());
    const std::vector<uint8_t> bmp = ReadFile("Captures/Capture0000.bmp");
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_FALSE(Exists("Captures/Capture0001.bmp"));
}

}  // namespace
}  // namespace machine_test
