// Pictures of the program's resources as Qt images.
//
// Bitmap resources are BMP file images (resources/resources.h). A "mapped"
// bitmap has its standard grays replaced by the current palette's colours, as
// menu and button images are shown: black -> window text, dark gray -> dark
// (shadow), white -> light (highlight), and light gray, the face, becomes
// transparent so the image sits on whatever background it is drawn over.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>

namespace dialogs {

// The bitmap resource `id` (one of resources/resources.h, or one of the
// machines dialog's pictures of machine_pictures/machine_pictures.h); a null
// image when there is none.
QImage BitmapResource(int id);
// The same with its standard grays mapped to `palette` (the application's
// palette when omitted).
QPixmap MappedBitmap(int id);
QPixmap MappedBitmap(int id, const QPalette& palette);
// A dialog picture (browse, screw head, arrows, palette actions) as an icon
// that holds both the picture and its twice-size drawing, each mapped as
// MappedBitmap maps, so it stays crisp at a device pixel ratio of 2. Its
// logical size is the picture's own; a null icon when there is none.
QIcon ButtonIcon(int id);
QIcon ButtonIcon(int id, const QPalette& palette);
// The logical size of a picture (its size at device pixel ratio 1).
QSize PictureSize(int id);
// ButtonIcon(id) as a pixmap for a label on a screen of `devicePixelRatio`.
QPixmap PicturePixmap(int id, qreal devicePixelRatio);
// A picture with a one-bit mask (mask bit set = transparent).
QPixmap MaskedBitmap(const QImage& picture, const QImage& mask);
// The program's icon (icon resource 128 and the text dialog's icon 282).
QIcon ProgramIcon();

}  // namespace dialogs
