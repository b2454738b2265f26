#pragma once

#include <string>

// Files and environment for one test, cleaned up after it.
namespace brisma::test {

// A fresh folder under the system's temporary folder, removed with
// everything in it by the destructor.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Sets an environment variable for one test, restoring it afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();

private:
    std::string m_name;
    bool m_hadValue;
    std::string m_oldValue;
};

std::string readFile(const std::string& path);
void writeTextFile(const std::string& path, const std::string& contents);

} // namespace brisma::test
