// Feeds arbitrary files to the skin file reader, and what it reads to the
// recolouring: the palette and the style sheet with its @name@ places
// filled. The first three bytes give the hue, saturation and value turns.
#include "skin_engine.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace brisma::skin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) {
        return 0;
    }
    const auto adjustment = HsvAdjustment::clamped(static_cast<std::int8_t>(data[0]) * 2,
                                                   static_cast<std::int8_t>(data[1]),
                                                   static_cast<std::int8_t>(data[2]));
    const std::string_view contents(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::optional<SkinDescription> skin = parseSkinFile(contents);
    if (!skin) {
        return 0;
    }
    if (skin->colours.empty() || contents.size() > maximumSkinFileSize) {
        std::abort();
    }
    (void)skinPalette(*skin, adjustment);
    (void)skinStyleSheet(*skin, adjustment);
    return 0;
}
