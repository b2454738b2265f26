/*
 * Finds carried files by exact name in a table of name, data and size entries; view points at the
 * stored bytes and load copies them.
 */
#include "resources/resources.h"

#include <cstdint>

namespace brisma::resources {
namespace detail {
struct Entry
{
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
};
extern const Entry entries[];
extern const std::size_t entryCount;
} // namespace detail

std::span<const std::uint8_t> view(std::string_view fileName)
{
    // A linear scan in which the first entry with the name wins; no match yields an empty span.
    for (std::size_t i = 0; i < detail::entryCount; ++i) {
        const detail::Entry& entry = detail::entries[i];
        if (fileName == entry.name) {
            return {entry.data, entry.size};
        }
    }
    return {};
}

Bytes load(std::string_view fileName)
{
    const std::span<const std::uint8_t> bytes = view(fileName);
    return Bytes(bytes.begin(), bytes.end());
}

} // namespace brisma::resources
