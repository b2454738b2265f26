#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// The few socket calls the loopback test servers make, with one file per
// platform behind them (BSD sockets, Winsock), so the servers themselves
// carry no platform code.
namespace brisma::test::net {

using Socket = std::intptr_t;
inline constexpr Socket noSocket = -1;

// Listens on 127.0.0.1 at a free port, which it writes to `port`; noSocket
// when that fails.
Socket listenOnLoopback(std::uint16_t& port);
Socket acceptConnection(Socket listener);
// What one receive brought; 0 or less once the peer closed or on failure.
long receiveSome(Socket socket, char* buffer, std::size_t size);
bool sendAll(Socket socket, std::string_view bytes);
void shutdownBoth(Socket socket);
void closeSocket(Socket socket);

// A loopback port that was free a moment ago and never listened on, so
// connecting to it is refused.
std::uint16_t unusedLoopbackPort();

// Wakes every wait of one server when the server stops.
class StopSignal
{
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void raise();
    // Until the socket is readable (true) or the signal is raised (false).
    bool waitReadable(Socket socket) const;
    // Waits `ms` milliseconds; false when the signal is raised meanwhile.
    bool pause(int ms) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace brisma::test::net
