// Small pieces the dialogs share.
//
// - EtchedLine(parent): the sunken horizontal line that separates groups.
// - Screw(parent): a label showing the decorative screw head (bitmap 243)
//   at the widget's device pixel ratio, for the corners of groups.
#pragma once

class QFrame;
class QLabel;
class QWidget;

namespace dialogs {

inline constexpr int kScrewPicture = 243;

QFrame* EtchedLine(QWidget* parent);
QLabel* Screw(QWidget* parent);

}  // namespace dialogs
