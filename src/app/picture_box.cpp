/*
 * Shows a decoded picture in a widget and keeps the bytes it was given, so picture() returns
 * exactly those bytes. QtPictureBox forwards the platform calls to the widget through onWidget. It
 * holds the widget by a QPointer, which turns null once the widget is destroyed.
 */
#include "app/picture_box.h"

#include "app/picture_reader.h"
#include "app/ui_dispatcher.h"

#include <QPainter>

namespace brisma::app {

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
    // An empty or unreadable PPM copy leaves a null image, and the carried bytes are then read by
    // their first bytes, as setPicture does.
    m_image = decodedCopy.empty() ? QImage() : readPictureAs(viewOfBytes(decodedCopy), "ppm");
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
