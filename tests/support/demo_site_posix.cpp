/*
 * Starts the demo site executable as a child process with "--port 0" and a log file in a fresh
 * temporary folder. The child announces its port on the first line of its standard output. The
 * constructor makes the folder and calls start, which forks, execs and then calls readPort; a
 * failed start is stopped at once. stop sends SIGTERM, waits with a time limit and closes the
 * pipe. The destructor calls stop before removing the log and the folder.
 */
#include "support/demo_site.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace brisma::test {

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 10000;

// Uses TMPDIR when it is set and non-empty, otherwise /tmp. mkdtemp rewrites the XXXXXX in place,
// so the pattern becomes the folder's path; an empty string means failure.
std::string temporaryFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/brisma-demo-site-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

// Waits for the child without blocking forever.
int waitForExit(pid_t pid, int timeoutMs)
{
    // Polls every 10 ms, about 1001 times for a 10000 ms limit, then sends SIGKILL and reaps the
    // child. Only a normal exit gives its code; death by a signal, a wait error or a timeout gives
    // -1.
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        if (result == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (result < 0 && errno != EINTR) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

} // namespace

DemoSite::DemoSite(const std::vector<std::string>& arguments)
{
    m_folder = temporaryFolder();
    if (m_folder.empty()) {
        m_error = "cannot make a temporary folder";
        return;
    }
    m_logPath = m_folder + "/requests.log";
    start(arguments);
    if (!started()) {
        stop();
    }
}

DemoSite::~DemoSite()
{
    stop();
    if (!m_logPath.empty()) {
        ::unlink(m_logPath.c_str());
    }
    if (!m_folder.empty()) {
        ::rmdir(m_folder.c_str());
    }
}

void DemoSite::start(const std::vector<std::string>& arguments)
{
    // Port 0 lets the site pick a free port, which readPort then learns.
    std::vector<std::string> words{BRISMA_DEMO_SITE_EXECUTABLE, "--port", "0", "--log", m_logPath};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must stay alive until execv.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int output[2];
    // O_CLOEXEC keeps the pipe out of other children. The dup2 copy that becomes the child's
    // stdout does not carry that flag.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        m_error = "cannot make a pipe";
        return;
    }
    // In the child, PR_SET_PDEATHSIG kills it when the parent thread ends. Comparing getppid with
    // this pid catches a parent that was gone before prctl took effect.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(126);
        }
        ::dup2(output[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    // The parent closed its write end, so a child that ends makes reads return end of file instead
    // of blocking. m_output is kept even after a failed fork so that stop closes it.
    m_output = output[0];
    if (m_pid < 0) {
        m_error = "cannot fork";
        return;
    }
    readPort(m_output);
}

bool DemoSite::readPort(int output)
{
    std::string line;
    // Reads until a newline arrives, polling in 100 ms steps. Only idle polls count toward the
    // 20000 ms limit.
    for (int waited = 0; line.find('\n') == std::string::npos;) {
        pollfd descriptor{output, POLLIN, 0};
        if (waited >= kStartTimeoutMs) {
            m_error = "no port announced within " + std::to_string(kStartTimeoutMs) + " ms";
            return false;
        }
        if (::poll(&descriptor, 1, 100) <= 0) {
            waited += 100;
            continue;
        }
        char chunk[256];
        const ssize_t count = ::read(output, chunk, sizeof chunk);
        // Zero means the child closed its output, so it can no longer announce a port.
        if (count <= 0) {
            m_error = "the demo site ended before it listened (see its stderr)";
            return false;
        }
        line.append(chunk, static_cast<std::size_t>(count));
    }
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) {
        m_error = "unexpected first line: " + line;
        return false;
    }
    m_port = std::atoi(line.c_str() + prefix.size());
    return m_port > 0;
}

int DemoSite::stop()
{
    int status = -1;
    // Resetting m_pid and m_output makes a second call do nothing. Resetting m_port makes
    // started() false afterwards.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        status = waitForExit(m_pid, kStopTimeoutMs);
        m_pid = -1;
    }
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
    m_port = 0;
    return status;
}

} // namespace brisma::test
