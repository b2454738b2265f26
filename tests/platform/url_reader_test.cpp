#include "platform/url_reader.h"

#include "support/raw_http_server.h"

#include <gtest/gtest.h>

namespace {

using namespace brisma;
using brisma::test::RawHttpServer;

TEST(ReadUrlIntoBytes, SendsThePathAndQueryOfTheAddress)
{
    RawHttpServer server;
    server.setReply({RawHttpServer::response("200 OK", "", "body")});
    const std::string origin = "127.0.0.1:" + std::to_string(server.port());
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
    EXPECT_NE(requests[1].find("\r\nCookie: seen=1\r\n"), std::string::npos);
}

} // namespace
