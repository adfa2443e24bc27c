// The game's language from what the page asks for (its ?lang= or the browser's language): Chinese
// for any Chinese tag in any case ("zh", "zh-CN", "ZH-hant-TW"), as the page itself decides, and
// English for everything else. Plain C++, so the native build tests and fuzzes it.
#pragma once

#include <string>

namespace pm_web {

// "zh" or "en".
inline std::string gameLanguage(const std::string& asked) {
    const bool chinese =
        asked.size() >= 2 && (asked[0] == 'z' || asked[0] == 'Z') && (asked[1] == 'h' || asked[1] == 'H');
    return chinese ? "zh" : "en";
}

}  // namespace pm_web
