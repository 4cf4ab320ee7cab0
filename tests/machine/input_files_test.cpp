// Input files of every kind (ROM images, backdrops and panel pictures, the
// ambient sound) are opened only when they are regular files: a FIFO in
// their place is refused at once, where opening it would wait for a writer
// for ever. (Settings, palettes and saved games: tests/core.)
#include <sys/stat.h>

#include <memory>

#include "display/bitmap_image.h"
#include "machine/backdrop_aspect.h"
#include "machine_test_support.h"
#include "platform/audio_device.h"
#include "sound/sample_player.h"

namespace machine_test {
namespace {

class InputFilesTest : public ProgramDirTest {
protected:
    void MakeFifo(const std::string& relative) {
        std::filesystem::create_directories((Home() / relative).parent_path());
        std::filesystem::remove(Home() / relative);
        ASSERT_EQ(mkfifo(HomePath(relative).c_str(), 0644), 0);
    }
};

TEST_F(InputFilesTest, AFifoRomImageIsRefusedWithTheOpenMessage) {
    WriteRomSet(1);
    MakeFifo("035144.02");
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Init(), 0);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Can't open ROM file: " + HomePath("035144.02")});
    DestroyMachine(1, machine);
}

TEST_F(InputFilesTest, FifosAmongTheRomFilesArePassedOverWhenTheSetIsSearched) {
    WriteRomSet(1);
    std::filesystem::remove(Home() / "035144.02");  // so the folder is searched for a known set
    MakeFifo("asteroid.zip");
    MakeFifo("035144-02.ef2");
    CMachine* machine = CreateMachine(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->Init(), 0);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_NE(Alerts()[0].find("035144.02"), std::string::npos) << Alerts()[0];
    DestroyMachine(1, machine);
}

TEST_F(InputFilesTest, AFifoBackdropOrPanelPictureIsNoPicture) {
    MakeFifo("Backdrops/Asteroids.bmp");
    MakeFifo("Panels/Asteroids.bmp");
    EXPECT_EQ(BackdropAspect("Backdrops/Asteroids.bmp"), std::nullopt);
    for (const char* path : {"Backdrops/Asteroids.bmp", "Panels/Asteroids.bmp", "/dev/zero"}) {
        SCOPED_TRACE(path);
        display::CBitmapImage image;
        EXPECT_FALSE(image.LoadFile(path));
        EXPECT_FALSE(image.Loaded());
    }
    // The machine's Reset reads the backdrop's shape: it keeps its own.
    CMachine* machine = CreateReadyMachine(1);
    ASSERT_NE(machine, nullptr);
    EXPECT_FLOAT_EQ(machine->m_backdropAspect, 4.0f / 3.0f);
}

TEST_F(InputFilesTest, AFifoAmbientSoundLeavesItsSlotEmpty) {
    MakeFifo("ambient.wav");
    sound::CSamplePlayer player;
    ASSERT_TRUE(player.Create(std::make_unique<platform::CHeadlessAudioDevice>()));
    player.LoadFileSample(25, "ambient.wav");
    EXPECT_FALSE(player.Slot(25).hasBuffer);
    EXPECT_FALSE(player.IsDisabled());  // nothing else is the worse for it
    player.ReleaseAll();
}

}  // namespace
}  // namespace machine_test
