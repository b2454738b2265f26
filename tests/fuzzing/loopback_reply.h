#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A loopback HTTP server for fuzzing the request routine: it answers every
// connection's first request with the bytes last given to it, exactly as
// they are, then ends the connection. One connection at a time, so a reply
// belongs to the request that was made after it was set.
namespace brisma::fuzz {

class LoopbackReply
{
public:
    LoopbackReply();
    ~LoopbackReply();
    LoopbackReply(const LoopbackReply&) = delete;
    LoopbackReply& operator=(const LoopbackReply&) = delete;

    // "http://127.0.0.1:<port>/"; empty when no port could be opened.
    std::string url() const;
    void setReply(std::string bytes);

    // Shared with the serving thread, which may outlive a failed start.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace brisma::fuzz
