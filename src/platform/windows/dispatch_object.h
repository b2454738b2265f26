#pragma once

#include <windows.h>

#include <oaidl.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Late binding by member name over IDispatch, as a scripting host drives an
// automation object. Only used inside the Windows platform folder.
namespace brisma::platform::windows {

// A VARIANT that clears itself.
class Variant
{
public:
    Variant();
    ~Variant();
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);

    static Variant fromBool(bool value);
    static Variant fromLong(long value);
    static Variant fromText(std::u16string_view text);

    VARIANT* get() { return &m_value; }
    const VARIANT* get() const { return &m_value; }

    bool isEmpty() const;
    std::optional<bool> asBool() const;
    std::optional<long> asLong() const;
    std::optional<std::u16string> asText() const;
    // A new reference; null when the value holds no object.
    IDispatch* asDispatch() const;

private:
    // mingw declares the source of VariantCopy and VariantChangeType
    // without const, though neither changes it.
    VARIANT* source() const { return const_cast<VARIANT*>(&m_value); }

    VARIANT m_value;
};

// A counted reference to an automation object.
class DispatchObject
{
public:
    DispatchObject() = default;
    // Takes over a reference the caller owns.
    explicit DispatchObject(IDispatch* object) : m_object(object) {}
    ~DispatchObject();
    DispatchObject(const DispatchObject& other);
    DispatchObject& operator=(const DispatchObject& other);

    // The class registered under progId, created in-process; empty when it
    // is unknown or COM is not initialised on this thread.
    static DispatchObject create(const wchar_t* progId);

    explicit operator bool() const { return m_object != nullptr; }

    std::optional<Variant> get(const wchar_t* member,
                               std::initializer_list<Variant> arguments = {}) const;
    bool put(const wchar_t* member, const Variant& value) const;
    std::optional<Variant> call(const wchar_t* member,
                                std::initializer_list<Variant> arguments = {}) const;

private:
    std::optional<Variant> invoke(const wchar_t* member, WORD kind,
                                  std::initializer_list<Variant> arguments) const;

    IDispatch* m_object = nullptr;
};

} // namespace brisma::platform::windows
