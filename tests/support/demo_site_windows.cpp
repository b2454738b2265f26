/*
 * Gets a demo site from a helper service over a loopback TCP connection instead of starting a
 * process. start reads the service port from the environment and connects with a receive time
 * limit. It sends the extra arguments as one tab-separated line and expects a reply of the form
 * "ok PORT PATH". The port becomes m_port, and the log path is turned into a drive path so
 * requests() can read the same file. The connection stays open while the site is in use; stop
 * sends "stop", reads an "exit STATUS" reply and then closes it.
 */
#include "support/demo_site.h"

#include <winsock2.h>

#include <ws2tcpip.h>

#include <cstdlib>

namespace brisma::test {

namespace {

constexpr DWORD kReplyTimeoutMs = 30000;

bool startWinsock()
{
    // WSAStartup runs once per process, on first use. The result is kept in a function-local
    // static, whose initialisation is thread-safe.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// The service's port, from BRISMA_DEMO_SITE_SERVICE; 0 when unset or odd.
int servicePort()
{
    const char* value = std::getenv("BRISMA_DEMO_SITE_SERVICE");
    if (value == nullptr) {
        return 0;
    }
    // atoi gives 0 for text that is not a number. The range check rejects that along with anything
    // above 65535.
    const int port = std::atoi(value);
    return port > 0 && port < 65536 ? port : 0;
}

SOCKET connectToService(int port)
{
    const SOCKET connection = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connection == INVALID_SOCKET) {
        return INVALID_SOCKET;
    }
    // A service that stops answering fails the test instead of hanging it.
    const DWORD timeout = kReplyTimeoutMs;
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                 sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::closesocket(connection);
        return INVALID_SOCKET;
    }
    return connection;
}

bool sendLine(SOCKET connection, const std::string& line)
{
    const std::string bytes = line + "\n";
    std::size_t sent = 0;
    // send may take fewer bytes than offered, so it loops until the whole line and its LF are out.
    // An error or a zero count gives false.
    while (sent < bytes.size()) {
        const int count =
            ::send(connection, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

// One reply line without its LF; empty when the service closed or timed out.
std::string receiveLine(SOCKET connection)
{
    std::string line;
    char byte = 0;
    // Reads one byte at a time so nothing after the LF is consumed. A line of 4096 bytes with no
    // LF, a closed connection or a timeout all give an empty string.
    while (line.size() < 4096 && ::recv(connection, &byte, 1, 0) == 1) {
        if (byte == '\n') {
            return line;
        }
        line += byte;
    }
    return {};
}

// The log is on the Linux side; Wine's drive Z: is the Linux root.
std::string windowsPath(const std::string& linuxPath)
{
    // For example "/tmp/d/requests.log" becomes "Z:/tmp/d/requests.log".
    return "Z:" + linuxPath;
}

} // namespace

DemoSite::DemoSite(const std::vector<std::string>& arguments)
{
    start(arguments);
    if (!started()) {
        stop();
    }
}

DemoSite::~DemoSite()
{
    stop();
}

void DemoSite::start(const std::vector<std::string>& arguments)
{
    const int port = servicePort();
    if (port == 0) {
        m_error = "BRISMA_DEMO_SITE_SERVICE names no port (scripts/test-windows.sh sets it)";
        return;
    }
    if (!startWinsock()) {
        m_error = "WSAStartup failed";
        return;
    }
    const SOCKET connection = connectToService(port);
    if (connection == INVALID_SOCKET) {
        m_error = "cannot reach the demo site service on port " + std::to_string(port);
        return;
    }
    m_connection = static_cast<std::intptr_t>(connection);
    std::string request;
    for (const std::string& argument : arguments) {
        // Arguments are joined with tabs: {"--close", "/ys/"} is sent as "--close\t/ys/\n", and no
        // arguments send an empty line.
        request += (request.empty() ? "" : "\t") + argument;
    }
    if (!sendLine(connection, request)) {
        m_error = "cannot ask the demo site service for a site";
        return;
    }
    const std::string reply = receiveLine(connection);
    // A reply that does not start with "ok " becomes the error text itself, so the service's own
    // message reaches the test.
    if (reply.rfind("ok ", 0) != 0) {
        m_error = reply.empty() ? "no answer from the demo site service" : reply;
        return;
    }
    // The port lies between "ok " and the next space, and the log path is the rest. For example
    // "ok 41234 /tmp/d/requests.log" gives port 41234, because atoi stops at the space.
    const std::size_t space = reply.find(' ', 3);
    if (space == std::string::npos) {
        m_error = "unexpected answer: " + reply;
        return;
    }
    m_logPath = windowsPath(reply.substr(space + 1));
    m_port = std::atoi(reply.c_str() + 3);
}

int DemoSite::stop()
{
    int status = -1;
    // m_connection is set as soon as the connection exists, so even a start that fails later is
    // closed here. The status stays -1 unless the reply is "exit N".
    if (m_connection >= 0) {
        const SOCKET connection = static_cast<SOCKET>(m_connection);
        if (sendLine(connection, "stop")) {
            const std::string reply = receiveLine(connection);
            if (reply.rfind("exit ", 0) == 0) {
                status = std::atoi(reply.c_str() + 5);
            }
        }
        ::closesocket(connection);
        m_connection = -1;
    }
    m_port = 0;
    return status;
}

} // namespace brisma::test
