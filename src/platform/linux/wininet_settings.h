#pragma once

#include <cstddef>

// How requests wait and whether they keep connections. The program runs with
// the defaults; only the test hooks change them.
namespace brisma::platform::wininet {

struct Settings
{
    long connectTimeoutMs = 60000;
    // How long a request may wait for the next byte to go out or come in;
    // also the span over which the minimum rate is judged.
    long idleTimeoutMs = 30000;
    // The whole exchange, connecting included, ends by then.
    long transferDeadlineMs = 120000;
    // Fewer bytes than this per second, over a whole idle time-out's span,
    // end the exchange.
    long minimumBytesPerSecond = 1024;
    // Every request opens a connection of its own and closes it afterwards.
    bool freshConnectionPerCall = false;
};

Settings currentSettings();
void replaceSettings(const Settings& settings);

} // namespace brisma::platform::wininet
