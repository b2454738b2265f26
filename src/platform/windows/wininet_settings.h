#pragma once

#include <optional>

// The time-outs the test hooks put on every internet handle opened while
// they are in force. The program sets none: WinINet's defaults apply to
// connecting and to each read, and our own bounds (below) to the exchange.
namespace brisma::platform::wininet {

struct Settings
{
    std::optional<long> connectTimeoutMs;
    // Put on both directions: WinINet's send and receive time-outs.
    std::optional<long> idleTimeoutMs;
    // WinINet has neither: the wrapper ends an exchange that is not done
    // within the deadline, or that brings fewer bytes a second than the
    // minimum over an idle time-out's span (defaults: 120 s, 1024 B/s, 30 s).
    std::optional<long> transferDeadlineMs;
    std::optional<long> minimumBytesPerSecond;
    std::optional<bool> freshConnectionPerCall;
};

Settings currentSettings();
void replaceSettings(const Settings& settings);

} // namespace brisma::platform::wininet
