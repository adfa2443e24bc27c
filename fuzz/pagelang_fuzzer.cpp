// The page's language as the game takes it (its ?lang= or the browser's tag): any text gives
// Chinese or English, Chinese exactly for a Chinese tag. The page keeps its data folder in the
// browser's storage through the same C++ readers as the desktop (save, settings, device id,
// leaderboard), which have harnesses of their own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/web/PageLanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string asked(reinterpret_cast<const char*>(data), size);
    const std::string language = pm_web::gameLanguage(asked);
    const bool chinese = size >= 2 && (data[0] | 0x20) == 'z' && (data[1] | 0x20) == 'h';
    if (language != (chinese ? "zh" : "en")) __builtin_trap();
    return 0;
}
