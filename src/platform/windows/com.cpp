#include "platform/com.h"

#include "platform/windows/com_registry.h"

#include <objbase.h>
#include <windows.h>

#include <mutex>
#include <set>
#include <string>

namespace brisma::platform::com {
namespace {

// COM keeps its own count but does not tell it; this one counts the
// initialisations that succeeded, so that each is undone exactly once.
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
    const HRESULT result = ::CoInitialize(nullptr);
    if (SUCCEEDED(result)) {
        ++t_initialisations;
    }
    return static_cast<long>(result);
}

void CoUninitialize()
{
    if (t_initialisations > 0) {
        --t_initialisations;
        ::CoUninitialize();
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
    // Wine's Adodb.Stream converts no charset but "Unicode", and Windows'
    // own is not present on every installation: the program carries its
    // own stream on the system's code pages. The regular-expression engine
    // is the system's.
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
