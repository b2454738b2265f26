#include "platform/file_writer.h"

#include "platform/windows/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace brisma::platform {
namespace {

bool writeAll(HANDLE file, const Bytes& contents)
{
    std::size_t written = 0;
    while (written < contents.size()) {
        const std::size_t chunk = std::min<std::size_t>(contents.size() - written, 1u << 30);
        DWORD count = 0;
        if (!::WriteFile(file, contents.data() + written, static_cast<DWORD>(chunk), &count,
                         nullptr) ||
            count == 0) {
            return false;
        }
        written += count;
    }
    return true;
}

// A name beside the target that no other writer, in this process or
// another, is using at the same moment.
HANDLE createTemporary(const std::wstring& path, std::wstring& temporary)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                    std::to_wstring(counter++) + L".tmp";
        HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return file;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) {
            return INVALID_HANDLE_VALUE;
        }
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

// Paths are UTF-8 here. A library that is loaded cannot be replaced on
// Windows: the rename fails and the old file stays as it was.
bool replaceFile(const std::string& path, const Bytes& contents)
{
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    const std::wstring target = windows::widened(path);
    if (target.empty()) {
        return false;
    }
    std::wstring temporary;
    HANDLE file = createTemporary(target, temporary);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool written = writeAll(file, contents) && ::FlushFileBuffers(file);
    const bool closed = ::CloseHandle(file) != 0;
    if (!written || !closed ||
        !::MoveFileExW(temporary.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace brisma::platform
