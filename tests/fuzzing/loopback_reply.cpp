#include "loopback_reply.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace brisma::fuzz {

// The constructor sets listener and port before the thread starts. reply is read and written only
// under mutex. stopping is atomic, so the destructor can end the loop without the lock.
struct LoopbackReply::State
{
    // Stays -1 when socket() fails; the destructor closes it only when it is non-negative.
    int listener = -1;
    // Stays 0 when any step of the start fails, and url() then returns an empty string.
    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::string reply;
    std::thread thread;
};

namespace {

// Waits up to `milliseconds` for the socket to become readable.
bool readable(int socket, int milliseconds)
{
    // poll returns 0 on timeout and -1 on error; both count as not readable.
    pollfd entry{socket, POLLIN, 0};
    return poll(&entry, 1, milliseconds) > 0;
}

// The request head: up to its empty line, or whatever came within a second.
void readRequestHead(int connection)
{
    // Kept only so its end can be found; nothing in the head is used.
    std::string head;
    char buffer[4096];
    // Stops at the blank line, at 64 KiB, or after a second with no data, so a silent client or an
    // endless head cannot hold the single serving thread.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 &&
           readable(connection, 1000)) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
}

void sendAll(int connection, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may write fewer bytes than asked, hence the loop; MSG_NOSIGNAL keeps a client that
        // closed early from raising SIGPIPE in the process.
        const ssize_t done =
            send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(done);
    }
}

// Sends the reply, then ends the connection from this side and waits for
// the client to close its own, so that no reset cuts the reply short.
void answer(int connection, LoopbackReply::State& state)
{
    readRequestHead(connection);
    std::string reply;
    {
        std::lock_guard lock(state.mutex);
        // Copying under the lock means the send below runs without holding the mutex, so setReply
        // is never blocked by a slow client.
        reply = state.reply;
    }
    sendAll(connection, reply);
    // Sending the end of stream lets a client that reads until close see where a reply without a
    // length ends.
    shutdown(connection, SHUT_WR);
    char buffer[4096];
    // Gives up after two seconds of silence, so a client that never closes cannot stall the
    // server.
    while (readable(connection, 2000) && recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
    close(connection);
}

void serve(const std::shared_ptr<LoopbackReply::State>& state)
{
    while (!state->stopping) {
        if (!readable(state->listener, 100)) {
            continue;
        }
        // A failed accept just goes back to polling.
        const int connection = accept(state->listener, nullptr, nullptr);
        if (connection >= 0) {
            answer(connection, *state);
        }
    }
}

} // namespace

LoopbackReply::LoopbackReply() : m_state(std::make_shared<State>())
{
    m_state->listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at 0 by value-initialisation, which asks the kernel for any free port;
    // getsockname reports which one was given.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_state->listener < 0 ||
        bind(m_state->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_state->listener, 16) != 0 ||
        getsockname(m_state->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    m_state->port = ntohs(address.sin_port);
    // The thread holds its own shared_ptr to the state.
    m_state->thread = std::thread(serve, m_state);
}

LoopbackReply::~LoopbackReply()
{
    // join then waits for the current answer to finish, which can take a few seconds.
    m_state->stopping = true;
    if (m_state->thread.joinable()) {
        m_state->thread.join();
    }
    if (m_state->listener >= 0) {
        close(m_state->listener);
    }
}

std::string LoopbackReply::url() const
{
    return m_state->port ? "http://127.0.0.1:" + std::to_string(m_state->port) + "/" : "";
}

void LoopbackReply::setReply(std::string bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->reply = std::move(bytes);
}

} // namespace brisma::fuzz
