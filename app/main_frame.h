// CMainFrame: the program's one top-level window.
//
// It owns the menus and every user command, the two child windows the
// emulation draws into (the view with the vector picture, and the 40-pixel
// control panel strip at the left), the current machine and the emulation
// thread that runs it. It starts and stops that thread, relays pause, reset
// and capture requests through the machine's request fields, keeps the
// window's shape matched to the machine's picture, switches between windowed
// and full-screen modes and saves the global settings when it closes.
//
// The window is frameless and draws its own caption (CCaptionBar); below it
// the menu bar (or, in full screen, nothing visible), and the client area
// holding the panel and the view. Where the window system decorates the
// window anyway, the own caption is dropped and the system's is used.
//
// Keyboard, mouse and focus: key events are translated to virtual-key codes
// into InputState (accelerator keys F1 to F12 become commands instead);
// Alt combinations are swallowed; Escape may close the program; the mouse
// fields follow the pointer over the client area; the pointer hides itself
// when idle. Losing the focus may pause the machine. On a machine with a
// spinner the view holds the pointer while a game runs and the mouse turns
// the spinner (CMouseSpinner); Escape then only lets the pointer go.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/caption_painter.h"
#include "app/frame_geometry.h"
#include "app/menu_tables.h"
#include "core/app_settings.h"
#include "drivers/controls_help.h"

class CEmulationThread;
class CMachine;
class QMenuBar;
class QVBoxLayout;

namespace platform {
class CAudioDevice;
class CJoystickSource;
}  // namespace platform
namespace platform::qt {
class CSurfaceWidget;
}
namespace dialogs {
class CQtMachineDialogHost;
}

namespace app {

class CFrameMenus;
class CMouseSpinner;
class CClientArea;
class CEmptyViewHint;

// What the frame gets from the outside world (tests give headless ones).
struct FrameServices {
    std::function<std::unique_ptr<platform::CAudioDevice>()> makeAudioDevice;
    // The sample player was created already (with or without a device);
    // the frame does not look for a device again.
    bool soundCreated = false;
    platform::CJoystickSource* joysticks = nullptr;
    std::string commandLine;
};

// Shown at start-up when sound is on but no audio device opens.
inline constexpr const char* kNoAudioDeviceMessage =
    "No audio device is available, so sound is off.\n\n"
    "Once a device is there, turn sound on again with Emulator > Sound (F6).";

class CMainFrame : public QWidget {
    Q_OBJECT
public:
    enum class WindowMenu { Main, Blank, None };
    static constexpr int kTimerPeriodMs = 500;
    static constexpr int kStopWaitMs = 5000;
    static constexpr int kExitWaitMs = 10000;
    static constexpr int kResizeMargin = 4;
    static constexpr int kDefaultWidth = 808;
    static constexpr int kDefaultHeight = 640;
    // A default window takes at most this share of the screen each way.
    static constexpr double kDefaultScreenShare = 0.8;
    static constexpr QRgb kBackgroundBlue = qRgb(33, 95, 128);

    explicit CMainFrame(FrameServices services, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // ---- the operations of the frame ---------------------------------------
    bool LoadMachine(int index);
    void StartEmulation();
    void StopEmulation();
    void LayoutChildren(int clientWidth, int clientHeight);
    void FitWindowToAspect(float aspect);
    void ToggleFullScreen();
    // Every user command, by menu id.
    void OnCommand(int id);
    // The 500 ms timer's work (tests call it directly).
    void OnTimer();
    void OnFocusLost();
    void OnFocusGained();

    // ---- state, for the tests and the dialogs -------------------------------
    CMachine* Machine() const { return m_machine; }
    int MachineIndex() const { return m_machineIndex; }
    bool EmulationThreadExists() const { return m_thread != nullptr; }
    CFrameMenus& Menus() const { return *m_menus; }
    WindowMenu CurrentWindowMenu() const { return m_windowMenu; }
    platform::qt::CSurfaceWidget* View() const { return m_view; }
    platform::qt::CSurfaceWidget* Panel() const { return m_panel; }
    // The hint over the empty view (shown while no machine is loaded).
    QWidget* EmptyViewHint() const;
    QWidget* ClientArea() const;
    CCaptionBar* CaptionBar() const { return m_captionBar; }
    bool PausedByFocus() const { return m_pausedByFocus; }
    void SetHoldFocusPause(bool hold) { m_holdFocusPause = hold; }
    bool Sizing() const { return m_sizing; }
    bool RelayoutPending() const { return m_relayoutPending; }
    bool AspectPending() const { return m_aspectPending; }
    bool PointerHidden() const { return m_pointerHidden; }
    QSize BorderAllowance() const;
    // The current placement as the 44-byte record stores it.
    core::WindowPlacement CurrentPlacement() const;
    const core::WindowPlacement& WindowedPlacement() const { return m_windowedPlacement; }
    QString MachineNameForCaption() const;

    // A dragged-border step in window coordinates (own resize handles and
    // tests): corrects the rectangle for the aspect lock and applies it.
    QRect SizingStep(SizingEdge edge, QRect dragged);

    // The pointer is held by the view to turn the machine's spinner.
    bool MouseHeld() const;

    // Hand cursor over a live panel button.
    bool HandCursorShown() const { return m_handCursorShown; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // The dialogs; tests replace them.
    virtual int RunMachinesDialog();  // the chosen index, -1, or -2 for Cancel
    virtual void RunStatsDialog();
    virtual void RunTextDialog(const QString& title, const QString& text, int pointSize);
    // The demo file Play Demo... plays, or empty for Cancel.
    virtual QString ChooseDemoFile();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnCreate();
    void CreateSound();
    void ApplyInitialMenuStates();
    void SetWindowMenu(WindowMenu menu);
    WindowMenu WantedWindowMenu() const;
    void OnFirstShow();
    void Shutdown();
    // Stops the emulation thread, serving alerts while it waits.
    bool StopThread(int milliseconds);
    void DestroyMachine();
    void SetMenusForStop();
    void ApplyPlacement(const core::WindowPlacement& placement);
    float LockedAspect() const;  // 0 when the lock is off or no machine
    // Whether the view is fitted to the picture's aspect inside the client.
    bool PictureFitted() const;
    QRect AvailableScreenArea() const;
    // The aspect correction once the window system's border drag ended.
    void FitWindowAfterDrag(float aspect);
    // Moves the window back inside the screen's available area.
    void KeepOnScreen();
    // A window of the default size centred on the screen.
    void PlaceDefaultWindow();
    void RestartBackgroundLoops();
    void ShowStoredText(int which);
    void UpdateOverlay();
    void SetViewRectFromLayout(const ViewLayout& layout);

    // Commands.
    void CmdMachines();
    void CmdRestoreGame();
    void CmdSaveGame();
    void CmdScreenCapture();
    void CmdExit();
    void CmdPause();
    void CmdReset();
    void CmdSound();
    void CmdStats();
    void CmdMachineSettings();
    void CmdEmulatorSettings();
    void CmdSoundSettings();
    void CmdVadodaSettings();
    void CmdVadodaMode();
    void CmdControlPanel();
    void CmdMenuBar();
    void CmdSettingsDisplay();
    void CmdColorPalette();
    // frame_demos.cpp
    void CmdRecordDemo();
    void CmdPlayDemo();
    void UpdateDemoMenu();
    // The emulator's held commands, Fast Forward and Rewind: each is on
    // while its key is held or its menu item checked (chosen).
    struct HeldCommand {
        int command;
        int key;
        bool held = false;
        bool chosen = false;
    };
    HeldCommand* HeldCommandOfKey(int key);
    void ChooseHeldCommand(int command);
    void HoldCommandKey(HeldCommand& held, bool down);
    // Hands the commands' state to the running machine and the menus.
    void ApplyHeldCommands();
    // The keys' state, as at focus loss (their key-ups go elsewhere).
    void ReleaseHeldKeys();
    // Every command off, as at a stop.
    void EndHeldCommands();

    // Keyboard and mouse.
    bool OnKeyPress(QKeyEvent* event);
    bool OnKeyRelease(QKeyEvent* event);
    // buttons: the physical state of the buttons at that moment.
    void OnSetCursor(QPoint clientPos, Qt::MouseButtons buttons);
    // The mouse as the spinner: held while a game of a machine with one runs
    // in the active window; released on Escape, focus loss, pause and stop.
    bool MouseTurnsSpinner() const;
    void HoldMouseIfPlaying();
    void ReleaseMouse();
    void OnHeldMouse(QMouseEvent* mouse);
    void OnContextMenu(QPoint globalPos);
    // A point of the client area in the control panel picture's own pixels.
    QPoint PanelPicturePoint(QPoint clientPos) const;
    bool IsOwnWidget(QObject* object) const;
    void ConfirmAndClose();
    std::optional<SizingEdge> EdgeAt(QPoint pos) const;

    FrameServices m_services;
    std::unique_ptr<CMouseSpinner> m_mouseSpinner;
    CFrameMenus* m_menus = nullptr;
    std::unique_ptr<CEmulationThread> m_thread;
    // The machine settings dialogs' host, installed while the frame lives.
    std::unique_ptr<dialogs::CQtMachineDialogHost> m_dialogHost;
    std::vector<std::unique_ptr<CEmulationThread>> m_abandonedThreads;
    std::vector<std::pair<int, CMachine*>> m_abandonedMachines;
    QRect m_fullScreenRect;
    core::WindowPlacement m_windowedPlacement;
    bool m_firstShow = true;
    HeldCommand m_fastForward{cmd::kFastForward, kFastForwardKey};
    HeldCommand m_rewind{cmd::kRewind, kRewindKey};
    bool m_blinkPhase = false;
    bool m_pausedByFocus = false;
    bool m_holdFocusPause = false;
    int m_machineIndex = -1;
    bool m_relayoutPending = false;
    bool m_aspectPending = false;
    int m_pointerIdleTicks = 0;
    bool m_pointerInClient = false;
    bool m_pointerHidden = false;
    bool m_sizing = false;
    int m_sizingSettleTicks = 0;
    bool m_stopOverlayShown = false;
    bool m_handCursorShown = false;
    bool m_shutDown = false;
    bool m_ownCaption = true;
    bool m_systemResize = false;
    // The window system is resizing the window for a border drag of ours.
    bool m_systemResizeStarted = false;
    // Back from full screen, and the window system has not given the window
    // a size of its own since: the full-screen size is not taken again.
    bool m_returnedFromFullScreen = false;
    CCaptionPainter m_captionPainter;
    CaptionFonts m_captionFonts;
    bool m_captionFontsMade = false;
    CMachine* m_machine = nullptr;
    WindowMenu m_windowMenu = WindowMenu::Main;

    QVBoxLayout* m_layout = nullptr;
    CCaptionBar* m_captionBar = nullptr;
    CClientArea* m_client = nullptr;
    platform::qt::CSurfaceWidget* m_view = nullptr;
    platform::qt::CSurfaceWidget* m_panel = nullptr;
    CEmptyViewHint* m_hint = nullptr;
    QTimer m_timer;

    // The size the frame last gave itself; a resize to any other size comes
    // from the window system (a drag of its border).
    QSize m_requestedSize;
    void ResizeItself(QSize size);

    // An own border drag in progress.
    std::optional<SizingEdge> m_dragEdge;
    QRect m_dragStartGeometry;
    QPoint m_dragStartPointer;
};

}  // namespace app
