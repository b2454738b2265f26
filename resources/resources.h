#pragma once

#include "base/types.h"

#include <cstdint>
#include <span>
#include <string_view>

// Data carried inside the program (pictures, the glyph font, the skin file).
namespace brisma::resources {

// The bytes of the carried file of that name; empty when there is none.
Bytes load(std::string_view fileName);

// The same bytes where the program holds them, without a copy; empty when
// there is no such file. They live as long as the program.
std::span<const std::uint8_t> view(std::string_view fileName);

} // namespace brisma::resources
