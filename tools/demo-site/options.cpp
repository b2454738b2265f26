/*
 * Turns the demo server's command line into Options. parseOptions starts from defaults(), which
 * take the port and the third-site and image-server hosts from Hosts::build(), then walks the
 * arguments, looking each name up in the setters() table and handing its value to a Setter that
 * checks it and stores it. The first unknown name, missing value or refused value ends parsing
 * with a message and no options. Fault options insert into sets, so repeats add up, while the
 * others overwrite and the last one wins. usage() calls defaults() again so the help text shows
 * the same defaults.
 */
#include "demo-site/options.h"

#include "platform/hosts.h"

#include <charconv>
#include <functional>
#include <map>

namespace brisma::demo {

namespace {

// The whole text must be a number: "80x" fails because stop is not end, and "", " 80" and "+80"
// fail in from_chars. Both bounds are inclusive.
std::optional<int> parseNumber(std::string_view text, int lowest, int highest)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// The port of a "host:port" value; 80 without one.
int portOf(const std::string& host)
{
    const auto colon = host.rfind(':');
    if (colon == std::string::npos) {
        return 80;
    }
    return parseNumber(std::string_view(host).substr(colon + 1), 1, 65535).value_or(80);
}

// "/3d/:2" gives path "/3d/" and page 2. The path must be a category path exactly, so
// "/3d/index_2.htm:2" is refused, and the page must be 1..10.
std::optional<IndexPageRef> parsePageRef(const std::string& value)
{
    const auto colon = value.rfind(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    const std::string path = value.substr(0, colon);
    const auto page = parseNumber(std::string_view(value).substr(colon + 1), 1, pagesPerCategory);
    if (!isIndexPath(path) || !page) {
        return std::nullopt;
    }
    return IndexPageRef{path, *page};
}

// Each option takes one value and stores it; false means the value is wrong.
using Setter = std::function<bool(Options&, const std::string&)>;

// A pointer to member lets one parser serve every integer option; the field is left unchanged when
// the value is refused.
Setter number(int Options::*field, int lowest, int highest)
{
    return [=](Options& options, const std::string& value) {
        auto parsed = parseNumber(value, lowest, highest);
        if (parsed) {
            options.*field = *parsed;
        }
        return parsed.has_value();
    };
}

// Inserting into a set makes a repeated PATH:PAGE harmless.
Setter pageSet(std::set<IndexPageRef> SiteFaults::*field)
{
    return [=](Options& options, const std::string& value) {
        auto ref = parsePageRef(value);
        if (ref) {
            (options.site.faults.*field).insert(*ref);
        }
        return ref.has_value();
    };
}

Setter pathSet(std::set<std::string> SiteFaults::*field)
{
    return [=](Options& options, const std::string& value) {
        // Only a leading slash is checked; any such path is accepted.
        if (value.empty() || value.front() != '/') {
            return false;
        }
        (options.site.faults.*field).insert(value);
        return true;
    };
}

// A movie page of the catalogue, so that a mistyped path is refused rather
// than never served.
Setter moviePathSet(std::set<std::string> SiteFaults::*field)
{
    return [=](Options& options, const std::string& value) {
        if (findMovie(value) == nullptr) {
            return false;
        }
        (options.site.faults.*field).insert(value);
        return true;
    };
}

// "BYTES:MS", both at least 1.
bool setTricklePace(Options& options, const std::string& value)
{
    // The first colon splits the value: "1:1000" sends one byte every 1000 ms. Bytes go up to 1 <<
    // 24 and the interval up to 600000 ms.
    const auto colon = value.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    const auto bytes = parseNumber(std::string_view(value).substr(0, colon), 1, 1 << 24);
    const auto intervalMs = parseNumber(std::string_view(value).substr(colon + 1), 1, 600000);
    if (!bytes || !intervalMs) {
        return false;
    }
    options.site.faults.tricklePace = TricklePace{*bytes, *intervalMs};
    return true;
}

bool setHugeHeaderBytes(Options& options, const std::string& value)
{
    // Up to 64 MiB; the size_t cast is safe because the parsed value is at least 1.
    const auto bytes = parseNumber(value, 1, 64 * 1024 * 1024);
    if (bytes) {
        options.site.faults.hugeHeaderBytes = static_cast<std::size_t>(*bytes);
    }
    return bytes.has_value();
}

Setter host(Text SiteHosts::*field)
{
    return [=](Options& options, const std::string& value) {
        // The value is stored even when empty, but an empty one makes parseOptions fail, so the
        // options holding it are dropped.
        options.site.hosts.*field = value;
        return !value.empty();
    };
}

const std::map<std::string, Setter>& setters()
{
    static const std::map<std::string, Setter> table{
        {"--port", number(&Options::port, 0, 65535)},
        {"--delay-ms", number(&Options::delayMs, 0, 600000)},
        {"--log",
         [](Options& options, const std::string& value) {
             options.logFile = value;
             return !value.empty();
         }},
        {"--version-text",
         [](Options& options, const std::string& value) {
             // A value with an unknown escape or a trailing backslash is refused and versionText
             // keeps its default.
             auto text = unescape(value);
             if (text) {
                 options.site.versionText = *text;
             }
             return text.has_value();
         }},
        {"--mismatch", pageSet(&SiteFaults::dateMissing)},
        {"--misindent", pageSet(&SiteFaults::misindented)},
        {"--surplus-address", pageSet(&SiteFaults::surplusAddress)},
        {"--close", pathSet(&SiteFaults::closed)},
        {"--fail500", pathSet(&SiteFaults::failing)},
        {"--trickle", pathSet(&SiteFaults::trickled)},
        {"--trickle-pace", setTricklePace},
        {"--huge-header", pathSet(&SiteFaults::hugeHeader)},
        {"--huge-header-bytes", setHugeHeaderBytes},
        {"--linefeed-synopsis", moviePathSet(&SiteFaults::lineFeedSynopsis)},
        {"--letter-flood", moviePathSet(&SiteFaults::letterFlood)},
        {"--third-site", host(&SiteHosts::thirdSite)},
        {"--image-server", host(&SiteHosts::imageServer)},
    };
    return table;
}

Options defaults()
{
    const Hosts build = Hosts::build();
    Options options;
    // A movie-site host without a valid port yields 80.
    options.port = portOf(build.movieSite);
    options.site.hosts.thirdSite = build.thirdSite;
    options.site.hosts.imageServer = build.imageServer;
    return options;
}

} // namespace

// Example: the text 1, backslash, r, backslash, n becomes '1', CR, LF. A backslash as the last
// character or before any other letter makes the whole value invalid.
std::optional<std::string> unescape(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
        case 'r':
            result += '\r';
            break;
        case 'n':
            result += '\n';
            break;
        case '0':
            result += '\0';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return result;
}

ParsedOptions parseOptions(const std::vector<std::string>& arguments)
{
    Options options = defaults();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Copied because an "=value" suffix is cut off it below.
        std::string name = arguments[i];
        // Help does not stop parsing, so later arguments are still checked and can still fail.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        std::optional<std::string> value;
        // "--port=0" splits into "--port" and "0"; "--log=" gives an empty value, which the log
        // setter refuses.
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const auto setter = setters().find(name);
        if (setter == setters().end()) {
            return {std::nullopt, "unknown option " + name};
        }
        // The next argument is taken as the value whatever it looks like, so "--log --port" makes
        // "--port" the log file name.
        if (!value) {
            if (i + 1 == arguments.size()) {
                return {std::nullopt, name + " needs a value"};
            }
            value = arguments[++i];
        }
        if (!setter->second(options, *value)) {
            return {std::nullopt, "bad value for " + name + ": " + *value};
        }
    }
    return {options, {}};
}

std::string usage()
{
    // Recomputed from the same defaults so the printed defaults match what parseOptions starts
    // from.
    const Options fallback = defaults();
    return "Usage: brisma-demo-site [OPTION VALUE]...\n"
           "Serves the Brisma demo movie site, its pictures and the update files on\n"
           "127.0.0.1. Options take their value as the next argument or after '='.\n"
           "\n"
           "  --port N              listen on port N (default " +
           std::to_string(fallback.port) +
           "); 0 picks a free port.\n"
           "                        The first line on stdout is always\n"
           "                        \"listening on 127.0.0.1:PORT\".\n"
           "  --log FILE            append every request to FILE: its request line, then\n"
           "                        its header lines in arrival order, then an empty line\n"
           "  --version-text TEXT   body of /vorpel.txt (default \"1\"); \\r \\n \\0 \\\\\n"
           "                        stand for CR, LF, a zero byte and a backslash\n"
           "  --delay-ms N          wait N milliseconds before answering each request\n"
           "  --mismatch PATH:PAGE  one movie of that index page has no date\n"
           "                        (PATH is /ys/, /bd/, /1080p/, /720P/ or /3d/; PAGE 1-10)\n"
           "  --misindent PATH:PAGE the date tables of that index page are indented\n"
           "                        with 25 spaces instead of 26\n"
           "  --surplus-address PATH:PAGE\n"
           "                        that index page has one more poster link, without\n"
           "                        title or date, after its twelve movies\n"
           "  --close PATH          answer requests for PATH by closing the connection\n"
           "  --fail500 PATH        answer requests for PATH with 500 and an error page\n"
           "  --trickle PATH        send the head of PATH's answer at once and its body at\n"
           "                        the trickle pace; the connection closes after it\n"
           "  --trickle-pace BYTES:MS\n"
           "                        the trickle pace: BYTES at a time, MS milliseconds\n"
           "                        apart (default 1:1000, one byte a second)\n"
           "  --huge-header PATH    answer PATH with extra header lines X-Filler-NNNNN\n"
           "                        before its ordinary body\n"
           "  --huge-header-bytes N the extra header lines take at least N bytes\n"
           "                        (default 409600, 400 KiB)\n"
           "  --linefeed-synopsis MOVIE\n"
           "                        the synopsis of that movie page is 60000 line feeds,\n"
           "                        then \"x\" and CR\n"
           "  --letter-flood MOVIE  that movie page has no download block; 2 MiB of \"T\"\n"
           "                        follow its screenshot, then its only thunder:// address\n"
           "  --third-site HOST     the third site named in synopses (default " +
           fallback.site.hosts.thirdSite +
           ")\n"
           "  --image-server HOST   the image server named in synopses (default " +
           fallback.site.hosts.imageServer +
           ")\n"
           "  --help                show this text\n"
           "\n"
           "The fault options may be given several times. PATH is the request path\n"
           "without query, for example /3d/index_2.htm or /vorpel.txt; MOVIE is the\n"
           "path of a movie page, for example /ys/20240630/10001.html. Those two\n"
           "movie pages are GBK and show their poster whatever the movie.\n";
}

} // namespace brisma::demo
