#pragma once

#include <string>

// Plain HTTP over a socket of our own, so the tests see exactly which bytes
// the demo site sends (and whether it sends any).
namespace brisma::test {

struct RawResponse
{
    bool connected = false;
    std::string bytes; // everything received until the site closed
    int status = 0;    // of the first response; 0 when none came
    std::string head;  // status line and header lines of the first response
    std::string body;  // the rest after the first head
    // What the first read gave: everything the site had sent by the time
    // anything arrived.
    std::string firstRead;
    // Reads it took to receive the response on a KeptConnection: 1 when it
    // arrived in one piece.
    int reads = 0;
};

// Sends request as given and reads until the connection closes.
RawResponse exchange(int port, const std::string& request);

// GET target with Host and "Connection: close", then extraHeaders, each line
// ending in CR LF.
RawResponse get(int port, const std::string& target, const std::string& extraHeaders = {});

// One connection kept open for request after request. Each response is read
// by its Content-Length, so the connection stays usable afterwards.
class KeptConnection
{
public:
    explicit KeptConnection(int port);
    ~KeptConnection();
    KeptConnection(const KeptConnection&) = delete;
    KeptConnection& operator=(const KeptConnection&) = delete;

    bool connected() const { return m_socket >= 0; }
    // Sends GET target with Host (and "Connection: close" when asked), then
    // reads the response; status 0 when none came whole.
    RawResponse get(const std::string& target, bool close = false);
    // Whether the site has closed its end: a read gives end of stream.
    bool closedBySite();

private:
    bool receiveMore(RawResponse& response);

    int m_port;
    int m_socket = -1;
    std::string m_buffer; // received beyond the last response
};

} // namespace brisma::test
