#pragma once

#include <functional>
#include <string>

namespace pm {
class Scene;
}

// How the pellomar program's --start reaches the game: the game registers a handler that makes the
// first scene for ("prepare" or "game", game index). Header-only, so code that registers one links
// without the program. Without a handler (or when it gives no scene) the launch runs as usual.
using DesktopStartHandler = std::function<pm::Scene*(const std::string& kind, int gameIndex)>;

inline DesktopStartHandler& desktopStartHandler() {
    static DesktopStartHandler handler;
    return handler;
}

inline void setStartHandler(DesktopStartHandler handler) {
    desktopStartHandler() = std::move(handler);
}
