/*
 * Creates automation objects by ProgID. Each thread counts its own initialisations, and
 * CreateObject returns an object only on an initialised thread, choosing it by ProgID regardless
 * of case. Creation of a ProgID can also be made to fail on all threads through a shared multiset,
 * in hold and release pairs.
 */
#include "platform/com.h"

#include "platform/linux/com_registry.h"

#include <mutex>
#include <set>
#include <string>

namespace brisma::platform::com {
namespace {

// Kept per thread, so initialising one thread does not allow creation on another.
thread_local int t_initialisations = 0;

std::mutex g_failureMutex;
std::multiset<std::string, std::less<>> g_failingProgIds;

bool creationMadeToFail(std::string_view progId)
{
    std::lock_guard lock(g_failureMutex);
    return g_failingProgIds.find(progId) != g_failingProgIds.end();
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

long CoInitialize(void*)
{
    // Only the first call on a thread gives S_OK_. Later calls give S_FALSE_ but still count, and
    // each needs its own CoUninitialize.
    return t_initialisations++ == 0 ? S_OK_ : S_FALSE_;
}

void CoUninitialize()
{
    if (t_initialisations > 0) {
        --t_initialisations;
    }
}

int initialisationCount()
{
    return t_initialisations;
}

std::shared_ptr<AutomationObject> CreateObject(std::string_view progId)
{
    if (t_initialisations == 0 || creationMadeToFail(progId)) {
        return nullptr;
    }
    // ProgIDs are not case-sensitive on Windows.
    if (equalsIgnoringCase(progId, "Adodb.Stream")) {
        return makeAdodbStream();
    }
    if (equalsIgnoringCase(progId, "VBScript.RegExp")) {
        return makeVBScriptRegExp();
    }
    return nullptr;
}

void holdCreationFailure(std::string_view progId)
{
    std::lock_guard lock(g_failureMutex);
    // A multiset: a ProgID held twice needs two releases before its creation works again.
    g_failingProgIds.emplace(progId);
}

void releaseCreationFailure(std::string_view progId)
{
    std::lock_guard lock(g_failureMutex);
    auto it = g_failingProgIds.find(progId);
    if (it != g_failingProgIds.end()) {
        g_failingProgIds.erase(it);
    }
}

} // namespace brisma::platform::com
