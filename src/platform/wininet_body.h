#pragma once

#include "platform/wininet.h"

#include <algorithm>
#include <cstddef>

// Reading a sent request's body straight into the buffer the caller keeps
// (Text or Bytes), so the bytes are copied once on their way from the
// request layer: the buffer is reserved from the announced length, which is
// the sender's word and so never trusted beyond the cap, and every read
// fills the room the buffer already has. Only WinINet calls, so the same
// code runs on every platform.
namespace brisma::platform::wininet {

enum class BodyEnd
{
    Complete,
    TimedOut,  // the request ran out of time: what arrived is not the body
    BrokenOff, // a read failed otherwise; what arrived is kept
    BeyondCap, // longer than the caller's cap; the buffer holds no more
};

// How much a read asks for when the buffer has no room left.
inline constexpr std::size_t bodyReadStep = 64 * 1024;
// The most one read asks for: the room a read is given is zero-filled first,
// and a false announced length must not make that cost the whole cap.
inline constexpr std::size_t bodyReadLimit = 1024 * 1024;

template <class Buffer> BodyEnd readBodyInto(HINTERNET request, Buffer& body, std::size_t cap)
{
    DWORD announced = 0;
    DWORD size = sizeof announced;
    if (HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced,
                       &size, nullptr)) {
        // One byte more, so the read that finds the end needs no new room.
        body.reserve(std::min<std::size_t>(announced, cap) + 1);
    }
    for (;;) {
        std::size_t room = body.capacity() - body.size();
        if (room == 0) {
            room = std::max(bodyReadStep, body.size());
        }
        // One byte beyond the cap tells a body at the cap from a longer one.
        room = std::min(room, cap + 1 - body.size());
        room = std::min(room, bodyReadLimit);
        const std::size_t before = body.size();
        body.resize(before + room);
        DWORD read = 0;
        const BOOL ok =
            InternetReadFile(request, body.data() + before, static_cast<DWORD>(room), &read);
        body.resize(before + std::min<std::size_t>(read, room));
        if (!ok) {
            return GetLastError() == ERROR_INTERNET_TIMEOUT ? BodyEnd::TimedOut
                                                            : BodyEnd::BrokenOff;
        }
        if (read == 0) {
            return BodyEnd::Complete;
        }
        if (body.size() > cap) {
            body.resize(cap);
            return BodyEnd::BeyondCap;
        }
    }
}

} // namespace brisma::platform::wininet
