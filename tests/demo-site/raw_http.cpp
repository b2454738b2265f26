/*
 * Speaks HTTP/1.1 to a server on loopback over plain sockets and returns the received bytes with
 * little interpretation. exchange sends one request and reads until the peer closes or stays
 * silent for the receive timeout; parse then splits the first response into status, head and body.
 * KeptConnection keeps one socket and an m_buffer of bytes received past the last response. Its
 * get waits for a whole head, reads Content-Length and cuts exactly that many body bytes, so the
 * next get starts at the next response.
 */
#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace brisma::test {

namespace {

// Each poll waits up to 20 s for data; silence that long ends the read as if the site had closed.
constexpr int kReceiveTimeoutMs = 20000;

int connectTo(int port)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket() value is returned as it is; only a failed connect has a socket to close.
    if (sock >= 0 && ::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// The Content-Length of a head, or -1 without one.
long contentLength(const std::string& head)
{
    // The leading CR LF keeps the status line from matching. The lowered copy makes the match
    // case-insensitive, and since tolower keeps the length, the number is read from the original
    // head at the same offset: "\r\nContent-Length: 12" gives 12.
    static const std::string name = "\r\ncontent-length:";
    std::string lower = head;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto found = lower.find(name);
    return found == std::string::npos ? -1 : std::atol(head.c_str() + found + name.size());
}

void parse(RawResponse& response)
{
    const auto end = response.bytes.find("\r\n\r\n");
    // A reply that does not begin with "HTTP/1.1 " or has no blank line keeps status 0 and an
    // empty head and body, though bytes stay filled.
    if (response.bytes.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) {
        return;
    }
    // Offset 9 is just past "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200.
    response.status = std::atoi(response.bytes.c_str() + 9);
    // head keeps the CR LF of its last header line but not the blank line; body is everything
    // after, later responses included.
    response.head = response.bytes.substr(0, end + 2);
    response.body = response.bytes.substr(end + 4);
}

} // namespace

RawResponse exchange(int port, const std::string& request)
{
    RawResponse response;
    const int sock = connectTo(port);
    if (sock < 0) {
        return response;
    }
    // Set before anything is read, so a site that accepts and closes without answering gives
    // connected true with empty bytes.
    response.connected = true;
    ::send(sock, request.data(), request.size(), MSG_NOSIGNAL);
    while (true) {
        pollfd descriptor{sock, POLLIN, 0};
        if (::poll(&descriptor, 1, kReceiveTimeoutMs) <= 0) {
            break;
        }
        char chunk[8192];
        const ssize_t count = ::recv(sock, chunk, sizeof chunk, 0);
        if (count <= 0) {
            break;
        }
        // Only the first non-empty chunk is kept, showing what had arrived together.
        if (response.bytes.empty()) {
            response.firstRead.assign(chunk, static_cast<std::size_t>(count));
        }
        response.bytes.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(sock);
    parse(response);
    return response;
}

RawResponse get(int port, const std::string& target, const std::string& extraHeaders)
{
    return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n" + extraHeaders + "\r\n");
}

KeptConnection::KeptConnection(int port) : m_port(port), m_socket(connectTo(port))
{}

KeptConnection::~KeptConnection()
{
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

bool KeptConnection::receiveMore(RawResponse& response)
{
    pollfd descriptor{m_socket, POLLIN, 0};
    if (::poll(&descriptor, 1, kReceiveTimeoutMs) <= 0) {
        return false;
    }
    // Large enough for any page of the site in one read.
    static thread_local char chunk[1 << 20];
    const ssize_t count = ::recv(m_socket, chunk, sizeof chunk, 0);
    if (count <= 0) {
        return false;
    }
    // Counts recv calls for this response only; a response already whole in m_buffer from an
    // earlier read leaves reads at 0.
    ++response.reads;
    m_buffer.append(chunk, static_cast<std::size_t>(count));
    return true;
}

RawResponse KeptConnection::get(const std::string& target, bool close)
{
    RawResponse response;
    response.connected = connected();
    const std::string request = "GET " + target +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) + "\r\n" +
                                (close ? "Connection: close\r\n" : "") + "\r\n";
    if (!connected() || ::send(m_socket, request.data(), request.size(), MSG_NOSIGNAL) !=
                            static_cast<ssize_t>(request.size())) {
        return response;
    }
    std::size_t headEnd = std::string::npos;
    // The search runs over m_buffer, which may already hold bytes left behind by the previous get.
    while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!receiveMore(response)) {
            return response;
        }
    }
    const long length = contentLength(m_buffer.substr(0, headEnd + 2));
    // Without Content-Length the end of the body is unknown, so status stays 0 and the bytes stay
    // buffered.
    if (length < 0) {
        return response;
    }
    // With the blank line starting at 100 and a length of 12, total is 116: the head through index
    // 103 plus 12 body bytes.
    const std::size_t total = headEnd + 4 + static_cast<std::size_t>(length);
    while (m_buffer.size() < total) {
        if (!receiveMore(response)) {
            return response;
        }
    }
    response.bytes = m_buffer.substr(0, total);
    // Only the consumed bytes are dropped, so the start of any following response stays for the
    // next get.
    m_buffer.erase(0, total);
    parse(response);
    return response;
}

bool KeptConnection::closedBySite()
{
    pollfd descriptor{m_socket, POLLIN, 0};
    char byte = 0;
    // True only when data is readable and the peek reads zero bytes, end of stream; pending data
    // or a timeout gives false, and MSG_PEEK leaves any data in place.
    return ::poll(&descriptor, 1, kReceiveTimeoutMs) > 0 &&
           ::recv(m_socket, &byte, 1, MSG_PEEK) == 0;
}

} // namespace brisma::test
