/*
 * Implements the loopback socket helpers with BSD sockets, and a stop signal built on a pipe.
 * Listeners bind to port 0 so the system picks a free port, which getsockname then reports. Every
 * descriptor is created close-on-exec. The read end of a StopSignal's pipe is polled beside a
 * socket, so raising the signal wakes any thread blocked in waitReadable or pause.
 */
#include "support/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace brisma::test::net {
namespace {

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int descriptor(Socket socket)
{
    return static_cast<int>(socket);
}

} // namespace

Socket listenOnLoopback(std::uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return noSocket;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Port 0 asks the system for a free port; getsockname below reads back the one it chose.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return noSocket;
    }
    port = ntohs(address.sin_port);
    return fd;
}

Socket acceptConnection(Socket listener)
{
    const int fd = ::accept4(descriptor(listener), nullptr, nullptr, SOCK_CLOEXEC);
    return fd < 0 ? noSocket : fd;
}

long receiveSome(Socket socket, char* buffer, std::size_t size)
{
    return static_cast<long>(::recv(descriptor(socket), buffer, size, 0));
}

bool sendAll(Socket socket, std::string_view bytes)
{
    std::size_t sent = 0;
    // send may write less than asked, so the loop goes on from `sent` until all bytes are out.
    // MSG_NOSIGNAL makes a write to a peer that hung up fail with an error instead of raising
    // SIGPIPE.
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(descriptor(socket), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void shutdownBoth(Socket socket)
{
    ::shutdown(descriptor(socket), SHUT_RDWR);
}

void closeSocket(Socket socket)
{
    if (socket != noSocket) {
        ::close(descriptor(socket));
    }
}

std::uint16_t unusedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A pipe that becomes readable when the signal is raised.
struct StopSignal::State
{
    int pipe[2] = {-1, -1};
};

StopSignal::StopSignal() : m_state(std::make_unique<State>())
{
    if (::pipe2(m_state->pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe2 failed");
    }
}

StopSignal::~StopSignal()
{
    ::close(m_state->pipe[0]);
    ::close(m_state->pipe[1]);
}

void StopSignal::raise()
{
    // The byte is never read back, so the pipe stays readable and every later wait returns false
    // at once: a raised signal stays raised.
    const char stop = 's';
    (void)!::write(m_state->pipe[1], &stop, 1);
}

bool StopSignal::waitReadable(Socket socket) const
{
    pollfd fds[2] = {{descriptor(socket), POLLIN, 0}, {m_state->pipe[0], POLLIN, 0}};
    for (;;) {
        // A failed poll, such as one interrupted by a signal, is retried with the same entries.
        if (::poll(fds, 2, -1) < 0) {
            continue;
        }
        // The stop pipe is checked before the socket, so stop wins when both are ready at once.
        if (fds[1].revents != 0) {
            return false;
        }
        if (fds[0].revents != 0) {
            return true;
        }
    }
}

bool StopSignal::pause(int ms) const
{
    pollfd stop = {m_state->pipe[0], POLLIN, 0};
    // poll returns 0 only when the full `ms` passed with the pipe unreadable; a raised signal
    // gives 1 and a failure -1, and both of those give false.
    return ::poll(&stop, 1, ms) == 0;
}

} // namespace brisma::test::net
