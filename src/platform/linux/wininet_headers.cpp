/*
 * Parses response header lines one call at a time, as they arrive. HeaderBlockReader ignores lines
 * until one starts with "HTTP/", resets its state there, then notes Location and Content-Length
 * lines and appends each line to the block until the empty line ends it. A later status line,
 * after an interim 1xx or a followed redirect, starts over, so the state at the end describes the
 * last response.
 */
#include "platform/linux/wininet_headers.h"

#include "platform/linux/wininet_common.h"

namespace brisma::platform::wininet::detail {

int statusCodeOf(std::string_view statusLine)
{
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos) {
        return 0;
    }
    int code = 0;
    // At most three digits after the first space: "HTTP/1.1 404 Not Found" gives 404, "HTTP/2 20x"
    // gives 20.
    for (std::size_t i = space + 1; i < statusLine.size() && i < space + 4; ++i) {
        if (!isDigit(statusLine[i])) {
            break;
        }
        code = code * 10 + (statusLine[i] - '0');
    }
    return code;
}

std::optional<std::uint64_t> contentLengthOf(std::string_view line)
{
    constexpr std::string_view name = "content-length:";
    if (!startsWithIgnoringCase(line, name)) {
        return std::nullopt;
    }
    std::string_view value = line.substr(name.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
    }
    // Nineteen digits always fit into 64 bits.
    if (value.empty() || value.size() > 19) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    for (char c : value) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return length;
}

void HeaderBlockReader::addLine(std::string_view line)
{
    // Stripping the line break turns the header-ending "\r\n" into an empty line.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (m_awaitingStatusLine) {
        // Anything before a status line (trailers after a chunked body)
        // belongs to no header block.
        if (line.substr(0, 5) != "HTTP/") {
            return;
        }
        startResponse(line);
    } else if (line.empty()) {
        keep({});
        m_awaitingStatusLine = true;
        // An interim "HTTP/1.1 100 Continue" ends with complete still false, so only a block of
        // status 200 or above counts as complete.
        m_complete = m_statusCode >= 200;
        return;
    } else if (startsWithIgnoringCase(line, "location:")) {
        m_hasLocation = true;
    } else if (std::optional<std::uint64_t> length = contentLengthOf(line)) {
        m_contentLength = length;
    }
    keep(line);
}

void HeaderBlockReader::keep(std::string_view line)
{
    // Two bytes count the CR LF. The size grows even when nothing is kept; past maxHeaderBlock the
    // swap frees the block's memory, not just its contents.
    m_blockSize += line.size() + 2;
    if (!blockKept()) {
        std::string().swap(m_block);
        return;
    }
    m_block.append(line);
    m_block += "\r\n";
}

void HeaderBlockReader::startResponse(std::string_view statusLine)
{
    m_block.clear();
    // Room for a usual block at once rather than growing line by line.
    m_block.reserve(512);
    m_blockSize = 0;
    m_complete = false;
    m_hasLocation = false;
    m_contentLength.reset();
    m_awaitingStatusLine = false;
    m_statusCode = statusCodeOf(statusLine);
}

} // namespace brisma::platform::wininet::detail
