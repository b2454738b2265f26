#pragma once

#include <cstdlib>

namespace brisma::test {

// True when the tests run under Wine (scripts/test-windows.sh sets
// BRISMA_UNDER_WINE). Tests that meet a known difference of Wine's own
// components from Windows skip themselves then, with the reason beside them.
inline bool underWine()
{
    const char* value = std::getenv("BRISMA_UNDER_WINE");
    return value != nullptr && *value != '\0' && *value != '0';
}

// Wine 8's VBScript.RegExp: with Global on, a pattern that can match empty
// never returns from Execute or Replace.
inline constexpr const char* wineEmptyGlobalMatchHangs =
    "Wine's VBScript.RegExp never returns from a global search whose pattern can match empty";
// Wine 8's VBScript.RegExp: \s also matches U+00A0 and U+3000.
inline constexpr const char* wineWideWhiteSpace =
    "Wine's VBScript.RegExp counts U+00A0 and U+3000 as \\s";
// Wine 8's VBScript.RegExp folds only ASCII letters when ignoring case.
inline constexpr const char* wineAsciiCaseFolding =
    "Wine's VBScript.RegExp ignores case for ASCII letters only";

// Found under Wine 8 beside the three above, not yet checked on Windows: a
// dot stops at CR too, and a \\u without four hex digits or a \\8 does not
// stand for its letter or digit.
inline constexpr const char* wineDotStopsAtCr = "Wine's VBScript.RegExp: a dot stops at CR too";
inline constexpr const char* wineOddEscapes =
    "Wine's VBScript.RegExp reads a short \\u or a \\8 escape otherwise";

// Wine 8's WinINet keeps one line per header name, letters in any case: a
// default "Accept" line the request adds replaces the caller's "accept".
inline constexpr const char* wineMergesHeaderLines =
    "Wine's WinINet replaces a caller's header line by a later one of the same name in another "
    "case";
// Wine 8's WinINet cuts a response header line at about 4 KB, so a block
// over the request routine's 5000 bytes can fit after all.
inline constexpr const char* wineCutsLongHeaderLines =
    "Wine's WinINet cuts long response header lines, so the oversized block fits";
// Wine 8's WinINet sends loopback requests through a proxy as well, and
// names the default port in the absolute-form request line.
inline constexpr const char* wineProxiesLoopback =
    "Wine's WinINet sends loopback hosts through the proxy and writes :80 into the request line";

// Wine 8's WinINet ends a body at the connection's close without an error,
// even when fewer bytes came than the Content-Length announced.
inline constexpr const char* wineShortBodyEndsQuietly =
    "Wine's WinINet reads a body cut short of its announced length as complete";

// Wine 8's WinINet rebuilds every header line it sends or hands back as
// name, colon, one space, value.
inline constexpr const char* wineRebuildsHeaderLines =
    "Wine's WinINet rewrites header lines as name, colon, one space, value";
// Wine 8's WinINet writes Content-Length before the caller's lines, and
// "Content-Length: 0" into a HEAD request, so request heads are ordered
// otherwise than the stand-in's.
inline constexpr const char* wineOrdersRequestHeads =
    "Wine's WinINet puts Content-Length before the caller's lines, and into HEAD requests too";
// Wine 8's WinINet counts a send as done when the server closed without an
// answer, answered with something that is not HTTP, or cut its header block
// off.
inline constexpr const char* wineTakesBrokenResponses =
    "Wine's WinINet reports a send as done without a whole response head";
// Wine 8's WinINet keeps a connection for reuse although the request said
// "Connection: close", which the switch for a connection per call relies on.
inline constexpr const char* wineReusesClosingConnections =
    "Wine's WinINet reuses a connection whose request said Connection: close";
// Wine 8's WinINet: a TLS handshake with a server that never answers it
// waits past the connect and receive time-outs.
inline constexpr const char* wineHandshakeIgnoresTimeOuts =
    "Wine's WinINet waits on a TLS handshake past the request's time-outs";
// Wine 8's WinINet ends a quiet server's request with
// ERROR_INTERNET_CONNECTION_ABORTED or the socket's WSAETIMEDOUT, not
// ERROR_INTERNET_TIMEOUT, and holds back the bytes of a body that came before
// the pause.
inline constexpr const char* wineQuietServerErrors =
    "Wine's WinINet reports a time-out as another error and withholds the body's first bytes";

} // namespace brisma::test
