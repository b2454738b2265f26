#pragma once

#include <string>
#include <string_view>

// Small checks and conversions of web addresses shared by the platform's
// services.
namespace brisma::platform {

// The address starts with "http://" or "https://", in any letter case.
bool hasWebScheme(std::string_view address);

// The text with every byte from 0x80 up, and every byte that
// alsoEncodeControls adds (0x00 to 0x20 and 0x7F), written as %XX.
std::string percentEncoded(std::string_view text, bool alsoEncodeControls);

} // namespace brisma::platform
