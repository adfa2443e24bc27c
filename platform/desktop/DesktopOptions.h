#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

// Games a --start index may name.
constexpr int kDesktopGameCount = 12;

// What the pellomar program was asked to do on its command line.
struct DesktopOptions {
    std::string dataDir;   // the writable directory
    std::string language;  // "en" or "zh"
    int width = 0;         // frame size asked for with --size; 0 when not given
    int height = 0;
    bool mute = false;
    // --reduce-motion (1) or --no-reduce-motion (0), kept in the settings; -1 when not given.
    int reduceMotion = -1;
    std::string timeUrl;        // where the network time is asked for; empty: the build setting
    bool noTimeServer = false;  // --time-url none: the network time is asked of nobody
    bool fullscreen = false;
    bool bot = false;  // --bot: the game plays itself
    bool help = false;
    bool version = false;
    pm::LogLevel logLevel = pm::LogLevel::Info;  // --log-level
    // --seed: not given, an integer (`seed`), or "random".
    enum class Seed { Default, Given, Random } seedKind = Seed::Default;
    long long seed = 0;

    bool headless = false;
    int frames = 0;  // 0: until the script ends (headless)
    std::string scriptPath;
    std::string dumpPath;
    std::string frameTimesPath;
    std::string screenshotPath;

    // --start prepare:N, game:N or promote:N
    std::string startKind;  // empty, "prepare", "game" or "promote"
    int startIndex = -1;
};

// Parses argv (without the program name). False, with a message for the player in `error`, on an
// unknown option, a missing or malformed value.
bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& out, std::string& error);

// The random sequence's seed for this launch: the one given; one drawn from the system for
// --seed random and for a window; 0, the fixed sequence, for a headless run.
long long launchSeed(const DesktopOptions& options);

// True for an http or https URL with a host and nothing a request line could not carry.
bool isUsableTimeUrl(const std::string& url);

// The default writable directory: $XDG_DATA_HOME/pellomar, else ~/.local/share/pellomar.
std::string defaultDataDir();
// "zh" when the locale environment (LC_ALL, LC_MESSAGES, LANG) names Chinese, else "en".
std::string languageFromEnvironment();
// One option as --help and the manual page describe it.
struct DesktopOptionDoc {
    const char* name;     // "--size"
    const char* value;    // "WxH", or "" for a flag
    const char* meaning;  // one line
    bool headless;        // listed among the headless runs' options
};
// Every option, in the order --help lists them: the one table both texts are made from.
const std::vector<DesktopOptionDoc>& desktopOptionDocs();

// The text --help prints.
std::string desktopUsage();
