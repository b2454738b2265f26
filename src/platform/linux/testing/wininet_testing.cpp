#include "platform/testing/wininet_testing.h"

#include "platform/linux/wininet_settings.h"

namespace brisma::platform::wininet {
namespace {

TestSettings asTestSettings(const Settings& settings)
{
    return {settings.connectTimeoutMs, settings.idleTimeoutMs, settings.freshConnectionPerCall};
}

} // namespace

ScopedTestSettings::ScopedTestSettings(const TestSettings& settings)
    : m_previous(asTestSettings(currentSettings()))
{
    Settings changed = currentSettings();
    changed.connectTimeoutMs = settings.connectTimeoutMs.value_or(changed.connectTimeoutMs);
    changed.idleTimeoutMs = settings.idleTimeoutMs.value_or(changed.idleTimeoutMs);
    changed.freshConnectionPerCall =
        settings.freshConnectionPerCall.value_or(changed.freshConnectionPerCall);
    replaceSettings(changed);
}

ScopedTestSettings::~ScopedTestSettings()
{
    Settings restored;
    restored.connectTimeoutMs = *m_previous.connectTimeoutMs;
    restored.idleTimeoutMs = *m_previous.idleTimeoutMs;
    restored.freshConnectionPerCall = *m_previous.freshConnectionPerCall;
    replaceSettings(restored);
}

} // namespace brisma::platform::wininet
