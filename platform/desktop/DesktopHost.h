#pragma once

#include <functional>

#include "platform/desktop/DesktopOptions.h"

namespace pm {
class Application;
}

// What must go before the engine is torn down (whatever still holds nodes or calls into the game),
// given the exit code the host will return; it may end the process with that code.
using TeardownHook = std::function<void(int code)>;

// Runs the app in a resizable SDL window until it is closed or the app ends; returns the exit code.
// `beforeTeardown` runs once the app has stopped, while the director still exists.
int runDesktopWindow(pm::Application& app, const DesktopOptions& options, const TeardownHook& beforeTeardown);
// Runs the app headless (script, dump, screenshot); returns the exit code. `beforeTeardown` as above.
int runDesktopHeadless(pm::Application& app, const DesktopOptions& options,
                       const TeardownHook& beforeTeardown);
