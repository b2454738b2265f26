#pragma once

#include <optional>

// Hooks for tests and benchmarks (target brisma_platform_testing): the
// program itself never changes how requests wait or connect.
namespace brisma::platform::wininet {

// A field left unset keeps the value in force.
struct TestSettings
{
    std::optional<long> connectTimeoutMs;
    // How long a request may wait for the next byte to go out or come in;
    // also the span over which the minimum rate is judged.
    std::optional<long> idleTimeoutMs;
    // The whole exchange, connecting included, ends by then.
    std::optional<long> transferDeadlineMs;
    // Fewer bytes per second than this, over a whole idle time-out's span,
    // end the exchange.
    std::optional<long> minimumBytesPerSecond;
    // Every request opens a connection of its own and closes it afterwards.
    std::optional<bool> freshConnectionPerCall;
};

// Puts settings in place for its lifetime and restores the previous ones.
class ScopedTestSettings
{
public:
    explicit ScopedTestSettings(const TestSettings& settings);
    ~ScopedTestSettings();
    ScopedTestSettings(const ScopedTestSettings&) = delete;
    ScopedTestSettings& operator=(const ScopedTestSettings&) = delete;

private:
    TestSettings m_previous;
};

} // namespace brisma::platform::wininet
