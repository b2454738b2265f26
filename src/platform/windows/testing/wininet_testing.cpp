/*
 * Swaps in WinINet test settings for one object's lifetime. The constructor saves the current
 * Settings, overlays only the fields the test gave, and installs the result; the destructor puts
 * the saved values back.
 */
#include "platform/testing/wininet_testing.h"

#include "platform/windows/wininet_settings.h"

namespace brisma::platform::wininet {
namespace {

// An unset given value keeps the current one, so a test changes only the fields it names.
template <class T> void takeGiven(std::optional<T>& target, const std::optional<T>& given)
{
    if (given) {
        target = given;
    }
}

} // namespace

ScopedTestSettings::ScopedTestSettings(const TestSettings& settings)
{
    const Settings previous = currentSettings();
    m_previous = {previous.connectTimeoutMs, previous.idleTimeoutMs, previous.transferDeadlineMs,
                  previous.minimumBytesPerSecond, previous.freshConnectionPerCall};
    Settings changed = previous;
    takeGiven(changed.connectTimeoutMs, settings.connectTimeoutMs);
    takeGiven(changed.idleTimeoutMs, settings.idleTimeoutMs);
    takeGiven(changed.transferDeadlineMs, settings.transferDeadlineMs);
    takeGiven(changed.minimumBytesPerSecond, settings.minimumBytesPerSecond);
    takeGiven(changed.freshConnectionPerCall, settings.freshConnectionPerCall);
    replaceSettings(changed);
}

ScopedTestSettings::~ScopedTestSettings()
{
    // Every field is restored, including those the test left alone, so settings replaced by anyone
    // else in the meantime are overwritten as well.
    replaceSettings({m_previous.connectTimeoutMs, m_previous.idleTimeoutMs,
                     m_previous.transferDeadlineMs, m_previous.minimumBytesPerSecond,
                     m_previous.freshConnectionPerCall});
}

} // namespace brisma::platform::wininet
