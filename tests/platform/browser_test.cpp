/*
 * Tests that openInBrowser hands only web addresses to xdg-open, each as a single argument. A
 * script named xdg-open is put first on PATH; it appends each argument it gets, followed by '|',
 * and then a newline to a file in a fresh temporary folder. Reading that file back shows which
 * calls started the script and with what.
 */
#include "platform/browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace brisma;
namespace fs = std::filesystem;

// Puts a stand-in xdg-open first on PATH that writes down its arguments.
class BrowserStandIn
{
public:
    BrowserStandIn()
    {
        std::string pattern = (fs::temp_directory_path() / "brisma-browser-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the buffer itself, so the pattern's own data is
        // passed.
        m_folder = ::mkdtemp(pattern.data());
        const fs::path script = m_folder / "xdg-open";
        // One call writes one line. An address split into two arguments would show two bars on its
        // line.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$@\" >>\""
                              << (m_folder / "opened").string() << "\"\necho >>\""
                              << (m_folder / "opened").string() << "\"\n";
        // Makes the script executable for its owner.
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // An unset PATH is remembered as empty and restored as empty.
        m_previousPath = path ? path : "";
        ::setenv("PATH", (m_folder.string() + ":" + m_previousPath).c_str(), 1);
    }

    ~BrowserStandIn()
    {
        ::setenv("PATH", m_previousPath.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // What the stand-in was started with, once it has written `lines`
    // lines, or what it wrote within five seconds.
    std::string opened(std::size_t lines) const
    {
        std::string text;
        // Retries because the script runs in another process and may not have written its line
        // yet.
        for (int attempt = 0; attempt < 500; ++attempt) {
            std::ifstream file(m_folder / "opened");
            std::stringstream content;
            content << file.rdbuf();
            text = content.str();
            // Each finished call adds one newline, so lines counts calls.
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) {
                break;
            }
            ::usleep(10000); // <chrono> spells a micro sign GBK has not got
        }
        return text;
    }

private:
    fs::path m_folder;
    std::string m_previousPath;
};

TEST(OpenInBrowser, HandsOnlyWebAddressesToTheDesktopAsOneArgument)
{
    BrowserStandIn browser;
    // Refused without starting anything.
    for (const Text& refused : {Text("file:///etc/passwd"), Text("javascript:alert(1)"),
                                Text("http://a b/"), Text("http://a/\n-x"), Text("")}) {
        platform::openInBrowser(refused);
    }
    platform::openInBrowser("http://example.test/a?b=1&c=2;$(true)");
    // ';', '$(', ')' and '&' reach the script unchanged and inside one argument.
    EXPECT_EQ(browser.opened(1), "http://example.test/a?b=1&c=2;$(true)|\n");
    // Bytes outside ASCII arrive percent-encoded in upper-case hex, and the scheme's capitals are
    // kept.
    platform::openInBrowser("HTTPS://example.test/\xB0\xE6");
    EXPECT_EQ(browser.opened(2),
              "http://example.test/a?b=1&c=2;$(true)|\nHTTPS://example.test/%B0%E6|\n");
}

} // namespace
