/*
 * Writes the new contents to a temporary file beside the target, named from the path with mkstemp
 * filling in the six X's. It then widens the file's mode, flushes it to disk and renames it over
 * the target. On any failure the temporary file is removed.
 */
#include "platform/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brisma::platform {
namespace {

// Loops because write may take only part of the buffer; an interrupted call is retried.
bool writeAll(int descriptor, const Bytes& contents)
{
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t result =
            ::write(descriptor, contents.data() + written, contents.size() - written);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

// mkstemp makes the file private to its owner; the program's files are
// readable by everyone, as a file written in place would be.
constexpr mode_t fileMode = 0644;

} // namespace

bool replaceFile(const std::string& path, const Bytes& contents)
{
    // An embedded NUL would end the C string early and name a different file.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        return false;
    }
    // mkstemp filled in the X's inside the buffer, and rename and unlink need that real name.
    temporary.assign(name.data());
    const bool written = ::fchmod(descriptor, fileMode) == 0 && writeAll(descriptor, contents) &&
                         ::fsync(descriptor) == 0;
    // Close is checked on its own because it can report a write error. It runs even after a failed
    // write, so the descriptor is always released.
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace brisma::platform
