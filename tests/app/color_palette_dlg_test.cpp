// The colour palette dialog: the actions' arithmetic, the dialog with real
// swatch clicks (QTest), real palette files in a temporary program
// directory, the real colour chooser and file dialog driven as a user
// would, and Cancel and OK through the machine's operation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/program_dir.h"
#include "dialogs/bitmap_images.h"
#include "dialogs/color_palette_dlg.h"
#include "dialogs/machine_dialog_host.h"
#include "drivers/registry.h"
#include "machine/machine.h"
#include "platform/alert.h"
#include "box_answerer.h"
#include "qt_app.h"

namespace {

namespace fs = std::filesystem;

using testing_qt::CloseWhateverIsOpen;
using namespace dialogs;

// The machine number for the operation tests; CreateMachine and DestroyMachine must be given the
// same one.
constexpr int kAsteroids = 1;
// The standard palette throughout. Later checks rely on entry 0 being black, 1 a grey of 128, 9 a
// grey of 200 and 15 white.
const Palette kGreys = GreyRampPalette();

// Red goes in the low byte, the reverse of Qt's QRgb: Rgb(200, 10, 20) is 0x140AC8. Nothing is
// clamped, so each channel must be 0 to 255.
uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

// ---- the arithmetic ----------------------------------------------------------

TEST(PaletteArithmetic, TooltipIsRedGreenBlue) {
    EXPECT_EQ(ColorTip(Rgb(17, 34, 51)), "17, 34, 51");
    EXPECT_EQ(ColorTip(0), "0, 0, 0");
    EXPECT_EQ(ColorTip(0xFFFFFF), "255, 255, 255");
}

TEST(PaletteArithmetic, DarkerAndBrighterStopAtTheEnds) {
    Palette p{};
    // The entries set here are the first two and the last, with channels within 2 of either limit,
    // where a step of 2 has to stop.
    p[0] = Rgb(254, 1, 128);
    p[1] = Rgb(255, 0, 2);
    p[15] = Rgb(253, 3, 100);
    const Palette brighter = BrighterPalette(p);
    // Each channel is raised by 2 on its own: 254 would become 256 and stops at 255, 1 becomes 3
    // and 128 becomes 130.
    EXPECT_EQ(brighter[0], Rgb(255, 3, 130));
    EXPECT_EQ(brighter[1], Rgb(255, 2, 4));
    EXPECT_EQ(brighter[15], Rgb(255, 5, 102));
    // Entry 7 was left at zero above, so it shows that entries nobody set are changed too.
    EXPECT_EQ(brighter[7], Rgb(2, 2, 2));
    const Palette darker = DarkerPalette(p);
    // Downwards, 1 - 2 has to stop at 0; wrapping in the byte would turn the green to 255.
    EXPECT_EQ(darker[0], Rgb(252, 0, 126));
    EXPECT_EQ(darker[1], Rgb(253, 0, 0));
    EXPECT_EQ(darker[15], Rgb(251, 1, 98));
    EXPECT_EQ(darker[7], 0u);
}

TEST(PaletteArithmetic, SweepBlendsWithTruncatedSteps) {
    Palette p = kGreys;
    // The ends are four entries apart, and their channels cover the three cases: red rises by an
    // amount 4 does not divide, green falls, blue stays equal.
    p[2] = Rgb(0, 100, 10);
    p[6] = Rgb(10, 0, 10);
    const Palette before = p;
    // Either end may be the one selected last.
    for (const auto& [selected, rangeEnd] : {std::pair{6, 2}, std::pair{2, 6}}) {
        // The first pass has already filled entries 3 to 5, so without this restore the second
        // would pass even if it did nothing.
        p = before;
        EXPECT_EQ(SweepColors(p, selected, rangeEnd), SweepResult::Swept);
        // Red 0 to 10 over 4: step 2 (10 / 4 truncated): 2, 4, 6. Green 100
        // to 0: step -25. Blue stays 10.
        EXPECT_EQ(p[3], Rgb(2, 75, 10));
        EXPECT_EQ(p[4], Rgb(4, 50, 10));
        // The truncated remainder is not spread out: red climbs 2, 4, 6 and then jumps to the 10
        // that entry 6 keeps.
        EXPECT_EQ(p[5], Rgb(6, 25, 10));
        EXPECT_EQ(p[2], before[2]);
        EXPECT_EQ(p[6], before[6]);
        for (int i : {0, 1, 7, 15}) EXPECT_EQ(p[i], before[i]);
    }
    // Truncation is towards zero downwards too: 10 to 0 over 4 steps -2.
    p = kGreys;
    p[0] = Rgb(10, 0, 0);
    p[4] = Rgb(0, 0, 0);
    SweepColors(p, 0, 4);
    // Rounding down instead would give a step of -3, making entry 1 red 7 and entry 3 red 1.
    EXPECT_EQ(p[1], Rgb(8, 0, 0));
    EXPECT_EQ(p[3], Rgb(4, 0, 0));
}

TEST(PaletteArithmetic, SweepNeedsTwoEndsWithRoomBetween) {
    Palette p = kGreys;
    // Minus one stands for no selection. It has to be recognised before the distance is judged,
    // since 5 and -1 are six apart and would pass for a range.
    EXPECT_EQ(SweepColors(p, 5, -1), SweepResult::NeedsSelection);
    EXPECT_EQ(SweepColors(p, -1, 5), SweepResult::NeedsSelection);
    // Neighbours have no entry between them to blend, whichever was selected last, and a single
    // entry used for both ends counts as too close as well.
    EXPECT_EQ(SweepColors(p, 5, 6), SweepResult::TooClose);
    EXPECT_EQ(SweepColors(p, 6, 5), SweepResult::TooClose);
    EXPECT_EQ(SweepColors(p, 5, 5), SweepResult::TooClose);
    EXPECT_EQ(p, kGreys);
}

TEST(PaletteArithmetic, CopyNeedsBothSelectionsAndNeverTouchesEntryZero) {
    Palette custom{};
    // The last two arguments are the source entry in the standard palette and the target entry in
    // the custom one. Here both are selected, and target 0 alone is the reason for refusal.
    EXPECT_FALSE(CopyColor(custom, kGreys, 3, 0));
    EXPECT_FALSE(CopyColor(custom, kGreys, -1, 4));
    EXPECT_FALSE(CopyColor(custom, kGreys, 3, -1));
    EXPECT_EQ(custom, Palette{});
    // Source 15 is white, so the target changing to 0xFFFFFF also shows that the two indexes are
    // not swapped.
    EXPECT_TRUE(CopyColor(custom, kGreys, 15, 4));
    EXPECT_EQ(custom[4], 0xFFFFFFu);
}

// ---- the dialog ----------------------------------------------------------------

// The dialog with its file dialogs and colour chooser answered by the test.
class CScriptedPaletteDlg : public CColorPaletteDlg {
public:
    using CColorPaletteDlg::CColorPaletteDlg;
    // The answers of the two file dialogs; an empty path stands for a cancelled dialog.
    QString loadPath, savePath;
    // Gets the colour and the sixteen custom colours to change in place, and returns true to
    // accept. While it is unset the real chooser opens, so the test must queue an answer before
    // pressing Change.
    std::function<bool(uint32_t&, std::array<uint32_t, 16>&)> chooser;

protected:
    QString ChooseLoadPath() override { return loadPath; }
    QString ChooseSavePath() override { return savePath; }
    bool ChooseColour(uint32_t& colour, std::array<uint32_t, 16>& customs) override {
        return chooser ? chooser(colour, customs) : CColorPaletteDlg::ChooseColour(colour, customs);
    }
};

// Gives each test a program directory of its own and records alerts as text, so no message box
// waits for an answer.
class PaletteDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_qt::App();
        // The process number keeps test processes running at the same time out of each other's
        // files.
        m_dir = fs::temp_directory_path() / ("lumenfold-palette-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        // Palettes saved with a machine's configuration land below this directory, so it must be
        // set before a machine is created.
        core::SetProgramDirectory(m_dir.string());
        m_custom = kGreys;
        // One entry differs from the standard palette and has three unequal channels, so a mix-up
        // of palettes or of byte order shows.
        m_custom[5] = Rgb(200, 10, 20);
    }
    void TearDown() override {
        // With an error code, remove_all reports failure there instead of throwing out of the
        // teardown.
        std::error_code error;
        fs::remove_all(m_dir, error);
    }

    // Uses show rather than a modal loop, so the call returns at once and the test can click. A
    // useCustom of 1 starts on the custom radio button, 0 on the default one.
    std::unique_ptr<CScriptedPaletteDlg> MakeDialog(int useCustom = 0) {
        auto dialog = std::make_unique<CScriptedPaletteDlg>("Asteroids", kGreys, m_custom, useCustom);
        dialog->show();
        return dialog;
    }
    static void ClickCustom(CColorPaletteDlg& d, int entry, bool shift = false) {
        QTest::mouseClick(d.CustomSwatch(entry), Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    static void ClickStandard(CColorPaletteDlg& d, int entry) {
        QTest::mouseClick(d.StandardSwatch(entry), Qt::LeftButton);
    }
    static void Press(CColorPaletteDlg& d, CColorPaletteDlg::Action action) {
        QTest::mouseClick(d.ActionButton(action), Qt::LeftButton);
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a dialog reads it.
    static void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<std::string> Alerts() const { return m_alerts.Texts(); }

    fs::path m_dir;
    Palette m_custom;
    platform::RecordingAlertSink m_alerts;
    // Must stay declared after m_alerts: it is then built when the recorder exists and destroyed
    // before it.
    platform::ScopedAlertSink m_scoped{m_alerts};
};

TEST_F(PaletteDialogTest, OpensWithTitleSwatchesTipsAndButtons) {
    auto d = MakeDialog(1);
    EXPECT_EQ(d->windowTitle(), "Asteroids Color Palette");
    EXPECT_TRUE(d->CustomRadio()->isChecked());
    EXPECT_FALSE(d->DefaultRadio()->isChecked());
    EXPECT_EQ(d->StandardSwatch(1)->toolTip(), "128, 128, 128");
    EXPECT_EQ(d->StandardSwatch(15)->toolTip(), "255, 255, 255");
    EXPECT_EQ(d->CustomSwatch(5)->toolTip(), "200, 10, 20");
    EXPECT_EQ(d->CustomSwatch(5)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(d->cursor().shape(), Qt::ArrowCursor);
    // The tips and the picture numbers below both follow the order of the Action values, since the
    // loop casts its index to an Action. A new action needs an entry in both arrays, or the loop
    // reads past their ends.
    const char* tips[] = {"Load Custom Palette",
                          "Save Custom Palette",
                          "Reset All Colors to Defaults",
                          "Copy from Selected Default Color to Selected Custom Color",
                          "Make All Colors Darker",
                          "Make All Colors Brighter",
                          "Color Sweep Across Selected Colors",
                          "Change Selected Custom Palette Color Entry"};
    const int pictures[] = {344, 345, 336, 325, 332, 331, 333, 321};
    for (int i = 0; i < CColorPaletteDlg::kActionCount; ++i) {
        QPushButton* button = d->ActionButton(CColorPaletteDlg::Action(i));
        EXPECT_EQ(button->toolTip(), tips[i]);
        EXPECT_EQ(button->icon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)})) << pictures[i];
        // At a pixel ratio of 2, a 16 by 16 icon needs 32 by 32 pixels. The next check makes sure
        // these come from the large picture and not from the small one enlarged.
        EXPECT_EQ(button->icon().pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
        EXPECT_EQ(button->icon().pixmap(QSize(16, 16), 2.0).toImage(),
                  ButtonIcon(pictures[i]).pixmap(QSize(32, 32)).toImage());
    }
    EXPECT_TRUE(d->BlinkTimer().isActive());
    // Each tick swaps the frame colour, so a full blink takes 500 ms.
    EXPECT_EQ(d->BlinkTimer().interval(), 250);
}

TEST_F(PaletteDialogTest, RadioButtonsChooseThePalette) {
    auto d = MakeDialog(0);
    EXPECT_TRUE(d->DefaultRadio()->isChecked());
    QTest::mouseClick(d->CustomRadio(), Qt::LeftButton);
    // The choice follows the radio button at once, before the dialog is accepted.
    EXPECT_EQ(d->UseCustom(), 1);
    QTest::mouseClick(d->DefaultRadio(), Qt::LeftButton);
    EXPECT_EQ(d->UseCustom(), 0);
}

TEST_F(PaletteDialogTest, ClicksSelectAndTheFramesBlink) {
    auto d = MakeDialog();
    ClickStandard(*d, 3);
    ClickCustom(*d, 5);
    // A Shift click selects the clicked entry and turns the previous selection into the other end
    // of the range: 5 then Shift 9 leaves 9 selected with range end 5.
    ClickCustom(*d, 9, true);
    EXPECT_EQ(d->SelectedStandard(), 3);
    EXPECT_EQ(d->SelectedCustom(), 9);
    EXPECT_EQ(d->RangeEnd(), 5);
    EXPECT_EQ(d->focusWidget(), d->FocusSink());
    // The frame width tells the roles apart: 3 for a selected entry, 1 for the range end, 0 for
    // the rest.
    EXPECT_EQ(d->StandardSwatch(3)->FrameWidth(), 3);
    EXPECT_EQ(d->CustomSwatch(9)->FrameWidth(), 3);
    EXPECT_EQ(d->CustomSwatch(5)->FrameWidth(), 1);
    EXPECT_EQ(d->CustomSwatch(4)->FrameWidth(), 0);
    // The range belongs to the custom row only, so the standard swatch with the same number 5
    // stays bare.
    EXPECT_EQ(d->StandardSwatch(5)->FrameWidth(), 0);
    const uint32_t first = d->FrameColour();
    // Fires the tick directly instead of waiting 250 ms. It goes by name because timeout is a
    // private signal of QTimer, and the cast is needed because the accessor gives a const timer.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&d->BlinkTimer()), "timeout", Qt::DirectConnection);
    const uint32_t second = d->FrameColour();
    EXPECT_NE(first, second);
    // Either colour may come first, as the timer can have ticked during the clicks. With red in
    // the low byte, 0x800000 is a dark blue.
    EXPECT_TRUE((first == 0xFFFFFFu && second == 0x800000u) || (first == 0x800000u && second == 0xFFFFFFu));
    // The frame is painted in the colour of the tick, one pixel inside the box.
    const QImage picture = d->CustomSwatch(9)->grab().toImage();
    const QColor expected(second & 0xFF, (second >> 8) & 0xFF, (second >> 16) & 0xFF);
    // The frame is 3 pixels wide and covers columns 2 to 4, so column 5 must be free of its
    // colour. Half the height keeps the samples away from the top and bottom edges.
    EXPECT_EQ(picture.pixelColor(2, picture.height() / 2), expected);
    EXPECT_EQ(picture.pixelColor(4, picture.height() / 2), expected);
    EXPECT_NE(picture.pixelColor(5, picture.height() / 2), expected);
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(200, 200, 200));  // entry 9
    // A click without Shift forgets the range.
    ClickCustom(*d, 2);
    EXPECT_EQ(d->RangeEnd(), -1);
    EXPECT_EQ(d->CustomSwatch(5)->FrameWidth(), 0);
}

TEST_F(PaletteDialogTest, SweepThroughTheDialog) {
    // Set before MakeDialog, because the dialog receives the palette in its constructor.
    m_custom[2] = Rgb(0, 0, 0);
    m_custom[6] = Rgb(10, 10, 10);
    auto d = MakeDialog();
    Press(*d, CColorPaletteDlg::kSweep);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"You must select the starting and ending colors first.\n\n"
                                                 "(Hold down SHIFT and click on the custom color boxes)"});
    // The recorder keeps adding up, so it is emptied here for the check at the end to see only
    // later alerts.
    m_alerts.Clear();
    ClickCustom(*d, 2);
    ClickCustom(*d, 6, true);
    Press(*d, CColorPaletteDlg::kSweep);
    // A difference of 10 over 4 entries gives a step of 2, so entries 3 to 5 become 2, 4 and 6.
    EXPECT_EQ(d->Custom()[3], Rgb(2, 2, 2));
    EXPECT_EQ(d->Custom()[4], Rgb(4, 4, 4));
    EXPECT_EQ(d->Custom()[5], Rgb(6, 6, 6));
    // The tooltip has to follow the new colour, not just the palette behind it.
    EXPECT_EQ(d->CustomSwatch(4)->toolTip(), "4, 4, 4");
    // Adjacent entries: nothing happens, and nothing is said.
    ClickCustom(*d, 7);
    ClickCustom(*d, 8, true);
    // Taken after the clicks and compared as a whole, so a change to any entry would show.
    const Palette before = d->Custom();
    Press(*d, CColorPaletteDlg::kSweep);
    EXPECT_EQ(d->Custom(), before);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(PaletteDialogTest, EntryZeroIsNeverChangedByCopyOrChangeAndAlwaysShowsBlack) {
    auto d = MakeDialog();
    int chooserCalls = 0;
    // This chooser would accept a colour if asked, so zero calls proves that Change refuses entry
    // 0 before it opens anything.
    d->chooser = [&](uint32_t& colour, std::array<uint32_t, 16>&) {
        ++chooserCalls;
        colour = Rgb(1, 2, 3);
        return true;
    };
    ClickStandard(*d, 15);
    ClickCustom(*d, 0);
    Press(*d, CColorPaletteDlg::kCopy);
    Press(*d, CColorPaletteDlg::kChange);
    // The texts differ by one letter: Copy speaks of colors, Change of a color. Their order is
    // that of the two presses.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"No colors selected", "No color selected"}));
    EXPECT_EQ(chooserCalls, 0);
    EXPECT_EQ(d->Custom()[0], 0u);
    // Nothing selected at all says the same.
    m_alerts.Clear();
    auto fresh = MakeDialog();
    Press(*fresh, CColorPaletteDlg::kCopy);
    Press(*fresh, CColorPaletteDlg::kChange);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"No colors selected", "No color selected"}));
    // Brighter does change entry 0, but its swatch stays black.
    Press(*d, CColorPaletteDlg::kBrighter);
    // The stored value and the shown one part here: the palette holds 2, 2, 2, while the swatch
    // and its tooltip keep to black.
    EXPECT_EQ(d->Custom()[0], Rgb(2, 2, 2));
    EXPECT_EQ(d->CustomSwatch(0)->ShownColour(), 0u);
    EXPECT_EQ(d->CustomSwatch(0)->toolTip(), "0, 0, 0");
    // Copy into entry 4, then Reset brings back the standard palette.
    ClickCustom(*d, 4);
    // Standard entry 15 is still selected from the start of the test, so white is what gets
    // copied.
    Press(*d, CColorPaletteDlg::kCopy);
    EXPECT_EQ(d->Custom()[4], 0xFFFFFFu);
    Press(*d, CColorPaletteDlg::kReset);
    // All sixteen entries are compared, so entry 0, raised to 2, 2, 2 by Brighter, must be black
    // again as well.
    EXPECT_EQ(d->Custom(), kGreys);
}

TEST_F(PaletteDialogTest, ChangeUsesTheRealChooserWithThePaletteAsItsCustomColours) {
    auto d = MakeDialog();
    ClickCustom(*d, 5);
    std::array<QColor, 16> offered;
    // Queued before the press, because Press does not return while the chooser is open; the timer
    // fires inside the chooser's own event loop.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!chooser) return CloseWhateverIsOpen();
        // Qt keeps the custom colours for the whole application, not per dialog, so they are read
        // while this chooser is up and holds the palette.
        for (int i = 0; i < 16; ++i) offered[i] = QColorDialog::customColor(i);
        EXPECT_EQ(chooser->currentColor(), QColor(200, 10, 20));
        EXPECT_FALSE(chooser->testOption(QColorDialog::ShowAlphaChannel));
        // The user defines two custom colours and picks a third.
        QColorDialog::setCustomColor(0, QColor(9, 9, 9));
        // Slot 7 is expected back in palette entry 7, while the change to slot 0 must be dropped
        // because entry 0 is fixed.
        QColorDialog::setCustomColor(7, QColor(70, 80, 90));
        chooser->setCurrentColor(QColor(30, 60, 90));
        chooser->accept();
    });
    Press(*d, CColorPaletteDlg::kChange);
    EXPECT_EQ(offered[1], QColor(128, 128, 128));
    EXPECT_EQ(offered[5], QColor(200, 10, 20));
    EXPECT_EQ(offered[15], QColor(255, 255, 255));
    // The picked colour must win over custom slot 5, which still held 200, 10, 20 in the chooser;
    // copying the slots back last would undo the choice.
    EXPECT_EQ(d->Custom()[5], Rgb(30, 60, 90));
    EXPECT_EQ(d->Custom()[7], Rgb(70, 80, 90));
    EXPECT_EQ(d->Custom()[0], 0u);  // entry 0 stays as it was
    EXPECT_EQ(d->CustomSwatch(5)->toolTip(), "30, 60, 90");
    EXPECT_TRUE(Alerts().empty());

    // Cancel in the chooser leaves the entry.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    Press(*d, CColorPaletteDlg::kChange);
    EXPECT_EQ(d->Custom()[5], Rgb(30, 60, 90));
}

TEST_F(PaletteDialogTest, SaveThenLoadShowsTheColoursAtOnce) {
    auto d = MakeDialog();
    const fs::path file = m_dir / "mine.pal";
    d->savePath = QString::fromStdString(file.string());
    Press(*d, CColorPaletteDlg::kSave);
    // Sixteen entries of 4 bytes each, with no header.
    ASSERT_EQ(fs::file_size(file), 64u);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Entry 5 starts at byte 5 * 4 = 20 and is stored as red, green, blue and a zero.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 20, bytes.begin() + 24), (std::vector<uint8_t>{200, 10, 20, 0}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 60, bytes.end()), (std::vector<uint8_t>{255, 255, 255, 0}));

    // Another file, loaded: every entry, at once in the swatches.
    std::vector<uint8_t> other(64);
    // Every channel gets a value of its own, so a shifted or swapped byte shows: entry 9 is 9,
    // 109, 209. The highest, 215, still fits a byte.
    for (int i = 0; i < 16; ++i) {
        other[4 * i] = uint8_t(i);
        other[4 * i + 1] = uint8_t(100 + i);
        other[4 * i + 2] = uint8_t(200 + i);
    }
    WriteBytes(m_dir / "other.pal", other);
    d->loadPath = QString::fromStdString((m_dir / "other.pal").string());
    Press(*d, CColorPaletteDlg::kLoad);
    // Load does replace entry 0, unlike Copy and Change; only its swatch goes on showing black.
    EXPECT_EQ(d->Custom()[0], Rgb(0, 100, 200));
    EXPECT_EQ(d->Custom()[9], Rgb(9, 109, 209));
    EXPECT_EQ(d->CustomSwatch(9)->toolTip(), "9, 109, 209");
    EXPECT_EQ(d->CustomSwatch(9)->ShownColour(), Rgb(9, 109, 209));
    EXPECT_EQ(d->CustomSwatch(0)->ShownColour(), 0u);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(PaletteDialogTest, LoadAndSaveFailuresSayWhy) {
    auto d = MakeDialog();
    // A short file: the colours that arrived are taken, and both messages.
    WriteBytes(m_dir / "short.pal", std::vector<uint8_t>(32, 7));
    const std::string shortPath = (m_dir / "short.pal").string();
    d->loadPath = QString::fromStdString(shortPath);
    Press(*d, CColorPaletteDlg::kLoad);
    // The first message comes with the path and names the cause, the second is the dialog's own.
    // Both are expected, in this order.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"File size mismatch: " + shortPath,
                                                  "Error loading custom palette data"}));
    // The 32 bytes fill entries 0 to 7. The fourth byte of an entry is kept as read, so the value
    // is 0x07070707 and not just the three channels.
    EXPECT_EQ(d->Custom()[7], Rgb(7, 7, 7) | (7u << 24));
    // Entry 8 would start at byte 32, just past the end of the file, and keeps its old colour.
    EXPECT_EQ(d->Custom()[8], kGreys[8]);
    // A missing file: only the dialog's own message.
    m_alerts.Clear();
    d->loadPath = QString::fromStdString((m_dir / "none.pal").string());
    Press(*d, CColorPaletteDlg::kLoad);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Error loading custom palette data"});
    // Cancel in the file dialog does nothing.
    m_alerts.Clear();
    d->loadPath.clear();
    Press(*d, CColorPaletteDlg::kLoad);
    EXPECT_TRUE(Alerts().empty());
    // A file that cannot be created.
    WriteBytes(m_dir / "plain", {1});
    // "plain" is a regular file, so nothing can be created below it, whatever rights the test runs
    // with.
    const std::string badPath = (m_dir / "plain" / "x.pal").string();
    d->savePath = QString::fromStdString(badPath);
    Press(*d, CColorPaletteDlg::kSave);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Error creating file: " + badPath,
                                                  "Error saving custom palette data"}));
    EXPECT_TRUE(d->isVisible());  // the dialog stays open
}

// ---- through the machine's operation ---------------------------------------------

class PaletteOperationTest : public PaletteDialogTest {
protected:
    // The base setup comes first, as the machine needs the application and the temporary program
    // directory in place.
    void SetUp() override {
        PaletteDialogTest::SetUp();
        m_machine = CreateMachine(kAsteroids);
        ASSERT_NE(m_machine, nullptr);
        m_machine->m_customPalette.Store(m_custom);
        // These start at 0 so that the 1 expected after OK, and the 0 after Cancel, can only come
        // from the operation.
        m_machine->m_useCustomPalette = 0;
        m_machine->m_redrawRequest = 0;
        SetMachineDialogHost(&m_host);
        // With all 64 bytes at 0x40, each entry loads as 0x40404040, fourth byte included.
        std::vector<uint8_t> bytes(64, 0x40);
        WriteBytes(m_dir / "file.pal", bytes);
    }
    void TearDown() override {
        // The host is a member of this fixture and ends with it, so the global pointer is cleared
        // first.
        SetMachineDialogHost(nullptr);
        DestroyMachine(kAsteroids, m_machine);
        PaletteDialogTest::TearDown();
    }

    // Loads file.pal through the real file dialog, picks the custom palette,
    // then ends the dialog with OK or Cancel.
    void RunOperation(bool ok) {
        const QString file = QString::fromStdString((m_dir / "file.pal").string());
        // Set only when the whole script has run. An early return through CloseWhateverIsOpen
        // leaves it false.
        bool acted = false;
        // Queued before the operation starts, since ColorPaletteDialog blocks until its dialog
        // ends; the script then runs inside that dialog's loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CColorPaletteDlg*>(QApplication::activeModalWidget());
            if (!dialog) return CloseWhateverIsOpen();
            // The same trick one level deeper: Load blocks in the file dialog, so the code that
            // answers it has to be waiting already.
            QTimer::singleShot(0, [&] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!files) return CloseWhateverIsOpen();
                EXPECT_EQ(files->nameFilters(), QStringList{"Custom Palette Files (*.pal)"});
                // The file's full name typed and Enter pressed, as a user does.
                auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                // The line edit is found by the object name Qt's own file dialog gives it; a
                // native system dialog has no such child.
                if (!name) return CloseWhateverIsOpen();
                name->setText(file);
                QTest::keyClick(name, Qt::Key_Return);
                if (files->isVisible()) files->reject();  // not taken: the checks below say so
            });
            // Returns once the file dialog has closed, so the palette can be checked on the next
            // line.
            dialog->Load();
            EXPECT_EQ(dialog->Custom()[3], 0x40404040u);
            QTest::mouseClick(dialog->CustomRadio(), Qt::LeftButton);
            if (ok) {
                dialog->accept();
            } else {
                dialog->reject();
            }
            acted = true;
        });
        m_machine->ColorPaletteDialog();
        EXPECT_TRUE(acted);
    }

    CQtMachineDialogHost m_host{nullptr};
    // Made in SetUp and given back through DestroyMachine in TearDown, before the directory is
    // removed.
    CMachine* m_machine = nullptr;
};

TEST_F(PaletteOperationTest, CancelLeavesTheMachineAsItWasEvenAfterLoad) {
    RunOperation(false);
    // The file's colours reached only the dialog's palette; the machine still has the one stored
    // in SetUp, with its odd entry 5.
    EXPECT_EQ(m_machine->m_customPalette.Load(), m_custom);
    EXPECT_EQ(m_machine->m_useCustomPalette, 0);
    EXPECT_EQ(m_machine->m_redrawRequest, 0);
    // The text after << is evaluated only when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(Alerts().empty()) << Alerts().front();
}

TEST_F(PaletteOperationTest, OkTakesThePaletteAndAsksForARedraw) {
    RunOperation(true);
    EXPECT_EQ(m_machine->m_customPalette[3], 0x40404040u);
    // Comes from the click on the custom radio button, as the machine started with 0.
    EXPECT_EQ(m_machine->m_useCustomPalette, 1);
    EXPECT_EQ(m_machine->m_redrawRequest, 1);
    // Saved with the configuration.
    EXPECT_EQ(fs::file_size(m_dir / "Palettes" / "Asteroids.pal"), 64u);
}

}  // namespace
