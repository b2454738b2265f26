/*
 * Wraps the system's VBScript.RegExp automation object behind the program's RegExp classes.
 * VBScriptRegExp forwards each property and method to its Impl, which reads and writes engine
 * members by name through DispatchObject. Execute copies every match, with its value, first index
 * and sub-matches, into RegExpMatchCollection, RegExpMatch and RegExpSubMatches, which are plain
 * value holders with bounds-checked Item. makeVBScriptRegExp builds an engine and reads the
 * thread-local flag set by Impl's constructor to return null when the class could not be created.
 * A failing member reports false, empty text, null or nullopt.
 */
#include "platform/vbscript_regexp.h"

#include "platform/windows/com_registry.h"
#include "platform/windows/dispatch_object.h"

#include <objbase.h>

#include <utility>

namespace brisma::platform::com {

using windows::DispatchObject;
using windows::Variant;

namespace {

// Whether the engine object made last on this thread came up, for the
// factory to tell an unregistered class from a working one.
thread_local bool t_lastEngineReady = false;

} // namespace

// --- SubMatches, Match, MatchCollection ---------------------------------

RegExpSubMatches::RegExpSubMatches(std::vector<SubMatch> items) : m_items(std::move(items))
{}

long RegExpSubMatches::Count() const
{
    return static_cast<long>(m_items.size());
}

std::optional<SubMatch> RegExpSubMatches::Item(long index) const
{
    // Negative or past-the-end indexes give nullopt instead of reading the vector; with three
    // items, both Item(3) and Item(-1) return nothing.
    if (index < 0 || index >= Count()) {
        return std::nullopt;
    }
    return m_items[static_cast<std::size_t>(index)];
}

RegExpMatch::RegExpMatch(std::u16string value, long firstIndex,
                         std::shared_ptr<RegExpSubMatches> subMatches)
    : m_value(std::move(value)), m_firstIndex(firstIndex), m_subMatches(std::move(subMatches))
{}

std::u16string RegExpMatch::Value() const
{
    return m_value;
}

long RegExpMatch::FirstIndex() const
{
    return m_firstIndex;
}

long RegExpMatch::Length() const
{
    // Counted in UTF-16 code units of the value read at match time, so a character outside the
    // basic plane counts as two.
    return static_cast<long>(m_value.size());
}

std::shared_ptr<RegExpSubMatches> RegExpMatch::SubMatches() const
{
    return m_subMatches;
}

RegExpMatchCollection::RegExpMatchCollection(std::vector<std::shared_ptr<RegExpMatch>> items)
    : m_items(std::move(items))
{}

long RegExpMatchCollection::Count() const
{
    return static_cast<long>(m_items.size());
}

std::shared_ptr<RegExpMatch> RegExpMatchCollection::Item(long index) const
{
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return m_items[static_cast<std::size_t>(index)];
}

// --- the engine ------------------------------------------------------------

namespace {

// Keeps COM initialised on the constructing thread for an engine's life, so
// that an engine made directly, not through CreateObject, works as well.
// Not counted among the program's own initialisations.
class ApartmentHold
{
public:
    // Only a successful CoInitialize is balanced by CoUninitialize; SUCCEEDED also holds when COM
    // was already initialised on this thread, and that call needs its matching uninitialise too.
    ApartmentHold() : m_held(SUCCEEDED(::CoInitialize(nullptr))) {}
    ~ApartmentHold()
    {
        if (m_held) {
            ::CoUninitialize();
        }
    }
    ApartmentHold(const ApartmentHold&) = delete;
    ApartmentHold& operator=(const ApartmentHold&) = delete;

private:
    bool m_held;
};

} // namespace

// The system's VBScript.RegExp, driven late-bound by member name as a
// script would. Match collections are read out at once into the program's
// own classes, so that they outlive neither the engine's apartment nor the
// engine. A failed creation leaves an object whose every member fails.
class VBScriptRegExp::Impl
{
public:
    Impl() : m_engine(DispatchObject::create(L"VBScript.RegExp"))
    {
        // Read by makeVBScriptRegExp right after construction on the same thread; an empty engine
        // means the class was not created.
        t_lastEngineReady = static_cast<bool>(m_engine);
    }

    bool readBool(const wchar_t* member) const
    {
        const std::optional<Variant> value = m_engine.get(member);
        // A failed get and a value that does not read as a boolean both give false, so callers
        // cannot tell a failure from a false property.
        return value && value->asBool().value_or(false);
    }

    void writeBool(const wchar_t* member, bool value) const
    {
        m_engine.put(member, Variant::fromBool(value));
    }

    std::u16string Pattern() const
    {
        const std::optional<Variant> value = m_engine.get(L"Pattern");
        // A failed read gives empty text, the same as an empty pattern.
        return value ? value->asText().value_or(std::u16string()) : std::u16string();
    }

    void setPattern(std::u16string_view pattern) const
    {
        m_engine.put(L"Pattern", Variant::fromText(pattern));
    }

    // Unlike the other setters, this one reports whether the put succeeded, so the caller learns
    // when the engine rejects it.
    bool setSingleline(bool singleline) const
    {
        return m_engine.put(L"Singleline", Variant::fromBool(singleline));
    }

    std::shared_ptr<RegExpMatchCollection> Execute(std::u16string_view subject) const;
    std::optional<std::u16string> Replace(std::u16string_view subject,
                                          std::u16string_view replacement) const;

private:
    ApartmentHold m_apartment; // declared first: released after the engine
    DispatchObject m_engine;
};

namespace {

DispatchObject objectOf(const std::optional<Variant>& value)
{
    // asDispatch hands out a new reference, which the DispatchObject takes over; a missing value
    // or one holding no object gives an empty object.
    return value ? DispatchObject(value->asDispatch()) : DispatchObject();
}

long countOf(const DispatchObject& collection)
{
    const std::optional<Variant> count = collection.get(L"Count");
    // A failed or non-numeric Count reads as 0, so the loops that use it run no times.
    return count ? count->asLong().value_or(0) : 0;
}

std::shared_ptr<RegExpSubMatches> readSubMatches(const DispatchObject& match)
{
    const DispatchObject subMatches = objectOf(match.get(L"SubMatches"));
    std::vector<SubMatch> items;
    const long count = countOf(subMatches);
    for (long i = 0; i < count; ++i) {
        const std::optional<Variant> item = subMatches.get(L"Item", {Variant::fromLong(i)});
        SubMatch subMatch;
        // An Empty item marks a group that took no part in the match; a group that matched empty
        // text still sets participated, with an empty value.
        if (item && !item->isEmpty()) {
            subMatch.participated = true;
            subMatch.value = item->asText().value_or(std::u16string());
        }
        items.push_back(std::move(subMatch));
    }
    return std::make_shared<RegExpSubMatches>(std::move(items));
}

std::shared_ptr<RegExpMatch> readMatch(const DispatchObject& match)
{
    const std::optional<Variant> value = match.get(L"Value");
    const std::optional<Variant> firstIndex = match.get(L"FirstIndex");
    // Missing parts default to empty text and index 0 rather than dropping the match.
    return std::make_shared<RegExpMatch>(
        value ? value->asText().value_or(std::u16string()) : std::u16string(),
        firstIndex ? firstIndex->asLong().value_or(0) : 0, readSubMatches(match));
}

} // namespace

std::shared_ptr<RegExpMatchCollection>
VBScriptRegExp::Impl::Execute(std::u16string_view subject) const
{
    const DispatchObject matches =
        objectOf(m_engine.call(L"Execute", {Variant::fromText(subject)}));
    // A failed Execute, or a result holding no object, yields null rather than an empty
    // collection.
    if (!matches) {
        return nullptr;
    }
    std::vector<std::shared_ptr<RegExpMatch>> items;
    const long count = countOf(matches);
    for (long i = 0; i < count; ++i) {
        const DispatchObject match = objectOf(matches.get(L"Item", {Variant::fromLong(i)}));
        // One unreadable item discards the whole result, so a returned collection has no gaps; a
        // Count of 0 still returns an empty, non-null collection.
        if (!match) {
            return nullptr;
        }
        items.push_back(readMatch(match));
    }
    return std::make_shared<RegExpMatchCollection>(std::move(items));
}

std::optional<std::u16string> VBScriptRegExp::Impl::Replace(std::u16string_view subject,
                                                            std::u16string_view replacement) const
{
    const std::optional<Variant> result =
        m_engine.call(L"Replace", {Variant::fromText(subject), Variant::fromText(replacement)});
    if (!result) {
        return std::nullopt;
    }
    // A result that asText cannot read as text also gives nullopt.
    return result->asText();
}

VBScriptRegExp::VBScriptRegExp() : m_impl(std::make_unique<Impl>())
{}

VBScriptRegExp::~VBScriptRegExp() = default;

bool VBScriptRegExp::IgnoreCase() const
{
    return m_impl->readBool(L"IgnoreCase");
}

void VBScriptRegExp::setIgnoreCase(bool ignoreCase)
{
    m_impl->writeBool(L"IgnoreCase", ignoreCase);
}

bool VBScriptRegExp::Multiline() const
{
    return m_impl->readBool(L"Multiline");
}

void VBScriptRegExp::setMultiline(bool multiline)
{
    m_impl->writeBool(L"Multiline", multiline);
}

bool VBScriptRegExp::Global() const
{
    return m_impl->readBool(L"Global");
}

void VBScriptRegExp::setGlobal(bool global)
{
    m_impl->writeBool(L"Global", global);
}

std::u16string VBScriptRegExp::Pattern() const
{
    return m_impl->Pattern();
}

void VBScriptRegExp::setPattern(std::u16string_view pattern)
{
    m_impl->setPattern(pattern);
}

bool VBScriptRegExp::setSingleline(bool singleline)
{
    return m_impl->setSingleline(singleline);
}

std::shared_ptr<RegExpMatchCollection> VBScriptRegExp::Execute(std::u16string_view subject)
{
    return m_impl->Execute(subject);
}

std::optional<std::u16string> VBScriptRegExp::Replace(std::u16string_view subject,
                                                      std::u16string_view replacement)
{
    return m_impl->Replace(subject, replacement);
}

std::shared_ptr<AutomationObject> makeVBScriptRegExp()
{
    auto engine = std::make_shared<VBScriptRegExp>();
    // The flag was set by this engine's Impl constructor on this thread, so a VBScript.RegExp that
    // could not be created yields null, and the unused engine is destroyed here.
    return t_lastEngineReady ? engine : nullptr;
}

} // namespace brisma::platform::com
