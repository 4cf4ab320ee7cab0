// CDisplaySettingsDlg: "<machine> Display Settings", which moves and
// stretches the running machine's picture and chooses the window's aspect
// lock.
//
// It edits the machine's m_offsetX, m_offsetY, m_sizeX, m_sizeY and
// m_aspectLock in place and sets m_redrawRequest and m_geometryRequest after
// every change, so the picture follows while the dialog is open. Saving the
// fields before it runs and putting them back on Cancel is the machine's
// DisplaySettingsDialog operation, not the dialog's.
//
// Arrow buttons: "Centering" moves by one virtual unit (offsets at most 1024
// across and 768 down, at least -1024 and -768), "Size" changes a factor by
// 0.001 within 0.001..5.0. A click steps once and starts a one-second
// timer; when it fires, every arrow still held steps once more (in a fixed
// order) and the timer restarts at its shortest pace while any is held. So a press
// without a click before it steps once, on release, and holding an arrow
// within a second of a click repeats its step until it is let go.
#pragma once

#include <QDialog>
#include <QTimer>

#include <array>

class CMachine;
class QAbstractButton;
class QPushButton;
class QSlider;

namespace dialogs {

// One arrow button: its control id, picture, and the field and direction it
// steps.
enum class DisplayField { OffsetX, OffsetY, SizeX, SizeY };
struct ArrowButtonInfo {
    int id;
    int picture;
    DisplayField field;
    int direction;  // -1 or +1
};

// Applies one step of `arrow` to the machine's field, within the limits,
// and sets the redraw and geometry requests.
void ApplyDisplayStep(CMachine& machine, const ArrowButtonInfo& arrow);

class CDisplaySettingsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kArrowCount = 8;
    static constexpr int kFirstRepeatMs = 1000;
    // The repeat's pace while an arrow is held: the shortest interval a
    // dialog timer has on the system the program was first made for (it
    // asks for 0 ms and gets 10). A Qt timer of 0 ms would fire whenever
    // the event loop is idle, thousands of steps a second.
    static constexpr int kRepeatMs = 10;
    static constexpr int kOffsetLimitX = 1024;
    static constexpr int kOffsetLimitY = 768;
    static constexpr float kSizeStep = 0.001f;
    static constexpr float kSizeMin = 0.001f;
    static constexpr float kSizeMax = 5.0f;

    // The arrows by control id: 1255-1258 centring top, right, bottom, left;
    // 1259-1262 size top, right, bottom, left.
    static const std::array<ArrowButtonInfo, kArrowCount>& Arrows();

    explicit CDisplaySettingsDlg(CMachine& machine, QWidget* parent = nullptr);

    QPushButton* ArrowButton(int id) const;
    QSlider* AspectSlider() const { return m_aspect; }
    QPushButton* DefaultsButton() const { return m_defaults; }
    const QTimer& RepeatTimer() const { return m_repeat; }

    // The repeat timer's tick (also called by the timer).
    void OnRepeatTimer();

private:
    void OnArrowClicked(int index);
    void OnDefaults();

    CMachine& m_machine;
    std::array<QPushButton*, kArrowCount> m_arrows{};
    QSlider* m_aspect;
    QPushButton* m_defaults;
    QTimer m_repeat;
};

}  // namespace dialogs
