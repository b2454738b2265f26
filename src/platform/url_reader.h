#pragma once

#include "base/types.h"

#include <cstddef>

namespace brisma::platform {

// Nothing the program reads this way comes near this size; a longer answer
// is treated as a failure instead of being held in memory.
inline constexpr std::size_t maximumUrlBodySize = 32 * 1024 * 1024;

// The body of a plain GET of an http:// or https:// address, whatever the
// status code; empty Bytes when the address is of another kind or the
// transfer fails. Goes through the WinINet calls as every other request of
// the program, so the same time-outs, routing and cookie store apply:
// direct, redirections followed, cookies from and to the process store.
// Blocks the calling thread.
Bytes readUrlIntoBytes(const Text& address);

} // namespace brisma::platform
