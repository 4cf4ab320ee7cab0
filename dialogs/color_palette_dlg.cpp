/*
 * Lets the user edit a 16-colour custom palette beside a fixed standard one. Swatches only report
 * clicks; the dialog turns them into selections, and the actions apply the free palette functions,
 * a file or a colour chooser to its working copy of the custom palette. Handlers that change
 * colours or selections end in ShowColours, which pushes the state back into the swatches, and a
 * timer calls it too so that the frames blink. Colours travel as 0x00BBGGRR integers and become
 * QColor only for painting and for the chooser.
 */
#include "dialogs/color_palette_dlg.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "core/data_file.h"
#include "dialogs/bitmap_images.h"
#include "dialogs/dialog_parts.h"
#include "platform/alert.h"

namespace dialogs {
namespace {

// 16 entries of 4 bytes; the encode and decode loops index up to byte 63, so this must not be less
// than 4 * kEntries.
constexpr int kPaletteFileSize = 64;
constexpr int kChannelStep = 2;
constexpr int kSwatchSize = 18;
const QString kPaletteFilter = QStringLiteral("Custom Palette Files (*.pal)");

// One action button's bitmap id and tooltip. The constructor indexes the table by action number up
// to kActionCount, so a new action needs its row here at the same position.
struct ActionInfo {
    int picture;
    const char* tip;
};
// In the order of CColorPaletteDlg::Action.
constexpr ActionInfo kActionInfo[] = {
    {344, "Load Custom Palette"},
    {345, "Save Custom Palette"},
    {336, "Reset All Colors to Defaults"},
    {325, "Copy from Selected Default Color to Selected Custom Color"},
    {332, "Make All Colors Darker"},
    {331, "Make All Colors Brighter"},
    {333, "Color Sweep Across Selected Colors"},
    {321, "Change Selected Custom Palette Color Entry"},
};

// Channel 0 is red, 1 green, 2 blue: channel 2 of 0x800000 is 128.
int Channel(uint32_t colour, int channel) { return static_cast<int>((colour >> (8 * channel)) & 0xFF); }

// Replaces one byte and keeps the others. The clamp stops a value from spilling into the next
// channel: red 254 raised by 2 is stored as 255, not as 0 with a carry into green.
uint32_t WithChannel(uint32_t colour, int channel, int value) {
    const uint32_t mask = 0xFFu << (8 * channel);
    return (colour & ~mask) | (static_cast<uint32_t>(std::clamp(value, 0, 255)) << (8 * channel));
}

// Every channel of every entry changed by `change`, within 0..255.
Palette ShiftChannels(const Palette& palette, int change) {
    // Clamping loses differences at the ends, so the two directions do not undo each other there:
    // 254 goes up to 255 and comes back down to 253.
    Palette result = palette;
    for (uint32_t& colour : result) {
        for (int channel = 0; channel < 3; ++channel) {
            colour = WithChannel(colour, channel, Channel(colour, channel) + change);
        }
    }
    return result;
}

// A palette as its file holds it: 16 entries of red, green, blue, 0.
using PaletteBytes = std::array<unsigned char, kPaletteFileSize>;

// Little-endian order puts red first: 0x800000 is written as the bytes 00 00 80 00.
PaletteBytes EncodePalette(const Palette& palette) {
    PaletteBytes bytes{};
    for (int i = 0; i < CColorPaletteDlg::kEntries; ++i) core::PutLe32(&bytes[4 * i], palette[i]);
    return bytes;
}

Palette DecodePalette(const PaletteBytes& bytes) {
    Palette palette{};
    for (int i = 0; i < CColorPaletteDlg::kEntries; ++i) palette[i] = core::GetLe32(&bytes[4 * i]);
    return palette;
}

QColor ToQColor(uint32_t colour) { return QColor(Channel(colour, 0), Channel(colour, 1), Channel(colour, 2)); }

// The top byte comes out 0, and any alpha in the QColor is dropped.
uint32_t FromQColor(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}

// A label row of the entry numbers 0..15, one under each swatch.
QHBoxLayout* NumberRow(QWidget* parent) {
    auto* row = new QHBoxLayout;
    for (int i = 0; i < CColorPaletteDlg::kEntries; ++i) {
        auto* number = new QLabel(QString::number(i), parent);
        number->setAlignment(Qt::AlignHCenter);
        // The same width as a swatch, so that each number stands centred under its box.
        number->setFixedWidth(kSwatchSize + 4);
        row->addWidget(number);
    }
    row->addStretch(1);
    return row;
}

}  // namespace

// ---- the actions' arithmetic -------------------------------------------------

QString ColorTip(uint32_t colour) {
    return QString::asprintf("%d, %d, %d", Channel(colour, 0), Channel(colour, 1), Channel(colour, 2));
}

Palette DarkerPalette(const Palette& palette) { return ShiftChannels(palette, -kChannelStep); }

Palette BrighterPalette(const Palette& palette) { return ShiftChannels(palette, kChannelStep); }

SweepResult SweepColors(Palette& custom, int selectedCustom, int rangeEnd) {
    // -1 stands for no selection. Past this test the two ends may come in either order, since the
    // lower index becomes the start.
    if (selectedCustom == -1 || rangeEnd == -1) return SweepResult::NeedsSelection;
    const int s = std::min(selectedCustom, rangeEnd), e = std::max(selectedCustom, rangeEnd);
    const int n = e - s;
    // With n steps there are n - 1 entries between the ends, so equal or neighbouring ends leave
    // nothing to fill.
    if (n < 2) return SweepResult::TooClose;
    for (int channel = 0; channel < 3; ++channel) {
        const int from = Channel(custom[s], channel);
        // From 10 to 100 over n = 4 the step is 90 / 4 = 22, giving 32, 54 and 76 in between. The
        // remainder falls in the last step, from 76 to 100.
        const int step = (Channel(custom[e], channel) - from) / n;  // truncated towards zero
        // Both ends keep their colours. As k starts at 1, entry 0 can be an end of the sweep but
        // is not written.
        for (int k = 1; k < n; ++k) custom[s + k] = WithChannel(custom[s + k], channel, from + k * step);
    }
    return SweepResult::Swept;
}

bool CopyColor(Palette& custom, const Palette& standard, int selectedStandard, int selectedCustom) {
    // One test on the custom side refuses both no selection (-1) and entry 0.
    if (selectedStandard == -1 || selectedCustom <= 0) return false;
    custom[selectedCustom] = standard[selectedStandard];
    return true;
}

// ---- the swatch ----------------------------------------------------------------

CColorSwatch::CColorSwatch(int entry, QWidget* parent) : QWidget(parent), m_entry(entry) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    SetColour(0);
}

QSize CColorSwatch::sizeHint() const { return QSize(kSwatchSize + 4, kSwatchSize + 4); }

void CColorSwatch::SetColour(uint32_t colour) {
    m_colour = colour;
    // Built from the shown colour, not the stored one, so entry 0 reads "0, 0, 0" whatever the
    // palette holds there.
    setToolTip(ColorTip(ShownColour()));
    update();
}

void CColorSwatch::SetFrame(int width, uint32_t frameColour) {
    // ShowColours calls this for each swatch whether or not its frame changed; an identical frame
    // asks for no repaint.
    if (width == m_frameWidth && frameColour == m_frameColour) return;
    m_frameWidth = width;
    m_frameColour = frameColour;
    update();
}

void CColorSwatch::paintEvent(QPaintEvent*) {
    setToolTip(ColorTip(ShownColour()));
    QPainter painter(this);
    const QRect box = rect();
    // A sunken box like an edit control's, filled with the colour.
    painter.fillRect(box, palette().color(QPalette::Dark));
    // Leaves the dark fill visible as a one-pixel line at the top and left; the next fill does the
    // same for the light colour at the bottom and right.
    painter.fillRect(box.adjusted(1, 1, 0, 0), palette().color(QPalette::Light));
    painter.fillRect(box.adjusted(1, 1, -1, -1), ToQColor(ShownColour()));
    if (m_frameWidth > 0) {
        // One pixel inside the coloured client area, the given width
        // inwards from there.
        const QRect r = box.adjusted(2, 2, -2, -2);
        const int w = m_frameWidth;
        const QColor colour = ToQColor(m_frameColour);
        painter.fillRect(QRect(r.left(), r.top(), r.width(), w), colour);
        // QRect's bottom() is the last row inside, hence the + 1: in a 22-pixel box r spans rows 2
        // to 19, and a width of 3 starts at 17. The right strip below works the same way.
        painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), colour);
        painter.fillRect(QRect(r.left(), r.top(), w, r.height()), colour);
        painter.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), colour);
    }
}

void CColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    emit Clicked(m_entry, event->modifiers().testFlag(Qt::ShiftModifier));
}

// ---- the dialog ----------------------------------------------------------------

CColorPaletteDlg::CColorPaletteDlg(const char* machineName, const Palette& standard, const Palette& custom,
                                   int useCustom, QWidget* parent)
    : QDialog(parent), m_standard(standard), m_custom(custom), m_useCustom(useCustom) {
    setWindowTitle(QString::asprintf("%s %s", machineName, "Color Palette"));
    // A dialog's frame: a title and a close button, no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setCursor(Qt::ArrowCursor);

    // Builds one row and stores its swatches in the member array passed in. The click handler is a
    // generic parameter because the two rows pass different lambdas.
    auto swatchRow = [this](std::array<CColorSwatch*, kEntries>& swatches, auto onClick) {
        auto* row = new QHBoxLayout;
        for (int i = 0; i < kEntries; ++i) {
            swatches[i] = new CColorSwatch(i, this);
            connect(swatches[i], &CColorSwatch::Clicked, this, onClick);
            row->addWidget(swatches[i]);
        }
        row->addStretch(1);
        return row;
    };

    auto* palettes = new QGroupBox(this);
    auto* rows = new QVBoxLayout(palettes);
    rows->addWidget(new QLabel(QStringLiteral("Default Palette"), palettes));
    // Shift has no meaning in the standard row, so the flag is dropped here.
    rows->addLayout(swatchRow(m_standardSwatches, [this](int entry, bool) { OnStandardClicked(entry); }));
    rows->addLayout(NumberRow(palettes));

    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(Screw(palettes), 0, Qt::AlignVCenter);
    actionRow->addStretch(1);
    for (int i = 0; i < kActionCount; ++i) {
        auto* button = new QPushButton(palettes);
        // The icon takes its colours from the application palette now and is not rebuilt while the
        // dialog is open.
        button->setIcon(ButtonIcon(kActionInfo[i].picture));
        button->setIconSize(PictureSize(kActionInfo[i].picture));
        button->setToolTip(QString::fromLatin1(kActionInfo[i].tip));
        button->setFixedSize(30, 26);
        // Push buttons in a QDialog are auto-default unless told otherwise; a focused action
        // button would then take Enter away from OK.
        button->setAutoDefault(false);
        actionRow->addWidget(button);
        m_actions[i] = button;
    }
    actionRow->addStretch(1);
    actionRow->addWidget(Screw(palettes), 0, Qt::AlignVCenter);
    rows->addSpacing(4);
    rows->addLayout(actionRow);
    rows->addSpacing(4);

    rows->addWidget(new QLabel(QStringLiteral("Custom Palette"), palettes));
    rows->addLayout(swatchRow(m_customSwatches, [this](int entry, bool shift) { OnCustomClicked(entry, shift); }));
    rows->addLayout(NumberRow(palettes));

    connect(m_actions[kLoad], &QPushButton::clicked, this, &CColorPaletteDlg::Load);
    connect(m_actions[kSave], &QPushButton::clicked, this, &CColorPaletteDlg::Save);
    connect(m_actions[kReset], &QPushButton::clicked, this, &CColorPaletteDlg::Reset);
    connect(m_actions[kCopy], &QPushButton::clicked, this, &CColorPaletteDlg::Copy);
    connect(m_actions[kDarker], &QPushButton::clicked, this, &CColorPaletteDlg::Darker);
    connect(m_actions[kBrighter], &QPushButton::clicked, this, &CColorPaletteDlg::Brighter);
    connect(m_actions[kSweep], &QPushButton::clicked, this, &CColorPaletteDlg::Sweep);
    connect(m_actions[kChange], &QPushButton::clicked, this, &CColorPaletteDlg::Change);

    m_useDefault = new QRadioButton(QStringLiteral("Use Default Palette"), this);
    m_useCustomRadio = new QRadioButton(QStringLiteral("Use Custom Palette"), this);
    (m_useCustom ? m_useCustomRadio : m_useDefault)->setChecked(true);
    // A switch toggles both radio buttons, one off and one on, so only the one turned on writes
    // the choice. Until the first switch m_useCustom keeps the caller's value.
    connect(m_useDefault, &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_useCustom = 0;
    });
    connect(m_useCustomRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) m_useCustom = 1;
    });

    // The invisible button that takes the focus after a swatch click.
    m_focusSink = new QPushButton(QStringLiteral("dummy"), this);
    m_focusSink->setAutoDefault(false);
    // Shrunk to nothing instead of hidden, because a hidden widget cannot take the focus.
    m_focusSink->setFixedSize(0, 0);
    m_focusSink->setFlat(true);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    auto* radios = new QVBoxLayout;
    radios->addWidget(m_useDefault);
    radios->addWidget(m_useCustomRadio);
    bottom->addLayout(radios);
    bottom->addStretch(1);
    bottom->addWidget(m_focusSink);
    bottom->addWidget(ok, 0, Qt::AlignBottom);
    bottom->addWidget(cancel, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(palettes);
    layout->addLayout(bottom);

    // The standard colours never change while the dialog lives, so they are set once here;
    // ShowColours refreshes only the custom ones.
    for (int i = 0; i < kEntries; ++i) m_standardSwatches[i]->SetColour(m_standard[i]);
    // Needs both swatch arrays filled, as it goes through all the pointers in them.
    ShowColours();
    connect(&m_blink, &QTimer::timeout, this, &CColorPaletteDlg::OnBlink);
    m_blink.start(kBlinkMs);
}

QAbstractButton* CColorPaletteDlg::FocusSink() const { return m_focusSink; }

void CColorPaletteDlg::ShowColours() {
    for (int i = 0; i < kEntries; ++i) m_customSwatches[i]->SetColour(m_custom[i]);
    // Read once for both rows, so that all frames show the same blink phase.
    const uint32_t colour = FrameColour();
    for (int i = 0; i < kEntries; ++i) {
        m_standardSwatches[i]->SetFrame(i == m_selectedStandard ? 3 : 0, colour);
        int width = 0;
        // The selection wins over the range end: Shift-clicking the selected entry again makes
        // both the same index, and it gets the 3-pixel frame.
        if (i == m_selectedCustom) {
            width = 3;
        } else if (i == m_rangeEnd) {
            width = 1;
        }
        m_customSwatches[i]->SetFrame(width, colour);
    }
}

void CColorPaletteDlg::OnBlink() {
    // Starts out white, so the first tick turns the frames blue.
    m_frameWhite = !m_frameWhite;
    ShowColours();
}

void CColorPaletteDlg::OnStandardClicked(int entry) {
    // The custom selection stays as it is, since Copy needs one entry selected in each row.
    m_selectedStandard = entry;
    m_focusSink->setFocus();
    ShowColours();
}

void CColorPaletteDlg::OnCustomClicked(int entry, bool shift) {
    // Must come before the new selection is stored, as it takes the old one. Click 3, then
    // Shift-click 9: the range end is 3 and the selection 9. A further Shift-click on 12 moves the
    // range to 9 and 12, and a plain click ends it. Shift with nothing selected leaves the range
    // end at -1.
    m_rangeEnd = shift ? m_selectedCustom : -1;
    m_selectedCustom = entry;
    m_focusSink->setFocus();
    ShowColours();
}

// ---- actions -------------------------------------------------------------------

void CColorPaletteDlg::Load() {
    const QString path = ChooseLoadPath();
    if (path.isEmpty()) return;
    // Read over the colours in force: a short file leaves the rest as it was.
    PaletteBytes bytes = EncodePalette(m_custom);
    const bool read = core::ReadDataFile("", path.toStdString(), bytes.size(), bytes.data());
    // Decoded whether or not the read succeeded, so colours that did arrive stay in the palette
    // behind the warning. A buffer left untouched decodes to the same palette as before.
    m_custom = DecodePalette(bytes);
    if (!read) platform::ShowWarning("Error loading custom palette data");
    ShowColours();
}

void CColorPaletteDlg::Save() {
    const QString path = ChooseSavePath();
    if (path.isEmpty()) return;
    // Writes the working copy as it stands, without waiting for OK.
    const PaletteBytes bytes = EncodePalette(m_custom);
    if (!core::WriteDataFile("", path.toStdString(), bytes.size(), bytes.data())) {
        platform::ShowWarning("Error saving custom palette data");
    }
}

void CColorPaletteDlg::Reset() {
    // Entry 0 is taken over too, and the selections stay.
    m_custom = m_standard;
    ShowColours();
}

void CColorPaletteDlg::Copy() {
    if (!CopyColor(m_custom, m_standard, m_selectedStandard, m_selectedCustom)) {
        platform::ShowWarning("No colors selected");
        return;
    }
    ShowColours();
}

void CColorPaletteDlg::Darker() {
    m_custom = DarkerPalette(m_custom);
    ShowColours();
}

void CColorPaletteDlg::Brighter() {
    m_custom = BrighterPalette(m_custom);
    ShowColours();
}

void CColorPaletteDlg::Sweep() {
    // Only a missing selection is reported. TooClose goes on to the redraw with the palette
    // unchanged and no message.
    if (SweepColors(m_custom, m_selectedCustom, m_rangeEnd) == SweepResult::NeedsSelection) {
        platform::ShowWarning(
            "You must select the starting and ending colors first.\n\n(Hold down SHIFT and click on the custom "
            "color boxes)");
        return;
    }
    ShowColours();
}

void CColorPaletteDlg::Change() {
    // Covers both no selection (-1) and entry 0.
    if (m_selectedCustom < 1) {
        platform::ShowWarning("No color selected");
        return;
    }
    uint32_t colour = m_custom[m_selectedCustom];
    // Starts as a copy of the palette, so slots the chooser does not fill come back with their
    // present colours.
    std::array<uint32_t, kEntries> customColours = m_custom;
    const bool chosen = ChooseColour(colour, customColours);
    // The chooser's own custom colours are the palette: what the user defined
    // there lands in it directly, but for entry 0, which stays as it was.
    for (int i = 1; i < kEntries; ++i) m_custom[i] = customColours[i];
    // Must follow the loop, which also writes the selected entry: the colour accepted in the
    // chooser wins over that entry's custom slot. After Cancel the slots from the loop still
    // count.
    if (chosen) m_custom[m_selectedCustom] = colour;
    ShowColours();
}

// ---- the system dialogs --------------------------------------------------------

QString CColorPaletteDlg::ChooseLoadPath() {
    QFileDialog dialog(this, QString(), QString(), kPaletteFilter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QString CColorPaletteDlg::ChooseSavePath() {
    QFileDialog dialog(this, QString(), QString(), kPaletteFilter);
    // Unlike loading, saving has to accept a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

bool CColorPaletteDlg::ChooseColour(uint32_t& colour, std::array<uint32_t, kEntries>& customColours) {
    // Qt keeps the custom colours in slots shared by all its colour dialogs, so they are filled
    // from this palette before each opening. The second bound guards against a Qt with fewer slots
    // than entries.
    for (int i = 0; i < kEntries && i < QColorDialog::customCount(); ++i) {
        QColorDialog::setCustomColor(i, ToQColor(customColours[i]));
    }
    QColorDialog dialog(ToQColor(colour), this);
    // Qt's own dialog works on these shared slots; a platform's native chooser may not.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Read back on Cancel as well, because Change takes the slots over either way.
    for (int i = 0; i < kEntries && i < QColorDialog::customCount(); ++i) {
        customColours[i] = FromQColor(QColorDialog::customColor(i));
    }
    // selectedColor() is meaningful only after OK; on Cancel the caller's colour is left alone.
    if (chosen) colour = FromQColor(dialog.selectedColor());
    return chosen;
}

}  // namespace dialogs
