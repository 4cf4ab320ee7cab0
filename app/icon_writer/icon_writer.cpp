// lumenfold-icon: writes the program's icon (bitmap resource 128) as a PNG
// file, for the desktop entry of an installed program.
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

#include "dialogs/bitmap_images.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumenfold-icon OUTPUT.png\n");
        return 2;
    }
    const QImage icon = dialogs::BitmapResource(128);
    if (icon.isNull()) {
        std::fprintf(stderr, "lumenfold-icon: the program carries no icon\n");
        return 1;
    }
    return icon.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
