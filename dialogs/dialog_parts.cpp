/*
 * Builds two decorative widgets for dialog layouts; each is created as a child of the given
 * parent, which then deletes it with its other children.
 */
#include "dialogs/dialog_parts.h"

#include <QFrame>
#include <QLabel>

#include "dialogs/bitmap_images.h"

namespace dialogs {

QFrame* EtchedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* Screw(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(PicturePixmap(kScrewPicture, label->devicePixelRatioF()));
    return label;
}

}  // namespace dialogs
