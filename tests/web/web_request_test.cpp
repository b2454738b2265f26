/*
 * Tests WebRequest and WebRequestBytes against a local RawHttpServer, which records each raw
 * request it receives and answers with scripted replies. The helpers cut a recorded request into
 * its header block and body, pull out its User-Agent value, and build one-reply scripts. As the
 * calls here use them, the arguments are: address, method, post text, given cookies, received
 * cookies, extra header lines, redirect, a flag that stops redirections being followed, post
 * bytes, proxy address, and header block. The tests check either the bytes sent on the wire, or
 * the returned body and what each output argument holds afterwards. Some tests shorten the network
 * bounds through a ScopedTestSettings object, which applies them for as long as it lives.
 */
#include "web/web_request.h"

#include "platform/testing/wininet_testing.h"
#include "platform/wininet.h"
#include "support/raw_http_server.h"
#include "support/wine.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iostream>
#include <thread>

using namespace brisma;
using namespace brisma::web;
using brisma::test::RawHttpServer;
using brisma::test::ScriptedReply;

namespace {

// The User-Agent value WebRequest sends when the caller's extra header lines carry none.
const Text defaultAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; ZX9QM; .NET CLR "
                          "2.0.50727; .NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";
// What the header block and redirect outputs hold after a failed request, or after a header block
// that was too large to read.
const Text fiveThousandSpaces(5000, ' ');

// Returns the header block up to and including the blank line's CR LF CR LF; the +4 keeps those
// four bytes.
std::string headOf(const std::string& request)
{
    return request.substr(0, request.find("\r\n\r\n") + 4);
}

// Everything behind the blank line, so a request without a body gives an empty string.
std::string bodyOf(const std::string& request)
{
    return request.substr(request.find("\r\n\r\n") + 4);
}

// The request's header lines behind Host and User-Agent.
std::string linesAfterAgent(const std::string& request)
{
    // agent points at the CR LF in front of "User-Agent: "; starting the next search at agent + 2
    // skips it and finds the CR LF that ends the agent line.
    const std::size_t agent = request.find("\r\nUser-Agent: ");
    const std::size_t next = request.find("\r\n", agent + 2);
    // The length stops before the blank line, so the lines come back joined by CR LF with no
    // trailing CR LF, the form the expected strings use.
    return request.substr(next + 2, request.find("\r\n\r\n") - next - 2);
}

// The value of the request's one User-Agent line, whatever its letter case.
std::string agentOf(const std::string& request)
{
    // Searches run on a lower-cased copy so any letter case matches, while the value is cut from
    // the original at the same offsets and keeps its case.
    std::string lower = request;
    for (char& c : lower) {
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    const std::size_t line = lower.find("\r\nuser-agent:");
    // Zero agent lines, or a second one anywhere, yield a marker that equals no expected value, so
    // a caller's line that merely adds to the default fails.
    if (line == std::string::npos || lower.find("\r\nuser-agent:", line + 2) != std::string::npos) {
        return "(none or several)";
    }
    // 13 is the length of "\r\nuser-agent:"; the value runs from there to the line's CR LF.
    std::string value = request.substr(line + 13, request.find("\r\n", line + 2) - line - 13);
    // Spaces are trimmed on both sides, so "user-agent:  Lower/3 " gives "Lower/3".
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

// A script of one reply; the other ScriptedReply members keep their defaults.
ScriptedReply reply(const std::string& status, const std::string& headerLines,
                    const std::string& body)
{
    return {RawHttpServer::response(status, headerLines, body)};
}

// With no options the request is a GET for the path and query, with Host, the default agent, a
// Referer equal to the address itself, the Accept, Accept-Language and form Content-Type lines,
// and no body or Content-Length.
TEST(WebRequest, TheDefaultRequestOnTheWire)
{
    RawHttpServer server;
    const Text url = server.url("/Dir/Page.htm?A=1");
    // The returned body is not used; only the recorded request is checked.
    WebRequest(url);

    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "GET /Dir/Page.htm?A=1 HTTP/1.1\r\n"
                                    "Host: 127.0.0.1:" +
                                        std::to_string(server.port()) +
                                        "\r\n"
                                        "User-Agent: " +
                                        defaultAgent +
                                        "\r\n"
                                        "Referer: " +
                                        url +
                                        "\r\n"
                                        "Accept: */*\r\n"
                                        "Accept-Language: zh-cn\r\n"
                                        "Content-Type: application/x-www-form-urlencoded\r\n"
                                        "\r\n");
}

// The default Accept, Accept-Language, Content-Type and Referer lines are appended behind the
// caller's lines, each only when the caller gave no line with that exact name; a lower-case
// "accept" does not suppress "Accept".
TEST(WebRequest, DefaultLinesAreAddedBehindTheCallersUnlessTheyAreThere)
{
    struct Case
    {
        const char* name;
        Text extraHeaders;
        std::string lines;
    } cases[] = {
        {"a lower-case accept line does not count", "Referer: x\r\naccept: y",
         "Referer: x\r\naccept: y\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
         "Content-Type: application/x-www-form-urlencoded"},
        {"the caller's own lines stay", "Accept: a\r\nAccept-Language: en\r\nContent-Type: t",
         "Accept: a\r\nAccept-Language: en\r\nContent-Type: t\r\nReferer: <url>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Under Wine, cases with a lower-case accept line are skipped and reported rather than
        // failed, with the reason the support header gives.
        if (test::underWine() && c.extraHeaders.find("accept:") != Text::npos) {
            std::cout << "[ WINE     ] skipped \"" << c.name
                      << "\": " << test::wineMergesHeaderLines << "\n";
            continue;
        }
        RawHttpServer server;
        const Text url = server.url("/");
        WebRequest(url, 0, {}, nullptr, nullptr, c.extraHeaders);
        std::string expected = c.lines;
        // The address is known only once the server has its port, so "<url>" (five characters) is
        // filled in here.
        const std::size_t placeholder = expected.find("<url>");
        if (placeholder != std::string::npos) {
            expected.replace(placeholder, 5, url);
        }
        // at(0) throws instead of reading past the end when no request was recorded.
        EXPECT_EQ(linesAfterAgent(server.requests().at(0)), expected);
    }
}

// A User-Agent line among the extra lines, in any letter case and at any position, replaces the
// default agent, and its value is trimmed; without one the default is sent.
TEST(WebRequest, TheAgentComesFromAUserAgentLine)
{
    struct Case
    {
        Text extraHeaders;
        std::string agent;
    } cases[] = {
        {"User-Agent: Tester/1.0\r\nReferer: x", "Tester/1.0"},
        {"user-agent:  Lower/3 ", "Lower/3"},
        {"X: 1\r\nUser-Agent: Last/2", "Last/2"},
        {"X: 1", defaultAgent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraHeaders);
        RawHttpServer server;
        WebRequest(server.url("/"), 0, {}, nullptr, nullptr, c.extraHeaders);
        EXPECT_EQ(agentOf(server.requests().at(0)), c.agent);
    }
}

// CR and LF in the address are percent-encoded in the request target, so they start no header
// line, while the Referer carries the address with both characters removed.
TEST(WebRequest, LineBreaksInTheAddressStartNoHeaderLines)
{
    RawHttpServer server;
    WebRequest(server.url("/a\r\nX-Injected: 1"));
    const std::string request = server.requests().at(0);
    EXPECT_EQ(RawHttpServer::target(request), "/a%0D%0AX-Injected:%201");
    EXPECT_EQ(request.find("\r\nX-Injected"), std::string::npos);
    EXPECT_NE(request.find("\r\nReferer: " + server.url("/aX-Injected: 1") + "\r\n"),
              std::string::npos);
}

// Method 1 sends POST with a body, 2 sends GET with a body, and 0 sends GET without a body even
// when there is post text; non-empty post bytes take the place of the text.
TEST(WebRequest, TheMethodDecidesVerbAndBody)
{
    struct Case
    {
        const char* name;
        int method;
        Text postText;
        Bytes postBytes;
        std::string verb;
        std::string body;
    } cases[] = {
        {"1 posts the text", 1, "a=1", {}, "POST", "a=1"},
        {"2 sends a body with GET", 2, "a=1", {}, "GET", "a=1"},
        {"0 sends no body even with a text", 0, "a=1", {}, "GET", ""},
        {"bytes win over text", 1, "ignored", {'b', 0, 'y'}, "POST", std::string("b\0y", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server;
        WebRequest(server.url("/form"), c.method, c.postText, nullptr, nullptr, {}, nullptr, false,
                   c.postBytes);
        const std::string request = server.requests().at(0);
        EXPECT_EQ(request.substr(0, request.find(' ')), c.verb);
        EXPECT_EQ(bodyOf(request), c.body);
        const bool hasLength = headOf(request).find("Content-Length:") != std::string::npos;
        // Content-Length appears exactly when a body is sent.
        EXPECT_EQ(hasLength, !c.body.empty());
    }
}

// Without a cookies argument, a cookie set by one reply is kept by the store the requests share
// and sent on the next request under its path.
TEST(WebRequest, CookiesNotGivenAreLeftToTheProcessStore)
{
    RawHttpServer server([](const std::string& request) {
        if (RawHttpServer::target(request) == "/jar-a/set") {
            return reply("200 OK", "Set-Cookie: jara=1; Path=/jar-a\r\n", "");
        }
        return reply("200 OK", "", "");
    });
    WebRequest(server.url("/jar-a/set"));
    WebRequest(server.url("/jar-a/next"));
    EXPECT_NE(headOf(server.requests().at(1)).find("\r\nCookie: jara=1\r\n"), std::string::npos);
}

// A cookies argument keeps the shared store out of the request: the given text is sent as the last
// header line, and the reply's cookies are merged into it.
TEST(WebRequest, CookiesGivenBypassTheStoreAndComeBackMerged)
{
    RawHttpServer server([](const std::string& request) {
        if (RawHttpServer::target(request) == "/jar-b/set") {
            return reply("200 OK", "Set-Cookie: jarb=1; Path=/jar-b\r\n", "");
        }
        return reply("200 OK", "Set-Cookie: b=3; Path=/jar-b\r\n", "");
    });
    WebRequest(server.url("/jar-b/set"));

    Text empty;
    WebRequest(server.url("/jar-b/given"), 0, {}, &empty);
    EXPECT_EQ(headOf(server.requests().at(1)).find("Cookie:"), std::string::npos);
    // An empty given cookie text sends no Cookie line at all and becomes just the reply's cookie.
    EXPECT_EQ(empty, "b=3");

    Text cookies = "a=1; b=2";
    Text received;
    WebRequest(server.url("/jar-b/given"), 0, {}, &cookies, &received);
    const std::string head = headOf(server.requests().at(2));
    EXPECT_NE(head.find("Content-Type: application/x-www-form-urlencoded\r\n"
                        "Cookie: a=1; b=2\r\n\r\n"),
              std::string::npos);
    // The reply's b=3 comes first and replaces the given b=2, and given cookies the reply did not
    // set follow it: "a=1; b=2" becomes "b=3; a=1".
    EXPECT_EQ(cookies, "b=3; a=1");
    // The received output holds only the cookies of this reply.
    EXPECT_EQ(received, "b=3");

    // The b=3 the store never saw is not sent by it either.
    WebRequest(server.url("/jar-b/after"));
    // The line holds exactly jarb=1, the cookie the store took from the first reply, which the two
    // bypassing requests left in place.
    EXPECT_NE(headOf(server.requests().at(3)).find("\r\nCookie: jarb=1\r\n"), std::string::npos);
}

// Each "Set-Cookie:" line adds the text before its first ";", trimmed; a "set-cookie:" line in
// lower case is not gathered.
TEST(WebRequest, SetCookieLinesAreGathered)
{
    RawHttpServer server;
    server.setReply(reply("200 OK",
                          "Set-Cookie: a=1; path=/jar-g\r\n"
                          "Set-Cookie: b=2; HttpOnly\r\n"
                          "Set-Cookie:  c=3\r\n"
                          "set-cookie: d=4; path=/jar-g\r\n",
                          ""));
    // Starting with "stale" shows the output is overwritten, not appended to.
    Text received = "stale";
    WebRequest(server.url("/jar-g/page"), 0, {}, nullptr, &received);
    EXPECT_EQ(received, "a=1; b=2; c=3");

    // With cookies given the merge strips the spaces.
    Text cookies;
    WebRequest(server.url("/jar-g/page"), 0, {}, &cookies, &received);
    EXPECT_EQ(received, "a=1;b=2;c=3");
    EXPECT_EQ(cookies, "a=1; b=2; c=3");

    // A line with nothing before its ";" still counts as one, empty, cookie.
    server.setReply(reply("200 OK", "Set-Cookie: ; path=/\r\nSet-Cookie: b=2; path=/\r\n", ""));
    WebRequest(server.url("/jar-g/page"), 0, {}, nullptr, &received);
    EXPECT_EQ(received, "; b=2");
}

TEST(WebRequest, TheRedirectAddressIsTheLastLocationValueOrTheHeaderBlock)
{
    RawHttpServer server;
    // Both lines carry a "Location:" value; the later one wins, trimmed of its spaces, giving
    // "/second".
    server.setReply(reply("200 OK", "Location: /first\r\nContent-Location:  /second \r\n", ""));
    Text redirect;
    Text headers;
    WebRequest(server.url("/"), 0, {}, nullptr, nullptr, {}, &redirect, false, {}, {}, &headers);
    EXPECT_EQ(redirect, "/second");

    server.setReply(reply("200 OK", "X: 1\r\n", "body"));
    // Set beforehand to show that a reply without a Location value still overwrites it.
    redirect = "left from before";
    WebRequest(server.url("/"), 0, {}, nullptr, nullptr, {}, &redirect, false, {}, {}, &headers);
    // The header block includes the status line, the Content-Length the server adds, and the
    // closing blank line.
    EXPECT_EQ(headers, "HTTP/1.1 200 OK\r\nX: 1\r\nContent-Length: 4\r\n\r\n");
    EXPECT_EQ(redirect, headers);
}

// By default the 302 is followed: the final page's body and header block come back, with nothing
// of the 302 left; with the flag set, the 302's own body, header block and Location value come
// back.
TEST(WebRequest, RedirectionsAreFollowedUnlessSwitchedOff)
{
    RawHttpServer server([](const std::string& request) {
        if (RawHttpServer::target(request) == "/start") {
            return reply("302 Found", "Location: /final\r\n", "moved");
        }
        return reply("200 OK", "X-Final: yes\r\n", "final page");
    });
    Text headers;
    EXPECT_EQ(WebRequest(server.url("/start"), 0, {}, nullptr, nullptr, {}, nullptr, false, {}, {},
                         &headers),
              "final page");
    // 17 is the length of "HTTP/1.1 200 OK\r\n"; 20 below is the length of "HTTP/1.1 302
    // Found\r\n".
    EXPECT_EQ(headers.substr(0, 17), "HTTP/1.1 200 OK\r\n");
    EXPECT_NE(headers.find("X-Final: yes"), std::string::npos);
    EXPECT_EQ(headers.find("302"), std::string::npos);

    Text redirect;
    EXPECT_EQ(WebRequest(server.url("/start"), 0, {}, nullptr, nullptr, {}, &redirect, true, {}, {},
                         &headers),
              "moved");
    EXPECT_EQ(headers.substr(0, 20), "HTTP/1.1 302 Found\r\n");
    EXPECT_EQ(redirect, "/final");
}

// A header block over 5000 bytes turns the header and redirect outputs into 5000 spaces and
// empties received cookies, yet the body is still read; under Wine the test is skipped.
TEST(WebRequest, AHeaderBlockOver5000BytesIsNotReadButTheBodyIs)
{
    if (test::underWine()) {
        GTEST_SKIP() << test::wineCutsLongHeaderLines;
    }
    RawHttpServer server;
    server.setReply(reply("200 OK",
                          "Content-Type: text/html; charset=utf-8\r\nLocation: /x\r\n"
                          "X-Big: " +
                              std::string(5000, 'a') + "\r\n",
                          "\xE4\xB8\xAD"));
    Text headers;
    Text redirect;
    Text received = "stale";
    const Text body = WebRequest(server.url("/"), 0, {}, nullptr, &received, {}, &redirect, false,
                                 {}, {}, &headers);
    EXPECT_EQ(headers, fiveThousandSpaces);
    EXPECT_EQ(redirect, fiveThousandSpaces);
    EXPECT_EQ(received, "");
    // No "utf-8" was seen, so the body stays as it came.
    EXPECT_EQ(body, "\xE4\xB8\xAD");
}

// The Text result is converted when "utf-8" in lower case starts within the first 499 body bytes,
// or when a header line carries "UTF-8"; WebRequestBytes always returns the raw bytes.
TEST(WebRequest, UnicodeBodiesAreConvertedWhenTheyLookLikeUtf8)
{
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";
    const std::string gbk = "\xD6\xD0\xCE\xC4";
    struct Case
    {
        const char* name;
        std::string bodyBefore; // then chinese
        std::string headerLines;
        bool converted;
    } cases[] = {
        {"utf-8 at byte 400", std::string(399, 'x') + "utf-8", "", true},
        {"utf-8 at byte 499", std::string(498, 'x') + "utf-8", "", true},
        {"utf-8 first at byte 500", std::string(499, 'x') + "utf-8", "", false},
        {"utf-8 at byte 500, UTF-8 in a header", std::string(499, 'x') + "utf-8",
         "Content-Type: text/html; charset=UTF-8\r\n", true},
        {"only UTF-8 in capitals in the body", "<meta charset=UTF-8>", "", false},
        {"no marker anywhere", "plain ", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer server;
        server.setReply(reply("200 OK", c.headerLines, c.bodyBefore + chinese));
        EXPECT_EQ(WebRequest(server.url("/")), c.bodyBefore + (c.converted ? gbk : chinese));
        const std::string raw = c.bodyBefore + chinese;
        EXPECT_EQ(WebRequestBytes(server.url("/")), Bytes(raw.begin(), raw.end()));
    }
}

// The Text result stops at the first zero byte, giving "ab", while the bytes result keeps all
// five.
TEST(WebRequest, AZeroByteEndsTheTextButNotTheBytes)
{
    RawHttpServer server;
    const std::string body("ab\0cd", 5);
    server.setReply(reply("200 OK", "", body));
    EXPECT_EQ(WebRequest(server.url("/")), "ab");
    EXPECT_EQ(WebRequestBytes(server.url("/")), Bytes(body.begin(), body.end()));
}

// A 404 status makes no difference; its body is returned.
TEST(WebRequest, ErrorPagesComeBackLikeAnyOtherBody)
{
    RawHttpServer server;
    server.setReply(reply("404 Not Found", "", "not here"));
    EXPECT_EQ(WebRequest(server.url("/missing")), "not here");
}

// With a proxy address, a request for another host goes to the proxy in absolute form, while one
// for the loopback site goes straight to the site and leaves the proxy's count at one; under Wine
// the test is skipped.
TEST(WebRequest, AProxyGetsAbsoluteFormRequestsForOtherHosts)
{
    if (test::underWine()) {
        GTEST_SKIP() << test::wineProxiesLoopback;
    }
    RawHttpServer proxy;
    proxy.setReply(reply("200 OK", "", "from proxy"));
    RawHttpServer site;
    site.setReply(reply("200 OK", "", "from site"));
    const Text proxyAddress = "127.0.0.1:" + std::to_string(proxy.port());

    // The .invalid host is never looked up, because the proxy answers for it.
    EXPECT_EQ(WebRequest("http://movies.brisma-demo.invalid/3d/index_2.htm", 0, {}, nullptr,
                         nullptr, {}, nullptr, false, {}, proxyAddress),
              "from proxy");
    const std::string request = proxy.requests().at(0);
    EXPECT_EQ(request.substr(0, request.find("\r\n")),
              "GET http://movies.brisma-demo.invalid/3d/index_2.htm HTTP/1.1");

    EXPECT_EQ(
        WebRequest(site.url("/"), 0, {}, nullptr, nullptr, {}, nullptr, false, {}, proxyAddress),
        "from site");
    EXPECT_EQ(proxy.requests().size(), 1u);
}

// A refused connection gives an empty body, 5000 spaces in the header and redirect outputs, empty
// received cookies, unchanged given cookies, and empty bytes.
TEST(WebRequest, AnUnreachableServerGivesEmptyResultsAndSpaces)
{
    const Text url = "http://127.0.0.1:" + std::to_string(RawHttpServer::closedPort()) + "/";
    Text headers;
    Text redirect;
    Text received = "stale";
    Text cookies = "a=1";
    EXPECT_EQ(WebRequest(url, 0, {}, &cookies, &received, {}, &redirect, false, {}, {}, &headers),
              "");
    EXPECT_EQ(headers, fiveThousandSpaces);
    EXPECT_EQ(redirect, fiveThousandSpaces);
    EXPECT_EQ(received, "");
    EXPECT_EQ(cookies, "a=1");
    EXPECT_EQ(WebRequestBytes(url), Bytes());
}

// Addresses that cannot even open a request (empty, no host, a port above 65535 or below zero)
// give an empty result and leave every output untouched, unlike the refused connection above.
TEST(WebRequest, WithoutARequestHandleNoArgumentIsWritten)
{
    for (const char* url : {"", "http:///x", "http://127.0.0.1:70000/", "http://127.0.0.1:-1/"}) {
        SCOPED_TRACE(url);
        Text headers = "untouched";
        Text redirect = "untouched";
        Text received = "untouched";
        Text cookies = "untouched";
        EXPECT_EQ(
            WebRequest(url, 0, {}, &cookies, &received, {}, &redirect, false, {}, {}, &headers),
            "");
        EXPECT_EQ(headers, "untouched");
        EXPECT_EQ(redirect, "untouched");
        EXPECT_EQ(received, "untouched");
        EXPECT_EQ(cookies, "untouched");
    }
}

// With the idle time-out cut to 300 ms, a server that never answers ends the request with an empty
// body and spaces in the header output.
TEST(WebRequest, AServerThatStallsGivesAnEmptyResult)
{
    platform::wininet::TestSettings settings;
    settings.idleTimeoutMs = 300;
    platform::wininet::ScopedTestSettings quick(settings);
    RawHttpServer server;
    server.setReply({"", false, true});
    Text headers;
    const auto started = std::time(nullptr);
    EXPECT_EQ(
        WebRequest(server.url("/"), 0, {}, nullptr, nullptr, {}, nullptr, false, {}, {}, &headers),
        "");
    // std::time counts whole seconds, so this is only a coarse bound that the shortened time-out
    // must meet.
    EXPECT_LT(std::time(nullptr) - started, 10);
    EXPECT_EQ(headers, fiveThousandSpaces);
}

// With the bounds shortened: a body trickled below the minimum rate, or at
// the rate but past the whole-transfer deadline, gives the empty result of a
// failed request; a slow but honest one arrives whole. Each trickle sends
// more often than the idle time-out, so only the new bounds can end it.
TEST(WebRequest, ASlowBodyFailsBelowTheMinimumRateOrPastTheDeadline)
{
    platform::wininet::TestSettings settings;
    settings.idleTimeoutMs = 400;
    settings.minimumBytesPerSecond = 1000;
    settings.transferDeadlineMs = 2500;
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
        const std::string body(c.size, 'b');
        server.setReply(RawHttpServer::trickled("200 OK", "", body, c.paceBytes, 50));
        EXPECT_EQ(WebRequest(server.url("/")), c.arrives ? body : "");
        EXPECT_EQ(WebRequestBytes(server.url("/")), c.arrives ? bytesFromText(body) : Bytes());
    }
}

// A header block of any size libcurl accepts (it refuses above 300 KB)
// leaves the body to come; only the header block is not read.
TEST(WebRequest, HeaderBlocksOfAnySizeLeaveTheBody)
{
    // Every size reaches at least 5000 bytes of lines, so the header output is always spaces while
    // the 20013-byte body must still come back whole.
    for (std::size_t size : {5000u, 65536u, 250000u, 280000u}) {
        SCOPED_TRACE(size);
        std::string lines;
        // Lines of roughly a hundred bytes each are added until the block reaches the size, so it
        // may end slightly beyond it.
        for (int i = 0; lines.size() < size; ++i) {
            lines += "X-Filler-" + std::to_string(i) + ": " + std::string(90, 'f') + "\r\n";
        }
        RawHttpServer server;
        const std::string body = "<html>" + std::string(20000, 'p') + "</html>";
        server.setReply(reply("200 OK", lines, body));
        Text headers;
        EXPECT_EQ(WebRequest(server.url("/"), 0, {}, nullptr, nullptr, {}, nullptr, false, {}, {},
                             &headers),
                  body);
        EXPECT_EQ(headers, fiveThousandSpaces);
    }
}

// Six threads make ten requests each; the server echoes each path in its body, so any reply mixed
// up between threads is counted.
TEST(WebRequest, SeveralThreadsMayRequestAtOnce)
{
    RawHttpServer server([](const std::string& request) {
        return reply("200 OK", "", "page " + RawHttpServer::target(request));
    });
    std::vector<std::thread> threads;
    std::vector<int> wrong(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&server, &wrong, t] {
            for (int i = 0; i < 10; ++i) {
                const std::string path = "/" + std::to_string(t) + "-" + std::to_string(i);
                // Each thread writes only its own slot of wrong, so the threads share no counter.
                wrong[static_cast<std::size_t>(t)] +=
                    WebRequest(server.url(path)) != "page " + path;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(6, 0));
}

// ValueAfterColon splits at the first colon only, trims the value (the trailing \xA1\xA1 bytes go
// along with the spaces), and gives empty text when there is no colon or nothing follows it.
TEST(ValueAfterColon, TakesWhatFollowsTheFirstColonTrimmed)
{
    EXPECT_EQ(ValueAfterColon("Location:  /x \xA1\xA1"), "/x");
    EXPECT_EQ(ValueAfterColon("a:b:c"), "b:c");
    EXPECT_EQ(ValueAfterColon("no colon"), "");
    EXPECT_EQ(ValueAfterColon(":"), "");
}

} // namespace
