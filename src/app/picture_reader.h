#pragma once

#include "base/types.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <span>

// Decoding a picture that may come from the network, apart from any widget,
// so that the picture box and its fuzzer read bytes the same way.
namespace brisma::app {

// The bytes, without a copy; they must outlive the result.
QByteArray viewOfBytes(std::span<const std::uint8_t> bytes);

// A JPEG or a bitmap, told by its first bytes; a null image for anything
// else or for bytes the reader rejects.
QImage readPicture(const Bytes& bytes);

// The bytes read as the one format named, never guessed from the content.
QImage readPictureAs(const QByteArray& data, const char* format);

} // namespace brisma::app
