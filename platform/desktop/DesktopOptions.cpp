/*
 * Turns the command line into a DesktopOptions and builds the --help text. parseDesktopOptions
 * walks the arguments once, hands each value to a small parser that answers true or false, and
 * stops at the first error with a message. Checks between options wait until the walk is over, and
 * then a missing data directory and language are filled in from the environment. The help text
 * comes from a table that the parser does not read, so a new option needs both a row in
 * desktopOptionDocs and a branch in parseDesktopOptions.
 */
#include "platform/desktop/DesktopOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whole text as a decimal int. A leading sign is refused up front, and `out` is written only on
// success.
bool parseInt(const std::string& text, int& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    // strtol sets errno on overflow but doesn't clear it on success, so a stale error would make a
    // good number fail.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The end check refuses trailing text such as "12px", and also text without digits, where
    // `end` stays at the start. The INT_MAX test matters where long is 64 bits: 3000000000 fits
    // there without an error, but not in an int.
    if (errno != 0 || *end != '\0' || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// Any integer a long long holds, with an optional sign.
bool parseSeed(const std::string& text, long long& out) {
    // strtoll would skip leading blanks by itself, so they are refused here first.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0') return false;
    out = value;
    return true;
}

// An empty text fails in parseInt, so a URL ending in a bare colon after the host is refused.
// 65535 passes, 65536 does not.
bool parsePort(const std::string& text) {
    int port = 0;
    return parseInt(text, port) && port >= 1 && port <= 65535;
}

// "640x1136" splits at index 3 into 640 and 1136. A second x, as in "1x2x3", stays in the height
// part and fails there. Width and height may already be written when this returns false, so the
// caller must not use them then.
bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= 16384 && height <= 16384;
}

// Names match exactly, so "Info" is refused. `out` keeps its value when nothing matches.
bool parseLogLevel(const std::string& text, pm::LogLevel& out) {
    struct Name {
        const char* text;
        pm::LogLevel level;
    };
    static const Name kNames[] = {{"debug", pm::LogLevel::Debug},
                                  {"info", pm::LogLevel::Info},
                                  {"warn", pm::LogLevel::Warning},
                                  {"error", pm::LogLevel::Error}};
    for (const Name& n : kNames) {
        if (text == n.text) {
            out = n.level;
            return true;
        }
    }
    return false;
}

}  // namespace

bool isUsableTimeUrl(const std::string& url) {
    std::string lower;
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control characters, blanks and DEL are refused anywhere in the URL, since they could
        // break up a request line. Comparing as unsigned keeps bytes from 0x80 up from looking
        // negative and falling under the blank.
        if (u <= ' ' || u == 0x7f) return false;
        lower += static_cast<char>(std::tolower(u));
    }
    size_t start = 0;
    if (lower.rfind("http://", 0) == 0) {
        start = 7;
    } else if (lower.rfind("https://", 0) == 0) {
        start = 8;
    } else {
        return false;
    }
    // The search starts after the scheme, or it would stop at the scheme's own slashes.
    const size_t end = lower.find_first_of("/?#", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops user information: "user@host:80" becomes "host:80". The last @ counts, so what follows
    // it is the host.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    // A bracketed IPv6 address holds colons of its own.
    size_t hostEnd = 0;
    if (!authority.empty() && authority[0] == '[') {
        hostEnd = authority.find(']');
        // Refuses a bracket that is not closed, and "[]", where the closing one sits at index 1
        // with no address between.
        if (hostEnd == std::string::npos || hostEnd == 1) return false;
        // Step past the bracket, so that hostEnd is the index just after the host in both
        // branches. For "[::1]:80" it goes from 4 to 5, where the port's colon stands.
        ++hostEnd;
    } else {
        // Without a colon find gives npos, the largest size_t, and min turns that into the full
        // length: a host with no port.
        hostEnd = std::min(authority.find(':'), authority.size());
        if (hostEnd == 0) return false;
    }
    if (hostEnd == authority.size()) return true;
    // Only a port may follow the host, so "[::1]x" is refused here.
    return authority[hostEnd] == ':' && parsePort(authority.substr(hostEnd + 1));
}

// Built on the first call and kept until the program ends, so the reference stays good. Rows of
// one group must stay together, because desktopUsage starts a heading each time the headless flag
// changes from one row to the next.
const std::vector<DesktopOptionDoc>& desktopOptionDocs() {
    static const std::vector<DesktopOptionDoc> kDocs = {
        {"--data-dir", "DIR", "where progress and settings are kept", false},
        {"--lang", "en|zh", "language of the texts (default from the locale)", false},
        {"--size", "WxH", "window (or headless frame) size in pixels", false},
        {"--mute", "", "play no sound in this run (M or the sound button turns it on)", false},
        {"--reduce-motion", "", "no death shake and a dim for the white flash (kept)", false},
        {"--no-reduce-motion", "", "the shake and the flash again (kept)", false},
        {"--time-url", "URL",
         "ask this http(s) server's Date for the network time; none: ask nobody (no wheel)", false},
        {"--fullscreen", "", "start fullscreen (F11 or Alt+Enter toggles; Space taps at the pointer)", false},
        {"--log-level", "LEVEL", "log lines of LEVEL and above: debug, info, warn or error (default info)",
         false},
        {"--seed", "N|random",
         "replay the random sequence of seed N, or draw a seed (default: drawn for a window, 0 headless)",
         false},
        {"--start", "prepare:N", "open game N's prepare screen after the launch (N from 0)", false},
        {"--start", "game:N", "open game N itself after the launch", false},
        {"--start", "promote:N", "open the main page with promotion card N on it", false},
        {"--bot", "",
         "the game running plays itself from its ready prompt (a window: a demo, handed back by any touch or "
         "key, that keeps no best score and pays no gold)",
         false},
        {"--version", "", "print the version", false},
        {"--help", "", "show this text", false},
        {"--headless", "", "run without a window (frame size default 640x1136)", true},
        {"--frames", "N", "stop after N frames", true},
        {"--script", "FILE", "touches, keys and captures by frame number", true},
        {"--dump", "FILE", "write the final state as JSON", true},
        {"--frame-times", "FILE", "write each frame's main-thread CPU and wall milliseconds, a line a frame",
         true},
        {"--screenshot", "FILE", "write the final frame as PNG (renders off-screen)", true},
    };
    return kDocs;
}

std::string desktopUsage() {
    std::string text = "Usage: pellomar [options]\n";
    bool headless = true;  // so the first group gets its heading
    for (const DesktopOptionDoc& doc : desktopOptionDocs()) {
        if (doc.headless != headless) {
            headless = doc.headless;
            text += headless ? "\nHeadless runs (no window; exactly 1/60 s a frame):\n" : "\nOptions:\n";
        }
        std::string left = std::string("  ") + doc.name + (doc.value[0] ? " " : "") + doc.value;
        // Pads the left column to 23 characters so the meanings line up: "  --size WxH" has 12 and
        // gets 11 spaces. An entry of 23 or more still gets one space before its meaning.
        left.resize(std::max<size_t>(left.size() + 1, 23), ' ');
        text += left + doc.meaning;
        // The default shown is this player's own folder.
        if (std::strcmp(doc.name, "--data-dir") == 0) text += " (default " + defaultDataDir() + ")";
        text += "\n";
    }
    return text;
}

// With XDG_DATA_HOME=/data this gives "/data/pellomar"; a relative value there is passed over.
// With no usable HOME either, the result is relative to the working directory. The path is only
// put together here, nothing is created.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/pellomar";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/pellomar";
    return "pellomar-data";
}

std::string languageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first one with a value decides alone: LC_ALL=C
        // with LANG=zh_CN.UTF-8 gives "en".
        if (!value || !value[0]) continue;
        return std::strncmp(value, "zh", 2) == 0 ? "zh" : "en";
    }
    return "en";
}

bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& out, std::string& error) {
    // Start from the defaults, so nothing from an earlier parse survives. On failure `out` may
    // hold the options read so far. Where an option is repeated, the later one wins.
    out = DesktopOptions{};
    bool framesGiven = false;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInlineValue = true;
            }
        }
        // Takes the inline value, or else the next argument, moving `i` on so that the loop does
        // not read it as an option. The next argument is taken whatever it looks like, which lets
        // "--seed -5" work.
        auto takeValue = [&](std::string& into) {
            if (hasInlineValue) {
                into = value;
            } else if (i + 1 < argc) {
                into = argv[++i];
            } else {
                error = arg + " needs a value";
                return false;
            }
            // Catches "--dump=" and an empty argument. The checks after the loop rely on this: an
            // empty string there means the option was not given.
            if (into.empty()) {
                error = arg + " needs a value";
                return false;
            }
            return true;
        };
        // Makes "--mute=1" an error instead of quietly dropping the 1.
        auto noValue = [&] {
            if (!hasInlineValue) return true;
            error = arg + " takes no value";
            return false;
        };

        if (arg == "--help" || arg == "-h") {
            if (!noValue()) return false;
            // Parsing goes on after --help and --version, so a bad option later on the line still
            // fails.
            out.help = true;
        } else if (arg == "--version") {
            if (!noValue()) return false;
            out.version = true;
        } else if (arg == "--bot") {
            if (!noValue()) return false;
            out.bot = true;
        } else if (arg == "--mute") {
            if (!noValue()) return false;
            out.mute = true;
        } else if (arg == "--reduce-motion" || arg == "--no-reduce-motion") {
            if (!noValue()) return false;
            out.reduceMotion = arg == "--reduce-motion" ? 1 : 0;
        } else if (arg == "--fullscreen") {
            if (!noValue()) return false;
            out.fullscreen = true;
        } else if (arg == "--headless") {
            if (!noValue()) return false;
            out.headless = true;
        } else if (arg == "--data-dir") {
            if (!takeValue(out.dataDir)) return false;
        } else if (arg == "--lang") {
            if (!takeValue(out.language)) return false;
            if (out.language != "en" && out.language != "zh") {
                error = "--lang must be en or zh, not \"" + out.language + "\"";
                return false;
            }
        } else if (arg == "--size") {
            std::string text;
            if (!takeValue(text)) return false;
            if (!parseSize(text, out.width, out.height)) {
                error = "--size must be WIDTHxHEIGHT in pixels, like 640x1136, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--time-url") {
            if (!takeValue(out.timeUrl)) return false;
            // Set on each --time-url, so a URL after an earlier "none" turns the server on again.
            // With "none" the URL is cleared, and only this flag tells that apart from no
            // --time-url at all.
            out.noTimeServer = out.timeUrl == "none";
            if (out.noTimeServer) {
                out.timeUrl.clear();
            } else if (!isUsableTimeUrl(out.timeUrl)) {
                error =
                    "--time-url must be an http:// or https:// URL with a host, like "
                    "http://127.0.0.1:8080/, or none, not \"" +
                    out.timeUrl + "\"";
                return false;
            }
        } else if (arg == "--log-level") {
            std::string text;
            if (!takeValue(text)) return false;
            if (!parseLogLevel(text, out.logLevel)) {
                error = "--log-level must be debug, info, warn or error, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--seed") {
            std::string text;
            if (!takeValue(text)) return false;
            if (text == "random") {
                // `seed` is left alone here and may hold the number of an earlier --seed, so read
                // it only when seedKind is Given.
                out.seedKind = DesktopOptions::Seed::Random;
            } else if (parseSeed(text, out.seed)) {
                out.seedKind = DesktopOptions::Seed::Given;
            } else {
                error = "--seed must be an integer from " + std::to_string(LLONG_MIN) + " to " +
                        std::to_string(LLONG_MAX) + " or random, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--frames") {
            std::string text;
            if (!takeValue(text)) return false;
            // 0 is refused because in `frames` it stands for no limit given.
            if (!parseInt(text, out.frames) || out.frames < 1) {
                error = "--frames must be a whole number of at least 1, not \"" + text + "\"";
                return false;
            }
            framesGiven = true;
        } else if (arg == "--script") {
            if (!takeValue(out.scriptPath)) return false;
        } else if (arg == "--dump") {
            if (!takeValue(out.dumpPath)) return false;
        } else if (arg == "--frame-times") {
            if (!takeValue(out.frameTimesPath)) return false;
        } else if (arg == "--screenshot") {
            if (!takeValue(out.screenshotPath)) return false;
        } else if (arg == "--start") {
            std::string text;
            if (!takeValue(text)) return false;
            size_t colon = text.find(':');
            std::string kind = text.substr(0, colon);
            // The colon test must come first: without a colon, `kind` is the whole text and colon
            // + 1 would wrap to 0. "game:3" gives kind "game" and index 3.
            if (colon == std::string::npos || (kind != "prepare" && kind != "game" && kind != "promote") ||
                !parseInt(text.substr(colon + 1), out.startIndex)) {
                error = "--start must be prepare:N, game:N or promote:N, not \"" + text + "\"";
                return false;
            }
            // With 12 games the last index is 11. A promotion card's number has no upper limit
            // here.
            if (kind != "promote" && out.startIndex >= kDesktopGameCount) {
                error = "--start: the game index runs from 0 to " + std::to_string(kDesktopGameCount - 1);
                return false;
            }
            out.startKind = kind;
        } else {
            // Shows argv[i], not `arg`, so the player sees the argument as typed, with any =value
            // part.
            error = "unknown option \"" + std::string(argv[i]) + "\"";
            return false;
        }
    }
    // Checked after the loop so that --headless may stand anywhere on the line, even after the
    // options that need it.
    if (!out.headless && (framesGiven || !out.scriptPath.empty() || !out.dumpPath.empty() ||
                          !out.screenshotPath.empty() || !out.frameTimesPath.empty())) {
        error = "--frames, --script, --dump, --frame-times and --screenshot need --headless";
        return false;
    }
    if (out.headless && out.fullscreen) {
        error = "--fullscreen needs a window, not --headless";
        return false;
    }
    if (out.dataDir.empty()) out.dataDir = defaultDataDir();
    if (out.language.empty()) out.language = languageFromEnvironment();
    return true;
}
