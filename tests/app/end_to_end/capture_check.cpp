// lumenfold-capture-check: tells whether a screen capture shows vectors.
//
//   lumenfold-capture-check CAPTURE.bmp
//
// The vectors of the demo programs are drawn in the machine's grey ramp
// (0x808080 up to white) over a dark backdrop, so a capture that shows
// vectors has runs of bright, grey (equal-channel) pixels. Prints the count
// of such pixels and exits 0 when there are at least 200 of them, in at
// least 20 different rows.
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <set>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumenfold-capture-check CAPTURE.bmp\n");
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "not a picture: %s\n", argv[1]);
        return 1;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    int bright = 0;
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            const int low = std::min({r, g, b}), high = std::max({r, g, b});
            if (low >= 0x70 && high - low <= 0x30) {
                ++bright;
                rows.insert(y);
            }
        }
    }
    std::printf("%dx%d, %d vector pixels in %zu rows\n", image.width(), image.height(), bright,
                rows.size());
    return bright >= 200 && rows.size() >= 20 ? 0 : 1;
}
