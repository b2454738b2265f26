// Feeds arbitrary bytes to the picture decoding a poster goes through (the
// picture box's own reader: JPEG or bitmap, told by the first bytes, never
// guessed), then draws the picture stretched into a poster-sized box and at
// its own size, as the box paints it.
//
// Qt is not instrumented: libFuzzer's guidance stops at its edge, the
// sanitizers still see the memory it is given.
#include "app/picture_reader.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const QImage image = brisma::app::readPicture(brisma::Bytes(data, data + size));
    if (image.isNull()) {
        return 0;
    }
    if (image.width() <= 0 || image.height() <= 0) {
        std::abort();
    }
    QImage box(200, 280, QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::white);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box.rect(), image);
    painter.drawImage(QPoint(0, 0), image);
    return 0;
}
