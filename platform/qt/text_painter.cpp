/*
 * Draws one line of text with Qt's fonts into a memory surface, by wrapping the surface's own
 * pixels in an image and painting on that.
 */
#include "platform/qt/text_painter.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace platform::qt {
namespace {

QColor ToQColor(uint32_t colour) {
    return QColor(ColourRed(colour), ColourGreen(colour), ColourBlue(colour));
}

}  // namespace

void CQtTextPainter::DrawText(CMemorySurface& target, int x, int y, std::string_view text,
                              uint32_t textColour, uint32_t backColour) {
    if (!target.IsValid()) return;
    // The image borrows the pixels, so painting changes the surface itself. The line length is
    // given because Qt would otherwise assume lines padded to 4 bytes: a width of 5 takes 10 bytes
    // here, not 12.
    QImage image(reinterpret_cast<uchar*>(target.Pixels()), target.Width(), target.Height(),
                 target.Width() * 2, QImage::Format_RGB555);
    const QString line = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(16);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const QRect box(x, y, metrics.horizontalAdvance(line), metrics.height());
    QPainter painter(&image);
    painter.setFont(font);
    painter.fillRect(box, ToQColor(backColour));
    painter.setPen(ToQColor(textColour));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, line);
}

}  // namespace platform::qt
