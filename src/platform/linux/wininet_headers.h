#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reading a response's header lines as they arrive, without sockets: which
// lines form the block HttpQueryInfoA hands out, the status code, and
// whether the response names a Location.
namespace brisma::platform::wininet::detail {

// A block longer than this is refused (the exchange then fails).
constexpr std::size_t maxHeaderBlock = 1 << 20;

// The three digits after the first space of "HTTP/1.1 200 OK", read as far
// as they are digits; 0 without a space.
int statusCodeOf(std::string_view statusLine);

// Keeps the block of the latest response: an interim 100, or a redirection
// that is followed, is replaced by the response after it.
class HeaderBlockReader
{
public:
    // One line as received, with or without its line break. False once the
    // block has grown beyond maxHeaderBlock.
    bool addLine(std::string_view line);

    // Status line and header lines, each ending in CR LF, then CR LF once
    // the block is complete.
    const std::string& block() const { return m_block; }
    std::string takeBlock() { return std::move(m_block); }
    // The empty line of a final response (status 200 or above) arrived.
    bool complete() const { return m_complete; }
    int statusCode() const { return m_statusCode; }
    bool hasLocation() const { return m_hasLocation; }

private:
    void startResponse(std::string_view statusLine);

    std::string m_block;
    bool m_complete = false;
    int m_statusCode = 0;
    bool m_hasLocation = false;
    bool m_awaitingStatusLine = true;
};

} // namespace brisma::platform::wininet::detail
