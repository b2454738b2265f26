#pragma once

#include "base/types.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Cutting a fuzzer's input into the arguments of the routine under test.
// Everything the fuzzers feed the program is taken from the front of the
// input; what is left over is usually the page or text itself.
namespace brisma::fuzz {

class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size)
    {}

    bool empty() const { return m_rest.empty(); }

    std::uint8_t takeByte()
    {
        if (m_rest.empty()) {
            return 0;
        }
        const auto value = static_cast<std::uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return value;
    }

    // A piece of up to 255 bytes, its length given by the byte before it.
    Text takePiece()
    {
        const std::uint8_t wanted = takeByte();
        const std::size_t length = std::min<std::size_t>(wanted, m_rest.size());
        Text piece(m_rest.substr(0, length));
        m_rest.remove_prefix(length);
        return piece;
    }

    // The bytes up to the next separator (or the end), the separator dropped.
    Text takeUntil(std::string_view separator)
    {
        const std::size_t at = m_rest.find(separator);
        Text piece(m_rest.substr(0, at));
        m_rest.remove_prefix(at == std::string_view::npos ? m_rest.size() : at + separator.size());
        return piece;
    }

    Text takeRest()
    {
        Text rest(m_rest);
        m_rest = {};
        return rest;
    }

private:
    std::string_view m_rest;
};

// A property that must hold for any input; libFuzzer reports the abort.
inline void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace brisma::fuzz
