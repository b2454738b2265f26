// Start-up to the first shown window: brisma against a bare Qt Widgets
// program that shows one empty window, both on the offscreen platform. Each
// run is a fresh process; the bench's probe plugin ends it once its first
// window has been exposed and painted. Measured per process with wait4: CPU
// time (user + system) and peak resident memory. Runs alternate between the
// two programs, so that both meet the same load of the machine, and the
// medians are compared.
//
// brisma checks for an update before its window opens, so the bench starts
// the demo site on the port the build talks to, waiting while someone else
// holds that port. Its data folder (the skin files written at start-up) is a
// scratch folder that is removed at the end.
//
//   startup-bench [--runs N] [--before BRISMA]
//
// --before names another build of brisma (say, of the previous commit),
// measured in the same runs, so that a change is judged under one load.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Setup
{
    std::string brisma = BRISMA_STARTUP_BENCH_BRISMA;
    std::string bare = BRISMA_STARTUP_BENCH_BARE;
    std::string site = BRISMA_STARTUP_BENCH_SITE;
    std::string probePath = BRISMA_STARTUP_BENCH_PROBE_PATH;
    std::string before;
    int port = BRISMA_STARTUP_BENCH_PORT;
    int runs = 15;
    std::filesystem::path scratch;
};

struct Sample
{
    double cpuMs = 0;
    double peakMiB = 0;
    double wallMs = 0;
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// fork + exec with stdout and stderr into `output`; the environment is the
// bench's plus `extra` ("NAME=value").
pid_t spawn(const std::vector<std::string>& command, const std::vector<std::string>& extra,
            const std::filesystem::path& output)
{
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    for (const std::string& setting : extra) {
        ::putenv(const_cast<char*>(setting.c_str()));
    }
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
}

// Waits for `pid` at most `limit`, killing it past that; its resource use
// and exit status, or nothing when it had to be killed.
std::optional<std::pair<rusage, int>> reap(pid_t pid, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    rusage usage{};
    int status = 0;
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            return std::nullopt;
        }
        std::this_thread::sleep_for(1ms);
    }
    return std::pair{usage, status};
}

double milliseconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

// One start of `program` to its first window, whose title must be `title`.
std::optional<Sample> measure(const Setup& setup, const std::string& program,
                              const std::string& title)
{
    const std::filesystem::path report = setup.scratch / "probe-report";
    std::filesystem::remove(report);
    const std::vector<std::string> environment = {
        "QT_QPA_PLATFORM=offscreen",
        "QT_QPA_GENERIC_PLUGINS=brismastartupprobe",
        "QT_PLUGIN_PATH=" + setup.probePath,
        "XDG_DATA_HOME=" + (setup.scratch / "data").string(),
        "BRISMA_STARTUP_PROBE_REPORT=" + report.string(),
    };
    const auto started = Clock::now();
    const pid_t pid = spawn({program}, environment, setup.scratch / "program.out");
    const auto ended = reap(pid, 60s);
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    const std::string shown = readFile(report);
    if (!ended || !WIFEXITED(ended->second) || WEXITSTATUS(ended->second) != 0 || shown != title) {
        std::fprintf(stderr, "startup-bench: %s did not end at its first window \"%s\"%s%s\n",
                     program.c_str(), title.c_str(), shown.empty() ? "" : "; it showed ",
                     shown.c_str());
        std::fprintf(stderr, "its output:\n%s\n", readFile(setup.scratch / "program.out").c_str());
        return std::nullopt;
    }
    const rusage& usage = ended->first;
    return Sample{milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime),
                  static_cast<double>(usage.ru_maxrss) / 1024.0, wallMs};
}

// The demo site on the build's port; while another program holds the port
// (other tests, another bench), it tries again for up to two minutes.
std::optional<pid_t> startSite(const Setup& setup)
{
    const std::filesystem::path output = setup.scratch / "site.out";
    const auto giveUp = Clock::now() + 120s;
    bool waitingSaid = false;
    while (Clock::now() < giveUp) {
        const pid_t pid = spawn({setup.site, "--port", std::to_string(setup.port)}, {}, output);
        for (auto until = Clock::now() + 20s; Clock::now() < until;) {
            if (readFile(output).starts_with("listening on 127.0.0.1:")) {
                return pid;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        if (!waitingSaid) {
            std::fprintf(stderr, "startup-bench: port %d is taken; waiting for it\n", setup.port);
            waitingSaid = true;
        }
        std::this_thread::sleep_for(1s);
    }
    std::fprintf(stderr, "startup-bench: could not start the demo site on port %d: %s\n",
                 setup.port, readFile(output).c_str());
    return std::nullopt;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Medians
{
    double cpuMs;
    double peakMiB;
    double wallMs;
};

Medians medians(const std::vector<Sample>& samples)
{
    std::vector<double> cpu;
    std::vector<double> peak;
    std::vector<double> wall;
    for (const Sample& sample : samples) {
        cpu.push_back(sample.cpuMs);
        peak.push_back(sample.peakMiB);
        wall.push_back(sample.wallMs);
    }
    return {median(cpu), median(peak), median(wall)};
}

void printRow(const char* name, const Medians& m)
{
    std::printf("%-16s %10.1f %10.1f %12.1f\n", name, m.cpuMs, m.wallMs, m.peakMiB);
}

void printRatios(const char* name, const Medians& program, const Medians& bare)
{
    std::printf("%s: CPU / bare Qt window %.2f (goal at most 1.8), "
                "peak memory - bare Qt window %.1f MiB (goal at most 15)\n",
                name, program.cpuMs / bare.cpuMs, program.peakMiB - bare.peakMiB);
}

bool runAll(const Setup& setup)
{
    const std::string title = "Brisma v5.0";
    std::vector<Sample> bare;
    std::vector<Sample> brisma;
    std::vector<Sample> before;
    // One start of each first, unmeasured, so that all find their files in
    // the page cache.
    for (int run = -1; run < setup.runs; ++run) {
        const auto bareSample = measure(setup, setup.bare, "bare");
        const auto brismaSample = measure(setup, setup.brisma, title);
        std::optional<Sample> beforeSample;
        if (!setup.before.empty()) {
            beforeSample = measure(setup, setup.before, title);
            if (!beforeSample) {
                return false;
            }
        }
        if (!bareSample || !brismaSample) {
            return false;
        }
        if (run >= 0) {
            bare.push_back(*bareSample);
            brisma.push_back(*brismaSample);
            if (beforeSample) {
                before.push_back(*beforeSample);
            }
        }
    }
    const Medians b = medians(bare);
    const Medians p = medians(brisma);
    std::printf("start-up to the first shown window, offscreen, median of %d runs each\n",
                setup.runs);
    std::printf("%-16s %10s %10s %12s\n", "", "CPU ms", "wall ms", "peak MiB");
    printRow("bare Qt window", b);
    printRow("brisma", p);
    if (!before.empty()) {
        printRow("brisma before", medians(before));
        printRatios("brisma before", medians(before), b);
    }
    printRatios("brisma", p, b);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Setup setup;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            setup.runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc) {
            setup.before = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--before BRISMA]\n", argv[0]);
            return 2;
        }
    }
    char scratch[] = "/tmp/brisma-startup-bench.XXXXXX";
    if (::mkdtemp(scratch) == nullptr) {
        std::perror("startup-bench: mkdtemp");
        return 1;
    }
    setup.scratch = scratch;
    std::filesystem::create_directories(setup.scratch / "data");

    bool done = false;
    if (const auto site = startSite(setup)) {
        done = runAll(setup);
        ::kill(*site, SIGTERM);
        ::waitpid(*site, nullptr, 0);
    }
    std::filesystem::remove_all(setup.scratch);
    return done ? 0 : 1;
}
