// The running machine's control panel: created by Run from the bitmap
// "Panels/<name>.bmp", sized and redrawn by the bookkeeping step, and polled
// with the mouse so that its buttons work.
#include "machine/control_panel.h"
#include "machine/machine.h"
#include "platform/input_state.h"

void CMachine::CreatePanel() {
    DestroyPanel();
    m_controlPanel = new machine::CControlPanel(machine::CControlPanel::PicturePath(m_name),
                                                machine::PanelLayoutOf(m_name));
}

void CMachine::DestroyPanel() {
    delete m_controlPanel;
    m_controlPanel = nullptr;
}

void CMachine::SetPanelHeight(int height) {
    if (m_controlPanel) m_controlPanel->SetHeight(height);
}

void CMachine::RedrawPanel() {
    if (m_controlPanel && m_panelDC) m_controlPanel->Draw(*m_panelDC);
}

void CMachine::PollPanel() {
    if (!m_controlPanel) {
        m_panelHot = 0;
        return;
    }
    const platform::InputState& input = platform::g_inputState;
    m_panelHot = m_controlPanel->HitTest(input.mouseX.load(), input.mouseY.load(), input.mouseLeft.load() != 0) ? 1 : 0;
}
