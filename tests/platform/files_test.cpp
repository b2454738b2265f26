/*
 * Tests file replacement, the program's folders and lazy library binding against real temporary
 * folders. The Files fixture gives each test its own empty folder, named after the test, and
 * removes it afterwards. ScopedVariable sets an environment variable for a scope and then puts
 * back the value it had before.
 */
#include "platform/file_writer.h"
#include "platform/library_binding.h"
#include "platform/program_directories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace brisma;
namespace fs = std::filesystem;

namespace {

// The folder the program's files go to: the user's data folder on Linux,
// the local application-data folder on Windows.
#ifdef _WIN32
constexpr const char* dataFolderVariable = "LOCALAPPDATA";
// The folder name the program is expected to use inside the data folder on each platform.
constexpr const char* programFolderName = "Brisma";
#else
constexpr const char* dataFolderVariable = "XDG_DATA_HOME";
constexpr const char* programFolderName = "brisma";
#endif

void setVariable(const char* name, const std::string& value)
{
#ifdef _WIN32
    // The Windows C runtime's way of setting a variable.
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        // Copied at once, because the pointer getenv returns may not survive the setVariable call
        // that follows.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        setVariable(name, value);
    }
    // A variable that was unset before is restored by setting it to the empty string.
    ~ScopedVariable() { setVariable(m_name, m_old.value_or("")); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Using the test's name keeps the tests' folders apart. Removing first clears anything
        // left by an earlier run.
        m_folder = fs::temp_directory_path() / (std::string("brisma-files-") + info->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    static std::string contentsOf(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Binary mode keeps newline translation from changing the bytes compared.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_folder;
};

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

TEST_F(Files, ReplaceFileCreatesThenReplacesWholly)
{
    const fs::path target = m_folder / "jedata.dll";
    // Writing 3000 bytes and then 5 checks that the second write shrinks the file rather than
    // overwriting only its first 5 bytes.
    ASSERT_TRUE(platform::replaceFile(target.string(), bytesOf(std::string(3000, 'a'))));
    EXPECT_EQ(contentsOf(target), std::string(3000, 'a'));
    ASSERT_TRUE(platform::replaceFile(target.string(), bytesOf("short")));
    EXPECT_EQ(contentsOf(target), "short");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(Files, ReplaceFileFailsWithoutTouchingAnything)
{
    // One call has a missing parent folder and the other an empty path; both must return false.
    EXPECT_FALSE(platform::replaceFile((m_folder / "missing" / "x").string(), bytesOf("x")));
    EXPECT_FALSE(platform::replaceFile("", bytesOf("x")));
    // No partial or temporary file may be left behind after a failure.
    EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(Files, TheProgramsFolderIsInTheUsersDataFolderAndIsCreated)
{
    // Points the data folder at the test's folder, so the program's folder must appear inside it.
    const ScopedVariable data(dataFolderVariable, m_folder.string());
    const std::string folder = platform::windowsDirectory();
    EXPECT_EQ(fs::path(folder), m_folder / programFolderName);
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(ProgramDirectory, HoldsTheRunningProgram)
{
    const std::string folder = platform::programDirectory();
    ASSERT_FALSE(folder.empty());
    // The test binary is named platform-test, with or without .exe.
    EXPECT_TRUE(fs::exists(fs::path(folder) / "platform-test") ||
                fs::exists(fs::path(folder) / "platform-test.exe"));
}

TEST_F(Files, AMissingLibraryIsReportedOnceWithItsRoutine)
{
    int failures = 0;
    // The search list holds an empty entry and the test's folder; neither holds the file.
    platform::DeclaredLibrary library(
        "no-such-library.dll", {"", m_folder.string()},
        [&](const Text& file, const Text& routine, platform::BindingFailure why) {
            ++failures;
            EXPECT_EQ(file, "no-such-library.dll");
            EXPECT_EQ(routine, "SkinH_AttachEx");
            EXPECT_EQ(why, platform::BindingFailure::LibraryNotFound);
        });
    // Looking up the routine is what triggers loading. The callback gets the file, the routine
    // asked for and the reason.
    EXPECT_EQ(library.routine("SkinH_AttachEx"), nullptr);
    EXPECT_EQ(failures, 1);
}

TEST_F(Files, AFileThatIsNoLibraryIsNotLoaded)
{
    // A file that exists but holds no library.
    ASSERT_TRUE(platform::replaceFile((m_folder / "fake.dll").string(), bytesOf("not a library")));
    std::optional<platform::BindingFailure> failure;
    platform::DeclaredLibrary library(
        "fake.dll", {m_folder.string()},
        [&](const Text&, const Text&, platform::BindingFailure why) { failure = why; });
    EXPECT_EQ(library.routine("SkinH_AttachEx"), nullptr);
    // A file that will not load is reported as LibraryNotFound, the same as a missing one.
    EXPECT_EQ(failure, platform::BindingFailure::LibraryNotFound);
}

} // namespace
