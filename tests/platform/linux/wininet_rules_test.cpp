/*
 * Table tests for the pure parts of the Linux WinINet layer. They cover how proxyConfig and
 * chooseProxy pick a route from the access type, proxy list, bypass list, scheme and server. They
 * also cover how the header helpers read status codes, Content-Length and the header block of the
 * last response. Each row runs under SCOPED_TRACE so a failing row is named.
 */
#include "platform/linux/wininet_headers.h"
#include "platform/linux/wininet_proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace brisma::platform::wininet;
using namespace brisma::platform::wininet::detail;

TEST(ProxyRules, ChooseTheRouteBySettingsSchemeAndServer)
{
    struct Case
    {
        const char* name;
        DWORD accessType;
        const char* proxy;
        const char* bypass;
        bool secure;
        const char* server;
        Route route;
        // Empty whenever the route is not ViaProxy; the loop checks this for direct rows too. In
        // the bypass list, "<local>" matches names with no dot. Patterns with * match the whole
        // name in any case, so *.example.test needs the dot and a*z.test does not match
        // abz.test.a. Entries are separated by commas or semicolons, and any one that matches
        // sends the request direct.
        const char* proxyUrl;
    } cases[] = {
        {"the environment decides", INTERNET_OPEN_TYPE_PRECONFIG, "p:1", "", false, "a.test",
         Route::Environment, ""},
        {"direct ignores the list", INTERNET_OPEN_TYPE_DIRECT, "p:1", "", false, "a.test",
         Route::Direct, ""},
        {"one proxy for http", INTERNET_OPEN_TYPE_PROXY, "p:1", "", false, "a.test",
         Route::ViaProxy, "http://p:1"},
        {"one proxy for https too", INTERNET_OPEN_TYPE_PROXY, "p:1", "", true, "a.test",
         Route::ViaProxy, "http://p:1"},
        {"per scheme, http", INTERNET_OPEN_TYPE_PROXY, "http=h:1 https=s:2", "", false, "a.test",
         Route::ViaProxy, "http://h:1"},
        {"per scheme, https", INTERNET_OPEN_TYPE_PROXY, "http=h:1;https=s:2", "", true, "a.test",
         Route::ViaProxy, "http://s:2"},
        {"scheme names in any case", INTERNET_OPEN_TYPE_PROXY, "HTTP=h:1", "", false, "a.test",
         Route::ViaProxy, "http://h:1"},
        {"no proxy for the scheme", INTERNET_OPEN_TYPE_PROXY, "https=s:2", "", false, "a.test",
         Route::Direct, ""},
        {"an empty list", INTERNET_OPEN_TYPE_PROXY, "", "", false, "a.test", Route::Direct, ""},
        {"a proxy URL stays as given", INTERNET_OPEN_TYPE_PROXY, "socks5://s:1", "", false,
         "a.test", Route::ViaProxy, "socks5://s:1"},
        {"loopback address", INTERNET_OPEN_TYPE_PROXY, "p:1", "", false, "127.0.0.1", Route::Direct,
         ""},
        {"loopback range", INTERNET_OPEN_TYPE_PROXY, "p:1", "", false, "127.1.2.3", Route::Direct,
         ""},
        {"localhost", INTERNET_OPEN_TYPE_PROXY, "p:1", "", false, "LocalHost", Route::Direct, ""},
        {"IPv6 loopback", INTERNET_OPEN_TYPE_PROXY, "p:1", "", false, "[::1]", Route::Direct, ""},
        {"a name that only starts like loopback", INTERNET_OPEN_TYPE_PROXY, "p:1", "", false,
         "127.0.0.1.a.test", Route::ViaProxy, "http://p:1"},
        {"<-loopback> sends loopback through", INTERNET_OPEN_TYPE_PROXY, "p:1", "<-loopback>",
         false, "127.0.0.1", Route::ViaProxy, "http://p:1"},
        {"<local> bypasses names without a dot", INTERNET_OPEN_TYPE_PROXY, "p:1", "<local>", false,
         "intranet", Route::Direct, ""},
        {"<local> keeps dotted names", INTERNET_OPEN_TYPE_PROXY, "p:1", "<local>", false,
         "intra.net", Route::ViaProxy, "http://p:1"},
        {"wildcard bypass", INTERNET_OPEN_TYPE_PROXY, "p:1", "*.example.test", false,
         "WWW.Example.Test", Route::Direct, ""},
        {"wildcard needs its dot", INTERNET_OPEN_TYPE_PROXY, "p:1", "*.example.test", false,
         "example.test", Route::ViaProxy, "http://p:1"},
        {"later entries of a bypass list", INTERNET_OPEN_TYPE_PROXY, "p:1", "a.test, b.test;c.*",
         false, "c.test", Route::Direct, ""},
        {"a pattern in the middle", INTERNET_OPEN_TYPE_PROXY, "p:1", "a*z.test", false,
         "abz.test.a", Route::ViaProxy, "http://p:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The config is built fresh from each row's raw strings.
        const ProxyConfig config = proxyConfig(c.accessType, c.proxy, c.bypass);
        const ProxyChoice choice = chooseProxy(config, c.secure, c.server);
        EXPECT_EQ(choice.route, c.route);
        EXPECT_EQ(choice.proxyUrl, c.proxyUrl);
    }
}

TEST(ResponseHeaders, TheStatusCodeIsTheDigitsAfterTheFirstSpace)
{
    // The rows show the rules. The code is the run of digits right after the first space, up to
    // three of them and stopping at the first non-digit: "1234" gives 123 and "20x" gives 20. A
    // missing space, a word there, or a second space gives 0.
    struct Case
    {
        const char* line;
        int code;
    } cases[] = {
        {"HTTP/1.1 200 OK", 200},   {"HTTP/1.0 404", 404},   {"HTTP/2 301 Moved", 301},
        {"HTTP/1.1 1234 Odd", 123}, {"HTTP/1.1 20x OK", 20}, {"HTTP/1.1", 0},
        {"HTTP/1.1 OK 200", 0},     {"HTTP/1.1  200 OK", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(statusCodeOf(c.line), c.code);
    }
}

TEST(ResponseHeaders, TheBlockIsThatOfTheLastResponse)
{
    // The rows show these rules. Lines ending in \r\n, in \n or in nothing are all stored with
    // \r\n. Each new status line starts a fresh block, so an interim 100 or a followed redirection
    // is replaced, and so is its Location. A lone 100 block is not complete. Only a header named
    // exactly Location, in any case, sets hasLocation. Lines before the first status line, and
    // non-status lines after a finished block, are dropped.
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        std::string block;
        int status;
        bool complete;
        bool location;
    } cases[] = {
        {"a plain response",
         {"HTTP/1.1 200 OK\r\n", "A: 1\r\n", "\r\n"},
         "HTTP/1.1 200 OK\r\nA: 1\r\n\r\n",
         200,
         true,
         false},
        {"bare line feeds and no breaks at all",
         {"HTTP/1.1 200 OK\n", "A: 1", "\n"},
         "HTTP/1.1 200 OK\r\nA: 1\r\n\r\n",
         200,
         true,
         false},
        {"an interim response is replaced",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 201 Created\r\n", "\r\n"},
         "HTTP/1.1 201 Created\r\n\r\n",
         201,
         true,
         false},
        {"an interim response alone is not final",
         {"HTTP/1.1 100 Continue\r\n", "\r\n"},
         "HTTP/1.1 100 Continue\r\n\r\n",
         100,
         false,
         false},
        {"a followed redirection is replaced, its Location too",
         {"HTTP/1.1 302 Found\r\n", "Location: /x\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "\r\n"},
         "HTTP/1.1 200 OK\r\n\r\n",
         200,
         true,
         false},
        {"Location in any letter case",
         {"HTTP/1.1 301 Moved\r\n", "LOCATION: /y\r\n", "\r\n"},
         "HTTP/1.1 301 Moved\r\nLOCATION: /y\r\n\r\n",
         301,
         true,
         true},
        {"Content-Location is no Location",
         {"HTTP/1.1 200 OK\r\n", "Content-Location: /y\r\n", "\r\n"},
         "HTTP/1.1 200 OK\r\nContent-Location: /y\r\n\r\n",
         200,
         true,
         false},
        {"trailers after the body belong to no block",
         {"HTTP/1.1 200 OK\r\n", "\r\n", "Trailer: x\r\n", "\r\n"},
         "HTTP/1.1 200 OK\r\n\r\n",
         200,
         true,
         false},
        {"lines before a status line are dropped",
         {"garbage\r\n", "HTTP/1.1 204 No Content\r\n", "\r\n"},
         "HTTP/1.1 204 No Content\r\n\r\n",
         204,
         true,
         false},
        {"a block cut off before its empty line",
         {"HTTP/1.1 200 OK\r\n", "A: 1\r\n"},
         "HTTP/1.1 200 OK\r\nA: 1\r\n",
         200,
         false,
         false},
        {"nothing arrived", {}, "", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh reader for each row.
        HeaderBlockReader reader;
        for (const std::string& line : c.lines) {
            reader.addLine(line);
        }
        EXPECT_EQ(reader.block(), c.block);
        EXPECT_EQ(reader.statusCode(), c.status);
        EXPECT_EQ(reader.complete(), c.complete);
        EXPECT_EQ(reader.hasLocation(), c.location);
    }
}

// Past what is kept, the block is only measured, and the response it heads
// is still read: its status, its end and the body's length.
TEST(ResponseHeaders, AnOversizedBlockIsMeasuredNotKept)
{
    HeaderBlockReader reader;
    // Each filler line is a little over half of maxHeaderBlock, so one line still fits and two do
    // not.
    const std::string filler = "X-Filler: " + std::string(maxHeaderBlock / 2, 'a');
    reader.addLine("HTTP/1.1 200 OK\r\n");
    reader.addLine(filler + "\r\n");
    EXPECT_TRUE(reader.blockKept());
    reader.addLine(filler + "\r\n");
    reader.addLine("Content-Length: 12\r\n");
    reader.addLine("\r\n");
    // The second filler pushes the block past the limit. Its text is dropped, but its size is
    // still counted.
    EXPECT_FALSE(reader.blockKept());
    EXPECT_EQ(reader.block(), "");
    // 17 is "HTTP/1.1 200 OK\r\n", 20 is "Content-Length: 12\r\n" and 2 is the closing empty line.
    EXPECT_EQ(reader.blockSize(), 17 + 2 * (filler.size() + 2) + 20 + 2);
    EXPECT_TRUE(reader.complete());
    EXPECT_EQ(reader.statusCode(), 200);
    // Headers are still read after the block has stopped being kept.
    EXPECT_EQ(reader.contentLength(), 12u);

    // The next response of a followed redirection starts afresh.
    reader.addLine("HTTP/1.1 200 OK\r\n");
    reader.addLine("\r\n");
    // A new status line makes the block kept again and clears the previous Content-Length.
    EXPECT_TRUE(reader.blockKept());
    EXPECT_EQ(reader.block(), "HTTP/1.1 200 OK\r\n\r\n");
    EXPECT_EQ(reader.contentLength(), std::nullopt);
}

TEST(ResponseHeaders, TheContentLengthIsAPlainNumberThatFits)
{
    // The rows show these rules. The name matches in any case, and spaces and tabs around the
    // value are allowed. The value must be decimal digits only and fit in 64 bits:
    // 9999999999999999999 (19 digits) is below 2^64−1, about 1.8×10^19, while 20 digits are not. A
    // sign, hex, an inner space, an empty value or another header name gives nothing.
    const struct
    {
        const char* line;
        std::optional<std::uint64_t> length;
    } cases[] = {
        {"Content-Length: 12", 12},
        {"content-length:0", 0},
        {"CONTENT-LENGTH: \t 34 ", 34},
        {"Content-Length: 9999999999999999999", 9999999999999999999ull},
        {"Content-Length: 99999999999999999999", std::nullopt},
        {"Content-Length: -1", std::nullopt},
        {"Content-Length: 1 2", std::nullopt},
        {"Content-Length: 0x10", std::nullopt},
        {"Content-Length:", std::nullopt},
        {"X-Content-Length: 5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Lines are passed here without their \r\n.
        EXPECT_EQ(contentLengthOf(c.line), c.length);
    }
}

} // namespace
