/*
 * Narrows the code point to one UTF-16 unit, then converts it to code page 936.
 */
#include "program/glyph_text.h"

#include "platform/codepage.h"

namespace brisma::program {

Text glyphText(int codePoint)
{
    const std::u16string unit(1, static_cast<char16_t>(codePoint));
    return platform::utf16ToGbk(unit);
}

} // namespace brisma::program
