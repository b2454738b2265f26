#include "platform/testing/wininet_testing.h"

#include "platform/windows/wininet_settings.h"

namespace brisma::platform::wininet {

ScopedTestSettings::ScopedTestSettings(const TestSettings& settings)
{
    const Settings previous = currentSettings();
    m_previous = {previous.connectTimeoutMs, previous.idleTimeoutMs,
                  previous.freshConnectionPerCall};
    Settings changed = previous;
    if (settings.connectTimeoutMs) {
        changed.connectTimeoutMs = settings.connectTimeoutMs;
    }
    if (settings.idleTimeoutMs) {
        changed.idleTimeoutMs = settings.idleTimeoutMs;
    }
    if (settings.freshConnectionPerCall) {
        changed.freshConnectionPerCall = settings.freshConnectionPerCall;
    }
    replaceSettings(changed);
}

ScopedTestSettings::~ScopedTestSettings()
{
    replaceSettings(
        {m_previous.connectTimeoutMs, m_previous.idleTimeoutMs, m_previous.freshConnectionPerCall});
}

} // namespace brisma::platform::wininet
