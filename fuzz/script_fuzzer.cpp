// The headless script and the command line: any text is a script or a clear error, any words
// are options or a clear error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/DesktopOptions.h"
#include "platform/headless/HeadlessRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<pm::ScriptCommand> commands;
    std::string error;
    pm::parseHeadlessScript(text, commands, error);

    // The same bytes as arguments, split at NUL and newline.
    std::vector<std::string> words(1);
    for (char c : text) {
        if (c == '\0' || c == '\n') {
            words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    std::vector<const char*> argv;
    for (const auto& w : words)
        argv.push_back(w.c_str());
    DesktopOptions options;
    parseDesktopOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    return 0;
}
