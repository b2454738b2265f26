// Feeds arbitrary responses to the request layer: the header lines as the
// transfer hands them over, the status code, ValueAfterColon, and whole raw
// responses from a loopback server through WebRequest and WebRequestBytes,
// which read the header block, Set-Cookie and Location lines, merge cookies,
// look for "utf-8" and convert the body.
//
// The first byte picks the mode:
//   mode 0: the header block reader over the input's lines;
//   mode 1: ValueAfterColon;
//   mode 2: WebRequest on the rest as the raw response (slow: a real
//           exchange over loopback), with the caller's cookies from the input;
//   mode 3: WebRequestBytes likewise.
#include "fuzz_input.h"
#include "loopback_reply.h"
#include "platform/linux/wininet_headers.h"
#include "platform/testing/wininet_testing.h"
#include "web/web_request.h"

#include <memory>

using namespace brisma;
using fuzz::check;
namespace wininet = platform::wininet;

namespace {

// A header block above this size is not kept by the request routine.
constexpr std::size_t headerBufferSize = 5000;

void fuzzHeaderBlock(fuzz::Input& input)
{
    wininet::detail::HeaderBlockReader reader;
    while (!input.empty()) {
        const Text line = input.takeUntil("\n");
        const int code = wininet::detail::statusCodeOf(line);
        check(code >= 0 && code <= 999);
        reader.addLine(line);
        // A block too large to keep is measured, never kept in part.
        check(reader.blockKept() || reader.block().empty());
        check(reader.block().size() <= wininet::detail::maxHeaderBlock);
        check(reader.statusCode() >= 0 && reader.statusCode() <= 999);
    }
}

void fuzzValueAfterColon(fuzz::Input& input)
{
    const Text line = input.takeRest();
    const Text value = web::ValueAfterColon(line);
    check(value.size() < line.size() || value.empty());
    if (line.find(':') == Text::npos) {
        check(value.empty());
    }
}

struct Server
{
    // Short waits: the reply always ends with the connection, so only a
    // fault of the layer would make a request wait at all.
    wininet::ScopedTestSettings settings{
        wininet::TestSettings{.connectTimeoutMs = 2000,
                              .idleTimeoutMs = 2000,
                              .transferDeadlineMs = 5000,
                              .minimumBytesPerSecond = std::nullopt,
                              .freshConnectionPerCall = true}};
    fuzz::LoopbackReply reply;
};

Server& server()
{
    static Server* instance = new Server();
    return *instance;
}

void fuzzExchange(bool asBytes, std::uint8_t options, fuzz::Input& input)
{
    Text cookies = input.takePiece();
    const Text extraHeaders = options & 2 ? input.takePiece() : Text();
    server().reply.setReply(input.takeRest());
    const Text url = server().reply.url();
    check(!url.empty());

    Text received;
    Text redirect;
    Text headers;
    // Never follows a redirection: the fuzzed Location could name any host.
    if (asBytes) {
        (void)web::WebRequestBytes(url, 0, {}, options & 1 ? &cookies : nullptr, &received,
                                   extraHeaders, &redirect, true, {}, std::nullopt, &headers);
    } else {
        (void)web::WebRequest(url, 0, {}, options & 1 ? &cookies : nullptr, &received, extraHeaders,
                              &redirect, true, {}, std::nullopt, &headers);
    }
    check(headers.size() <= headerBufferSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t selector = input.takeByte();
    switch (selector & 3) {
    case 0:
        fuzzHeaderBlock(input);
        break;
    case 1:
        fuzzValueAfterColon(input);
        break;
    default:
        fuzzExchange((selector & 3) == 3, selector >> 2, input);
        break;
    }
    return 0;
}
