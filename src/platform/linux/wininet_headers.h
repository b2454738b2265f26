#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading a response's header lines as they arrive, without sockets: which
// lines form the block HttpQueryInfoA hands out, the status code, the body's
// announced length, and whether the response names a Location.
namespace brisma::platform::wininet::detail {

// The most of a header block that is kept. A longer block is still read
// (its response and body go on), but only its size is remembered.
constexpr std::size_t maxHeaderBlock = 256 * 1024;

// The three digits after the first space of "HTTP/1.1 200 OK", read as far
// as they are digits; 0 without a space.
int statusCodeOf(std::string_view statusLine);

// The value of a Content-Length line when it is a plain decimal number that
// fits; nothing otherwise.
std::optional<std::uint64_t> contentLengthOf(std::string_view line);

// Keeps the block of the latest response: an interim 100, or a redirection
// that is followed, is replaced by the response after it.
class HeaderBlockReader
{
public:
    // One line as received, with or without its line break.
    void addLine(std::string_view line);

    // Status line and header lines, each ending in CR LF, then CR LF once
    // the block is complete. Empty when the block grew beyond maxHeaderBlock.
    const std::string& block() const { return m_block; }
    std::string takeBlock() { return std::move(m_block); }
    // The block's whole size, kept or not.
    std::size_t blockSize() const { return m_blockSize; }
    bool blockKept() const { return m_blockSize <= maxHeaderBlock; }
    // The empty line of a final response (status 200 or above) arrived.
    bool complete() const { return m_complete; }
    int statusCode() const { return m_statusCode; }
    bool hasLocation() const { return m_hasLocation; }
    std::optional<std::uint64_t> contentLength() const { return m_contentLength; }

private:
    void startResponse(std::string_view statusLine);
    void keep(std::string_view line);

    std::string m_block;
    std::size_t m_blockSize = 0;
    bool m_complete = false;
    int m_statusCode = 0;
    bool m_hasLocation = false;
    std::optional<std::uint64_t> m_contentLength;
    bool m_awaitingStatusLine = true;
};

} // namespace brisma::platform::wininet::detail
