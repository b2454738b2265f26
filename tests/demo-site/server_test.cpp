// brisma-demo-site as a program: started through the tests' launcher, spoken
// to over loopback with raw HTTP.

#include "demo-site/movies.h"
#include "demo-site/site.h"
#include "platform/codepage.h"
#include "platform/hosts.h"
#include "raw_http.h"
#include "support/demo_site.h"
#include "text/extract.h"
#include "text/primitives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

// posix_spawn hands this process's environment on to the site program.
extern char** environ;

namespace brisma::test {
namespace {

Text spaces(int count)
{
    return Text(static_cast<std::size_t>(count), ' ');
}

// The exact markup, CR LF and indentation included, around each entry's date, address and title;
// countsOf counts the stretches between each pair, so one space more or less in a page changes its
// counts.
const Text kDateLeft = spaces(26) + "<tbody>\r\n" + spaces(28) + "<tr>\r\n" + spaces(30) + "<td>";
const Text kDateRight = "</td>\r\n" + spaces(28) + "</tr>\r\n" + spaces(26) + "</tbody>\r\n" +
                        spaces(24) + "</table></td>";
const Text kAddressLeft =
    spaces(23) + "<tbody>\r\n" + spaces(26) + "<tr>\r\n" + spaces(28) + "<td><a href=\"";
const Text kAddressRight = "\" target=\"_blank\"><img src=\"";
const Text kTitleLeft = ".jpg\" alt=\"";
const Text kTitleRight = "\" width=\"120\" height=\"150\" border=\"0\" ";

// What countsOf found on one page; operator<< prints it as titles/dates/addresses so a failed
// EXPECT_EQ shows all three.
struct Counts
{
    std::size_t titles;
    std::size_t dates;
    std::size_t addresses;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& counts)
{
    return out << counts.titles << "/" << counts.dates << "/" << counts.addresses;
}

Counts countsOf(const std::string& body)
{
    // Only a FindText result from 1 to 499 for "utf-8" makes the page go through utf8ToGbk before
    // matching; 0 or a larger result leaves the bytes as sent.
    const int declared = FindText(body, "utf-8");
    const Text page = declared >= 1 && declared < 500 ? platform::utf8ToGbk(body) : body;
    TextArray titles;
    TextArray dates;
    TextArray addresses;
    ExtractBetweenAll(page, kTitleLeft, kTitleRight, titles);
    ExtractBetweenAll(page, kDateLeft, kDateRight, dates);
    ExtractBetweenAll(page, kAddressLeft, kAddressRight, addresses);
    return {titles.size(), dates.size(), addresses.size()};
}

// Runs brisma-demo-site to its end with the given arguments; stdout lands in
// output when given.
int runToExit(const std::vector<std::string>& arguments, std::string* output = nullptr)
{
    // argv points into the strings of words, so words must outlive the spawn; argv[0] is also the
    // file posix_spawn runs.
    std::vector<std::string> words{BRISMA_DEMO_SITE_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // mkstemp overwrites the X's in place, so outputPath afterwards names the real file to read
    // back and unlink.
    char outputPath[] = "/tmp/brisma-demo-site-output-XXXXXX";
    const int outputFile = ::mkstemp(outputPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes to the temporary file and its stderr is discarded, so only output
    // reaches the caller.
    posix_spawn_file_actions_adddup2(&actions, outputFile, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int status = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(outputFile);
    if (output != nullptr) {
        std::ifstream file(outputPath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        *output = text.str();
    }
    ::unlink(outputPath);
    // A child ended by a signal gives -1, kept apart from the exit codes 0, 1 and 2 the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The site's own answer for target, generated without a server, for a site
// on host with the given faults.
demo::Reply expectedReply(const Text& host, const std::string& target, demo::SiteFaults faults = {})
{
    // Uses the given host with the build's third site and image server, matching a site started
    // without --third-site or --image-server.
    demo::SiteSettings settings;
    const Hosts build = Hosts::build();
    settings.hosts = demo::SiteHosts{host, build.thirdSite, build.imageServer};
    settings.faults = std::move(faults);
    return demo::Site(settings).serve(target);
}

// The bytes the head's "X-Filler-" lines take, CR LF included.
std::size_t fillerBytes(const std::string& head)
{
    std::size_t bytes = 0;
    // Each match starts at the CR LF ending the line before, and its length runs to the next CR
    // LF: "\r\nX-Filler-00001: ab\r\n" adds 20. Searching again from at + 2 skips the line just
    // counted, and the CR LF that parse leaves at the end of head always ends the last line.
    for (auto at = head.find("\r\nX-Filler-"); at != std::string::npos;
         at = head.find("\r\nX-Filler-", at + 2)) {
        bytes += head.find("\r\n", at + 2) - at;
    }
    return bytes;
}

// Arguments go to DemoSite's constructor; the ASSERT stops the test with the site's error, so this
// fits only in a function returning void, such as a TEST body.
#define START_SITE(site, ...)                                                                      \
    DemoSite site{__VA_ARGS__};                                                                    \
    ASSERT_TRUE(site.started()) << site.error()

TEST(DemoSiteProgram, ServesPagesNamingTheHostItActuallyListensOn)
{
    START_SITE(site);
    // Asking for gzip must not change a byte: the program compares pages as sent.
    const RawResponse response = get(site.port(), "/ys/", "Accept-Encoding: gzip, deflate\r\n");
    ASSERT_EQ(response.status, 200);
    EXPECT_NE(response.head.find("Content-Type: text/html; charset=gb2312"), std::string::npos);

    demo::SiteSettings settings;
    const Hosts build = Hosts::build();
    settings.hosts = demo::SiteHosts{site.host(), build.thirdSite, build.imageServer};
    // The body must equal, byte for byte, what the library renders for the same host.
    EXPECT_EQ(response.body, demo::Site(settings).serve("/ys/").body);
    EXPECT_GT(FindText(response.body, "<a href=\"http://" + site.host() + "/ys/"), 0);
}

TEST(DemoSiteProgram, ServesPosterPicturesAsTheyAre)
{
    START_SITE(site);
    const demo::Movie& movie = demo::firstListedMovie(demo::Variant::LinkBlock);
    const Text address = demo::posterAddress(movie, site.host());
    // posterAddress is a full address; dropping the url() prefix leaves the path to request.
    const RawResponse response = get(site.port(), address.substr(site.url().size()));
    ASSERT_EQ(response.status, 200);
    EXPECT_NE(response.head.find("Content-Type: image/jpeg"), std::string::npos);
    // The three bytes every JPEG file starts with, so the picture was not re-encoded or wrapped.
    EXPECT_EQ(response.body.substr(0, 3), "\xFF\xD8\xFF");
}

TEST(DemoSiteProgram, LogsEachRequestLineAndItsHeadersInArrivalOrder)
{
    START_SITE(site);
    // The logged headers start with the Host and Connection lines that get() writes first, then
    // the extra lines in the order sent, their case and spaces kept.
    const std::string host = "Host: " + site.host();
    get(site.port(), "/bd/index_2.htm?from=test",
        "Zebra: 1\r\naccept: */*\r\nAlpha:  two  words \r\nAccept-Encoding: gzip\r\n");
    get(site.port(), "/vorpel.txt");

    const std::vector<LoggedRequest> requests = site.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/bd/index_2.htm?from=test");
    EXPECT_EQ(requests[0].version, "HTTP/1.1");
    EXPECT_EQ(requests[0].headers,
              (std::vector<std::string>{host, "Connection: close", "Zebra: 1", "accept: */*",
                                        "Alpha:  two  words ", "Accept-Encoding: gzip"}));
    EXPECT_EQ(requests[1].target, "/vorpel.txt");
    EXPECT_EQ(requests[1].headers, (std::vector<std::string>{host, "Connection: close"}));
}

TEST(DemoSiteProgram, AnswersSeveralRequestsOnOneConnection)
{
    START_SITE(site);
    const std::string host = "Host: " + site.host() + "\r\n";
    const RawResponse response =
        exchange(site.port(), "GET /vorpel.txt HTTP/1.1\r\n" + host + "\r\n" +
                                  "GET /3d/ HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
    // Searching from 1 skips the first response's status line at 0, so second is where the /3d/
    // response begins; status reflects only the first.
    const auto second = response.bytes.find("HTTP/1.1 200", 1);
    EXPECT_EQ(response.status, 200);
    EXPECT_NE(second, std::string::npos);
    // Counted from the second response's head onwards, so only the /3d/ page contributes its 12 of
    // each.
    EXPECT_EQ(countsOf(response.bytes.substr(second)), (Counts{12, 12, 12}));
    EXPECT_EQ(site.requestedTargets(), (std::vector<std::string>{"/vorpel.txt", "/3d/"}));
}

// A client reusing its connection must be limited by itself, not by the site:
// each answer arrives whole (head and body in one send, so the body never
// waits for the client to acknowledge the head), and the connection outlives
// a hundred requests.
TEST(DemoSiteProgram, KeepsAConnectionForAHundredRequestsAndSendsEachAnswerWhole)
{
    START_SITE(site);
    KeptConnection connection(site.port());
    ASSERT_TRUE(connection.connected());
    const demo::Movie& movie = demo::firstListedMovie(demo::Variant::LinkBlock);
    constexpr int kRequests = 100;
    for (int i = 0; i < kRequests; ++i) {
        // Pages of about 12 KB, a movie page and a one-byte body.
        const std::string target = i % 10 < 8    ? demo::indexPagePath("/ys/", i % 10 + 1)
                                   : i % 10 == 8 ? movie.path
                                                 : "/vorpel.txt";
        const RawResponse response = connection.get(target);
        ASSERT_EQ(response.status, 200) << i << " " << target;
        // One recv of up to 1 MiB brought the whole response; 0 would mean it had already come
        // with the previous one, more than 1 that it came in parts.
        EXPECT_EQ(response.reads, 1) << i << " " << target;
        EXPECT_EQ(response.head.find("Connection: close"), std::string::npos) << i;
    }
    // Only this last request asks for Connection: close, after which the site must end the stream.
    const RawResponse last = connection.get("/vorpel.txt", true);
    EXPECT_EQ(last.body, "1");
    EXPECT_TRUE(connection.closedBySite());
    // The hundred requests plus the closing one.
    EXPECT_EQ(site.requests().size(), static_cast<std::size_t>(kRequests + 1));
}

// A slow sender: the head arrives at once, the body a few bytes at a time,
// and the whole answer takes at least the pauses between its pieces.
TEST(DemoSiteProgram, TrickledBodiesComeInPiecesAtTheirPace)
{
    const std::string moviePath = demo::firstListedMovie(demo::Variant::LinkBlock).path;
    struct Case
    {
        std::string target;
        std::vector<std::string> arguments;
        std::size_t pieceBytes;
        int intervalMs;
    };
    const std::vector<Case> cases{
        {"/vorpel.txt", {"--version-text", "abcdef", "--trickle-pace", "2:400"}, 2, 400},
        {moviePath, {"--trickle-pace=800:300"}, 800, 300},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.target);
        std::vector<std::string> arguments = test.arguments;
        arguments.insert(arguments.end(), {"--trickle", test.target});
        START_SITE(site, arguments);
        const std::string expected =
            test.target == "/vorpel.txt" ? "abcdef" : expectedReply(site.host(), test.target).body;
        // Ceiling division: "abcdef" at 2 bytes a piece is 3 pieces; with 400 ms between pieces
        // the answer takes at least 800 ms.
        const std::size_t pieces = (expected.size() + test.pieceBytes - 1) / test.pieceBytes;
        // With three pieces or more there are at least two pauses for the timing check to measure.
        ASSERT_GE(pieces, 3u);

        const auto started = std::chrono::steady_clock::now();
        const RawResponse response = get(site.port(), test.target);
        const auto elapsed = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, expected);
        EXPECT_NE(response.head.find("Content-Length: " + std::to_string(expected.size())),
                  std::string::npos);
        // The head came whole before the body was complete.
        EXPECT_EQ(response.firstRead.substr(0, response.head.size()), response.head);
        // head excludes the final CR LF, so head + 2 + body is the whole answer, and the first
        // read must have been shorter than that.
        EXPECT_LT(response.firstRead.size(), response.head.size() + 2 + expected.size());
        EXPECT_GE(elapsed, std::chrono::milliseconds(test.intervalMs * (pieces - 1)));
        // Other paths are answered at once, by the same site.
        EXPECT_EQ(get(site.port(), "/3d/").status, 200);
    }
}

TEST(DemoSiteProgram, HugeHeaderBlocksPrecedeTheOrdinaryBody)
{
    // The default filler size, and an odd size just above 5000.
    const std::vector<std::pair<std::vector<std::string>, std::size_t>> cases{
        {{"--huge-header", "/ys/"}, 400 * 1024},
        {{"--huge-header", "/ys/", "--huge-header-bytes", "5001"}, 5001},
    };
    for (const auto& [arguments, bytes] : cases) {
        SCOPED_TRACE(bytes);
        START_SITE(site, arguments);
        const RawResponse response = get(site.port(), "/ys/");
        EXPECT_EQ(response.status, 200);
        // At least the bytes asked for, and not a whole line more.
        EXPECT_GE(fillerBytes(response.head), bytes);
        EXPECT_LT(fillerBytes(response.head), bytes + 120);
        EXPECT_NE(response.head.find("\r\nX-Filler-00001: "), std::string::npos);
        EXPECT_NE(response.head.find("\r\nContent-Type: text/html; charset=gb2312\r\n"),
                  std::string::npos);
        EXPECT_EQ(response.body, expectedReply(site.host(), "/ys/").body);

        const RawResponse other = get(site.port(), "/bd/");
        EXPECT_EQ(other.status, 200);
        // The filler goes only to the path named by --huge-header.
        EXPECT_EQ(other.head.find("X-Filler-"), std::string::npos);
    }
}

// The hostile movie pages are generated by the content library (its tests
// check them); here the options must reach them, and only them.
TEST(DemoSiteProgram, HostileMoviePagesAreServedWhereAsked)
{
    // Three /bd/ movies of different variants; only the first two are named in the options, the
    // third shows the rest stay ordinary.
    const demo::Movie& lineFeeds = demo::firstListedMovie(demo::Variant::LinkBlock, "/bd/");
    const demo::Movie& flood = demo::firstListedMovie(demo::Variant::Utf8Page, "/bd/");
    const demo::Movie& ordinary = demo::firstListedMovie(demo::Variant::Kuaichuan, "/bd/");
    // The path follows --linefeed-synopsis as a separate argument and --letter-flood with "=", so
    // both option forms are covered.
    START_SITE(site, {"--linefeed-synopsis", lineFeeds.path, "--letter-flood=" + flood.path});
    demo::SiteFaults faults;
    faults.lineFeedSynopsis = {lineFeeds.path};
    faults.letterFlood = {flood.path};
    for (const demo::Movie* movie : {&lineFeeds, &flood, &ordinary}) {
        SCOPED_TRACE(movie->path);
        const RawResponse response = get(site.port(), movie->path);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, expectedReply(site.host(), movie->path, faults).body);
    }
    const std::string lineFeedPage = get(site.port(), lineFeeds.path).body;
    // The line-feed fault puts a run of 60000 LF before "x\r".
    EXPECT_NE(lineFeedPage.find(std::string(60000, '\n') + "x\r"), std::string::npos);
    const RawResponse floodPage = get(site.port(), flood.path);
    // The flood is 2 MiB of 'T', while the head still declares gb2312.
    EXPECT_NE(floodPage.body.find(std::string(2 * 1024 * 1024, 'T')), std::string::npos);
    EXPECT_NE(floodPage.head.find("charset=gb2312"), std::string::npos);
    // A page left ordinary has no run of T's.
    EXPECT_EQ(get(site.port(), ordinary.path).body.find("TTTTTTTT"), std::string::npos);
}

TEST(DemoSiteProgram, VersionTextIsSentByteForByte)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "1"},
        {{"--version-text", "2"}, "2"},
        {{"--version-text", "1\\r\\n"}, "1\r\n"},
        {{"--version-text=1\\0tail\\\\"}, std::string("1\0tail\\", 7)},
    };
    for (const auto& [arguments, expected] : cases) {
        START_SITE(site, arguments);
        const RawResponse response = get(site.port(), "/vorpel.txt");
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body, expected);
    }
}

TEST(DemoSiteProgram, DelaysEveryAnswer)
{
    START_SITE(site, {"--delay-ms", "400"});
    const auto started = std::chrono::steady_clock::now();
    const RawResponse response = get(site.port(), "/vorpel.txt");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(response.body, "1");
    // Only a lower bound, so a slow machine does not fail the test.
    EXPECT_GE(elapsed, std::chrono::milliseconds(400));
}

TEST(DemoSiteProgram, IndexPageFaultsShowOnlyOnTheirPages)
{
    START_SITE(site,
               {"--mismatch", "/3d/:2", "--misindent=/ys/:4", "--surplus-address", "/720P/:6"});
    // The mismatch drops one date on /3d/ page 2, the misindent breaks every date match on /ys/
    // page 4, the surplus adds an address on /720P/ page 6; neighbouring pages and other sections
    // stay at 12 each.
    const std::vector<std::pair<std::string, Counts>> cases{
        {"/3d/index_2.htm", {12, 11, 12}},    {"/3d/", {12, 12, 12}},
        {"/ys/index_4.htm", {12, 0, 12}},     {"/ys/index_5.htm", {12, 12, 12}},
        {"/720P/index_6.htm", {12, 12, 13}}, // a UTF-8 page
        {"/1080p/index_6.htm", {12, 12, 12}},
    };
    for (const auto& [path, counts] : cases) {
        EXPECT_EQ(countsOf(get(site.port(), path).body), counts) << path;
    }
}

TEST(DemoSiteProgram, ClosesOrFailsTheNamedPathsOnly)
{
    START_SITE(site, {"--close", "/ys/index_3.htm", "--fail500", "/vorpel.txt"});
    const RawResponse closed = get(site.port(), "/ys/index_3.htm");
    // A closed path still accepts the connection but sends nothing, so status stays 0.
    EXPECT_TRUE(closed.connected);
    EXPECT_EQ(closed.bytes, "");

    const RawResponse failed = get(site.port(), "/vorpel.txt");
    EXPECT_EQ(failed.status, 500);
    EXPECT_GT(FindText(failed.body, "500 Internal Server Error"), 0);

    EXPECT_EQ(get(site.port(), "/ys/index_4.htm").status, 200);
    // The closed request was still logged.
    EXPECT_EQ(site.requestedTargets(),
              (std::vector<std::string>{"/ys/index_3.htm", "/vorpel.txt", "/ys/index_4.htm"}));
}

TEST(DemoSiteProgram, UnreachableDownloadPagesCloseOrAreMissing)
{
    START_SITE(site);
    // downloadPageAddress is a full address; dropping the url() prefix leaves the path.
    const auto pathOf = [&](demo::Variant variant) {
        return demo::downloadPageAddress(demo::firstListedMovie(variant), site.host())
            .substr(site.url().size());
    };
    const RawResponse closed = get(site.port(), pathOf(demo::Variant::DownloadPageClosed));
    EXPECT_TRUE(closed.connected);
    EXPECT_EQ(closed.bytes, "");
    EXPECT_EQ(get(site.port(), pathOf(demo::Variant::DownloadPageMissing)).status, 404);
    EXPECT_EQ(get(site.port(), pathOf(demo::Variant::DownloadPage)).status, 200);
}

TEST(DemoSiteProgram, RefusesBadOptions)
{
    // Each case is one bad option, and the failure message names its first word, so exit code 2
    // pins the rejection on that option.
    const std::vector<std::vector<std::string>> cases{
        {"--bogus"},
        {"--port"},
        {"--port", "x"},
        {"--port", "70000"},
        {"--delay-ms", "-1"},
        {"--mismatch", "/3d/"},
        {"--mismatch", "/4d/:2"},
        {"--misindent", "/3d/:11"},
        {"--surplus-address", "/3d/:0"},
        {"--close", "ys/"},
        {"--version-text", "1\\x"},
        {"--version-text", "1\\"},
        {"--trickle", "vorpel.txt"},
        {"--trickle-pace", "2"},
        {"--trickle-pace", "0:100"},
        {"--trickle-pace", "2:0"},
        {"--trickle-pace", "2:x"},
        {"--huge-header", ""},
        {"--huge-header-bytes", "0"},
        {"--linefeed-synopsis", "/ys/"},
        {"--letter-flood", "/ys/20240630/99999.html"},
    };
    for (const auto& arguments : cases) {
        EXPECT_EQ(runToExit(arguments), 2) << arguments.front();
    }
}

TEST(DemoSiteProgram, HelpNamesEveryOption)
{
    std::string help;
    EXPECT_EQ(runToExit({"--help"}, &help), 0);
    // Each option only has to appear somewhere in the help text.
    for (const char* option :
         {"--port", "--log", "--version-text", "--delay-ms", "--mismatch", "--misindent",
          "--surplus-address", "--close", "--fail500", "--trickle", "--trickle-pace",
          "--huge-header", "--huge-header-bytes", "--linefeed-synopsis", "--letter-flood",
          "--third-site", "--image-server"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

TEST(DemoSiteProgram, WillNotShareAPortWithAnotherSite)
{
    START_SITE(first);
    // A second site on a port in use exits with 1, and the first keeps answering.
    EXPECT_EQ(runToExit({"--port", std::to_string(first.port())}), 1);
    EXPECT_EQ(get(first.port(), "/vorpel.txt").body, "1");
}

TEST(DemoSiteProgram, OverridesTheHostsNamedInSynopses)
{
    START_SITE(site, {"--third-site", "third.local", "--image-server", "pictures.local"});
    const demo::Movie& movie = demo::firstListedMovie(demo::Variant::LinkBlock);
    const std::string page = get(site.port(), movie.path).body;
    EXPECT_GT(FindText(page, "href=\"http://third.local/\">http://third.local/"), 0);
    EXPECT_GT(FindText(page, "<img alt=\"\" src=\"http://pictures.local:888/tupian/"), 0);
}

TEST(DemoSiteProgram, StopsCleanlyOnRequest)
{
    START_SITE(site);
    const RawResponse response = get(site.port(), "/vorpel.txt");
    EXPECT_EQ(response.status, 200);
    // stop() gives the site's exit code, and 0 means it shut down normally.
    EXPECT_EQ(site.stop(), 0);
}

} // namespace
} // namespace brisma::test
