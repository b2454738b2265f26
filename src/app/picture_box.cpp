#include "app/picture_box.h"

#include "app/ui_dispatcher.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace brisma::app {
namespace {

// The reader for the kind of picture the bytes begin with: BMP is built into
// Qt, JPEG needs its plugin. Nothing else is read, so no other image plugin
// sees bytes that come from the network, and none is even loaded.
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

QImage readAs(const QByteArray& data, const char* format)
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

QByteArray viewOf(std::span<const std::uint8_t> bytes)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
}

QImage readPicture(const Bytes& bytes)
{
    const QByteArray data = viewOf(bytes);
    const char* format = pictureFormat(data);
    return format != nullptr ? readAs(data, format) : QImage();
}

} // namespace

PictureBoxWidget::PictureBoxWidget(Fit fit, QWidget* parent) : QWidget(parent), m_fit(fit)
{}

void PictureBoxWidget::setPicture(const Bytes& picture)
{
    m_bytes = picture;
    m_image = readPicture(picture);
    update();
}

void PictureBoxWidget::setCarriedPicture(const Bytes& picture,
                                         std::span<const std::uint8_t> decodedCopy)
{
    m_bytes = picture;
    m_image = decodedCopy.empty() ? QImage() : readAs(viewOf(decodedCopy), "ppm");
    if (m_image.isNull()) {
        m_image = readPicture(picture);
    }
    update();
}

void PictureBoxWidget::paintEvent(QPaintEvent*)
{
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    if (m_fit == Fit::Stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_image);
    } else {
        painter.drawImage(QPoint(0, 0), m_image);
    }
}

QtPictureBox::QtPictureBox(PictureBoxWidget* box) : m_box(box)
{}

void QtPictureBox::setPicture(const Bytes& picture)
{
    onWidget(m_box, [&](PictureBoxWidget& box) { box.setPicture(picture); });
}

Bytes QtPictureBox::picture() const
{
    return onWidget(Bytes{}, m_box, [](PictureBoxWidget& box) { return box.picture(); });
}

} // namespace brisma::app
