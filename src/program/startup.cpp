/*
 * Runs the program from its start to its exit code: the skin library's routines are bound lazily,
 * each binding failure shows an error box and ends the program with code 1, then the skin is
 * deployed and MainWindow loaded before the message loop runs. Whether an earlier step ended the
 * program is read from the toolkit's exit code, never from return values.
 */
#include "program/startup.h"

#include "platform/program_directories.h"
#include "program/deploy_skin.h"
#include "program/forms.h"

#include <memory>

namespace brisma::program {

Text runtimeErrorText(const Text& library, const Text& routine, platform::BindingFailure why)
{
    // Only a missing routine gets its own text; every other failure reads as the library not being
    // found.
    if (why == platform::BindingFailure::RoutineNotFound) {
        return "动态链接库“" + library + "”中找不到命令“" + routine + "”，程序无法继续运行。";
    }
    return "找不到动态链接库“" + library + "”，无法调用其中的命令“" + routine +
           "”，程序无法继续运行。";
}

void reportBindingFailure(platform::Toolkit& toolkit, const Text& library, const Text& routine,
                          platform::BindingFailure why)
{
    toolkit.runtimeErrorBox(runtimeErrorText(library, routine, why));
    toolkit.exitProgram(1);
}

bool startProgram(platform::Toolkit& toolkit, SkinRoutines& skin,
                  const std::string& windowsDirectory, const Hosts& hosts, MainWindowHooks hooks)
{
    DeploySkin(toolkit, skin, windowsDirectory);
    // A set exit code is the only sign here that a skin routine failed to bind and the handler
    // already ended the program.
    if (toolkit.exitCode()) {
        return false;
    }
    return toolkit.loadForm(mainWindowForm(),
                            std::make_shared<MainWindow>(toolkit, skin, hosts, std::move(hooks)));
}

int runProgram(platform::Toolkit& toolkit)
{
    const Hosts hosts = Hosts::build();
    const std::string windows = platform::windowsDirectory();
    // The library is searched in the program directory, then the Windows directory.
    platform::DeclaredLibrary skinLibrary(
        skinLibraryFileName, {platform::programDirectory(), windows},
        [&toolkit](const Text& library, const Text& routine, platform::BindingFailure why) {
            reportBindingFailure(toolkit, library, routine, why);
        });
    BoundSkinRoutines skin(skinLibrary);

    if (!startProgram(toolkit, skin, windows, hosts, programHooks(toolkit, hosts))) {
        // loadForm can fail without setting an exit code, which then gives 0.
        return toolkit.exitCode().value_or(0);
    }
    toolkit.runMessageLoop();
    return toolkit.exitCode().value_or(0);
}

} // namespace brisma::program
