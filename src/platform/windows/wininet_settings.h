#pragma once

#include <optional>

// The time-outs the test hooks put on every internet handle opened while
// they are in force. The program sets none: WinINet's defaults apply.
namespace brisma::platform::wininet {

struct Settings
{
    std::optional<long> connectTimeoutMs;
    // Put on both directions: WinINet's send and receive time-outs.
    std::optional<long> idleTimeoutMs;
    std::optional<bool> freshConnectionPerCall;
};

Settings currentSettings();
void replaceSettings(const Settings& settings);

} // namespace brisma::platform::wininet
