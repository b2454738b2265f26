/*
 * Shared helpers for the WinINet layer: recording the calling thread's last error while returning
 * the matching failure value, and character tests and case folding that look only at ASCII and
 * ignore the locale.
 */
#pragma once

#include "platform/wininet.h"

#include <algorithm>
#include <string>
#include <string_view>

// Small pieces every part of the WinINet stand-in uses.
namespace brisma::platform::wininet::detail {

// The calling thread's error for GetLastError.
void setLastError(DWORD error);
DWORD lastError();

// Sets the thread's error and returns FALSE, so a failing BOOL function can end in one statement.
inline BOOL failWith(DWORD error)
{
    setLastError(error);
    return 0;
}

inline HINTERNET noHandle(DWORD error)
{
    setLastError(error);
    return nullptr;
}

inline std::string textOrEmpty(LPCSTR text)
{
    return text ? std::string(text) : std::string();
}

inline char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
    return result;
}

// prefix is lower-case already.
inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isAsciiLetterOrDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace brisma::platform::wininet::detail
