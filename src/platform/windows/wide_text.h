#pragma once

#include <string>
#include <string_view>

// Paths and addresses travel through the platform's interfaces as UTF-8 on
// Windows; the system's wide-character calls take UTF-16.
namespace brisma::platform::windows {

std::wstring widened(std::string_view utf8);
std::string narrowed(std::wstring_view utf16);

} // namespace brisma::platform::windows
