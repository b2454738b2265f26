/*
 * Runs the program's start-up on the test toolkit, with the real skin library bound through
 * DeclaredLibrary and BoundSkinRoutines and XDG_DATA_HOME pointed into a temporary folder. One
 * test lets start-up succeed and checks the deployed library, the open main window and the tinted
 * palette. The other makes the data folder unusable and checks three things: an error box is shown
 * before any main window exists, the program ends with code 1, and nothing is written.
 */
#include "app_test_support.h"
#include "hsv_adjustment.h"
#include "platform/library_binding.h"
#include "platform/program_directories.h"
#include "program/deploy_skin.h"
#include "program/startup.h"
#include "skin_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

using namespace brisma;
using namespace brisma::program;
using namespace brisma::platform;

namespace {

std::string asString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Start-up on Qt, the real skin library bound by the program.
MainWindowHooks quietHooks()
{
    // Only the update check is replaced, with one that reports true at once; every other hook
    // keeps its default.
    MainWindowHooks hooks;
    hooks.checkForUpdate = [] { return true; };
    return hooks;
}

bool aMainWindowExists()
{
    // Any visible top-level widget named MainWindow counts, whatever its type.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("MainWindow") && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

TEST(Startup, DeploysTheSkinAndOpensTheMainWindow)
{
    test::TemporaryFolder folder;
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", folder.path());
    test::TestToolkit toolkit;
    const std::string windows = windowsDirectory();
    // Binding failures are passed on to reportBindingFailure together with this toolkit.
    DeclaredLibrary library(skinLibraryFileName, {programDirectory(), windows},
                            [&](const Text& l, const Text& r, BindingFailure why) {
                                reportBindingFailure(toolkit, l, r, why);
                            });
    BoundSkinRoutines skinRoutines(library);

    ASSERT_TRUE(startProgram(toolkit, skinRoutines, windows, Hosts::build(), quietHooks()));
    EXPECT_TRUE(aMainWindowExists());
    EXPECT_FALSE(toolkit.exitCode().has_value());
    // The deployed library must be byte for byte the one the program carries.
    EXPECT_EQ(test::readFile(windows + "/jedata.dll"), asString(carriedSkinLibrary()));
    // Attached, and tinted by the window's creation.
    const Bytes carried = carriedSkinFile();
    const auto skin = skin::parseSkinFile(
        std::string_view(reinterpret_cast<const char*>(carried.data()), carried.size()));
    ASSERT_TRUE(skin.has_value());
    // Creating the main window tints the attached skin by 120, 90 and 40, so the window colour is
    // the skin's own adjusted by that amount.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              skin::adjusted(*skin->colour(QStringLiteral("window")), {120, 90, 40}));
}

TEST(Startup, EndsWithTheRuntimeErrorWhenNoSkinLibraryCanBeHad)
{
    test::TemporaryFolder folder;
    // A file where the data folder should be: nothing can be made or written
    // below it, whoever runs the test.
    test::writeTextFile(folder.path() + "/data", "not a folder");
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", folder.path() + "/data");
    test::TestToolkit toolkit;
    const std::string windows = windowsDirectory();
    DeclaredLibrary library(skinLibraryFileName, {programDirectory(), windows},
                            [&](const Text& l, const Text& r, BindingFailure why) {
                                reportBindingFailure(toolkit, l, r, why);
                            });
    BoundSkinRoutines skin(library);

    QString shown;
    // Starts true, so a box that never appears also fails the check below.
    bool mainWindowWhileBoxShown = true;
    auto* poll = new QTimer;
    // The box is answered from a timer polling every 5 ms, since startProgram is still running
    // while the box is open. The callback records the text, notes whether a main window is up and
    // clicks OK to let start-up go on. It deletes the timer after the first box it finds.
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        if (QMessageBox* box = test::visibleMessageBox()) {
            shown = box->text();
            mainWindowWhileBoxShown = aMainWindowExists();
            poll->deleteLater();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll->start(5);

    EXPECT_FALSE(startProgram(toolkit, skin, windows, Hosts::build(), quietHooks()));

    EXPECT_FALSE(aMainWindowExists());
    EXPECT_FALSE(mainWindowWhileBoxShown);
    EXPECT_EQ(toolkit.exitCode(), 1);
    // The message must name both the library file and the routine that could not be bound.
    EXPECT_TRUE(shown.contains(u"jedata.dll")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"SkinH_AttachEx")) << shown.toStdString();
    // Nothing could be created below the data folder, so the windows directory must not exist
    // either.
    EXPECT_FALSE(std::filesystem::exists(windows));
}

} // namespace
