// Sliders with their labels, as the settings dialogs show them.
//
// - VerticalSlider(minimum, maximum): a slider with a tick at every
//   position whose top is its minimum (the settings list their values from
//   the top down), and whose keys move it the way the picture shows.
// - HorizontalSlider(minimum, maximum, tickInterval): a horizontal slider with
//   ticks every `tickInterval` positions.
// - LabelledVerticalSlider(caption, slider, labels): the caption above the
//   slider and the labels beside it, spread from the top position to the
//   bottom one (every position's label, or just the two ends').
#pragma once

#include <QString>
#include <QStringList>

class QSlider;
class QWidget;

namespace dialogs {

QSlider* VerticalSlider(int minimum, int maximum, QWidget* parent);
QSlider* HorizontalSlider(int minimum, int maximum, int tickInterval, QWidget* parent);
QWidget* LabelledVerticalSlider(const QString& caption, QSlider* slider, const QStringList& labels,
                                QWidget* parent);

}  // namespace dialogs
