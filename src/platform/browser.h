#pragma once

#include "base/types.h"

namespace brisma::platform {

// Hands an http:// or https:// address to the desktop's browser and returns
// at once, without waiting for the browser or learning whether it came up.
// Any other address is ignored: handed to the desktop it could open a local
// file or start a program. Bytes beyond ASCII go percent-encoded; an address
// with spaces or control characters is ignored as well.
void openInBrowser(const Text& address);

} // namespace brisma::platform
