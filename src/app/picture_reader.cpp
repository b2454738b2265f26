#include "app/picture_reader.h"

#include <QBuffer>
#include <QImageReader>

namespace brisma::app {

// The reader for the kind of picture the bytes begin with: BMP is built into
// Qt, JPEG needs its plugin. Nothing else is read, so no other image plugin
// sees bytes that come from the network, and none is even loaded.
namespace {

const char* pictureFormat(const QByteArray& data)
{
    if (data.startsWith("BM")) {
        return "bmp";
    }
    if (data.startsWith("\xFF\xD8")) {
        return "jpeg";
    }
    return nullptr;
}

} // namespace

QImage readPictureAs(const QByteArray& data, const char* format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // Otherwise, for a format no plugin names (bmp), every plugin is loaded
    // and asked whether it can read the bytes.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QByteArray viewOfBytes(std::span<const std::uint8_t> bytes)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
}

QImage readPicture(const Bytes& bytes)
{
    const QByteArray data = viewOfBytes(bytes);
    const char* format = pictureFormat(data);
    return format != nullptr ? readPictureAs(data, format) : QImage();
}

} // namespace brisma::app
