/*
 * Tests the startup path: the skin library and skin file the program carries, their deployment
 * into a folder, and the texts of binding failures. It also covers where the data directory is
 * made, and how a declared library is searched and its routines bound. The last tests follow
 * startProgram as it deploys the skin, loads the main window and tints it. The StartupTest fixture
 * gives each test one temporary folder, event log, fake toolkit and recording skin. Its hooks make
 * the update check either pass or end the program. Bound routines are traced back to their file
 * with dladdr.
 */
#include "platform/library_binding.h"
#include "platform/program_directories.h"
#include "program/deploy_skin.h"
#include "program/startup.h"
#include "support/fake_toolkit.h"
#include "support/recording_skin.h"
#include "support/scratch_files.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>

using namespace brisma;
using namespace brisma::program;
using namespace brisma::platform;

namespace {

// Copies the bytes unchanged into a std::string, so byte sequences can be compared with literals
// and with file contents.
std::string asString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(CarriedSkin, LibraryAndSkinFileAreThere)
{
    // The carried library must begin with the ELF magic bytes, and the carried skin file with
    // ".SHE".
    const Bytes library = carriedSkinLibrary();
    ASSERT_GT(library.size(), 4u);
    // The literal is split in two so the hex escape ends after 7f; written as one literal, the
    // escape would also swallow the following hex digit E.
    EXPECT_EQ(asString(Bytes(library.begin(), library.begin() + 4)), "\x7f"
                                                                     "ELF");
    EXPECT_EQ(asString(carriedSkinFile()).substr(0, 4), ".SHE");
}

TEST(DeploySkin, ReplacesExistingFilesByteForByteAndAttaches)
{
    test::TemporaryFolder folder;
    const std::string library = folder.path() + "/jedata.dll";
    const std::string skinFile = folder.path() + "/win8.she";
    // The files already present hold other contents. Any byte left over from them would break the
    // byte-for-byte comparisons below, so these checks show that deploying replaces each file
    // whole.
    test::writeTextFile(library, std::string(200000, 'x'));
    test::writeTextFile(skinFile,
                        ".SHE an older skin, much longer than ours" + std::string(9000, 'y'));

    auto log = std::make_shared<test::EventLog>();
    test::FakeToolkit toolkit(log);
    test::RecordingSkin skin;
    DeploySkin(toolkit, skin, folder.path());

    // The library is written before the skin file, and these two writes are the only events
    // logged.
    EXPECT_EQ(log->events(),
              (std::vector<std::string>{"writeFile " + library, "writeFile " + skinFile}));
    EXPECT_EQ(test::readFile(library), asString(carriedSkinLibrary()));
    EXPECT_EQ(test::readFile(skinFile), asString(carriedSkinFile()));
    // The skin is attached exactly once, with the deployed skin file's path and an empty second
    // text.
    EXPECT_EQ(skin.attaches(), (std::vector<std::pair<Text, Text>>{{skinFile, ""}}));
}

TEST(RuntimeError, NamesTheLibraryAndTheRoutine)
{
    // Both failure kinds must name the library and the routine, and the two kinds must still
    // produce different texts.
    for (const BindingFailure why :
         {BindingFailure::LibraryNotFound, BindingFailure::RoutineNotFound}) {
        const Text text = runtimeErrorText("jedata.dll", "SkinH_AttachEx", why);
        EXPECT_NE(text.find("jedata.dll"), Text::npos);
        EXPECT_NE(text.find("SkinH_AttachEx"), Text::npos);
    }
    EXPECT_NE(runtimeErrorText("a.dll", "F", BindingFailure::LibraryNotFound),
              runtimeErrorText("a.dll", "F", BindingFailure::RoutineNotFound));
}

TEST(WindowsDirectory, IsMadeUnderXdgDataHome)
{
    test::TemporaryFolder folder;
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", folder.path() + "/deep/data");
    // An absolute XDG_DATA_HOME gets "brisma" appended, and the directory is created together with
    // missing parents such as "deep/data".
    const std::string directory = windowsDirectory();
    EXPECT_EQ(directory, folder.path() + "/deep/data/brisma");
    EXPECT_TRUE(std::filesystem::is_directory(directory));
}

TEST(WindowsDirectory, FallsBackToHomeForARelativeXdgDataHome)
{
    test::TemporaryFolder folder;
    const test::ScopedEnvironment home("HOME", folder.path());
    // A relative XDG_DATA_HOME is ignored, and the ".local/share" default under HOME is used
    // instead.
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(windowsDirectory(), folder.path() + "/.local/share/brisma");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/.local/share/brisma"));
}

// Copies the built skin library into `directory` under the program's name.
void putSkinLibrary(const std::string& directory)
{
    // copy_file needs the target directory to exist. overwrite_existing makes a second copy into
    // the same folder replace the first instead of failing.
    std::filesystem::create_directories(directory);
    std::filesystem::copy_file(BRISMA_SKIN_LIBRARY, directory + "/jedata.dll",
                               std::filesystem::copy_options::overwrite_existing);
}

// Gives the path of the loaded object that contains the routine, or an empty string when dladdr
// finds none. Tests use it to tell which copy of the library a routine came from.
std::string fileOf(void* routine)
{
    Dl_info info{};
    return ::dladdr(routine, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

// One call of the failure callback, kept so a test can check what was reported and in which order.
struct Failure
{
    Text library;
    Text routine;
    BindingFailure why;
};

TEST(DeclaredLibrary, SearchesTheDirectoriesInOrder)
{
    test::TemporaryFolder folder;
    const std::string empty = folder.path() + "/empty";
    const std::string second = folder.path() + "/second";
    const std::string third = folder.path() + "/third";
    std::filesystem::create_directories(empty);
    putSkinLibrary(second);
    putSkinLibrary(third);
    std::vector<Failure> failures;
    DeclaredLibrary library("jedata.dll", {empty, second, third},
                            [&](const Text& l, const Text& r, BindingFailure why) {
                                failures.push_back({l, r, why});
                            });
    void* attach = library.routine("SkinH_AttachEx");
    ASSERT_NE(attach, nullptr);
    // The first directory has no library, and both later ones do; getting the second's copy shows
    // the directories are tried in the given order and the first hit wins.
    EXPECT_EQ(fileOf(attach), second + "/jedata.dll");
    // A repeated lookup yields the same address, and a second routine is found in the same library
    // with no failure reported.
    EXPECT_EQ(library.routine("SkinH_AttachEx"), attach);
    EXPECT_NE(library.routine("SkinH_AdjustHSV"), nullptr);
    EXPECT_TRUE(failures.empty());
}

TEST(DeclaredLibrary, AMissingLibraryOrRoutineIsReportedByName)
{
    test::TemporaryFolder folder;
    putSkinLibrary(folder.path() + "/has");
    std::vector<Failure> failures;
    const auto record = [&](const Text& l, const Text& r, BindingFailure why) {
        failures.push_back({l, r, why});
    };
    // Neither the missing folder nor the empty directory entry holds the library, so the lookup
    // reports LibraryNotFound.
    DeclaredLibrary missing("jedata.dll", {folder.path() + "/none", ""}, record);
    EXPECT_EQ(missing.routine("SkinH_AttachEx"), nullptr);
    DeclaredLibrary present("jedata.dll", {folder.path() + "/has"}, record);
    // This library loads but has no routine of that name, which gives RoutineNotFound.
    EXPECT_EQ(present.routine("SkinH_Detach"), nullptr);

    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].library, "jedata.dll");
    EXPECT_EQ(failures[0].routine, "SkinH_AttachEx");
    EXPECT_EQ(failures[0].why, BindingFailure::LibraryNotFound);
    EXPECT_EQ(failures[1].routine, "SkinH_Detach");
    EXPECT_EQ(failures[1].why, BindingFailure::RoutineNotFound);
}

class StartupTest : public ::testing::Test
{
protected:
    // The update check returns updateCheckPasses. When it fails, it first asks the fixture's
    // toolkit to exit with 0, so a test can check that startup honours an exit requested by the
    // hook.
    MainWindowHooks hooks(bool updateCheckPasses)
    {
        MainWindowHooks hooks;
        hooks.checkForUpdate = [this, updateCheckPasses] {
            if (!updateCheckPasses) {
                m_toolkit.exitProgram(0);
            }
            return updateCheckPasses;
        };
        return hooks;
    }

    // Members are initialised in declaration order, so the log exists before the toolkit that is
    // built with it.
    test::TemporaryFolder m_folder;
    std::shared_ptr<test::EventLog> m_log = std::make_shared<test::EventLog>();
    test::FakeToolkit m_toolkit{m_log};
    test::RecordingSkin m_skin;
};

TEST_F(StartupTest, DeploysTheSkinThenLoadsTheMainWindow)
{
    // Expected order: write the library, write the skin file, load the main window. Then one
    // attach and one tint with these values follow, and no exit is requested.
    EXPECT_TRUE(startProgram(m_toolkit, m_skin, m_folder.path(), Hosts::build(), hooks(true)));
    EXPECT_EQ(m_log->events()[0], "writeFile " + m_folder.path() + "/jedata.dll");
    EXPECT_EQ(m_log->events()[1], "writeFile " + m_folder.path() + "/win8.she");
    EXPECT_EQ(m_log->events()[2], "loadForm MainWindow");
    EXPECT_EQ(m_skin.attaches().size(), 1u);
    EXPECT_EQ(m_skin.tints(), (std::vector<std::tuple<int, int, int>>{{120, 90, 40}}));
    EXPECT_FALSE(m_toolkit.exitCode().has_value());

    // The loop's end destroys the window, which removes its font.
    EXPECT_EQ(m_toolkit.runMessageLoop(), 0);
    EXPECT_EQ(m_log->events().back(), "removeMemoryFont 1");
}

TEST_F(StartupTest, EndsBeforeTheWindowShowsWhenTheUpdateCheckSaysSo)
{
    // The main window is loaded but never opened, and the exit code 0 comes from the hook. No tint
    // happens because startup stops first.
    EXPECT_FALSE(startProgram(m_toolkit, m_skin, m_folder.path(), Hosts::build(), hooks(false)));
    ASSERT_NE(m_toolkit.lastForm("MainWindow"), nullptr);
    EXPECT_FALSE(m_toolkit.lastForm("MainWindow")->opened());
    EXPECT_EQ(m_toolkit.exitCode(), 0);
    EXPECT_TRUE(m_skin.tints().empty());
}

TEST_F(StartupTest, EndsWithTheRuntimeErrorWhenNoSkinLibraryCanBeHad)
{
    // Nothing can be written below a file, and no copy of the library is
    // anywhere to be found.
    test::writeTextFile(m_folder.path() + "/data", "not a folder");
    // The data path is a regular file, so nothing can be written below it, and the only search
    // directory holds no library.
    const std::string windows = m_folder.path() + "/data";
    DeclaredLibrary library(skinLibraryFileName, {windows},
                            [&](const Text& l, const Text& r, BindingFailure why) {
                                reportBindingFailure(m_toolkit, l, r, why);
                            });
    // The real binding path is used here, so a failed attach reaches the toolkit through
    // reportBindingFailure.
    BoundSkinRoutines skin(library);

    EXPECT_FALSE(startProgram(m_toolkit, skin, windows, Hosts::build(), hooks(true)));

    // No form is loaded and the program ends with 1. Exactly one runtime error is shown, naming
    // the attach routine as missing its library.
    EXPECT_TRUE(m_toolkit.forms().empty());
    EXPECT_EQ(m_toolkit.exitCode(), 1);
    ASSERT_EQ(m_toolkit.runtimeErrors().size(), 1u);
    EXPECT_EQ(m_toolkit.runtimeErrors()[0],
              runtimeErrorText("jedata.dll", "SkinH_AttachEx", BindingFailure::LibraryNotFound));
    // The box comes before the end.
    const auto events = m_log->events();
    // rfind(prefix, 0) == 0 is a starts-with test on the event before the last.
    EXPECT_EQ(events[events.size() - 2].rfind("runtimeErrorBox", 0), 0u);
    EXPECT_EQ(events.back(), "exitProgram 1");
}

} // namespace
