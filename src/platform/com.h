#pragma once

#include <memory>
#include <string_view>

// The parts of COM the program relies on: initialisation counted per thread,
// and automation objects created by their ProgID. Creating an object on a
// thread that has not initialised COM fails, as it does on Windows.
namespace brisma::platform::com {

constexpr long S_OK_ = 0;    // first initialisation on this thread
constexpr long S_FALSE_ = 1; // already initialised; still needs its CoUninitialize

long CoInitialize(void* reserved = nullptr);
void CoUninitialize();

// How many CoInitialize calls on the calling thread are not yet undone.
int initialisationCount();

// Base of every automation object; members are reached through the
// object's own class after CreateObjectAs.
class AutomationObject
{
public:
    virtual ~AutomationObject() = default;
};

// The object registered under progId ("Adodb.Stream", "VBScript.RegExp"),
// or null: unknown ProgID, COM not initialised on this thread, or creation
// made to fail by a test (platform/testing/com_testing.h).
std::shared_ptr<AutomationObject> CreateObject(std::string_view progId);

template <class T> std::shared_ptr<T> CreateObjectAs(std::string_view progId)
{
    return std::dynamic_pointer_cast<T>(CreateObject(progId));
}

} // namespace brisma::platform::com
