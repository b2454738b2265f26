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
    for (std::size_t i = space + 1; i < statusLine.size() && i < space + 4; ++i) {
        if (!isDigit(statusLine[i])) {
            break;
        }
        code = code * 10 + (statusLine[i] - '0');
    }
    return code;
}

bool HeaderBlockReader::addLine(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (m_awaitingStatusLine) {
        // Anything before a status line (trailers after a chunked body)
        // belongs to no header block.
        if (line.substr(0, 5) != "HTTP/") {
            return true;
        }
        startResponse(line);
    } else if (line.empty()) {
        m_block += "\r\n";
        m_awaitingStatusLine = true;
        m_complete = m_statusCode >= 200;
        return true;
    } else if (startsWithIgnoringCase(line, "location:")) {
        m_hasLocation = true;
    }
    m_block.append(line);
    m_block += "\r\n";
    return m_block.size() <= maxHeaderBlock;
}

void HeaderBlockReader::startResponse(std::string_view statusLine)
{
    m_block.clear();
    m_complete = false;
    m_hasLocation = false;
    m_awaitingStatusLine = false;
    m_statusCode = statusCodeOf(statusLine);
}

} // namespace brisma::platform::wininet::detail
