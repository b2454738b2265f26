// The request routine against libcurl's easy interface in the same process:
// the same ten index pages from a loopback server that writes each response
// in one send, at the usual page size (12 KB) and at 100 times it. The easy
// interface reuses one handle, so one connection, and takes each body into
// a string of its own; WebRequest keeps its pooled connection. Both send
// the same request, byte for byte (the routine's agent and header lines;
// the summary says whether the server saw the same bytes), and neither
// touches signal handlers. CPU time is that of the requesting thread only
// (the server runs on threads of its own). Prints the CPU and wall-clock
// ratios after the runs.
#include "web/web_request.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace brisma;

namespace {

constexpr std::size_t usualPageSize = 12 * 1024;
constexpr int pagesPerRound = 10;

// An index page's look: GBK text, deep indentation, CR LF; no "utf-8", so
// the routine has nothing to convert.
std::string pageOfSize(std::size_t size)
{
    const std::string row = "                          <td width=\"82%\" class=\"inddline\">"
                            "\xD7\xEE\xD0\xC2\xB5\xE7\xD3\xB0 movie</td>\r\n"
                            "                          <td class=\"inddline\">2026-12-11</td>\r\n";
    std::string page;
    page.reserve(size + row.size());
    while (page.size() < size) {
        page += row;
    }
    page.resize(size);
    return page;
}

std::string responseFor(const std::string& page)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gb2312\r\nContent-Length: " +
           std::to_string(page.size()) + "\r\n\r\n" + page;
}

// Answers GET /<size>/... with that page, each response in one send on a
// socket without Nagle's delay; connections stay open.
class PageServer
{
public:
    PageServer()
    {
        m_usual = responseFor(pageOfSize(usualPageSize));
        m_large = responseFor(pageOfSize(usualPageSize * 100));
        (void)!::pipe2(m_stop, O_CLOEXEC);
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 64);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptThread = std::thread([this] { acceptLoop(); });
    }

    ~PageServer()
    {
        (void)!::write(m_stop[1], "s", 1);
        m_acceptThread.join();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        ::close(m_listen);
        ::close(m_stop[0]);
        ::close(m_stop[1]);
    }

    // The head of the latest request, as it arrived.
    std::string lastHead() const
    {
        std::lock_guard lock(m_headMutex);
        return m_lastHead;
    }

    std::string url(bool large, int page) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + (large ? "/large" : "/usual") +
               "/index_" + std::to_string(page) + ".htm";
    }

private:
    bool waitReadable(int fd) const
    {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        return ::poll(fds, 2, -1) > 0 && fds[1].revents == 0;
    }

    bool sendAll(int fd, const std::string& bytes) const
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    void serve(int fd) const
    {
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        std::string pending;
        char buffer[8192];
        while (waitReadable(fd)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end = pending.find("\r\n\r\n"); end != std::string::npos;
                 end = pending.find("\r\n\r\n")) {
                const bool large = pending.compare(0, 10, "GET /large") == 0;
                {
                    std::lock_guard lock(m_headMutex);
                    m_lastHead.assign(pending, 0, end + 4);
                }
                pending.erase(0, end + 4);
                if (!sendAll(fd, large ? m_large : m_usual)) {
                    break;
                }
            }
        }
        ::close(fd);
    }

    void acceptLoop()
    {
        while (waitReadable(m_listen)) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                m_threads.emplace_back([this, fd] { serve(fd); });
            }
        }
    }

    std::string m_usual;
    std::string m_large;
    mutable std::mutex m_headMutex;
    mutable std::string m_lastHead;
    int m_stop[2] = {-1, -1};
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::vector<std::thread> m_threads;
};

PageServer& server()
{
    static PageServer instance;
    return instance;
}

std::size_t expectedSize(bool large)
{
    return large ? usualPageSize * 100 : usualPageSize;
}

// The last request head each side sent, to show they are the same bytes.
std::map<std::string, std::string>& lastHeads()
{
    static std::map<std::string, std::string> heads;
    return heads;
}

void BM_WebRequest(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    for (auto _ : state) {
        for (int page = 1; page <= pagesPerRound; ++page) {
            const Text body = web::WebRequest(server().url(large, page));
            if (body.size() != expectedSize(large)) {
                state.SkipWithError("the page did not arrive whole");
                return;
            }
        }
    }
    lastHeads()["WebRequest"] = server().lastHead();
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The agent and the header lines WebRequest sends with an address alone.
const char* const routineAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; ZX9QM; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";

curl_slist* routineHeaderLines(const std::string& url)
{
    curl_slist* lines = curl_slist_append(nullptr, ("Referer: " + url).c_str());
    lines = curl_slist_append(lines, "Accept: */*");
    lines = curl_slist_append(lines, "Accept-Language: zh-cn");
    return curl_slist_append(lines, "Content-Type: application/x-www-form-urlencoded");
}

void BM_CurlEasy(benchmark::State& state)
{
    const bool large = state.range(0) != 0;
    CURL* easy = curl_easy_init();
    struct Page
    {
        std::string url;
        curl_slist* headerLines;
    };
    std::vector<Page> pages;
    for (int page = 1; page <= pagesPerRound; ++page) {
        const std::string url = server().url(large, page);
        pages.push_back({url, routineHeaderLines(url)});
    }
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, routineAgent);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendBody);
    for (auto _ : state) {
        for (const Page& page : pages) {
            std::string body;
            curl_easy_setopt(easy, CURLOPT_URL, page.url.c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, page.headerLines);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
            if (curl_easy_perform(easy) != CURLE_OK || body.size() != expectedSize(large)) {
                state.SkipWithError("libcurl did not fetch the page whole");
                break;
            }
        }
    }
    lastHeads()["CurlEasy"] = server().lastHead();
    curl_easy_cleanup(easy);
    for (const Page& page : pages) {
        curl_slist_free_all(page.headerLines);
    }
}

BENCHMARK(BM_WebRequest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlEasy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's times per round of ten so the ratios can be shown.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions, the median stands for the runs.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median)) {
                m_times[run.run_name.str()] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printSummary() const
    {
        std::printf(
            "\nTen index pages from loopback, per round (ms), WebRequest / libcurl easy:\n");
        for (const char* size : {"0", "1"}) {
            const Times routine = find(std::string("BM_WebRequest/") + size);
            const Times easy = find(std::string("BM_CurlEasy/") + size);
            const char* label = size[0] == '0' ? "usual size (12 KB)" : "100 times (1.2 MB)";
            std::printf("  %-19s CPU %8.3f / %8.3f = %5.2f   wall %8.3f / %8.3f = %5.2f\n", label,
                        routine.cpu, easy.cpu, ratio(routine.cpu, easy.cpu), routine.wall,
                        easy.wall, ratio(routine.wall, easy.wall));
        }
        const auto& heads = lastHeads();
        if (heads.count("WebRequest") != 0 && heads.count("CurlEasy") != 0) {
            std::printf("  request heads the same: %s\n",
                        heads.at("WebRequest") == heads.at("CurlEasy") ? "yes" : "NO");
        }
    }

private:
    struct Times
    {
        double cpu = 0;
        double wall = 0;
    };

    static double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

    Times find(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? Times{} : it->second;
    }

    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
