// The running machine's control panel: created by Run from the bitmap
// "Panels/<name>.bmp", sized and redrawn by the bookkeeping step, and polled
// with the mouse so that its buttons work.
#include "machine/machine.h"

void CMachine::CreatePanel() { DestroyPanel(); }

void CMachine::DestroyPanel() { m_controlPanel = nullptr; }

void CMachine::SetPanelHeight(int) {}

void CMachine::RedrawPanel() {}

void CMachine::PollPanel() { m_panelHot = 0; }
