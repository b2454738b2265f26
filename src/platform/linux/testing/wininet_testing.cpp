/*
 * Changes the connection settings for one scope. The constructor records all five current values
 * and lays only the fields the caller set over the current settings. The destructor puts the
 * recorded values back.
 */
#include "platform/testing/wininet_testing.h"

#include "platform/linux/wininet_settings.h"

namespace brisma::platform::wininet {
namespace {

TestSettings asTestSettings(const Settings& settings)
{
    return {settings.connectTimeoutMs, settings.idleTimeoutMs, settings.transferDeadlineMs,
            settings.minimumBytesPerSecond, settings.freshConnectionPerCall};
}

Settings applied(const TestSettings& changes, Settings settings)
{
    settings.connectTimeoutMs = changes.connectTimeoutMs.value_or(settings.connectTimeoutMs);
    settings.idleTimeoutMs = changes.idleTimeoutMs.value_or(settings.idleTimeoutMs);
    settings.transferDeadlineMs = changes.transferDeadlineMs.value_or(settings.transferDeadlineMs);
    settings.minimumBytesPerSecond =
        changes.minimumBytesPerSecond.value_or(settings.minimumBytesPerSecond);
    settings.freshConnectionPerCall =
        changes.freshConnectionPerCall.value_or(settings.freshConnectionPerCall);
    return settings;
}

} // namespace

ScopedTestSettings::ScopedTestSettings(const TestSettings& settings)
    : m_previous(asTestSettings(currentSettings()))
{
    // Fields the caller left unset keep their current values.
    replaceSettings(applied(settings, currentSettings()));
}

ScopedTestSettings::~ScopedTestSettings()
{
    // Every field of the recorded copy is set, so laying it over a default Settings restores all
    // five values, whatever the defaults are.
    replaceSettings(applied(m_previous, Settings{}));
}

} // namespace brisma::platform::wininet
