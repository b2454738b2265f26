#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace brisma {

// All text of the program is GBK (code page 936) bytes. An empty Text and a
// missing one are the same thing.
using Text = std::string;

// Pictures, file contents and response bodies.
using Bytes = std::vector<std::uint8_t>;

// A growable list of Texts. Index 0 holds the first element.
using TextArray = std::vector<Text>;

// red + green * 256 + blue * 65536, as Windows packs a COLORREF.
using Rgb = std::uint32_t;

constexpr Rgb rgb(int red, int green, int blue)
{
    return static_cast<Rgb>(red) | static_cast<Rgb>(green) << 8 | static_cast<Rgb>(blue) << 16;
}

// The bytes up to the first zero byte, or all of them.
inline Text textFromBytes(const Bytes& bytes)
{
    if (bytes.empty()) {
        return {};
    }
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    const void* zero = std::memchr(begin, 0, bytes.size());
    return Text(begin, zero ? static_cast<const char*>(zero) - begin : bytes.size());
}

inline Bytes bytesFromText(const Text& text)
{
    return Bytes(text.begin(), text.end());
}

} // namespace brisma
