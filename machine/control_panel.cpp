/*
 * Paints the panel strip from columns of one picture and turns polled mouse positions into held
 * flags and sounds. The geometry fixed at construction drives both. Draw and SetLamp paint lamps
 * from the states in m_lamps, while each HitTest rebuilds the held flags and compares them with
 * the previous poll to find presses and releases. SetHeight must come before Draw for the
 * background to reach below the panel picture.
 */
#include "machine/control_panel.h"

#include "core/app_settings.h"
#include "resources/resources.h"

namespace machine {

std::string CControlPanel::PicturePath(const std::string& machineName) {
    return "Panels/" + machineName + ".bmp";
}

CControlPanel::CControlPanel(const std::string& picturePath, PanelLayout layout, sound::CSamplePlayer& player)
    : m_layout(layout), m_geometry(GeometryOf(layout)), m_player(player) {
    m_fromFile = LoadFile(picturePath);
    if (!m_fromFile) LoadMemory(resources::FindBitmapResource(kPlaceholderPanelBitmap));
}

void CControlPanel::SetHeight(int pixels) {
    m_panelRect = {0, 0, kPanelWidth, pixels};
}

void CControlPanel::Draw(platform::CWindowSurface& target) {
    SetDestOrigin(0, 0);
    DrawPart(target, kPanelDarkColumn, 0, kPanelWidth, kPanelPictureHeight);
    const int height = m_panelRect.bottom - m_panelRect.top;
    // A height of 1100 gives tiles at 512 and 1024, the last running past the strip's end; 512 or
    // less gives none.
    for (int top = kPanelPictureHeight; top < height; top += kPanelPictureHeight) {
        SetDestOrigin(0, top);
        DrawPart(target, kPanelBackgroundColumn, 0, kPanelWidth, kPanelPictureHeight);
    }
    // The dark panel has just covered any lit lamps, so they are painted last.
    for (int lamp = 0; lamp < m_geometry.lampCount; ++lamp) DrawLamp(lamp, target);
}

bool CControlPanel::LampLit(int lamp) const {
    return lamp >= 0 && lamp < m_geometry.lampCount && m_lamps[lamp] != 0;
}

void CControlPanel::SetLamp(int lamp, platform::CWindowSurface* target, bool lit) {
    if (lamp < 0 || lamp >= m_geometry.lampCount) return;
    const int state = lit ? 1 : 0;
    if (m_lamps[lamp] == state) return;
    // Stored before drawing because DrawLamp picks its column from m_lamps.
    m_lamps[lamp] = state;
    if (target) DrawLamp(lamp, *target);
}

void CControlPanel::DrawLamp(int lamp, platform::CWindowSurface& target) {
    const PanelLamp& where = m_geometry.lamps[lamp];
    SetDestOrigin(0, where.top);
    DrawPart(target, m_lamps[lamp] ? kPanelLitColumn : kPanelDarkColumn, where.top, kPanelWidth, where.height);
}

void CControlPanel::PlayPanelSound(int slot, bool restart) {
    if (core::g_appSettings.panelSounds.load() == 0) return;
    m_player.Play(slot, false, restart);
}

bool CControlPanel::HitTest(int x, int y, bool leftDown) {
    const int coinDroppedBefore = m_coinDropped;
    // The old flags are copied before the clearing below; without them a held button would sound
    // on every poll.
    const std::array<int, kMaxPanelButtons> heldBefore = m_buttonHeld;
    m_coinHeld = 0;
    m_coinDropped = 0;
    m_buttonHeld.fill(0);
    bool over = false;

    if (m_geometry.coinSwitch.Contains(x, y)) {
        m_coinHeld = leftDown ? 1 : 0;
        over = true;
    }
    if (m_geometry.coinSlot.Contains(x, y)) {
        if (leftDown) {
            m_coinDropped = 1;
            // Dragging into the slot with the button already down also counts as a new press.
            if (coinDroppedBefore == 0) PlayPanelSound(sound::kSlotCoinDrop, false);
        }
        over = true;
    }
    for (int b = 0; b < m_geometry.buttonCount; ++b) {
        if (m_geometry.buttons[b].Contains(x, y)) {
            if (leftDown) {
                m_buttonHeld[b] = 1;
                if (heldBefore[b] == 0) PlayPanelSound(sound::kSlotButtonDown, true);
            } else if (heldBefore[b] == 1) {
                PlayPanelSound(sound::kSlotButtonUp, true);
            }
            over = true;
        } else if (heldBefore[b] == 1) {
            // Let go by moving off the button.
            PlayPanelSound(sound::kSlotButtonUp, true);
        }
    }
    return over;
}

}  // namespace machine
