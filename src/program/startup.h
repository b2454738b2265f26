#pragma once

#include "platform/hosts.h"
#include "platform/library_binding.h"
#include "platform/toolkit.h"
#include "program/main_window.h"
#include "program/skin_routines.h"

#include <string>

namespace brisma::program {

// The text of the run-time error box for a routine of an outside library
// that cannot be bound, naming both.
Text runtimeErrorText(const Text& library, const Text& routine, platform::BindingFailure why);

// What a routine that cannot be bound does to the program: the run-time
// error box, then the end with exit code 1.
void reportBindingFailure(platform::Toolkit& toolkit, const Text& library, const Text& routine,
                          platform::BindingFailure why);

// Start-up up to the message loop, after the toolkit's set-up: deploys and
// attaches the skin, then loads MainWindow. False when the program ended on
// the way (a skin routine that cannot be bound, a failed update check).
bool startProgram(platform::Toolkit& toolkit, SkinRoutines& skin,
                  const std::string& windowsDirectory, const Hosts& hosts, MainWindowHooks hooks);

// The whole program once the toolkit is set up: start-up, the message loop,
// and the exit code.
int runProgram(platform::Toolkit& toolkit);

} // namespace brisma::program
