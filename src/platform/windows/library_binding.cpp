#include "platform/library_binding.h"

#include "platform/windows/wide_text.h"

#include <windows.h>

#include <cstring>

namespace brisma::platform {

DeclaredLibrary::DeclaredLibrary(std::string fileName, std::vector<std::string> directories,
                                 FailureHandler onFailure)
    : m_fileName(std::move(fileName)), m_directories(std::move(directories)),
      m_onFailure(std::move(onFailure))
{}

// Always by full path: a bare name would let Windows' own search order (the
// current directory, PATH) pick up a different file of the same name.
void* DeclaredLibrary::loadLibrary()
{
    for (const std::string& directory : m_directories) {
        if (directory.empty()) {
            continue;
        }
        const std::wstring path = windows::widened(directory + "\\" + m_fileName);
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        // The library's own dependencies are looked for beside it.
        if (HMODULE module =
                ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
            return reinterpret_cast<void*>(module);
        }
    }
    return nullptr;
}

void* DeclaredLibrary::routine(const std::string& name)
{
    BindingFailure failure = BindingFailure::LibraryNotFound;
    {
        std::lock_guard lock(m_mutex);
        if (const auto bound = m_routines.find(name); bound != m_routines.end()) {
            return bound->second;
        }
        if (m_handle == nullptr) {
            m_handle = loadLibrary();
        }
        if (m_handle != nullptr) {
            if (FARPROC found = ::GetProcAddress(static_cast<HMODULE>(m_handle), name.c_str())) {
                // A routine's address, handed out untyped as dlsym does; the
                // caller casts it to the routine's own type.
                void* address = nullptr;
                static_assert(sizeof address == sizeof found);
                std::memcpy(&address, &found, sizeof address);
                m_routines.emplace(name, address);
                return address;
            }
            failure = BindingFailure::RoutineNotFound;
        }
    }
    // Outside the lock: the handler shows a box and may run other handlers.
    if (m_onFailure) {
        m_onFailure(m_fileName, name, failure);
    }
    return nullptr;
}

} // namespace brisma::platform
