#include "platform/program_directories.h"

#include "platform/windows/wide_text.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

namespace brisma::platform {
namespace {

// %LOCALAPPDATA%: the environment first, so that tests can point it at a
// folder of their own, as XDG_DATA_HOME on Linux.
std::wstring localApplicationData()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", buffer.data(),
                                                       static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            break;
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(length);
    }
    PWSTR known = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known))) {
        folder = known;
    }
    ::CoTaskMemFree(known);
    return folder;
}

} // namespace

// The original wrote into the Windows directory, which needs administrator
// rights on every current Windows; the user's own application data does not.
std::string windowsDirectory()
{
    const std::wstring base = localApplicationData();
    if (base.empty()) {
        return {};
    }
    const std::wstring directory = base + L"\\Brisma";
    ::CreateDirectoryW(directory.c_str(), nullptr);
    return windows::narrowed(directory);
}

std::string programDirectory()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            const std::wstring executable(buffer.data(), length);
            const std::size_t slash = executable.find_last_of(L"\\/");
            return slash == std::wstring::npos ? std::string{}
                                               : windows::narrowed(executable.substr(0, slash));
        }
        if (buffer.size() >= 32768) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace brisma::platform
