// Feeds arbitrary bytes to the picture decoding a poster goes through: the
// two readers the picture box allows (JPEG, then BMP, neither guessing the
// format from the content), then drawing the picture stretched into a
// poster-sized box and at its own size, as the box paints it.
//
// The picture box itself lives in the Qt front end; this mirrors its
// reading so that the fuzzer needs Qt GUI only. Qt is not instrumented:
// libFuzzer's guidance stops at its edge, the sanitizers still see the
// memory it is given.
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace {

QImage readPicture(const QByteArray& data)
{
    for (const char* format : {"jpeg", "bmp"}) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setDecideFormatFromContent(false);
        if (!reader.canRead()) {
            continue;
        }
        QImage image = reader.read();
        if (!image.isNull()) {
            return image;
        }
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QImage image = readPicture(bytes);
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
