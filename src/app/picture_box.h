#pragma once

#include "platform/toolkit.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <span>

namespace brisma::app {

// A picture box: shows a JPEG or BMP picture given as Bytes, stretched to
// the whole box or at its own size from the top left corner. No border.
class PictureBoxWidget : public QWidget
{
public:
    enum class Fit
    {
        Stretch,
        OwnSize
    };

    explicit PictureBoxWidget(Fit fit, QWidget* parent = nullptr);

    // Bytes that hold no picture the box can read show nothing, but are
    // still what picture() gives back.
    void setPicture(const Bytes& picture);
    // A picture the program carries: `picture` is what picture() gives
    // back, `decodedCopy` the same pixels as a PPM, drawn instead because Qt
    // reads PPM at the cost of a copy and without a plugin. Without a copy,
    // as setPicture.
    void setCarriedPicture(const Bytes& picture, std::span<const std::uint8_t> decodedCopy);
    Bytes picture() const { return m_bytes; }
    bool hasImage() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fit m_fit;
    Bytes m_bytes;
    QImage m_image;
};

class QtPictureBox : public platform::PictureBox
{
public:
    explicit QtPictureBox(PictureBoxWidget* box);

    void setPicture(const Bytes& picture) override;
    Bytes picture() const override;

private:
    QPointer<PictureBoxWidget> m_box;
};

} // namespace brisma::app
