#include "web/url.h"

#include "text/extract.h"
#include "text/primitives.h"

#include <climits>
#include <cstdint>

namespace brisma::web {
namespace {

const Text secureScheme = "https://";
const Text plainScheme = "http://";
const Text slash = "/";

// Lower-cases the ASCII letters; both bytes of a two-byte character stay.
// Leaves room for one more byte.
Text lowerCaseAscii(const Text& text)
{
    Text result;
    result.reserve(text.size() + 1);
    result = text;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto byte = static_cast<unsigned char>(result[i]);
        if (byte >= 0x80) {
            ++i;
        } else if (byte >= 'A' && byte <= 'Z') {
            result[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return result;
}

Text lastTwoDomainPieces(const Text& host)
{
    const TextArray pieces = SplitText(host, ".");
    if (pieces.size() < 2) {
        return host;
    }
    return pieces[pieces.size() - 2] + "." + pieces.back();
}

Text withoutPort(const Text& host)
{
    const int colon = FindText(host, ":");
    return colon == -1 ? host : host.substr(0, static_cast<std::size_t>(colon) - 1);
}

int lastColon(const Text& text)
{
    int last = -1;
    for (int found = FindText(text, ":"); found != -1; found = FindText(text, ":", found + 1)) {
        last = found;
    }
    return last;
}

// Leading blanks, one sign, then decimal digits up to the first other byte;
// no digits give 0. Values beyond the 32-bit range stop at its ends.
int leadingInteger(const Text& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<std::int64_t>(INT_MAX) + 1) {
            value = static_cast<std::int64_t>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

bool beginsWithHttps(const Text& url)
{
    return lowerCaseAscii(url.substr(0, 5)) == "https";
}

// The text between the first marker and the next "/", as ExtractBetween
// gives it; the marker holds no letter, quote or high byte, so no case
// folding or placeholder comes into it.
Text behindMarker(const Text& s, const Text& marker)
{
    const int left = FindText(s, marker, 1, false);
    if (left == -1) {
        return {};
    }
    const int hitStart = left + static_cast<int>(marker.size());
    const int right = FindText(s, slash, hitStart, false);
    if (right == -1) {
        return {};
    }
    return MidText(s, hitStart, right - hitStart);
}

// The host part with its port: steps 1 to 4 of UrlHost. An address without
// any "http://" stands as if "http://" were put in front; that marker is then
// found at the very start, so the host runs from the first byte of s.
Text hostWithPort(const Text& url)
{
    Text s = lowerCaseAscii(url);
    if (s.empty() || s.back() != '/') {
        s += '/';
    }
    if (s.compare(0, secureScheme.size(), secureScheme) == 0) {
        return behindMarker(s, secureScheme);
    }
    if (FindText(s, plainScheme) != -1) {
        return behindMarker(s, plainScheme);
    }
    const int right = FindText(s, slash, 1, false);
    return right <= 1 ? Text() : s.substr(0, static_cast<std::size_t>(right) - 1);
}

int portOf(const Text& url, const Text& host)
{
    const int colon = lastColon(host);
    if (colon == -1) {
        return beginsWithHttps(url) ? 443 : 80;
    }
    return leadingInteger(host.substr(static_cast<std::size_t>(colon)));
}

Text pathOf(const Text& url, const Text& host)
{
    const int hostPosition = FindText(url, host, 1, false);
    const int at = FindText(url, slash, hostPosition, false);
    if (at == -1) {
        return slash;
    }
    return url.substr(static_cast<std::size_t>(at) - 1);
}

} // namespace

Text UrlHost(const Text& url, bool domainOnly, bool keepPort)
{
    Text host = hostWithPort(url);
    if (domainOnly) {
        host = lastTwoDomainPieces(host);
    }
    if (!keepPort) {
        host = withoutPort(host);
    }
    return host;
}

int UrlPort(const Text& url)
{
    return portOf(url, UrlHost(url, false, true));
}

Text UrlPath(const Text& url)
{
    return pathOf(url, UrlHost(url));
}

UrlParts SplitUrl(const Text& url)
{
    UrlParts parts;
    const Text withPort = hostWithPort(url);
    parts.host = withoutPort(withPort);
    parts.port = portOf(url, withPort);
    parts.path = pathOf(url, parts.host);
    return parts;
}

} // namespace brisma::web
