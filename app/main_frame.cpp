#include "app/main_frame.h"

#include "app/mouse_spinner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <cstdlib>

#include "app/about_texts.h"
#include "app/command_line.h"
#include "app/empty_view_hint.h"
#include "app/frame_menus.h"
#include "app/menu_tables.h"
#include "core/app_settings.h"
#include "core/random_byte.h"
#include "dialogs/bitmap_images.h"
#include "dialogs/emulator_settings_dlg.h"
#include "dialogs/machine_dialog_host.h"
#include "dialogs/machines_dlg.h"
#include "dialogs/sound_settings_dlg.h"
#include "dialogs/stats_dlg.h"
#include "dialogs/text_dlg.h"
#include "dialogs/trippy_settings_dlg.h"
#include "drivers/controls_help.h"
#include "drivers/registry.h"
#include "machine/emulation_thread.h"
#include "machine/machine.h"
#include "platform/alert.h"
#include "platform/audio_device.h"
#include "platform/input_state.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/qt_alert_sink.h"
#include "platform/qt/surface_widget.h"
#include "sound/ambient.h"
#include "sound/sample_player.h"

namespace app {

// The client area: the frame's own background behind the view and panel.
class CClientArea : public QWidget {
public:
    CClientArea(CMainFrame* frame) : QWidget(frame), m_frame(frame) {
        // Qt does not erase the background first, so what paintEvent leaves unpainted keeps its
        // old contents.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        CMachine* machine = m_frame->Machine();
        const bool live = machine && (machine->m_running || machine->m_paused);
        const bool fullScreen = core::g_appSettings.fullScreen != 0;
        if ((fullScreen && machine && machine->m_running) || (live && !fullScreen)) {
            // Around a running picture (full screen, or letterboxed by the
            // aspect lock in a window).
            painter.fillRect(rect(), Qt::black);
        } else if (!live || fullScreen) {
            painter.fillRect(rect(), QColor(CMainFrame::kBackgroundBlue));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        if (machine) machine->m_redrawRequest = 1;
    }

private:
    CMainFrame* m_frame;
};

namespace {

using core::g_appSettings;
using Which = CFrameMenus::Which;

constexpr int kIconSize = 32;
// Used where going on is impossible; callers may rely on it not returning.
[[noreturn]] void EndProgram(const char* message) {
    platform::ShowWarning(message);
    std::exit(1);
}

// The position in the list is the machine index that CreateMachine and GetMachineName take.
std::vector<std::string> MachineNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kMachineCount; ++i) names.emplace_back(GetMachineName(i));
    return names;
}

}  // namespace

// ---- creation ----------------------------------------------------------------

CMainFrame::CMainFrame(FrameServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    // Only the variable's presence counts, so even an empty value selects the system's caption.
    m_ownCaption = std::getenv("LUMENFOLD_SYSTEM_CAPTION") == nullptr;
    // Where a window cannot place itself (Wayland), border drags are the
    // window system's.
    m_systemResize = QGuiApplication::platformName() == QLatin1String("wayland");
    Qt::WindowFlags flags = Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (m_ownCaption) flags |= Qt::FramelessWindowHint;
    setWindowFlags(flags);
    setWindowTitle(QStringLiteral("Lumenfold "));
    setWindowIcon(dialogs::ProgramIcon());
    setMouseTracking(true);
    setMinimumSize(kMinimumTrackSize, kMinimumTrackSize);

    m_menus = new CFrameMenus(this);
    // Queued, so a command that opens a dialog or closes the window runs after the menu has
    // finished handling its own event.
    connect(m_menus, &CFrameMenus::Command, this, &CMainFrame::OnCommand, Qt::QueuedConnection);

    m_captionBar = new CCaptionBar(this);
    m_client = new CClientArea(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_captionBar);
    m_layout->addWidget(m_menus->MainMenu());
    m_layout->addWidget(m_menus->BlankMenu());
    // The stretch of 1 gives the client area the height that the caption and menu bar leave over.
    m_layout->addWidget(m_client, 1);
    m_menus->BlankMenu()->hide();
    connect(m_captionBar, &CCaptionBar::SystemMoveRefused, this, [] {});

    // The size of a first start, before any placement was saved.
    ResizeItself(QSize(kDefaultWidth, kDefaultHeight));
    // Installed on the application so that keys and mouse moves going to child widgets are seen
    // too; IsOwnWidget sorts out the events of other windows.
    qApp->installEventFilter(this);
    OnCreate();
}

CMainFrame::~CMainFrame() {
    // The filter goes first, so no event reaches a frame that is being taken down.
    qApp->removeEventFilter(this);
    Shutdown();
}

QWidget* CMainFrame::ClientArea() const { return m_client; }
QWidget* CMainFrame::EmptyViewHint() const { return m_hint; }

void CMainFrame::OnCreate() {
    core::FillRandomTableFromClock();
    platform::CaptureJoysticks(m_services.joysticks);
    CreateSound();
    m_dialogHost = std::make_unique<dialogs::CQtMachineDialogHost>(this);
    SetMachineDialogHost(m_dialogHost.get());
    m_captionPainter.Install(this, m_captionBar, [this](bool active, const CCaptionPainter::PaintRecord* record) {
        if (!record) {
            m_captionFontsMade = false;
            return;
        }
        if (!m_captionFontsMade) {
            m_captionFonts = MakeCaptionFonts();
            m_captionFontsMade = true;
        }
        DrawCaption(*record->painter, QSize(record->width, record->height), active, windowIcon(),
                    MachineNameForCaption(), m_captionFonts);
    });
    StopEmulation();

    m_panel = new platform::qt::CSurfaceWidget(m_client);
    m_view = new platform::qt::CSurfaceWidget(m_client);
    for (QWidget* child : {static_cast<QWidget*>(m_view), static_cast<QWidget*>(m_panel)}) {
        child->setMouseTracking(true);
        child->setCursor(Qt::ArrowCursor);
        child->show();
    }
    m_view->SetBlank(QColor(kBackgroundBlue));
    m_panel->SetBlank(QColor(kBackgroundBlue));
    m_hint = new CEmptyViewHint(m_view);
    m_client->setCursor(Qt::ArrowCursor);
    m_mouseSpinner = std::make_unique<CMouseSpinner>(m_view);

    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() <= 8) {
        platform::ShowWarning(
            "This version of Lumenfold does not support palettized displays.\n\nFor best results, "
            "select a video mode with 16 bit (HICOLOR) or higher color depth.");
    }
    if (!m_services.commandLine.empty()) {
        m_machineIndex = ApplyCommandLine(m_services.commandLine, MachineNames(), g_appSettings);
    }
    ApplyInitialMenuStates();
    SetWindowMenu(WantedWindowMenu());
    m_relayoutPending = true;
    connect(&m_timer, &QTimer::timeout, this, &CMainFrame::OnTimer);
    m_timer.start(kTimerPeriodMs);
}

void CMainFrame::CreateSound() {
    bool ready = sound::g_samplePlayer.Device() != nullptr;
    if (!m_services.soundCreated) {
        std::unique_ptr<platform::CAudioDevice> device;
        if (m_services.makeAudioDevice) device = m_services.makeAudioDevice();
        ready = sound::g_samplePlayer.Create(std::move(device));
    }
    if (ready) {
        sound::LoadCabinetSounds();
        return;
    }
    m_menus->Enable(cmd::kSound, false);
    // Said only while sound is wanted: the setting is saved off, so later
    // starts without a device stay quiet.
    if (g_appSettings.soundOn) platform::ShowWarning(kNoAudioDeviceMessage);
    g_appSettings.soundOn = 0;
}

void CMainFrame::ApplyInitialMenuStates() {
    // These items wait for a machine; LoadMachine enables all but Record Demo again after a
    // successful Init.
    for (int id : {cmd::kSettingsMachine, cmd::kColorPalette, cmd::kRun, cmd::kReset,
                   cmd::kSettingsDisplay, cmd::kRecordDemo}) {
        m_menus->Enable(id, false);
    }
    m_menus->Check(cmd::kSound, g_appSettings.soundOn != 0);
    m_menus->Check(cmd::kControlPanel, g_appSettings.showPanel != 0);
    m_menus->Check(cmd::kVadodaMode, g_appSettings.trippyMode != 0);
    m_menus->Check(cmd::kMenuBar, g_appSettings.showMenuBar != 0);
}

CMainFrame::WindowMenu CMainFrame::WantedWindowMenu() const {
    if (g_appSettings.fullScreen) return WindowMenu::Blank;
    return g_appSettings.showMenuBar ? WindowMenu::Main : WindowMenu::None;
}

void CMainFrame::SetWindowMenu(WindowMenu menu) {
    // Recorded even in full screen, where neither bar is shown: OnKeyPress uses it to decide
    // whether a grayed item blocks its accelerator.
    m_windowMenu = menu;
    const bool fullScreen = g_appSettings.fullScreen != 0;
    // In full screen the client area covers the whole screen: whatever menu
    // the window has lies outside it, as the caption does.
    m_menus->MainMenu()->setVisible(!fullScreen && menu == WindowMenu::Main);
    m_menus->BlankMenu()->setVisible(!fullScreen && menu == WindowMenu::Blank);
    m_captionBar->setVisible(m_ownCaption && !fullScreen);
    // The margin is a strip of the frame itself left uncovered by child widgets. The frame
    // receives the mouse there, and EdgeAt turns the position into a border to drag.
    const int margin = (m_ownCaption && !fullScreen) ? kResizeMargin : 0;
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

// ---- first show, placement, shutdown ---------------------------------------

void CMainFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later shows, such as a return from minimized, must not apply the saved placement or load the
    // machine again.
    if (!m_firstShow) return;
    m_firstShow = false;
    // Queued so that the window is really up before its frame is measured and moved.
    QMetaObject::invokeMethod(this, &CMainFrame::OnFirstShow, Qt::QueuedConnection);
}

void CMainFrame::OnFirstShow() {
    // A window system that decorates the window anyway gets no second caption.
    if (m_ownCaption && frameGeometry().size() != size()) {
        // A difference between the frame's size and the widget's size shows that the system added
        // decoration. SetWindowMenu then hides the own caption and drops the resize margin.
        m_ownCaption = false;
        SetWindowMenu(m_windowMenu);
    }
    const core::WindowPlacement& saved = g_appSettings.placement;
    // A zero width or height means that no placement was saved, and the constructor's default size
    // stays.
    if (saved.normalRight - saved.normalLeft != 0 && saved.normalBottom - saved.normalTop != 0) {
        core::WindowPlacement placement = saved;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
        const int width = placement.normalRight - placement.normalLeft;
        const int height = placement.normalBottom - placement.normalTop;
        // Keeps at least 32 pixels on the screen. On a screen 1024 wide, a saved left of 1500
        // becomes 992; with a width of 800 the right side becomes 1792. The size was taken
        // beforehand, so it does not change.
        placement.normalLeft = std::min(placement.normalLeft, screenSize.width() - kIconSize);
        placement.normalTop = std::min(placement.normalTop, screenSize.height() - kIconSize);
        placement.normalRight = placement.normalLeft + width;
        placement.normalBottom = placement.normalTop + height;
        ApplyPlacement(placement);
    }
    if (g_appSettings.fullScreen) {
        // Cleared first because ToggleFullScreen flips the flag: it must see a windowed state to
        // enter full screen.
        g_appSettings.fullScreen = 0;
        ToggleFullScreen();
        // ToggleFullScreen has just stored the current placement; the saved one replaces it, for
        // the return to a window and for Shutdown.
        m_windowedPlacement = g_appSettings.placement;
    }
    if (m_machineIndex != -1) {
        // Starts only after a successful load, otherwise StartEmulation would add its own warning.
        if (LoadMachine(m_machineIndex)) StartEmulation();
    }
    m_relayoutPending = true;
}

core::WindowPlacement CMainFrame::CurrentPlacement() const {
    core::WindowPlacement placement;
    placement.showCmd = isMinimized() ? 2 : 1;
    // In full screen the rectangle is empty and all four sides come out as 0, which OnFirstShow
    // reads as "nothing saved". In a window at (100, 50) of 800 x 600 the right side is 900 and
    // the bottom 650.
    const QRect normal = isFullScreen() ? QRect() : QRect(pos(), size());
    placement.normalLeft = normal.left();
    placement.normalTop = normal.top();
    placement.normalRight = normal.left() + normal.width();
    placement.normalBottom = normal.top() + normal.height();
    return placement;
}

void CMainFrame::ApplyPlacement(const core::WindowPlacement& placement) {
    const int width = placement.normalRight - placement.normalLeft;
    const int height = placement.normalBottom - placement.normalTop;
    // An empty or reversed rectangle leaves position and size alone, but the minimized state is
    // still applied.
    if (width > 0 && height > 0) {
        move(placement.normalLeft, placement.normalTop);
        ResizeItself(QSize(width, height));
    }
    if (placement.showCmd == 2 || placement.showCmd == 6) showMinimized();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    Shutdown();
    event->accept();
}

void CMainFrame::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    g_appSettings.placement = g_appSettings.fullScreen ? m_windowedPlacement : CurrentPlacement();
    core::SaveAppSettings();
    m_timer.stop();
    if (m_thread) {
        if (!StopThread(kExitWaitMs)) {
            platform::ShowWarning("Error terminating emulation thread...");
            m_thread->Abandon();
            m_abandonedThreads.push_back(std::move(m_thread));
            m_abandonedMachines.emplace_back(m_machineIndex, m_machine);
            m_machine = nullptr;
        }
        m_thread.reset();
    }
    DestroyMachine();
    // A machine whose thread has ended by now can go; a thread that never
    // ended keeps its machine, and the process ends with it.
    for (auto& [index, machine] : m_abandonedMachines) {
        for (auto& thread : m_abandonedThreads) {
            if (thread && thread->Machine() == machine && !thread->IsRunning()) {
                ::DestroyMachine(index, machine);
                machine = nullptr;
                break;
            }
        }
    }
    // A detached thread may still be leaving its body: its state is never freed.
    for (auto& thread : m_abandonedThreads) (void)thread.release();
    platform::ReleaseJoysticks();
    if (MachineDialogHost() == m_dialogHost.get()) SetMachineDialogHost(nullptr);
}

// Needs a non-null m_thread. The callback serves alerts waiting for this thread during the stop;
// without it, an emulation thread waiting for an answer and a frame waiting for the thread could
// hold each other up. The cast gives null when another kind of alert sink is in use, and then
// nothing is served.
bool CMainFrame::StopThread(int milliseconds) {
    auto* sink = dynamic_cast<platform::qt::CQtAlertSink*>(&platform::CurrentAlertSink());
    return m_thread->Stop(milliseconds, [sink] {
        if (sink) sink->ServePending();
    });
}

void CMainFrame::DestroyMachine() {
    // The guard also covers an m_machineIndex set from the command line before any machine was
    // made. The "::" below picks the global function; the plain name would be this method.
    if (!m_machine) return;
    ::DestroyMachine(m_machineIndex, m_machine);
    m_machine = nullptr;
}

// ---- machines and the emulation thread -------------------------------------

bool CMainFrame::LoadMachine(int index) {
    bool result = false;
    if (index != -1) {
        StopEmulation();
        if (m_machine) {
            // A machine whose thread could not be stopped lives on with it.
            if (!m_abandonedThreads.empty() && m_abandonedThreads.back()->Machine() == m_machine) {
                m_abandonedMachines.emplace_back(m_machineIndex, m_machine);
                m_machine = nullptr;
            } else {
                DestroyMachine();
            }
        }
        CMachine* machine = CreateMachine(index);
        if (!machine) EndProgram("Out of memory");
        m_machine = machine;
        m_machineIndex = index;
        ReleaseMouse();
        machine->m_viewDC = &m_view->Surface();
        machine->m_panelDC = &m_panel->Surface();
        const QSize viewSize = m_view->DeviceSize();
        machine->SetViewRect(ViewRect{0, 0, viewSize.width(), viewSize.height()});
        if (machine->Init()) {
            for (int id : {cmd::kRun, cmd::kReset, cmd::kSettingsMachine, cmd::kSettingsDisplay,
                           cmd::kColorPalette, cmd::kPlayDemo}) {
                m_menus->Enable(id, true);
            }
            if (const float aspect = LockedAspect(); aspect != 0) FitWindowToAspect(aspect);
            platform::SetGamepadDeadZone(machine->GetInputSettings().deadZone);
            result = true;
        } else {
            for (int id : {cmd::kPause, cmd::kStop, cmd::kReset, cmd::kSettingsMachine,
                           cmd::kSettingsDisplay, cmd::kColorPalette, cmd::kPlayDemo}) {
                m_menus->Enable(id, false);
            }
            ::DestroyMachine(index, machine);
            m_machine = nullptr;
            m_machineIndex = -1;
        }
    }
    m_hint->setVisible(m_machine == nullptr);
    setWindowTitle(QStringLiteral("Lumenfold"));
    m_captionPainter.ForgetCache();
    m_captionBar->update();
    m_relayoutPending = true;
    return result;
}

void CMainFrame::StartEmulation() {
    if (!m_machine) {
        platform::ShowWarning("ROM Images Not Loaded\n\nNot Running...");
        return;
    }
    if (m_thread || m_machine->m_running || m_machine->m_paused) return;
    const QSize client = m_client->size() * m_view->ScaleFactor();
    const int panel = g_appSettings.showPanel ? kPanelWidth : 0;
    m_machine->SetViewRect(ViewRect{0, 0, client.width() - panel, client.height()});
    if (g_appSettings.threadPriority < 0 || g_appSettings.threadPriority > 2) {
        g_appSettings.threadPriority = 1;
    }
    // Start sets m_running before the thread exists, so a Stop that comes at once is not lost.
    m_thread = std::make_unique<CEmulationThread>();
    if (!m_thread->Start(*m_machine, g_appSettings.threadPriority.load())) {
        m_thread.reset();
        return;
    }
    m_menus->Enable(cmd::kRun, false);
    for (int id : {cmd::kPause, cmd::kStop, cmd::kReset, cmd::kRecordDemo, cmd::kFastForward,
                   cmd::kRewind}) {
        m_menus->Enable(id, true);
    }
    m_menus->Check(cmd::kPause, false);
    ApplyHeldCommands();
    m_view->SetBlank(std::nullopt);
    m_panel->SetBlank(std::nullopt);
    m_relayoutPending = true;
    HoldMouseIfPlaying();
}

void CMainFrame::StopEmulation() {
    ReleaseMouse();
    if (m_thread) {
        if (!StopThread(kStopWaitMs)) {
            platform::ShowWarning("Error terminating emulation thread...");
            m_thread->Abandon();
            m_abandonedThreads.push_back(std::move(m_thread));
        }
        m_thread.reset();
    }
    SetMenusForStop();
    if (m_view) m_view->SetBlank(QColor(kBackgroundBlue));
    if (m_panel) m_panel->SetBlank(QColor(kBackgroundBlue));
    m_relayoutPending = true;
}

void CMainFrame::SetMenusForStop() {
    m_menus->Enable(cmd::kRun, m_machine != nullptr);
    for (int id : {cmd::kPause, cmd::kStop, cmd::kReset, cmd::kRecordDemo, cmd::kFastForward,
                   cmd::kRewind}) {
        m_menus->Enable(id, false);
    }
    m_menus->Check(cmd::kPause, false);
    m_menus->Check(cmd::kRecordDemo, false);
    EndHeldCommands();
}

// The ratio the window must keep: lock 1 takes the machine's, lock 2 the backdrop's. Anything
// else, or no machine, gives 0, which callers test before fitting because FitClientToAspect would
// count 0 as 4/3.
float CMainFrame::LockedAspect() const {
    if (!m_machine) return 0;
    switch (m_machine->m_aspectLock.load()) {
    case 1: return m_machine->m_machineAspect;
    case 2: return m_machine->m_backdropAspect.load();
    default: return 0;
    }
}

QString CMainFrame::MachineNameForCaption() const {
    return m_machine ? QString::fromUtf8(m_machine->m_name) : QString();
}

// ---- geometry ------------------------------------------------------------------

QSize CMainFrame::BorderAllowance() const {
    const int margin = (m_ownCaption && !g_appSettings.fullScreen) ? kResizeMargin : 0;
    const int caption = m_captionBar->isVisible() ? m_captionBar->height() : 0;
    // The menu bar is counted even when none is shown.
    const int menu = m_menus->MainMenu()->sizeHint().height();
    // What the window has beyond its client area. With a margin of 4, a caption of 24 and a menu
    // height of 22, for example, it is 8 wide and 54 high.
    return {2 * margin, 2 * margin + caption + menu};
}

bool CMainFrame::PictureFitted() const {
    if (!m_machine) return false;
    return g_appSettings.fullScreen || LockedAspect() != 0;
}

void CMainFrame::LayoutChildren(int clientWidth, int clientHeight) {
    float aspect = 0;
    if (m_machine) {
        aspect = m_machine->m_aspectLock == 2 ? m_machine->m_backdropAspect.load()
                                              : m_machine->m_machineAspect;
    }
    // With the aspect locked the picture keeps it whatever size the window
    // was given, letterboxed as in full screen.
    const ViewLayout layout = LayoutView(clientWidth, clientHeight, g_appSettings.showPanel != 0,
                                         PictureFitted(), aspect);
    m_view->setGeometry(layout.view.left, layout.view.top, layout.view.Width(),
                        layout.view.Height());
    m_panel->setGeometry(layout.panel.left, layout.panel.top, layout.panel.Width(),
                         layout.panel.Height());
    if (!m_sizing && m_machine) {
        SetViewRectFromLayout(layout);
        // A new size needs the whole picture again: a display that draws
        // only what changed would leave the old one around it.
        m_machine->m_redrawRequest = 1;
        m_machine->m_geometryRequest = 1;
    }
}

void CMainFrame::SetViewRectFromLayout(const ViewLayout& layout) {
    // The view's client rectangle moved right by the centring offset, in the
    // surface's device pixels.
    const double scale = m_view->ScaleFactor();
    const QSize size = m_view->DeviceSize();
    // An offset of 33 at scale 1.5 is 49.5 and is cut to 49; a surface 1200 pixels wide then gives
    // a rectangle from 49 to 1249.
    const int offset = static_cast<int>(layout.offsetX * scale);
    m_machine->SetViewRect(ViewRect{offset, 0, offset + size.width(), size.height()});
}

QRect CMainFrame::AvailableScreenArea() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void CMainFrame::FitWindowToAspect(float aspect) {
    if (g_appSettings.fullScreen) return;
    const QSize border = BorderAllowance();
    // The window keeps its height, so that going from one machine to another
    // and back gives back the first size; it stays within the screen. (The
    // height is the window's own: its client area may not be laid out for
    // a new size yet.)
    const QSize decoration = frameGeometry().size() - size();
    const QSize maxClient = AvailableScreenArea().size() - decoration - border;
    const Size size = FitHeightToAspect(height() - border.height(), aspect, g_appSettings.showPanel != 0,
                                        border.width(), border.height(),
                                        Size{maxClient.width(), maxClient.height()});
    ResizeItself(QSize(size.width, size.height));
    KeepOnScreen();
    update();
}

void CMainFrame::FitWindowAfterDrag(float aspect) {
    if (g_appSettings.fullScreen) return;
    const QSize border = BorderAllowance();
    const Size size = FitClientToAspect(m_client->width(), m_client->height(), aspect,
                                        g_appSettings.showPanel != 0, border.width(),
                                        border.height());
    ResizeItself(QSize(size.width, size.height));
    update();
}

void CMainFrame::KeepOnScreen() {
    const QRect area = AvailableScreenArea();
    const QSize decoration = frameGeometry().size() - size();
    const QSize outer = m_requestedSize + decoration;
    QPoint corner = frameGeometry().topLeft();
    corner.setX(std::max(area.left(), std::min(corner.x(), area.left() + area.width() - outer.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.top() + area.height() - outer.height())));
    if (corner != frameGeometry().topLeft()) move(corner);
}

void CMainFrame::ResizeItself(QSize size) {
    // Noted before resize(), because the resize event compares its size with this one to tell the
    // program's own changes from the user's.
    m_requestedSize = size;
    resize(size);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool foreign = !m_dragEdge && !isFullScreen() && !g_appSettings.fullScreen && isVisible() &&
                         event->size() != m_requestedSize;
    if (foreign && m_returnedFromFullScreen && event->size() == m_fullScreenRect.size()) {
        // A window just back from full screen given the full-screen size
        // again (a compositor's late answer to the change): the windowed
        // size once more.
        QMetaObject::invokeMethod(this, [this] { resize(m_requestedSize); }, Qt::QueuedConnection);
    } else if (foreign && (!m_ownCaption || m_systemResizeStarted)) {
        // A size change we did not make ourselves: a drag of the system's
        // border. It counts as finished two ticks after the last step, and
        // the aspect is corrected then.
        m_sizing = true;
        m_sizingSettleTicks = 2;
    }
    if (foreign && event->size() != m_fullScreenRect.size()) m_returnedFromFullScreen = false;
    m_captionBar->update();
    LayoutChildren(m_client->width(), m_client->height());
}

// One step of a drag handled by the frame itself. The rectangle is corrected for the locked ratio,
// held to the minimum size, applied and returned.
QRect CMainFrame::SizingStep(SizingEdge edge, QRect dragged) {
    m_sizing = true;
    // Each step starts the count again, so the drag counts as over only after two ticks without
    // movement.
    m_sizingSettleTicks = 2;
    QRect result = dragged;
    if (m_machine && (m_machine->m_aspectLock == 1 || m_machine->m_aspectLock == 2)) {
        const QSize border = BorderAllowance();
        // IntRect's right and bottom lie one past the last pixel, while QRect::right() is left +
        // width - 1. For left 100 and width 500 the value passed is 600, not 599.
        const IntRect corrected = CorrectSizingRect(
            edge, {dragged.left(), dragged.top(), dragged.left() + dragged.width(),
                   dragged.top() + dragged.height()},
            LockedAspect(), g_appSettings.showPanel != 0, border.width(), border.height());
        result = QRect(corrected.left, corrected.top, corrected.Width(), corrected.Height());
    }
    // Applied after the ratio correction, so the minimum size wins where the two disagree.
    result.setWidth(std::max(result.width(), kMinimumTrackSize));
    result.setHeight(std::max(result.height(), kMinimumTrackSize));
    m_requestedSize = result.size();
    setGeometry(result);
    return result;
}

void CMainFrame::ToggleFullScreen() {
    core::WindowPlacement placement;
    const bool entering = !g_appSettings.fullScreen;
    if (!entering) {
        placement = m_windowedPlacement;
        m_aspectPending = true;
    } else {
        m_windowedPlacement = CurrentPlacement();
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        m_fullScreenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    }
    g_appSettings.fullScreen = entering ? 1 : 0;
    m_menus->Check(cmd::kFullScreen, entering);
    m_menus->Enable(Which::Context, cmd::kMenuBar, !entering);
    SetWindowMenu(WantedWindowMenu());
    m_relayoutPending = true;
    if (entering) {
        setMaximumSize(m_fullScreenRect.size());
        showFullScreen();
        // Without a window manager nobody else gives the window the screen.
        m_requestedSize = m_fullScreenRect.size();
        setGeometry(m_fullScreenRect);
    } else {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showNormal();
        if (placement.normalRight - placement.normalLeft > 0 &&
            placement.normalBottom - placement.normalTop > 0) {
            ApplyPlacement(placement);
        } else {
            PlaceDefaultWindow();  // started in full screen, never windowed before
        }
        m_returnedFromFullScreen = true;
    }
}

void CMainFrame::PlaceDefaultWindow() {
    const QRect area = AvailableScreenArea();
    QSize size = QSize(kDefaultWidth, kDefaultHeight).boundedTo(area.size() * kDefaultScreenShare);
    if (const float aspect = LockedAspect(); aspect != 0) {
        // Already in the machine's shape within that size, so that the fit
        // that follows leaves it where it is centred.
        const QSize border = BorderAllowance();
        const QSize client = size - border;
        const Size fitted = FitHeightToAspect(client.height(), aspect, g_appSettings.showPanel != 0, border.width(),
                                              border.height(), Size{client.width(), client.height()});
        size = QSize(fitted.width, fitted.height);
    }
    ResizeItself(size);
    move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

// ---- the timer -----------------------------------------------------------------

void CMainFrame::OnTimer() {
    bool systemDragEnded = false;
    if (m_sizingSettleTicks > 0 && --m_sizingSettleTicks == 0) {
        m_sizing = false;
        m_relayoutPending = true;
        systemDragEnded = !m_ownCaption || m_systemResizeStarted;
        m_systemResizeStarted = false;
    }
    UpdateOverlay();
    UpdateDemoMenu();
    if (m_aspectPending || systemDragEnded) {
        const float aspect = LockedAspect();
        if (aspect != 0 && m_aspectPending) {
            FitWindowToAspect(aspect);
        } else if (aspect != 0) {
            FitWindowAfterDrag(aspect);
        }
        m_aspectPending = false;
    }
    if (m_relayoutPending) {
        m_relayoutPending = false;
        LayoutChildren(m_client->width(), m_client->height());
        if (!m_sizing && m_machine) {
            m_machine->m_redrawRequest = 1;
            m_machine->m_geometryRequest = 1;
        }
        update();
        m_client->update();
    }
    if (MouseHeld() && !MouseTurnsSpinner()) ReleaseMouse();
    if (g_appSettings.autoHidePointer && m_pointerInClient) {
        if (m_pointerIdleTicks < 4 && ++m_pointerIdleTicks == 4) {
            m_pointerHidden = true;
            m_client->setCursor(Qt::BlankCursor);
            m_view->setCursor(Qt::BlankCursor);
            m_panel->setCursor(Qt::BlankCursor);
        }
    }
}

void CMainFrame::UpdateOverlay() {
    if (!m_machine) {
        m_view->SetOverlay({});
        return;
    }
    platform::qt::SurfaceOverlay overlay;
    // Tested before m_paused, so a stopped machine shows STOP even if its pause flag is still set.
    if (!m_machine->m_running) {
        overlay.text = QStringLiteral(" STOP  ");
        overlay.box = QColor(kBackgroundBlue);
        m_stopOverlayShown = true;
    } else if (m_machine->m_paused) {
        overlay.text = QStringLiteral(" PAUSE ");
        overlay.box = Qt::black;
    } else {
        // The first tick after a start asks for one layout and redraw, which clears what the STOP
        // box left behind.
        if (m_stopOverlayShown) {
            m_stopOverlayShown = false;
            m_relayoutPending = true;
        }
        m_view->SetOverlay({});
        return;
    }
    // The text is there on every other tick, which makes it blink, while the box stays.
    overlay.withText = m_blinkPhase;
    m_view->SetOverlay(overlay);
    m_blinkPhase = !m_blinkPhase;
}

// ---- focus -----------------------------------------------------------------------

void CMainFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        OnFocusGained();
        HoldMouseIfPlaying();
    } else {
        ReleaseMouse();
        platform::ClearLiveKeys();
        ReleaseHeldKeys();
        OnFocusLost();
    }
}

void CMainFrame::OnFocusLost() {
    // Set by CmdStats while its dialog is open: the frame loses activation then, but the machine
    // should keep running.
    if (m_holdFocusPause) return;
    if (!m_machine || !g_appSettings.pauseOnFocusLoss || !m_machine->m_running ||
        m_machine->m_paused || m_pausedByFocus) {
        return;
    }
    // Marks this pause as the program's own. A machine the user paused was turned away above, so
    // regaining focus does not resume it.
    m_pausedByFocus = true;
    m_menus->Check(cmd::kPause, true);
    m_machine->m_paused = 1;
    if (!m_sizing) {
        m_machine->m_redrawRequest = 1;
        m_machine->m_geometryRequest = 1;
    }
    sound::g_samplePlayer.StopAll();
}

void CMainFrame::OnFocusGained() {
    if (m_holdFocusPause) return;
    if (!g_appSettings.pauseOnFocusLoss || !m_pausedByFocus) return;
    m_pausedByFocus = false;
    m_menus->Check(cmd::kPause, false);
    // The machine may have been stopped or replaced in the meantime; then only the mark and the
    // check are cleared.
    if (m_machine && m_machine->m_running) {
        m_machine->m_paused = 0;
        if (!m_sizing) {
            m_machine->m_redrawRequest = 1;
            m_machine->m_geometryRequest = 1;
        }
        RestartBackgroundLoops();
    }
}

void CMainFrame::RestartBackgroundLoops() { sound::StartEnabledBackgroundLoops(); }

// ---- commands ------------------------------------------------------------------

void CMainFrame::OnCommand(int id) {
    switch (id) {
    case cmd::kMachines: CmdMachines(); break;
    case cmd::kRestoreGame: CmdRestoreGame(); break;
    case cmd::kSaveGame: CmdSaveGame(); break;
    case cmd::kScreenCapture: CmdScreenCapture(); break;
    case cmd::kExit: CmdExit(); break;
    case cmd::kRun: StartEmulation(); break;
    case cmd::kStop: StopEmulation(); break;
    case cmd::kPause: CmdPause(); break;
    case cmd::kReset: CmdReset(); break;
    case cmd::kSound: CmdSound(); break;
    case cmd::kStats: CmdStats(); break;
    case cmd::kSettingsMachine: CmdMachineSettings(); break;
    case cmd::kSettingsEmulator: CmdEmulatorSettings(); break;
    case cmd::kSettingsSound: CmdSoundSettings(); break;
    case cmd::kVadodaSettings: CmdVadodaSettings(); break;
    case cmd::kVadodaMode: CmdVadodaMode(); break;
    case cmd::kControlPanel: CmdControlPanel(); break;
    case cmd::kFullScreen: ToggleFullScreen(); break;
    case cmd::kMenuBar: CmdMenuBar(); break;
    case cmd::kSettingsDisplay: CmdSettingsDisplay(); break;
    case cmd::kColorPalette: CmdColorPalette(); break;
    case cmd::kCredits: ShowStoredText(static_cast<int>(StoredText::Credits)); break;
    case cmd::kAbout: ShowStoredText(static_cast<int>(StoredText::About)); break;
    case cmd::kRecordDemo: CmdRecordDemo(); break;
    case cmd::kPlayDemo: CmdPlayDemo(); break;
    case cmd::kFastForward:
    case cmd::kRewind: ChooseHeldCommand(id); break;
    default: break;  // the settings dialogs this build does not have
    }
}

void CMainFrame::CmdMachines() {
    const int chosen = RunMachinesDialog();
    // -2 is Cancel. It differs from -1, which LoadMachine accepts as "no machine chosen".
    if (chosen == -2) return;  // Cancel
    // Read before LoadMachine, which stops the thread and destroys the old machine.
    const bool wasRunning = m_machine && m_machine->m_running;
    LoadMachine(chosen);
    if (m_machine && wasRunning) {
        StartEmulation();
    } else {
        // Also brings menus and blank colour into line after a failed load, when no machine is
        // left.
        StopEmulation();
    }
    m_relayoutPending = true;
}

void CMainFrame::CmdRestoreGame() {
    if (!m_machine) return;
    // With a thread running the machine's state belongs to it, so only a request is left for it.
    // Without one nobody would serve a request, and the restore is done here.
    if (m_thread) {
        m_machine->m_restoreRequest = 1;
    } else {
        m_machine->RestoreGame();
    }
}

void CMainFrame::CmdSaveGame() {
    if (!m_machine) return;
    // Same split as in CmdRestoreGame: a request while the thread runs, a direct call otherwise.
    if (m_thread) {
        m_machine->m_saveRequest = 1;
    } else {
        m_machine->SaveGame();
    }
}

void CMainFrame::CmdScreenCapture() {
    if (m_view && m_machine && m_machine->m_running) {
        m_machine->m_captureRequest = 1;
        // The redraw request makes sure that a picture is drawn, even if nothing on the screen is
        // changing.
        m_machine->m_redrawRequest = 1;
    } else {
        platform::ShowWarning("There is nothing to capture.");
    }
}

void CMainFrame::CmdExit() {
    if (g_appSettings.confirmExits && !platform::AskYesNo("Are you sure you want exit Lumenfold?")) {
        return;
    }
    // Leads to closeEvent and so to Shutdown, which saves the settings.
    close();
}

void CMainFrame::CmdPause() {
    if (!m_machine) return;
    const bool paused = !m_machine->m_paused;
    m_machine->m_paused = paused ? 1 : 0;
    m_menus->Check(cmd::kPause, paused);
    m_machine->m_redrawRequest = 1;
    m_machine->m_geometryRequest = 1;
    if (paused) {
        ReleaseMouse();
        sound::g_samplePlayer.StopAll();
    } else {
        RestartBackgroundLoops();
        HoldMouseIfPlaying();
    }
}

void CMainFrame::CmdReset() {
    // Only a request, so the reset is not done in the middle of the emulation's work on another
    // thread.
    if (m_machine) m_machine->m_resetRequest = 1;
}

void CMainFrame::CmdSound() {
    const bool on = !g_appSettings.soundOn;
    g_appSettings.soundOn = on ? 1 : 0;
    m_menus->Check(cmd::kSound, on);
    if (on) {
        // Loops that should be sounding by now are brought in line, but only for a running
        // machine.
        if (m_machine && m_machine->m_running) sound::MatchBackgroundLoops();
    } else {
        sound::g_samplePlayer.StopAll();
    }
}

void CMainFrame::CmdStats() {
    // Raised before the dialog takes the activation and lowered after it closes; otherwise
    // OnFocusLost would pause the machine whose statistics are shown.
    m_holdFocusPause = true;
    RunStatsDialog();
    m_holdFocusPause = false;
}

void CMainFrame::CmdMachineSettings() {
    if (!m_machine) return;
    m_machine->MachineSettingsDialog();
    platform::SetGamepadDeadZone(m_machine->GetInputSettings().deadZone);
}

void CMainFrame::CmdEmulatorSettings() {
    dialogs::CEmulatorSettingsDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (m_thread) m_thread->SetPriority(g_appSettings.threadPriority.load());
    if (m_machine) {
        m_machine->m_redrawRequest = 1;
        m_machine->m_geometryRequest = 1;
    }
}

void CMainFrame::CmdSoundSettings() {
    // A paused machine counts as not running: its loops stay silent.
    const bool running = m_machine && m_machine->m_running && !m_machine->m_paused;
    m_holdFocusPause = true;
    bool accepted = false;
    {
        dialogs::CSoundSettingsDlg dialog(this);
        dialog.SetMachineRunning(running);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted) sound::ApplyAmbientSettings(running);
    m_holdFocusPause = false;
    if (running) sound::MatchCoilAndSupplyLoops();
}

void CMainFrame::CmdVadodaSettings() {
    dialogs::CTrippySettingsDlg dialog(this);
    dialog.exec();
}

void CMainFrame::CmdVadodaMode() {
    const bool on = !g_appSettings.trippyMode;
    g_appSettings.trippyMode = on ? 1 : 0;
    m_menus->Check(cmd::kVadodaMode, on);
}

void CMainFrame::CmdControlPanel() {
    const bool on = !g_appSettings.showPanel;
    g_appSettings.showPanel = on ? 1 : 0;
    m_menus->Check(cmd::kControlPanel, on);
    // In a window the frame changes size so that the view keeps its ratio with or without the
    // panel. In full screen the size is fixed, so view and panel are laid out anew inside it.
    if (!g_appSettings.fullScreen) {
        if (const float aspect = LockedAspect(); aspect != 0) FitWindowToAspect(aspect);
    } else {
        LayoutChildren(m_client->width(), m_client->height());
    }
    m_relayoutPending = true;
}

void CMainFrame::CmdMenuBar() {
    const bool on = !g_appSettings.showMenuBar;
    g_appSettings.showMenuBar = on ? 1 : 0;
    if (on) {
        SetWindowMenu(WindowMenu::Main);
    } else {
        // In full screen this only records the kind of menu; SetWindowMenu keeps both bars hidden
        // there.
        SetWindowMenu(g_appSettings.fullScreen ? WindowMenu::Blank : WindowMenu::None);
    }
    m_relayoutPending = true;
    m_menus->Check(cmd::kMenuBar, on);
}

void CMainFrame::CmdSettingsDisplay() {
    if (!m_machine) return;
    const int lockBefore = m_machine->m_aspectLock;
    // The dialog moves and stretches the running picture: losing the focus
    // to it does not pause the machine.
    m_holdFocusPause = true;
    m_machine->DisplaySettingsDialog();
    m_holdFocusPause = false;
    if (m_machine->m_aspectLock != lockBefore) {
        if (const float aspect = LockedAspect(); aspect != 0) FitWindowToAspect(aspect);
    }
}

void CMainFrame::CmdColorPalette() {
    if (m_machine) m_machine->ColorPaletteDialog();
}

void CMainFrame::ShowStoredText(int which) {
    const auto text = static_cast<StoredText>(which);
    std::unique_ptr<char[]> block = DecodeStoredText(text);
    if (!block) {
        platform::ShowWarning("Out of memory");
        return;
    }
    const QString title = text == StoredText::About ? QStringLiteral("About Lumenfold")
                                                    : QStringLiteral("Lumenfold Credits");
    QString shown = QString::fromLatin1(block.get());
    if (text == StoredText::About) {
        shown += QStringLiteral("\r\n\r\nThe controls of each machine (change the keys in Settings > Machine):\r\n\r\n") +
                 QString::fromLatin1(DefaultControlsText().c_str()) +
                 QStringLiteral("\r\nThe emulator's own keys (held):\r\n\r\n") +
                 QString::fromLatin1(EmulatorKeysText().c_str());
    }
    RunTextDialog(title, shown, 8);
}

int CMainFrame::RunMachinesDialog() {
    dialogs::CMachinesDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) return -2;
    return dialog.SelectedIndex();
}

void CMainFrame::RunStatsDialog() {
    dialogs::CStatsDlg dialog(m_machine, this);
    dialog.exec();
}

void CMainFrame::RunTextDialog(const QString& title, const QString& text, int pointSize) {
    dialogs::CTextDlg::ShowText(title, text, pointSize, this);
}

// ---- keyboard and mouse ----------------------------------------------------------

bool CMainFrame::IsOwnWidget(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        auto* window = qobject_cast<QWindow*>(object);
        return window && window == windowHandle();
    }
    // Dialogs and open menus are windows of their own, so window() differs from the frame and
    // their events pass untouched.
    return widget == this || (widget->window() == this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (!IsOwnWidget(watched) || qobject_cast<QWindow*>(watched)) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Alt combinations never reach the menu bar's own shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::AltModifier) || key->key() == Qt::Key_Alt) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: return OnKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: return OnKeyRelease(static_cast<QKeyEvent*>(event));
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* widget = static_cast<QWidget*>(watched);
        if (MouseHeld()) {
            // The held view gets every mouse event first; its parents see
            // the same event again on its way up.
            if (widget == m_view) OnHeldMouse(static_cast<QMouseEvent*>(event));
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress && widget == m_view) HoldMouseIfPlaying();
        if (widget == m_client || m_client->isAncestorOf(widget)) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            OnSetCursor(m_client->mapFromGlobal(mouse->globalPosition().toPoint()),
                        mouse->buttons());
        }
        return false;
    }
    case QEvent::Leave:
        if (watched == m_client) m_pointerInClient = false;
        return false;
    case QEvent::ContextMenu:
        OnContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default: return false;
    }
}

bool CMainFrame::OnKeyPress(QKeyEvent* event) {
    const int code = platform::qt::VirtualKeyFromEvent(*event);
    if (code == 0) return false;
    if (HeldCommand* held = HeldCommandOfKey(code)) {
        if (!event->isAutoRepeat()) HoldCommandKey(*held, true);
        return true;  // the emulator's key, not the machine's (nor Qt's focus key)
    }
    platform::SetLiveKey(code, true);
    if (const int command = AcceleratorCommand(code)) {
        if (event->isAutoRepeat()) return true;  // a held F-key gives one command
        // An accelerator of an item grayed in the window's menu is not sent.
        const bool inWindowMenu = m_windowMenu == WindowMenu::Main;
        if (!inWindowMenu || m_menus->IsEnabled(Which::Main, command)) {
            QMetaObject::invokeMethod(this, [this, command] { OnCommand(command); },
                                      Qt::QueuedConnection);
        }
        return true;
    }
    if (code == platform::qt::vk::kEscape && MouseHeld()) {
        ReleaseMouse();  // only that, while the mouse turns the spinner
        return true;
    }
    platform::SetKey(code, true);
    if (event->modifiers().testFlag(Qt::AltModifier) || code == platform::qt::vk::kAlt) {
        return true;  // swallowed: Alt never works the menu bar or the system menu
    }
    if (code == platform::qt::vk::kEscape && g_appSettings.escapeExits && !event->isAutoRepeat()) {
        ConfirmAndClose();
        return true;
    }
    return false;
}

void CMainFrame::ConfirmAndClose() {
    if (g_appSettings.confirmExits && !platform::AskYesNo("Are you sure you want exit Lumenfold?")) {
        return;
    }
    // Posted, so the window closes after the key event that led here has been handled.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool CMainFrame::OnKeyRelease(QKeyEvent* event) {
    if (event->isAutoRepeat()) return true;  // a held key stays down
    const int code = platform::qt::VirtualKeyFromEvent(*event);
    if (code == 0) return false;
    if (HeldCommand* held = HeldCommandOfKey(code)) {
        HoldCommandKey(*held, false);
        return true;
    }
    platform::SetLiveKey(code, false);
    platform::SetKey(code, false);
    return false;
}

void CMainFrame::OnSetCursor(QPoint clientPos, Qt::MouseButtons buttons) {
    m_pointerIdleTicks = 0;
    m_pointerInClient = true;
    // The panel picture is drawn one picture pixel to one device pixel, and
    // the machine tests the mouse against it: the pointer goes to the
    // machine in those pixels.
    const QPoint picturePos = PanelPicturePoint(clientPos);
    const bool hand = picturePos.x() < kPanelWidth && g_appSettings.showPanel && m_machine &&
                      m_machine->m_panelHot && (m_machine->m_running || m_machine->m_paused);
    const Qt::CursorShape shape = hand ? Qt::PointingHandCursor : Qt::ArrowCursor;
    if (m_pointerHidden || hand != m_handCursorShown) {
        m_client->setCursor(shape);
        m_view->setCursor(shape);
        m_panel->setCursor(shape);
        m_pointerHidden = false;
        m_handCursorShown = hand;
    }
    auto& input = platform::g_inputState;
    input.mouseX = picturePos.x();
    input.mouseY = picturePos.y();
    input.mouseLeft = buttons.testFlag(Qt::LeftButton) ? 1 : 0;
    input.mouseRight = buttons.testFlag(Qt::RightButton) ? 1 : 0;
}

// ---- the mouse as a spinner -------------------------------------------------------

bool CMainFrame::MouseTurnsSpinner() const {
    return m_machine && m_machine->Description().mouseSpinner && m_thread && !m_machine->m_paused;
}

void CMainFrame::HoldMouseIfPlaying() {
    if (m_mouseSpinner && MouseTurnsSpinner() && isActiveWindow()) m_mouseSpinner->Hold();
}

void CMainFrame::ReleaseMouse() {
    if (m_mouseSpinner) m_mouseSpinner->Release();
}

bool CMainFrame::MouseHeld() const { return m_mouseSpinner && m_mouseSpinner->Held(); }

void CMainFrame::OnHeldMouse(QMouseEvent* mouse) {
    if (mouse->type() == QEvent::MouseMove && m_machine) {
        m_mouseSpinner->OnMove(mouse->globalPosition().toPoint(), m_machine->GetInputSettings().mouseSensitivity);
    }
    auto& input = platform::g_inputState;
    input.mouseLeft = mouse->buttons().testFlag(Qt::LeftButton) ? 1 : 0;
    input.mouseRight = mouse->buttons().testFlag(Qt::RightButton) ? 1 : 0;
}

QPoint CMainFrame::PanelPicturePoint(QPoint clientPos) const {
    const double scale = m_panel->ScaleFactor();
    return {static_cast<int>(std::floor(clientPos.x() * scale)),
            static_cast<int>(std::floor(clientPos.y() * scale))};
}

void CMainFrame::OnContextMenu(QPoint globalPos) {
    // With the menu bar on show the context menu stays away; it stands in for the bar in full
    // screen or when the bar is switched off.
    if (!g_appSettings.fullScreen && g_appSettings.showMenuBar) return;
    m_menus->ContextMenu()->popup(globalPos);
}

// ---- own border drags ------------------------------------------------------------

std::optional<SizingEdge> CMainFrame::EdgeAt(QPoint pos) const {
    if (!m_ownCaption || g_appSettings.fullScreen) return std::nullopt;
    const int m = kResizeMargin;
    // The right side starts at width() - m: with a margin of 4 and a width of 800, x from 0 to 3
    // is left and from 796 on is right.
    const bool left = pos.x() < m, right = pos.x() >= width() - m;
    const bool top = pos.y() < m, bottom = pos.y() >= height() - m;
    // Corners are tested before sides, since a corner point also satisfies both of its side tests.
    if (top && left) return SizingEdge::TopLeft;
    if (top && right) return SizingEdge::TopRight;
    if (bottom && left) return SizingEdge::BottomLeft;
    if (bottom && right) return SizingEdge::BottomRight;
    if (left) return SizingEdge::Left;
    if (right) return SizingEdge::Right;
    if (top) return SizingEdge::Top;
    if (bottom) return SizingEdge::Bottom;
    return std::nullopt;
}

void CMainFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) platform::g_inputState.mouseLeft = 1;
    if (event->button() == Qt::RightButton) platform::g_inputState.mouseRight = 1;
    const auto edge = EdgeAt(event->position().toPoint());
    if (!edge || event->button() != Qt::LeftButton) return;
    if (m_systemResize && windowHandle()) {
        // The window system resizes; the aspect is corrected when it settles.
        static constexpr Qt::Edges kEdges[] = {
            Qt::LeftEdge, Qt::RightEdge, Qt::TopEdge, Qt::BottomEdge,
            Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge,
            Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge};
        if (windowHandle()->startSystemResize(kEdges[static_cast<int>(*edge)])) {
            m_systemResizeStarted = true;
            return;
        }
    }
    m_dragEdge = edge;
    m_dragStartGeometry = geometry();
    m_dragStartPointer = event->globalPosition().toPoint();
}

void CMainFrame::mouseMoveEvent(QMouseEvent* event) {
    platform::g_inputState.mouseLeft = event->buttons().testFlag(Qt::LeftButton) ? 1 : 0;
    platform::g_inputState.mouseRight = event->buttons().testFlag(Qt::RightButton) ? 1 : 0;
    // Without a drag the move only picks the cursor for the border under the pointer.
    if (!m_dragEdge) {
        const auto edge = EdgeAt(event->position().toPoint());
        if (!edge) {
            unsetCursor();
        } else if (*edge == SizingEdge::Left || *edge == SizingEdge::Right) {
            setCursor(Qt::SizeHorCursor);
        } else if (*edge == SizingEdge::Top || *edge == SizingEdge::Bottom) {
            setCursor(Qt::SizeVerCursor);
        } else if (*edge == SizingEdge::TopLeft || *edge == SizingEdge::BottomRight) {
            setCursor(Qt::SizeFDiagCursor);
        } else {
            setCursor(Qt::SizeBDiagCursor);
        }
        return;
    }
    // Measured from the start of the drag, not from the last step, so corrections for ratio and
    // minimum size do not add up. A pointer that went from x 900 to 930 makes a right-border drag
    // of an 800-pixel window 830 wide.
    const QPoint delta = event->globalPosition().toPoint() - m_dragStartPointer;
    QRect dragged = m_dragStartGeometry;
    switch (*m_dragEdge) {
    // setLeft moves just that side and keeps the right one, so the width changes; the other cases
    // work the same way on their sides.
    case SizingEdge::Left: dragged.setLeft(dragged.left() + delta.x()); break;
    case SizingEdge::Right: dragged.setRight(dragged.right() + delta.x()); break;
    case SizingEdge::Top: dragged.setTop(dragged.top() + delta.y()); break;
    case SizingEdge::Bottom: dragged.setBottom(dragged.bottom() + delta.y()); break;
    case SizingEdge::TopLeft: dragged.setTopLeft(dragged.topLeft() + delta); break;
    case SizingEdge::TopRight:
        dragged.setTop(dragged.top() + delta.y());
        dragged.setRight(dragged.right() + delta.x());
        break;
    case SizingEdge::BottomLeft:
        dragged.setBottom(dragged.bottom() + delta.y());
        dragged.setLeft(dragged.left() + delta.x());
        break;
    case SizingEdge::BottomRight: dragged.setBottomRight(dragged.bottomRight() + delta); break;
    }
    SizingStep(*m_dragEdge, dragged);
}

void CMainFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) platform::g_inputState.mouseLeft = 0;
    if (event->button() == Qt::RightButton) platform::g_inputState.mouseRight = 0;
    // Ends the drag, but m_sizing stays set until OnTimer has counted down the settling ticks and
    // reports the final size to the machine.
    m_dragEdge.reset();
}

}  // namespace app
