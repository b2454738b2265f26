// Feeds arbitrary patterns and subjects to the regular-expression engine:
// the pattern translation, matching under the step budget, replacement, the
// mapping of match positions back to GBK bytes, and the synopsis clean-up.
//
// The first byte picks the mode and the options:
//   mode 0: RegexObject on GBK pattern, subject and replacement;
//   mode 1: the engine itself on raw UTF-16, lone surrogates included;
//   mode 2: CleanSynopsis on the rest of the input.
#include "details/clean_synopsis.h"
#include "fuzz_input.h"
#include "platform/vbscript_regexp.h"
#include "text/regex_object.h"

#include <algorithm>

using namespace brisma;
using fuzz::check;

namespace {

// Reading every match would make the position mapping, which converts the
// subject again for each, the whole cost of an input.
constexpr int matchesRead = 8;

void checkPosition(int position, const Text& found, const Text& subject)
{
    check(position == -2 ||
          (position >= 0 && static_cast<std::size_t>(position) + found.size() <= subject.size()));
}

void fuzzRegexObject(std::uint8_t options, fuzz::Input& input)
{
    const Text pattern = input.takePiece();
    const Text replacement = input.takePiece();
    const Text subject = input.takeRest();
    RegexObject regex;
    const bool created =
        regex.Create(pattern, subject, options & 1, options & 2, options & 4, options & 8);
    const int count = regex.MatchCount();
    check(count >= 0 && (created || count == 0));
    for (int index = 1; index <= std::min(count, matchesRead) + 1; ++index) {
        int position = -1;
        const Text text = regex.MatchText(index, &position);
        if (index > count) {
            check(text.empty());
            continue;
        }
        checkPosition(position, text, subject);
        const int groups = regex.SubMatchCount();
        for (int group = 1; group <= std::min(groups, 4); ++group) {
            int groupPosition = -1;
            const Text groupText = regex.SubMatchText(index, group, &groupPosition);
            checkPosition(groupPosition, groupText, subject);
        }
    }
    (void)regex.ReplaceMatches(replacement);
    RegexObject copy(regex);
    check(copy.MatchCount() == count);
}

std::u16string utf16Of(const Text& bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                        static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    return text;
}

void fuzzEngine(std::uint8_t options, fuzz::Input& input)
{
    const std::u16string pattern = utf16Of(input.takePiece());
    const std::u16string replacement = utf16Of(input.takePiece());
    const std::u16string subject = utf16Of(input.takeRest());
    platform::com::VBScriptRegExp engine;
    engine.setIgnoreCase(options & 1);
    engine.setMultiline(options & 2);
    engine.setGlobal(options & 4);
    engine.setPattern(pattern);
    const auto matches = engine.Execute(subject);
    if (matches) {
        for (long i = 0; i < matches->Count(); ++i) {
            const auto match = matches->Item(i);
            check(match && match->FirstIndex() >= 0 && match->Length() >= 0);
            const auto first = static_cast<std::size_t>(match->FirstIndex());
            check(first + static_cast<std::size_t>(match->Length()) <= subject.size());
            check(match->Value() ==
                  subject.substr(first, static_cast<std::size_t>(match->Length())));
            const auto groups = match->SubMatches();
            for (long g = 0; g < groups->Count(); ++g) {
                check(groups->Item(g).has_value());
            }
            check(!groups->Item(groups->Count()));
        }
        check(!matches->Item(matches->Count()));
    }
    const auto replaced = engine.Replace(subject, replacement);
    check(replaced.has_value() == (matches != nullptr));
}

void fuzzSynopsis(fuzz::Input& input)
{
    Text text = input.takeRest();
    const Text original = text;
    const Text cleaned = details::CleanSynopsis(text);
    check(text.size() <= original.size());
    check(cleaned.size() <= text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t selector = input.takeByte();
    const std::uint8_t options = selector >> 2;
    switch (selector & 3) {
    case 0:
        fuzzRegexObject(options, input);
        break;
    case 1:
        fuzzEngine(options, input);
        break;
    default:
        fuzzSynopsis(input);
        break;
    }
    return 0;
}
