/*
 * Thin RAII wrappers for OLE Automation: Variant owns one VARIANT, and DispatchObject holds one
 * counted IDispatch reference. Members are reached by name. invoke looks up the DISPID, reverses
 * the arguments into DISPPARAMS and calls Invoke, while get, put and call only choose the kind of
 * access. Every failure, including a null object, comes back as nullopt or false rather than as an
 * HRESULT.
 */
#include "platform/windows/dispatch_object.h"

#include <objbase.h>
#include <oleauto.h>

#include <climits>
#include <vector>

namespace brisma::platform::windows {

Variant::Variant()
{
    ::VariantInit(&m_value);
}

Variant::~Variant()
{
    ::VariantClear(&m_value);
}

// Delegating to the default constructor makes m_value a valid Empty VARIANT before VariantCopy,
// which clears its destination first.
Variant::Variant(const Variant& other) : Variant()
{
    ::VariantCopy(&m_value, other.source());
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        ::VariantCopy(&m_value, other.source());
    }
    return *this;
}

Variant Variant::fromBool(bool value)
{
    Variant variant;
    variant.m_value.vt = VT_BOOL;
    variant.m_value.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return variant;
}

Variant Variant::fromLong(long value)
{
    Variant variant;
    variant.m_value.vt = VT_I4;
    variant.m_value.lVal = value;
    return variant;
}

Variant Variant::fromText(std::u16string_view text)
{
    Variant variant;
    // SysAllocStringLen takes a UINT length. An oversized text or a failed allocation leaves the
    // variant Empty, which asText reads back as "".
    if (text.size() > static_cast<std::size_t>(UINT_MAX / 2)) {
        return variant;
    }
    BSTR string = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                      static_cast<UINT>(text.size()));
    if (string != nullptr) {
        variant.m_value.vt = VT_BSTR;
        variant.m_value.bstrVal = string;
    }
    return variant;
}

bool Variant::isEmpty() const
{
    return m_value.vt == VT_EMPTY || m_value.vt == VT_NULL;
}

std::optional<bool> Variant::asBool() const
{
    // The conversion goes into a separate Variant that clears itself, so the source's type and
    // value stay unchanged.
    Variant converted;
    if (FAILED(::VariantChangeType(converted.get(), source(), 0, VT_BOOL))) {
        return std::nullopt;
    }
    return converted.m_value.boolVal != VARIANT_FALSE;
}

std::optional<long> Variant::asLong() const
{
    Variant converted;
    if (FAILED(::VariantChangeType(converted.get(), source(), 0, VT_I4))) {
        return std::nullopt;
    }
    return converted.m_value.lVal;
}

std::optional<std::u16string> Variant::asText() const
{
    if (isEmpty()) {
        return std::u16string();
    }
    Variant converted;
    if (FAILED(::VariantChangeType(converted.get(), source(), 0, VT_BSTR))) {
        return std::nullopt;
    }
    const BSTR string = converted.m_value.bstrVal;
    // A null BSTR is the empty string in Automation; otherwise SysStringLen gives the length in
    // units, so embedded zero units are kept.
    if (string == nullptr) {
        return std::u16string();
    }
    return std::u16string(reinterpret_cast<const char16_t*>(string), ::SysStringLen(string));
}

IDispatch* Variant::asDispatch() const
{
    if (m_value.vt != VT_DISPATCH || m_value.pdispVal == nullptr) {
        return nullptr;
    }
    // The caller gets its own reference and must Release it; the variant keeps its own.
    m_value.pdispVal->AddRef();
    return m_value.pdispVal;
}

DispatchObject::~DispatchObject()
{
    if (m_object != nullptr) {
        m_object->Release();
    }
}

DispatchObject::DispatchObject(const DispatchObject& other) : m_object(other.m_object)
{
    if (m_object != nullptr) {
        m_object->AddRef();
    }
}

DispatchObject& DispatchObject::operator=(const DispatchObject& other)
{
    // AddRef comes before Release, so assigning an object to itself, or from a copy holding the
    // same pointer, never drops the last reference.
    if (other.m_object != nullptr) {
        other.m_object->AddRef();
    }
    if (m_object != nullptr) {
        m_object->Release();
    }
    m_object = other.m_object;
    return *this;
}

DispatchObject DispatchObject::create(const wchar_t* progId)
{
    CLSID classId;
    if (FAILED(::CLSIDFromProgID(progId, &classId))) {
        return DispatchObject();
    }
    IDispatch* object = nullptr;
    if (FAILED(::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&object)))) {
        return DispatchObject();
    }
    return DispatchObject(object);
}

std::optional<Variant> DispatchObject::get(const wchar_t* member,
                                           std::initializer_list<Variant> arguments) const
{
    // Asking for property-get and method together lets one name serve as a property or as a method
    // with arguments.
    return invoke(member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments);
}

bool DispatchObject::put(const wchar_t* member, const Variant& value) const
{
    return invoke(member, DISPATCH_PROPERTYPUT, {value}).has_value();
}

std::optional<Variant> DispatchObject::call(const wchar_t* member,
                                            std::initializer_list<Variant> arguments) const
{
    return invoke(member, DISPATCH_METHOD, arguments);
}

std::optional<Variant> DispatchObject::invoke(const wchar_t* member, WORD kind,
                                              std::initializer_list<Variant> arguments) const
{
    if (m_object == nullptr) {
        return std::nullopt;
    }
    LPOLESTR name = const_cast<LPOLESTR>(member);
    DISPID id = 0;
    // A name the object cannot resolve gives nullopt before anything is invoked.
    if (FAILED(m_object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) {
        return std::nullopt;
    }
    // IDispatch takes the arguments last first.
    std::vector<VARIANT> reversed;
    reversed.reserve(arguments.size());
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) {
        // These are shallow copies: the caller's Variants keep ownership and outlive Invoke, so
        // reversed is never cleared. Example: call(L"Replace", {subject, replacement}) puts
        // replacement at rgvarg[0] and subject at rgvarg[1].
        reversed.push_back(*it->get());
    }
    DISPID namedPut = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{};
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = static_cast<UINT>(reversed.size());
    // A property put must name its single argument DISPID_PROPERTYPUT.
    if (kind == DISPATCH_PROPERTYPUT) {
        parameters.rgdispidNamedArgs = &namedPut;
        parameters.cNamedArgs = 1;
    }
    Variant result;
    // Zero-initialised, so the three strings stay null unless Invoke fills them, and freeing them
    // below is harmless either way.
    EXCEPINFO exception{};
    const HRESULT status = m_object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters,
                                            result.get(), &exception, nullptr);
    // The engine reports a bad pattern through the exception's strings.
    ::SysFreeString(exception.bstrSource);
    ::SysFreeString(exception.bstrDescription);
    ::SysFreeString(exception.bstrHelpFile);
    // Only success or failure reaches the caller; the exception's text has already been freed.
    if (FAILED(status)) {
        return std::nullopt;
    }
    return result;
}

} // namespace brisma::platform::windows
