/*
 * Implements the loopback socket helpers with Winsock, which is started on first use. Winsock
 * handles are carried in the shared Socket type, with INVALID_SOCKET mapped to noSocket. Lengths
 * passed to recv and send are capped so they fit those calls' int parameters. StopSignal is an
 * atomic flag, and its waits poll or sleep in 20 ms steps, so a raise is seen within about one
 * step.
 */
#include "support/loopback_socket.h"

#include <winsock2.h>

#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace brisma::test::net {
namespace {

// Winsock wants starting once per process before any other call.
void startWinsock()
{
    // The static initialiser runs the startup once, even when several threads call in first, and
    // later calls only check the stored result.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) {
        throw std::runtime_error("WSAStartup failed");
    }
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

SOCKET handle(Socket socket)
{
    return static_cast<SOCKET>(socket);
}

Socket wrapped(SOCKET socket)
{
    return socket == INVALID_SOCKET ? noSocket : static_cast<Socket>(socket);
}

} // namespace

Socket listenOnLoopback(std::uint16_t& port)
{
    startWinsock();
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) {
        return noSocket;
    }
    // Another program may not take the port over while it is in use.
    const BOOL exclusive = TRUE;
    ::setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                 reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    // Port 0 asks for a free port, which getsockname reads back below.
    sockaddr_in address = loopback(0);
    int length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 64) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::closesocket(listener);
        return noSocket;
    }
    port = ntohs(address.sin_port);
    return wrapped(listener);
}

Socket acceptConnection(Socket listener)
{
    return wrapped(::accept(handle(listener), nullptr, nullptr));
}

long receiveSome(Socket socket, char* buffer, std::size_t size)
{
    // recv takes an int length, so a buffer over 1 GiB is read at most 1 GiB at a time; that is
    // only a short read, which callers of receiveSome already allow.
    const int capped = size > 1u << 30 ? 1 << 30 : static_cast<int>(size);
    return ::recv(handle(socket), buffer, capped, 0);
}

bool sendAll(Socket socket, std::string_view bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const std::size_t left = bytes.size() - sent;
        // Each send is limited to 1 GiB to fit the int length; a partial send only moves `sent`
        // forward and the loop goes on.
        const int chunk = left > 1u << 30 ? 1 << 30 : static_cast<int>(left);
        const int n = ::send(handle(socket), bytes.data() + sent, chunk, 0);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void shutdownBoth(Socket socket)
{
    ::shutdown(handle(socket), SD_BOTH);
}

void closeSocket(Socket socket)
{
    if (socket != noSocket) {
        ::closesocket(handle(socket));
    }
}

std::uint16_t unusedLoopbackPort()
{
    startWinsock();
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = loopback(0);
    int length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::closesocket(socket);
    return ntohs(address.sin_port);
}

// Winsock has no pipe to poll beside a socket: waits look at the flag
// between short polls.
struct StopSignal::State
{
    std::atomic<bool> raised{false};
};

StopSignal::StopSignal() : m_state(std::make_unique<State>())
{}

StopSignal::~StopSignal() = default;

void StopSignal::raise()
{
    m_state->raised = true;
}

bool StopSignal::waitReadable(Socket socket) const
{
    constexpr int pollMs = 20;
    // The flag is checked before each poll, so once it is raised no further poll runs and the wait
    // returns false. A single poll waits at most 20 ms.
    while (!m_state->raised) {
        WSAPOLLFD entry{};
        entry.fd = handle(socket);
        entry.events = POLLRDNORM;
        const int ready = ::WSAPoll(&entry, 1, pollMs);
        // An error counts as readable too: the receive that follows fails
        // and ends the connection.
        if (ready != 0) {
            return true;
        }
    }
    return false;
}

bool StopSignal::pause(int ms) const
{
    constexpr int stepMs = 20;
    // Sleeps in slices of at most 20 ms and checks the flag between them: for ms = 50 the slices
    // are 20, 20 and 10.
    for (int waited = 0; waited < ms && !m_state->raised; waited += stepMs) {
        ::Sleep(static_cast<DWORD>(std::min(stepMs, ms - waited)));
    }
    // The flag is read again after the last slice, so a raise during that slice still gives false.
    return !m_state->raised;
}

} // namespace brisma::test::net
