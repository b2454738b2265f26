/*
 * Serves scripted HTTP replies on a loopback port for tests. An accept thread waits on the
 * listener and starts one thread per connection. Each connection thread reads whole requests,
 * records them, asks the current responder for a reply and sends it; the reply may be paced out in
 * slices, or followed by a stall until stop or hang-up. All shared state lives in State behind a
 * shared pointer, and its mutex guards the responder, the recorded requests and the thread and
 * socket lists. The destructor raises the stop signal, which wakes every wait, and joins all
 * threads before closing any socket.
 */
#include "support/raw_http_server.h"

#include "support/loopback_socket.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace brisma::test {
namespace {

constexpr std::string_view headEnd = "\r\n\r\n";

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    return text;
}

// The Content-Length of a request head, 0 without one.
std::size_t contentLength(const std::string& head)
{
    const std::string lower = lowered(head);
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) {
        return 0;
    }
    // 17 is the length of the searched "\r\ncontent-length:". Lowering keeps every offset, so the
    // position found in `lower` also points into `head`, and strtoull skips the blanks after the
    // colon. The leading CRLF means the name matches only at the start of a header line.
    return static_cast<std::size_t>(std::strtoull(head.c_str() + at + 17, nullptr, 10));
}

} // namespace

struct RawHttpServer::State
{
    net::Socket listener = net::noSocket;
    net::StopSignal stop;
    std::uint16_t port = 0;
    std::thread acceptThread;

    mutable std::mutex mutex;
    Responder responder;
    std::vector<std::string> requests;
    std::vector<std::thread> connectionThreads;
    std::vector<net::Socket> connectionSockets;
    std::atomic<int> connections{0};

    // Reads one whole request into `request`, keeping any bytes beyond it
    // in `pending`. False when the peer closed or the server stops.
    bool readRequest(net::Socket fd, std::string& pending, std::string& request) const
    {
        for (;;) {
            // Bytes already buffered are checked before any read, so a second request that arrived
            // together with the first is served without waiting.
            const std::size_t end = pending.find(headEnd);
            if (end != std::string::npos) {
                // total covers the head, its blank line and the body: with the head ending at
                // offset 60 and Content-Length 5, total is 60 + 4 + 5 = 69. The substring keeps
                // the last header's CRLF.
                const std::size_t total =
                    end + headEnd.size() + contentLength(pending.substr(0, end + 2));
                if (pending.size() >= total) {
                    request = pending.substr(0, total);
                    pending.erase(0, total);
                    return true;
                }
            }
            if (!stop.waitReadable(fd)) {
                return false;
            }
            char buffer[16384];
            const long n = net::receiveSome(fd, buffer, sizeof buffer);
            if (n <= 0) {
                return false;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

    bool sendReply(net::Socket fd, const ScriptedReply& reply) const
    {
        // With no pace, or with the trickle point at or past the end, the whole reply goes out in
        // one sendAll.
        if (reply.paceBytes == 0 || reply.trickleFrom >= reply.bytes.size()) {
            return net::sendAll(fd, reply.bytes);
        }
        if (!net::sendAll(fd, reply.bytes.substr(0, reply.trickleFrom))) {
            return false;
        }
        // The body goes out in slices of paceBytes, with a pause before each: a 10-byte body at 4
        // bytes goes as 4, 4 and 2 after three pauses, and substr clips the last slice. A stop
        // during a pause ends the reply with false.
        for (std::size_t at = reply.trickleFrom; at < reply.bytes.size(); at += reply.paceBytes) {
            if (!stop.pause(reply.paceMs) ||
                !net::sendAll(fd, std::string_view(reply.bytes).substr(at, reply.paceBytes))) {
                return false;
            }
        }
        return true;
    }

    // Further bytes from the peer are read and ignored.
    void waitForStopOrHangUp(net::Socket fd) const
    {
        char buffer[4096];
        while (stop.waitReadable(fd) && net::receiveSome(fd, buffer, sizeof buffer) > 0) {
        }
    }

    void serve(net::Socket fd)
    {
        std::string pending;
        std::string request;
        while (readRequest(fd, pending, request)) {
            // The responder is copied under the lock and called outside it, so a slow responder
            // blocks no other connection and setResponder may swap it in the meantime. Each
            // request is recorded before its reply is sent.
            Responder respond;
            {
                std::lock_guard lock(mutex);
                requests.push_back(request);
                respond = responder;
            }
            const ScriptedReply reply = respond(request);
            if (!sendReply(fd, reply) || reply.close) {
                break;
            }
            if (reply.stall) {
                waitForStopOrHangUp(fd);
                break;
            }
        }
        // Shutdown tells the peer the connection is over; the socket itself is closed only by the
        // destructor, after this thread has been joined.
        net::shutdownBoth(fd);
    }

    void acceptLoop()
    {
        while (stop.waitReadable(listener)) {
            const net::Socket fd = net::acceptConnection(listener);
            if (fd == net::noSocket) {
                continue;
            }
            // Counted on accept, before any request has arrived.
            ++connections;
            // The socket and its thread are added under the same lock the destructor takes to swap
            // the thread list out.
            std::lock_guard lock(mutex);
            connectionSockets.push_back(fd);
            connectionThreads.emplace_back([this, fd] { serve(fd); });
        }
    }
};

RawHttpServer::RawHttpServer()
    : RawHttpServer([](const std::string&) {
          // Answers every request with an empty 200 OK.
          return ScriptedReply{response("200 OK", "", ""), false, false};
      })
{}

RawHttpServer::RawHttpServer(Responder responder) : m_state(std::make_shared<State>())
{
    State& state = *m_state;
    state.responder = std::move(responder);
    state.listener = net::listenOnLoopback(state.port);
    if (state.listener == net::noSocket) {
        throw std::runtime_error("cannot listen on loopback");
    }
    // The accept thread starts only once the listener is ready. It refers to State, which m_state
    // keeps alive until the destructor has joined it.
    state.acceptThread = std::thread([&state] { state.acceptLoop(); });
}

RawHttpServer::~RawHttpServer()
{
    State& state = *m_state;
    state.stop.raise();
    // The accept thread is joined first, so no connection thread can be added after the list is
    // swapped out below.
    state.acceptThread.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(state.mutex);
        threads.swap(state.connectionThreads);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Sockets are closed only after every connection thread has ended, so none is closed while
    // still in use.
    for (net::Socket fd : state.connectionSockets) {
        net::closeSocket(fd);
    }
    net::closeSocket(state.listener);
}

std::uint16_t RawHttpServer::port() const
{
    return m_state->port;
}

std::string RawHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_state->port) + path;
}

void RawHttpServer::setResponder(Responder responder)
{
    std::lock_guard lock(m_state->mutex);
    m_state->responder = std::move(responder);
}

void RawHttpServer::setReply(ScriptedReply reply)
{
    // Every later request gets a copy of this same reply.
    setResponder([reply](const std::string&) { return reply; });
}

std::vector<std::string> RawHttpServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

int RawHttpServer::connectionCount() const
{
    return m_state->connections;
}

std::string RawHttpServer::response(const std::string& status, const std::string& headerLines,
                                    const std::string& body)
{
    // Content-Length is worked out from the body; each line in headerLines must carry its own
    // CRLF. response("200 OK", "", "hi") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi".
    return "HTTP/1.1 " + status + "\r\n" + headerLines +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

ScriptedReply RawHttpServer::trickled(const std::string& status, const std::string& headerLines,
                                      const std::string& body, std::size_t paceBytes, int paceMs)
{
    ScriptedReply reply;
    reply.bytes = response(status, headerLines, body);
    // The trickle starts where the body starts, so the status line and headers go at once and only
    // the body is paced.
    reply.trickleFrom = reply.bytes.size() - body.size();
    reply.paceBytes = paceBytes;
    reply.paceMs = paceMs;
    return reply;
}

std::string RawHttpServer::target(const std::string& request)
{
    const std::size_t first = request.find(' ');
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t second = request.find(' ', first + 1);
    // The text between the first two spaces: "GET /a?b HTTP/1.1" gives "/a?b". With no second
    // space, it is the rest of the request.
    return request.substr(first + 1,
                          second == std::string::npos ? std::string::npos : second - first - 1);
}

std::uint16_t RawHttpServer::closedPort()
{
    return net::unusedLoopbackPort();
}

} // namespace brisma::test
