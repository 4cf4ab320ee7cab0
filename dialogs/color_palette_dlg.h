// CColorPaletteDlg: "<machine> Color Palette", the machine's standard
// palette beside its custom one, which the user edits.
//
// The dialog works on copies: the caller hands it both palettes and the
// palette choice and takes `Custom()` and `UseCustom()` back after OK, so
// Cancel (even after Load) leaves the machine as it was.
//
// Swatches: click a standard one to select it; click a custom one to select
// it, with Shift to make the previously selected custom entry the other end
// of a range. The selections blink (white and dark blue, every 250 ms).
// Entry 0 of both rows is always shown black; Copy and Change never alter
// it, while Reset, Darker, Brighter and Load do.
//
// The actions' arithmetic lives in the free functions below.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>

#include "machine/machine_description.h"

class QAbstractButton;
class QColor;
class QPushButton;
class QRadioButton;

namespace dialogs {

// "%d, %d, %d" of a 0x00BBGGRR colour: red, green, blue.
QString ColorTip(uint32_t colour);
// Every channel of every entry down (Darker) or up (Brighter) by 2, within
// 0..255.
Palette DarkerPalette(const Palette& palette);
Palette BrighterPalette(const Palette& palette);
// Sweep between the selected custom entry and the range's other end.
enum class SweepResult { NeedsSelection, TooClose, Swept };
SweepResult SweepColors(Palette& custom, int selectedCustom, int rangeEnd);
// Copy: false (nothing changed) unless a standard entry and a custom entry
// above 0 are selected.
bool CopyColor(Palette& custom, const Palette& standard, int selectedStandard, int selectedCustom);

class CColorSwatch;

class CColorPaletteDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kEntries = 16;
    static constexpr int kBlinkMs = 250;
    static constexpr uint32_t kFrameBlue = 0x800000;  // 0x00BBGGRR dark blue

    // The action buttons, in their row's order.
    enum Action { kLoad, kSave, kReset, kCopy, kDarker, kBrighter, kSweep, kChange, kActionCount };

    CColorPaletteDlg(const char* machineName, const Palette& standard, const Palette& custom, int useCustom,
                     QWidget* parent = nullptr);

    const Palette& Custom() const { return m_custom; }
    int UseCustom() const { return m_useCustom; }
    int SelectedStandard() const { return m_selectedStandard; }
    int SelectedCustom() const { return m_selectedCustom; }
    int RangeEnd() const { return m_rangeEnd; }

    CColorSwatch* StandardSwatch(int entry) const { return m_standardSwatches[entry]; }
    CColorSwatch* CustomSwatch(int entry) const { return m_customSwatches[entry]; }
    QPushButton* ActionButton(Action action) const { return m_actions[action]; }
    QRadioButton* DefaultRadio() const { return m_useDefault; }
    QRadioButton* CustomRadio() const { return m_useCustomRadio; }
    QAbstractButton* FocusSink() const;
    const QTimer& BlinkTimer() const { return m_blink; }
    // The colour of the selection frames until the next tick.
    uint32_t FrameColour() const { return m_frameWhite ? 0xFFFFFF : kFrameBlue; }

    // Clicks on the swatches, as the swatches report them.
    void OnStandardClicked(int entry);
    void OnCustomClicked(int entry, bool shift);
    // One blink tick (also called by the timer).
    void OnBlink();

    void Load();
    void Save();
    void Reset();
    void Copy();
    void Darker();
    void Brighter();
    void Sweep();
    void Change();

protected:
    // The file dialogs and the colour chooser; tests replace them. An empty
    // path is Cancel. ChooseColour returns false for Cancel; the chooser's
    // custom colours are read and written through `customColours`.
    virtual QString ChooseLoadPath();
    virtual QString ChooseSavePath();
    virtual bool ChooseColour(uint32_t& colour, std::array<uint32_t, kEntries>& customColours);

private:
    void ShowColours();

    Palette m_standard;
    Palette m_custom;
    int m_useCustom;
    int m_selectedStandard = -1;
    int m_selectedCustom = -1;
    int m_rangeEnd = -1;
    bool m_frameWhite = true;

    std::array<CColorSwatch*, kEntries> m_standardSwatches{};
    std::array<CColorSwatch*, kEntries> m_customSwatches{};
    std::array<QPushButton*, kActionCount> m_actions{};
    QRadioButton* m_useDefault;
    QRadioButton* m_useCustomRadio;
    QPushButton* m_focusSink;
    QTimer m_blink;
};

// One coloured box of a swatch row: its colour (entry 0 always black), a
// "%d, %d, %d" tooltip refreshed as it paints, the hand cursor, and the
// selection frame the dialog asks for.
class CColorSwatch : public QWidget {
    Q_OBJECT
public:
    CColorSwatch(int entry, QWidget* parent);

    int Entry() const { return m_entry; }
    // The colour shown: the entry's, black for entry 0.
    uint32_t ShownColour() const { return m_entry == 0 ? 0 : m_colour; }
    void SetColour(uint32_t colour);
    // Frame width 0 (none), 1 or 3 pixels, in `frameColour` (0x00BBGGRR).
    void SetFrame(int width, uint32_t frameColour);
    int FrameWidth() const { return m_frameWidth; }

signals:
    void Clicked(int entry, bool shift);

protected:
    QSize sizeHint() const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_entry;
    uint32_t m_colour = 0;
    int m_frameWidth = 0;
    uint32_t m_frameColour = 0;
};

}  // namespace dialogs
