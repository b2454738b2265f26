/*
 * Scratch space and environment for one test: a temporary folder that is removed with its contents
 * on destruction, an environment variable restored to its earlier value or unset on destruction,
 * and whole-file binary read and write helpers.
 */
#include "support/scratch_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace brisma::test {

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brisma-test.XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place; if it fails, the path stays empty and the destructor
    // removes nothing.
    if (::mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
    }
}

TemporaryFolder::~TemporaryFolder()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        // Gives the owner full rights on the folder first, so removal still works if a test took
        // them away; errors from both calls are ignored.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
{
    const char* old = std::getenv(name);
    m_hadValue = old != nullptr;
    if (m_hadValue) {
        // Copied before setenv, which may overwrite the string getenv returned.
        m_oldValue = old;
    }
    ::setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_hadValue) {
        ::setenv(m_name.c_str(), m_oldValue.c_str(), 1);
    } else {
        ::unsetenv(m_name.c_str());
    }
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeTextFile(const std::string& path, const std::string& contents)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
}

} // namespace brisma::test
