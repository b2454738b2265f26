/*
 * Tests readUrlIntoBytes against a local RawHttpServer that records every request it receives. It
 * checks which addresses are sent and with what request target. It checks that redirections are
 * followed with cookies kept, and that slow bodies are cut off by the rate and deadline limits set
 * through ScopedTestSettings. It also checks that bodies arrive whole whether framed by
 * Content-Length, by the connection closing, or by chunks.
 */
#include "platform/url_reader.h"

#include "platform/testing/wininet_testing.h"

#include "support/raw_http_server.h"
#include "support/wine.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace brisma;
using brisma::test::RawHttpServer;

TEST(ReadUrlIntoBytes, SendsThePathAndQueryOfTheAddress)
{
    RawHttpServer server;
    // This one reply answers every request in the table.
    server.setReply({RawHttpServer::response("200 OK", "", "body")});
    const std::string origin = "127.0.0.1:" + std::to_string(server.port());
    // The target is the path and query. The fragment is dropped, and "/" is supplied when the path
    // is empty. These send nothing and return empty: user info, a port above 65535 or with
    // non-digits, no host, or a scheme other than http.
    struct Case
    {
        std::string address;
        std::string target; // empty: no request may go out
    } cases[] = {
        {"http://" + origin + "/a/b?c=1", "/a/b?c=1"},
        {"HTTP://" + origin, "/"},
        {"http://" + origin + "?q", "/?q"},
        {"http://" + origin + "/page#part", "/page"},
        {"http://user@" + origin + "/", ""},
        {"http://127.0.0.1:99999/", ""},
        {"http://127.0.0.1:8x/", ""},
        {"http:///x", ""},
        {"mailto:a@" + origin, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Counting requests first lets a refused address be checked by the count not moving.
        const std::size_t before = server.requests().size();
        const Bytes body = platform::readUrlIntoBytes(c.address);
        const std::vector<std::string> requests = server.requests();
        if (c.target.empty()) {
            EXPECT_TRUE(body.empty());
            EXPECT_EQ(requests.size(), before);
            continue;
        }
        EXPECT_EQ(body, bytesFromText("body"));
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(RawHttpServer::target(requests.back()), c.target);
    }
}

// The reader shares the request layer with the program's other requests:
// redirections are followed and the process's cookie store is used.
TEST(ReadUrlIntoBytes, FollowsRedirectionsAndKeepsTheProcessCookies)
{
    // /reader/start answers with a redirection and a cookie limited to /reader; every other target
    // gets the final body.
    RawHttpServer server([](const std::string& request) {
        const std::string target = RawHttpServer::target(request);
        if (target == "/reader/start") {
            return brisma::test::ScriptedReply{RawHttpServer::response(
                "302 Found", "Location: /reader/end\r\nSet-Cookie: seen=1; Path=/reader\r\n", "")};
        }
        return brisma::test::ScriptedReply{RawHttpServer::response("200 OK", "", "arrived")};
    });
    EXPECT_EQ(platform::readUrlIntoBytes(server.url("/reader/start")), bytesFromText("arrived"));
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(RawHttpServer::target(requests[1]), "/reader/end");
    // The second request carries the cookie, so the cookie set on the 302 was stored and matched
    // /reader/end under its /reader path.
    EXPECT_NE(requests[1].find("\r\nCookie: seen=1\r\n"), std::string::npos);
}

// The reader's requests keep the bounds of every other request: a body
// trickled below the minimum rate, or past the whole deadline, gives
// nothing; a slow but honest one arrives whole.
TEST(ReadUrlIntoBytes, ASlowBodyFailsBelowTheMinimumRateOrPastTheDeadline)
{
    platform::wininet::TestSettings settings;
    settings.idleTimeoutMs = 400;
    settings.minimumBytesPerSecond = 1000;
    settings.transferDeadlineMs = 2500;
    // Applies an idle limit of 400 ms, a minimum of 1000 bytes a second and a 2.5 s overall
    // deadline for the rest of this test.
    platform::wininet::ScopedTestSettings quick(settings);
    struct Case
    {
        const char* name;
        std::size_t size;
        std::size_t paceBytes;
        bool arrives;
    } cases[] = {
        {"200 bytes a second, for 10 s", 2000, 10, false},
        {"2000 bytes a second, for 5 s", 10000, 100, false},
        {"2000 bytes a second, for 0.75 s", 1500, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server;
        const std::string body(c.size, '1');
        // paceBytes are sent every 50 ms. Ten bytes per 50 ms is 200 B/s, below the minimum. 100
        // per 50 ms is 2000 B/s, so 10000 bytes take 5 s, past the deadline, while 1500 bytes take
        // 0.75 s.
        server.setReply(RawHttpServer::trickled("200 OK", "", body, c.paceBytes, 50));
        EXPECT_EQ(platform::readUrlIntoBytes(server.url("/vorpel.txt")),
                  c.arrives ? bytesFromText(body) : Bytes());
    }
}

// The body is whole however it is announced, and never more than the cap.
TEST(ReadUrlIntoBytes, ReadsTheWholeBodyWhateverItsAnnouncedLength)
{
    // 300000 is 0x493e0, the chunk size written in the chunked row.
    const std::string body(300000, 'x');
    struct Case
    {
        const char* name;
        std::string bytes;
        bool arrives;
    } cases[] = {
        {"announced", RawHttpServer::response("200 OK", "", body), true},
        {"up to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body, true},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n493e0\r\n" + body + "\r\n0\r\n\r\n",
         true},
        {"announced longer than it is",
         "HTTP/1.1 200 OK\r\nContent-Length: 4000000000\r\n\r\n" + body, false},
    };
    // The last row announces 4000000000 bytes but the server closes after 300000, so the result
    // must be empty rather than a short body.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // When underWine() is true, the short-body row is skipped and the reason is printed.
        if (!c.arrives && test::underWine()) {
            std::cout << "skipped under Wine: " << test::wineShortBodyEndsQuietly << '\n';
            continue;
        }
        RawHttpServer server;
        server.setReply({c.bytes, true});
        EXPECT_EQ(platform::readUrlIntoBytes(server.url("/")),
                  c.arrives ? bytesFromText(body) : Bytes());
    }
}

} // namespace
