/*
 * Checks a WinINet-style HTTP client from outside. Each test starts a RawHttpServer on loopback
 * that records every request byte for byte and answers with scripted bytes. The test then drives
 * the client through InternetOpenA, InternetConnectA, HttpOpenRequestA, HttpSendRequestA,
 * InternetReadFile and HttpQueryInfoA, and checks the bytes on the wire as well as the return
 * values and last errors. perform() makes one full request from a Call and gathers an Outcome,
 * opening and closing its own session each time, so the reuse and cookie tests show state that
 * outlives a session. ScopedTestSettings shortens time-outs or forces fresh connections while it
 * lives.
 */
#include "platform/wininet.h"

#include "platform/testing/wininet_testing.h"
#include "support/raw_http_server.h"
#include "support/wine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace brisma::platform::wininet;
using brisma::test::RawHttpServer;
using brisma::test::ScriptedReply;

namespace {

// Inputs of one request; the defaults make a plain direct GET of / to loopback with a fixed agent,
// so a test sets only what it changes, and port stays 0 until callTo fills it.
struct Call
{
    std::string server = "127.0.0.1";
    INTERNET_PORT port = 0;
    std::string path = "/";
    std::string verb = "GET";
    std::string headers;
    // An empty optional passes no body pointer, while an empty string passes a zero-length one; on
    // the wire the empty POST then gets Content-Length: 0, and a GET without a body gets no length
    // line.
    std::optional<std::string> body;
    DWORD flags = INTERNET_FLAG_RELOAD;
    DWORD accessType = INTERNET_OPEN_TYPE_DIRECT;
    std::string proxy;
    std::string bypass;
    std::string agent = "Agent/1";
};

// What perform saw: whether the send worked and its error, the body bytes read until the end or a
// failure, and the raw header block if the query worked.
struct Outcome
{
    bool sent = false;
    DWORD sendError = 0;
    std::string body;
    bool lastReadFailed = false;
    DWORD readError = 0;
    std::optional<std::string> headerBlock;
};

// Queries the CRLF header block into a 64 KiB buffer; on success length counts the block without
// its terminating zero, so substr cuts it exactly. Any failed query gives the marker string, which
// perform turns into an empty optional.
std::string queryHeaderBlock(HINTERNET request)
{
    std::string buffer(1 << 16, '\0');
    DWORD length = static_cast<DWORD>(buffer.size());
    if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &length, nullptr)) {
        return "(query failed)";
    }
    return buffer.substr(0, length);
}

// One request through the seven calls, as the program makes it.
Outcome perform(const Call& call)
{
    Outcome outcome;
    // Empty proxy and bypass strings go as null, so the access type alone decides.
    HINTERNET internet = InternetOpenA(call.agent.c_str(), call.accessType,
                                       call.proxy.empty() ? nullptr : call.proxy.c_str(),
                                       call.bypass.empty() ? nullptr : call.bypass.c_str(), 0);
    // EXPECT, not ASSERT: every later call is still made after a null handle, and its result lands
    // in the outcome.
    EXPECT_NE(internet, nullptr);
    HINTERNET connection = InternetConnectA(internet, call.server.c_str(), call.port, nullptr,
                                            nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    EXPECT_NE(connection, nullptr);
    HINTERNET request = HttpOpenRequestA(connection, call.verb.c_str(), call.path.c_str(),
                                         "HTTP/1.1", nullptr, nullptr, call.flags, 0);
    EXPECT_NE(request, nullptr);
    std::string body = call.body.value_or("");
    outcome.sent =
        HttpSendRequestA(request, call.headers.c_str(), static_cast<DWORD>(call.headers.size()),
                         call.body ? body.data() : nullptr, static_cast<DWORD>(body.size()));
    // GetLastError is read at once, before the reads can overwrite it.
    outcome.sendError = outcome.sent ? 0 : GetLastError();
    char chunk[1024];
    // Stops at a zero count, which marks the end, or at a failed read; bytes read before a failure
    // stay in the body, which the broken-body and time-out tests rely on.
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, chunk, sizeof chunk, &read)) {
            outcome.lastReadFailed = true;
            outcome.readError = GetLastError();
            break;
        }
        if (read == 0) {
            break;
        }
        outcome.body.append(chunk, read);
    }
    // The block is queried after the reads, and a send that got no response leaves the query
    // failing, so headerBlock stays empty.
    const std::string block = queryHeaderBlock(request);
    if (block != "(query failed)") {
        outcome.headerBlock = block;
    }
    // Children close before parents: request, then connection, then session.
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_TRUE(InternetCloseHandle(internet));
    return outcome;
}

// Only port and path come from the server; the host stays 127.0.0.1.
Call callTo(const RawHttpServer& server, const std::string& path = "/")
{
    Call call;
    call.port = server.port();
    call.path = path;
    return call;
}

#ifndef _WIN32
// Restores an environment variable when the test ends.
class ScopedEnvironment
{
public:
    // Saves the current value, if there is one, before changing it; a null value unsets the
    // variable.
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Puts the saved value back, or unsets the variable when it had none before.
    ~ScopedEnvironment()
    {
        if (m_old) {
            setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
#endif

// The request must match exactly: request line, Host with the explicit port, the session's
// User-Agent, then the caller's lines in their own case and spacing ("x-two:2" stays), the last
// one given the CRLF it lacked, then the blank line, with nothing else added.
TEST(WinInet, SendsTheCallersLinesAsGivenAfterHostAndAgent)
{
    if (brisma::test::underWine()) {
        GTEST_SKIP() << brisma::test::wineRebuildsHeaderLines;
    }
    RawHttpServer server;
    Call call = callTo(server, "/a?b=1");
    call.headers = "X-One: 1\r\nx-two:2\r\nReferer: r";
    const Outcome outcome = perform(call);

    ASSERT_TRUE(outcome.sent);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET /a?b=1 HTTP/1.1\r\n"
                                    "Host: 127.0.0.1:" +
                                        std::to_string(server.port()) +
                                        "\r\n"
                                        "User-Agent: Agent/1\r\n"
                                        "X-One: 1\r\n"
                                        "x-two:2\r\n"
                                        "Referer: r\r\n"
                                        "\r\n");
}

TEST(WinInet, AnAgentLineOfTheCallerReplacesTheSessionsAgent)
{
    RawHttpServer server;
    Call call = callTo(server);
    call.headers = "User-Agent: Mine/2";
    perform(call);

    // at(0) throws rather than reading past the end if no request arrived.
    const std::string request = server.requests().at(0);
    EXPECT_NE(request.find("User-Agent: Mine/2\r\n"), std::string::npos);
    EXPECT_EQ(request.find("Agent/1"), std::string::npos);
}

TEST(WinInet, ABodyGoesOutWithItsLengthAndNothingElseAdded)
{
    // 2 << 20 is 2,097,152 bytes; the case checks that even this size goes out without an Expect
    // line.
    struct Case
    {
        const char* name;
        std::string verb;
        std::string body;
    } cases[] = {
        {"small POST", "POST", "a=1"},
        {"GET with a body", "GET", "q"},
        {"POST of 2 MB, where a client would ask to continue", "POST", std::string(2 << 20, 'x')},
        {"empty POST", "POST", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server;
        Call call = callTo(server);
        call.verb = c.verb;
        call.body = c.body;
        ASSERT_TRUE(perform(call).sent);

        const std::string request = server.requests().at(0);
        const std::size_t headEnd = request.find("\r\n\r\n");
        // head runs up to and including the CRLF of the last header line, so every searched line
        // ends in \r\n, and the body is everything after the blank line.
        const std::string head = request.substr(0, headEnd + 2);
        EXPECT_EQ(head.substr(0, c.verb.size() + 1), c.verb + " ");
        // The GET with a body and the empty POST carry a length too, 1 and 0.
        EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(head.find("Expect:"), std::string::npos);
        EXPECT_EQ(head.find("Accept:"), std::string::npos);
        EXPECT_EQ(head.find("Content-Type:"), std::string::npos);
        EXPECT_EQ(request.substr(headEnd + 4), c.body);
    }
}

TEST(WinInet, ObjectNameBytesAUrlCannotCarryArePercentEncoded)
{
    RawHttpServer server;
    // Worked: the space becomes %20, each byte at or above 0x80 and the control byte 0x01 become
    // %XX in upper-case hex, and /, ? and = pass unchanged.
    perform(callTo(server, "/a b/\xD6\xD0?x=\x01"));
    EXPECT_EQ(RawHttpServer::target(server.requests().at(0)), "/a%20b/%D6%D0?x=%01");
}

TEST(WinInet, TheHeaderBlockIsTheFinalResponsesWithCrLfLines)
{
    if (brisma::test::underWine()) {
        GTEST_SKIP() << brisma::test::wineRebuildsHeaderLines;
    }
    RawHttpServer server;
    // An interim 100 Continue comes before the final response, whose A line ends in a bare LF; the
    // expected block leaves out the interim response, ends the A line with CRLF and keeps the two
    // spaces after "B:".
    server.setReply({"HTTP/1.1 100 Continue\r\n\r\n"
                     "HTTP/1.1 200 OK\r\nA: 1\nB:  two\r\nContent-Length: 2\r\n\r\nhi"});
    const Outcome outcome = perform(callTo(server));

    ASSERT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.body, "hi");
    EXPECT_EQ(outcome.headerBlock,
              "HTTP/1.1 200 OK\r\nA: 1\r\nB:  two\r\nContent-Length: 2\r\n\r\n");
}

TEST(WinInet, QueryFailsWhenBlockAndTerminatingZeroDoNotFit)
{
    RawHttpServer server;
    server.setReply({RawHttpServer::response("200 OK", "X: y\r\n", "")});
    // Worked: the block is 17 + 6 + 19 + 2 = 44 bytes, so a 44-byte buffer leaves no room for the
    // zero, and 45 is the smallest that fits.
    const std::string block = "HTTP/1.1 200 OK\r\nX: y\r\nContent-Length: 0\r\n\r\n";
    HINTERNET internet = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(internet, "127.0.0.1", server.port(), nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));

    struct Case
    {
        const char* name;
        DWORD size;
        bool fits;
    } cases[] = {
        {"no room for the zero", static_cast<DWORD>(block.size()), false},
        {"exactly block and zero", static_cast<DWORD>(block.size() + 1), true},
        {"room to spare", 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string buffer(c.size, '#');
        DWORD length = c.size;
        const BOOL ok =
            HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &length, nullptr);
        // A buffer that is too small gives ERROR_INSUFFICIENT_BUFFER, sets length to the size
        // needed with the zero, 45, and leaves the buffer untouched; one that fits gets the block
        // and a zero, and length 44 counts the block alone.
        EXPECT_EQ(ok != 0, c.fits);
        if (c.fits) {
            EXPECT_EQ(length, block.size());
            EXPECT_EQ(std::string(buffer.c_str()), block);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
            EXPECT_EQ(length, block.size() + 1);
            EXPECT_EQ(buffer, std::string(c.size, '#'));
        }
    }
    // The numeric status query still works after the raw queries, failed one included.
    DWORD status = 0;
    DWORD statusLength = sizeof status;
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                               &statusLength, nullptr));
    EXPECT_EQ(status, 200u);
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(internet);
}

TEST(WinInet, ReadsHandOutTheBodyInOrderThenZero)
{
    RawHttpServer server;
    std::string body;
    for (int i = 0; i < 3000; ++i) {
        body.push_back(static_cast<char>('a' + i % 26));
    }
    server.setReply({RawHttpServer::response("200 OK", "", body)});
    HINTERNET internet = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(internet, "127.0.0.1", server.port(), nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    // A null verb is accepted here.
    HINTERNET request = HttpOpenRequestA(connection, nullptr, "/", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));

    // Worked: 3000 bytes read 1024 at a time come as 1024, 1024 and 952, then a zero count; the
    // loop records that zero before it stops.
    std::vector<DWORD> counts;
    std::string received;
    char chunk[1024];
    DWORD read = 0;
    do {
        ASSERT_TRUE(InternetReadFile(request, chunk, sizeof chunk, &read));
        counts.push_back(read);
        received.append(chunk, read);
    } while (read > 0);
    EXPECT_EQ(counts, (std::vector<DWORD>{1024, 1024, 952, 0}));
    EXPECT_EQ(received, body);
    InternetCloseHandle(request);
    InternetCloseHandle(connection);
    InternetCloseHandle(internet);
}

TEST(WinInet, ABodyThatBreaksOffGivesItsBytesThenAFailedRead)
{
    if (brisma::test::underWine()) {
        GTEST_SKIP() << brisma::test::wineShortBodyEndsQuietly;
    }
    RawHttpServer server;
    // The reply promises 100 bytes and delivers only 10; the reads must hand out those 10 before
    // they fail with a reset.
    server.setReply({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", true});
    const Outcome outcome = perform(callTo(server));

    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.body, "0123456789");
    EXPECT_TRUE(outcome.lastReadFailed);
    EXPECT_EQ(outcome.readError, ERROR_INTERNET_CONNECTION_RESET);
}

TEST(WinInet, SendsThatGetNoFinalResponseFail)
{
    if (brisma::test::underWine()) {
        GTEST_SKIP() << brisma::test::wineTakesBrokenResponses;
    }
    // None of these replies holds a usable final response: bytes that are no status line, nothing
    // at all, or a head without its blank line. The send fails, and no body or header block
    // follows.
    struct Case
    {
        const char* name;
        ScriptedReply reply;
        DWORD error;
    } cases[] = {
        {"not HTTP at all", {"garbage\r\n\r\n", true}, ERROR_HTTP_INVALID_SERVER_RESPONSE},
        {"closed before answering", {"", true}, ERROR_INTERNET_CONNECTION_RESET},
        {"header block cut off",
         {"HTTP/1.1 200 OK\r\nA: 1\r\n", true},
         ERROR_HTTP_INVALID_SERVER_RESPONSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server;
        server.setReply(c.reply);
        const Outcome outcome = perform(callTo(server));
        EXPECT_FALSE(outcome.sent);
        EXPECT_EQ(outcome.sendError, c.error);
        EXPECT_EQ(outcome.body, "");
        EXPECT_FALSE(outcome.headerBlock.has_value());
    }
}

TEST(WinInet, AnUnreachableServerFailsTheSend)
{
    Call call;
    // Nothing listens on this port; all three handles still open, and only the send fails.
    call.port = RawHttpServer::closedPort();
    const Outcome outcome = perform(call);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.sendError, ERROR_INTERNET_CANNOT_CONNECT);
    EXPECT_FALSE(outcome.headerBlock.has_value());
}

TEST(WinInet, AServerNameThatIsNoHostNameNeverReachesTheNetwork)
{
    RawHttpServer server;
    // A user part, a path, a space, a query mark and non-ASCII bytes; each handle opens, the send
    // fails as if the name did not resolve, and the reads then fail too.
    for (const char* name : {"user@127.0.0.1", "127.0.0.1/x", "127.0.0.1 x", "a?b", "\xD6\xD0"}) {
        SCOPED_TRACE(name);
        Call call = callTo(server);
        call.server = name;
        const Outcome outcome = perform(call);
        EXPECT_FALSE(outcome.sent);
        EXPECT_EQ(outcome.sendError, ERROR_INTERNET_NAME_NOT_RESOLVED);
        EXPECT_TRUE(outcome.lastReadFailed);
    }
    // Zero connections shows that none of the names led the client to the listening server.
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST(WinInet, HandlesAreCheckedForKindAndLife)
{
    HINTERNET internet = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(internet, nullptr);
    // An empty or null server name is refused at connect time.
    EXPECT_EQ(InternetConnectA(internet, "", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
              nullptr);
    EXPECT_EQ(
        InternetConnectA(internet, nullptr, 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
        nullptr);
    // A session handle where a connection handle belongs gives the wrong-type error.
    EXPECT_EQ(HttpOpenRequestA(internet, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);

    // Port 1 is never contacted: the request is read before any send, which must fail with the
    // wrong-state error and reset the count, set to 7 beforehand, to 0.
    HINTERNET connection =
        InternetConnectA(internet, "127.0.0.1", 1, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    DWORD read = 7;
    char byte;
    EXPECT_FALSE(InternetReadFile(request, &byte, 1, &read));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    EXPECT_EQ(read, 0u);

    EXPECT_TRUE(InternetCloseHandle(request));
    // A second close of the same handle fails with ERROR_INVALID_HANDLE, and a closed handle
    // cannot be sent.
    EXPECT_FALSE(InternetCloseHandle(request));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_TRUE(InternetCloseHandle(internet));
}

TEST(WinInet, TheProcessCookieStoreServesLaterRequestsUnlessSwitchedOff)
{
    // Each reply sets a cookie named after the first path segment and limited to that path:
    // /kept/1 gets "kept=v; Path=/kept".
    RawHttpServer server([](const std::string& request) {
        const std::string target = RawHttpServer::target(request);
        const std::string name = target.substr(1, target.find('/', 1) - 1);
        return ScriptedReply{RawHttpServer::response(
            "200 OK", "Set-Cookie: " + name + "=v; Path=/" + name + "\r\n", "")};
    });
    // Gives the Cookie line of the request at index without its CRLF, or an empty string when
    // there is none.
    auto cookieLineOf = [&server](std::size_t index) {
        const std::string request = server.requests().at(index);
        const std::size_t at = request.find("\r\nCookie: ");
        return at == std::string::npos
                   ? std::string()
                   : request.substr(at + 2, request.find("\r\n", at + 2) - at - 2);
    };

    // Each perform opens a new session, so when the first request's cookie reaches the second
    // request, the store is shown to belong to the process.
    Call call = callTo(server, "/kept/1");
    perform(call);
    call.path = "/kept/2";
    perform(call);
    EXPECT_EQ(cookieLineOf(1), "Cookie: kept=v");

    // With NO_COOKIES the stored cookie is not sent, though its path still matches.
    call.flags |= INTERNET_FLAG_NO_COOKIES;
    call.path = "/kept/3";
    perform(call);
    EXPECT_EQ(cookieLineOf(2), "");

    // Request 3 gets an "ignored" cookie under NO_COOKIES; request 4, with cookies on again,
    // carries none, so the flag also kept it from being stored. /ignored lies outside Path=/kept,
    // so the kept cookie cannot show up here either.
    call.path = "/ignored/1";
    perform(call);
    call.flags &= ~INTERNET_FLAG_NO_COOKIES;
    call.path = "/ignored/2";
    perform(call);
    EXPECT_EQ(cookieLineOf(4), "");
}

TEST(WinInet, ConnectionsAreReusedAcrossCallsAndThreads)
{
    RawHttpServer server;
    // Three requests from two threads, each in its own session, must share one connection.
    ASSERT_TRUE(perform(callTo(server)).sent);
    std::thread other([&server] { EXPECT_TRUE(perform(callTo(server)).sent); });
    other.join();
    ASSERT_TRUE(perform(callTo(server)).sent);
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.connectionCount(), 1);
}

// One connection, so one reused handle, for requests that differ in verb,
// body, agent, flags and header lines: each goes out as if it were the first.
TEST(WinInet, AReusedConnectionCarriesNothingOverFromTheRequestBefore)
{
    if (brisma::test::underWine()) {
        GTEST_SKIP() << brisma::test::wineOrdersRequestHeads;
    }
    // A HEAD reply announces 4 bytes but sends none, and the GET after it on the same connection
    // must still get its own page.
    RawHttpServer server([](const std::string& request) {
        const bool head = request.compare(0, 5, "HEAD ") == 0;
        ScriptedReply reply;
        reply.bytes = head ? "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n"
                           : RawHttpServer::response("200 OK", "", "page");
        return reply;
    });
    // Every expected request starts with the request line and this Host line; expectedHead holds
    // the rest.
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
    // An empty agent gives no User-Agent line at all, and only requests with a body get
    // Content-Length; a GET after the POST must not inherit the length.
    struct Case
    {
        const char* name;
        std::string verb;
        std::optional<std::string> body;
        std::string agent;
        std::string headers;
        std::string expectedHead; // after the Host line
        std::string expectedBody;
    } cases[] = {
        {"POST with a body", "POST", "a=1", "Agent/1", "X-A: 1",
         "User-Agent: Agent/1\r\nX-A: 1\r\nContent-Length: 3\r\n\r\na=1", "page"},
        {"GET after it: no body, no length", "GET", std::nullopt, "Agent/2", "",
         "User-Agent: Agent/2\r\n\r\n", "page"},
        {"HEAD: no body comes", "HEAD", std::nullopt, "Agent/2", "", "User-Agent: Agent/2\r\n\r\n",
         ""},
        {"GET after HEAD gets its body", "GET", std::nullopt, "", "X-B: 2", "X-B: 2\r\n\r\n",
         "page"},
        {"another verb with a body", "PUT", "xy", "Agent/1", "",
         "User-Agent: Agent/1\r\nContent-Length: 2\r\n\r\nxy", "page"},
        {"another verb without one", "DELETE", std::nullopt, "Agent/1", "",
         "User-Agent: Agent/1\r\n\r\n", "page"},
        {"GET again", "GET", std::nullopt, "Agent/1", "", "User-Agent: Agent/1\r\n\r\n", "page"},
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call call = callTo(server, "/p");
        call.verb = c.verb;
        call.body = c.body;
        call.agent = c.agent;
        call.headers = c.headers;
        const Outcome outcome = perform(call);
        ASSERT_TRUE(outcome.sent);
        EXPECT_EQ(outcome.body, c.expectedBody);
        const std::vector<std::string> requests = server.requests();
        // requests grows by one per case, so back() is this case's request.
        ASSERT_EQ(requests.size(), ++seen);
        EXPECT_EQ(requests.back(), c.verb + " /p HTTP/1.1\r\n" + host + c.expectedHead);
    }
    // All seven cases must share one connection; that sharing is what makes carry-over possible.
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST(WinInet, TheTestSwitchGivesEveryCallAConnectionOfItsOwn)
{
    if (brisma::test::underWine()) {
        GTEST_SKIP() << brisma::test::wineReusesClosingConnections;
    }
    TestSettings settings;
    // Every call gets a new connection for as long as fresh lives, in place of the reuse shown
    // above.
    settings.freshConnectionPerCall = true;
    ScopedTestSettings fresh(settings);
    RawHttpServer server;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(perform(callTo(server)).sent);
    }
    EXPECT_EQ(server.connectionCount(), 3);
}

TEST(WinInet, RequestsFromSeveralThreadsAtOnceEachGetTheirOwnAnswer)
{
    // Each reply echoes the target as the body, so each thread can tell its own answer from
    // another's.
    RawHttpServer server([](const std::string& request) {
        return ScriptedReply{RawHttpServer::response("200 OK", "", RawHttpServer::target(request))};
    });
    std::vector<std::thread> threads;
    // One slot per thread, so no two threads write the same element.
    std::vector<int> mismatches(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&server, &mismatches, t] {
            for (int i = 0; i < 10; ++i) {
                const std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
                const Outcome outcome = perform(callTo(server, path));
                mismatches[static_cast<std::size_t>(t)] += outcome.body != path;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
    EXPECT_EQ(server.requests().size(), 80u);
}

TEST(WinInet, AProxyListServesPlainHttpExceptForLoopbackHosts)
{
    if (brisma::test::underWine()) {
        GTEST_SKIP() << brisma::test::wineProxiesLoopback;
    }
    RawHttpServer proxy([](const std::string&) {
        return ScriptedReply{RawHttpServer::response("200 OK", "", "via proxy")};
    });
    RawHttpServer site;
    // Only plain http traffic is sent to the proxy.
    const std::string proxyList = "http=127.0.0.1:" + std::to_string(proxy.port());

    Call loopback = callTo(site, "/direct");
    loopback.accessType = INTERNET_OPEN_TYPE_PROXY;
    loopback.proxy = proxyList;
    // A loopback host with no bypass list still goes straight to the site.
    EXPECT_TRUE(perform(loopback).sent);
    EXPECT_EQ(site.requests().size(), 1u);
    EXPECT_TRUE(proxy.requests().empty());

    // A .invalid name cannot resolve, so a body can only come from the proxy; port 0 leaves the
    // port out of the Host line, and the request line carries the absolute URL.
    Call remote = loopback;
    remote.server = "brisma-demo.invalid";
    remote.port = 0;
    remote.path = "/x?y=1";
    const Outcome outcome = perform(remote);
    EXPECT_EQ(outcome.body, "via proxy");
    ASSERT_EQ(proxy.requests().size(), 1u);
    const std::string request = proxy.requests()[0];
    EXPECT_EQ(request.substr(0, request.find("\r\n")),
              "GET http://brisma-demo.invalid/x?y=1 HTTP/1.1");
    EXPECT_NE(request.find("\r\nHost: brisma-demo.invalid\r\n"), std::string::npos);

    Call throughProxy = loopback;
    // "<-loopback>" removes the implicit loopback exception, so this loopback request goes through
    // the proxy: the proxy's count becomes 2, and the site's stays 1.
    throughProxy.bypass = "<-loopback>";
    perform(throughProxy);
    EXPECT_EQ(proxy.requests().size(), 2u);
    EXPECT_EQ(site.requests().size(), 1u);
}

#ifndef _WIN32
// The Linux stand-in's own rule: libcurl would follow the proxy variables of
// the environment, which Windows has no counterpart of (there the preconfigured
// proxy comes from the system's settings).
TEST(WinInet, DirectAccessIgnoresTheProxyVariablesThatPreconfigFollows)
{
    // http_proxy points at the proxy, and both no_proxy spellings are cleared so loopback is not
    // exempt; a direct call must still reach the site, and a preconfigured one the proxy.
    RawHttpServer proxy;
    RawHttpServer site;
    const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.port());
    ScopedEnvironment httpProxy("http_proxy", proxyUrl.c_str());
    ScopedEnvironment noProxy("no_proxy", nullptr);
    ScopedEnvironment noProxyUpper("NO_PROXY", nullptr);

    Call call = callTo(site);
    perform(call);
    EXPECT_EQ(site.requests().size(), 1u);
    EXPECT_EQ(proxy.requests().size(), 0u);

    call.accessType = INTERNET_OPEN_TYPE_PRECONFIG;
    perform(call);
    EXPECT_EQ(site.requests().size(), 1u);
    EXPECT_EQ(proxy.requests().size(), 1u);
}

#endif

TEST(WinInet, RedirectionToHttpsIsFollowedOnlyWhenAllowed)
{
    if (brisma::test::underWine()) {
        GTEST_SKIP() << brisma::test::wineHandshakeIgnoresTimeOuts;
    }
    TestSettings settings;
    // Short time-outs keep the failed TLS handshake with the plain server from stalling the test.
    settings.connectTimeoutMs = 500;
    settings.idleTimeoutMs = 500;
    ScopedTestSettings quick(settings);
    RawHttpServer server;
    // The Location points back at this same server over https, so following it opens a second
    // connection here.
    server.setReply({RawHttpServer::response(
        "302 Found", "Location: https://127.0.0.1:" + std::to_string(server.port()) + "/s\r\n",
        "")});

    // The default flags refuse a redirect from http to https: the send fails with
    // ERROR_HTTP_REDIRECT_FAILED after a single connection.
    Call call = callTo(server);
    const Outcome refused = perform(call);
    EXPECT_FALSE(refused.sent);
    EXPECT_EQ(refused.sendError, ERROR_HTTP_REDIRECT_FAILED);
    EXPECT_EQ(server.connectionCount(), 1);

    // Allowed, the redirection is tried: a second connection, on which the
    // plain server cannot answer the TLS handshake.
    call.flags |= INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
    EXPECT_FALSE(perform(call).sent);
    EXPECT_EQ(server.connectionCount(), 2);

    // The flags still hold IGNORE_REDIRECT_TO_HTTPS; NO_AUTO_REDIRECT makes the 302 itself the
    // final response.
    call.flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
    const Outcome unfollowed = perform(call);
    EXPECT_TRUE(unfollowed.sent);
    // The first 22 characters cover the status line with its CRLF, 20 characters, plus "Lo", the
    // start of the Location line.
    EXPECT_EQ(unfollowed.headerBlock->substr(0, 22), "HTTP/1.1 302 Found\r\nLo");
}

// A trickle that never pauses for the idle time-out is still ended: by the
// minimum rate, or by the whole-transfer deadline. The head came, so the
// send counts; the reads hand out what arrived, then fail with a time-out.
TEST(WinInet, ASlowBodyIsEndedByTheMinimumRateOrTheDeadline)
{
    // Worked: 10 bytes every 50 ms is 200 bytes a second, under the 1000 minimum; 100 every 50 ms
    // is 2000 a second, over it, but 20,000 bytes would then take 10 s, far past the 1500 ms
    // deadline. Each 50 ms gap stays under the 400 ms idle time-out.
    TestSettings settings;
    settings.idleTimeoutMs = 400;
    settings.minimumBytesPerSecond = 1000;
    settings.transferDeadlineMs = 1500;
    ScopedTestSettings quick(settings);
    struct Case
    {
        const char* name;
        std::size_t paceBytes;
    } cases[] = {
        {"200 bytes a second", 10},
        {"2000 bytes a second", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server;
        const std::string body(20000, 'b');
        server.setReply(RawHttpServer::trickled("200 OK", "", body, c.paceBytes, 50));
        const Outcome outcome = perform(callTo(server));
        EXPECT_TRUE(outcome.sent);
        EXPECT_LT(outcome.body.size(), body.size());
        // Whatever arrived must be an unbroken prefix of the body.
        EXPECT_EQ(outcome.body, body.substr(0, outcome.body.size()));
        EXPECT_TRUE(outcome.lastReadFailed);
        EXPECT_EQ(outcome.readError, ERROR_INTERNET_TIMEOUT);
    }
}

// Every block libcurl accepts leaves the body whole. Up to 256 KiB the block
// is kept and the raw query gives it; beyond, the query fails for want of
// room whatever the buffer. That bound is the Linux stand-in's own (WinINet
// keeps a larger block whole), so the largest case runs on Linux only.
TEST(WinInet, LargeHeaderBlocksLeaveTheBodyAndOnlyTheQueryFails)
{
#ifdef _WIN32
    const std::size_t sizes[] = {5000u, 250000u};
#else
    const std::size_t sizes[] = {5000u, 250000u, 280000u};
#endif
    // Each filler line is about 104 to 106 bytes ("X-Filler-", the number, ": ", 90 f's, CRLF),
    // added until lines reaches size.
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string lines;
        for (int i = 0; lines.size() < size; ++i) {
            lines += "X-Filler-" + std::to_string(i) + ": " + std::string(90, 'f') + "\r\n";
        }
        const std::string body(10000, 'p');
        RawHttpServer server;
        server.setReply({RawHttpServer::response("200 OK", lines, body)});
        HINTERNET internet = InternetOpenA("a", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        HINTERNET connection = InternetConnectA(internet, "127.0.0.1", server.port(), nullptr,
                                                nullptr, INTERNET_SERVICE_HTTP, 0, 0);
        HINTERNET request =
            HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
        ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));

        // 256 KiB is 262,144 bytes: the 250,000 case stays under it with the status and length
        // lines, and the 280,000 case goes over; a 1 MiB buffer rules out plain lack of room.
        const std::string block = "HTTP/1.1 200 OK\r\n" + lines + "Content-Length: 10000\r\n\r\n";
        std::string buffer(1 << 20, '#');
        DWORD length = static_cast<DWORD>(buffer.size());
        const BOOL ok =
            HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, buffer.data(), &length, nullptr);
        if (block.size() <= 256 * 1024) {
            ASSERT_TRUE(ok);
            EXPECT_EQ(buffer.substr(0, length), block);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
            EXPECT_EQ(length, block.size() + 1);
        }
        // Whatever became of the raw query, the numeric Content-Length query and a single read
        // must still give the whole 10,000-byte body.
        DWORD announced = 0;
        DWORD announcedLength = sizeof announced;
        EXPECT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER,
                                   &announced, &announcedLength, nullptr));
        EXPECT_EQ(announced, 10000u);
        std::string received(20000, '\0');
        DWORD read = 0;
        EXPECT_TRUE(InternetReadFile(request, received.data(), 20000, &read));
        EXPECT_EQ(received.substr(0, read), body);
        InternetCloseHandle(request);
        InternetCloseHandle(connection);
        InternetCloseHandle(internet);
    }
}

TEST(WinInet, AServerThatGoesQuietIsLeftAfterTheIdleTimeOut)
{
    if (brisma::test::underWine()) {
        GTEST_SKIP() << brisma::test::wineQuietServerErrors;
    }
    TestSettings settings;
    settings.idleTimeoutMs = 300;
    ScopedTestSettings quick(settings);
    struct Case
    {
        const char* name;
        ScriptedReply reply;
        bool sent;
        std::string body;
    } cases[] = {
        {"before answering", {"", false, true}, false, ""},
        {"in the middle of the body",
         {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n01234", false, true},
         true,
         "01234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server;
        server.setReply(c.reply);
        // std::time moves in whole seconds; the 10 s bound only rules out a hang, not the exact
        // 300 ms.
        const auto started = std::time(nullptr);
        const Outcome outcome = perform(callTo(server));
        EXPECT_LT(std::time(nullptr) - started, 10);
        EXPECT_EQ(outcome.sent, c.sent);
        EXPECT_EQ(outcome.body, c.body);
        // The time-out falls on the send when nothing came, and on the reads once the head had
        // arrived.
        EXPECT_EQ(c.sent ? outcome.readError : outcome.sendError, ERROR_INTERNET_TIMEOUT);
    }
}

} // namespace
