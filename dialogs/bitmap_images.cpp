/*
 * Turns BMP bytes found by resource id into Qt images, pixmaps and icons. An id is looked up and
 * decoded to a QImage; the mapped forms are then recoloured pixel by pixel from a palette before
 * they become pixmaps. The colours are baked in at that moment, so a caller must ask again after a
 * palette change. A failed lookup travels on as a null image or pixmap.
 */
#include "dialogs/bitmap_images.h"

#include <QApplication>
#include <QBitmap>

#include "machine_pictures/machine_pictures.h"
#include "resources/resources.h"

namespace dialogs {
namespace {

constexpr int kProgramIconId = 128;

QRgb MapStandardGray(QRgb pixel, const QPalette& palette) {
    // The alpha byte is masked off and only exact values match: a near gray such as 0x818181 stays
    // as it is.
    switch (pixel & 0xFFFFFF) {
    case 0x000000: return palette.color(QPalette::WindowText).rgb();
    case 0x808080: return palette.color(QPalette::Dark).rgb();
    case 0xC0C0C0: return qRgba(0, 0, 0, 0);  // the face: whatever lies behind
    case 0xFFFFFF: return palette.color(QPalette::Light).rgb();
    default: return pixel;
    }
}

QImage FromBmp(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return {};
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
    return image;
}

QPixmap Mapped(const QImage& picture, const QPalette& palette) {
    // The loop reads each row as 32-bit QRgb, and the face colour needs an alpha channel to become
    // transparent.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = MapStandardGray(line[x], palette);
    }
    return QPixmap::fromImage(image);
}

}  // namespace

QImage BitmapResource(int id) {
    auto bytes = resources::FindBitmapResource(id);
    // An id present in both sets gets the program's own resource.
    if (bytes.empty()) bytes = machine_pictures::FindMachinePictureBitmap(id);
    return FromBmp(bytes);
}

QPixmap MappedBitmap(int id) { return MappedBitmap(id, QApplication::palette()); }

QPixmap MappedBitmap(int id, const QPalette& palette) { return Mapped(BitmapResource(id), palette); }

QIcon ButtonIcon(int id) { return ButtonIcon(id, QApplication::palette()); }

QIcon ButtonIcon(int id, const QPalette& palette) {
    QIcon icon;
    const QPixmap normal = MappedBitmap(id, palette);
    if (normal.isNull()) return icon;
    icon.addPixmap(normal);
    // For a 16x16 picture this would be a 32x32 one, which QIcon can pick at ratio 2.
    const QPixmap twice = Mapped(FromBmp(resources::FindDoubleSizeBitmapResource(id)), palette);
    if (!twice.isNull()) icon.addPixmap(twice);
    return icon;
}

QSize PictureSize(int id) { return BitmapResource(id).size(); }

QPixmap PicturePixmap(int id, qreal devicePixelRatio) {
    return ButtonIcon(id).pixmap(PictureSize(id), devicePixelRatio);
}

QPixmap MaskedBitmap(const QImage& picture, const QImage& mask) {
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    // A mask of another size is ignored and the picture comes out unmasked.
    if (mask.size() == picture.size()) {
        const QImage bits = mask.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < result.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            const auto* maskLine = reinterpret_cast<const QRgb*>(bits.constScanLine(y));
            for (int x = 0; x < result.width(); ++x) {
                if (qGray(maskLine[x]) >= 128) line[x] = 0;  // set mask bit: transparent
            }
        }
    }
    return QPixmap::fromImage(result);
}

QIcon ProgramIcon() {
    const QImage image = BitmapResource(kProgramIconId);
    if (image.isNull()) return {};
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace dialogs
