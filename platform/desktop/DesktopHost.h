#pragma once

#include "platform/desktop/DesktopOptions.h"

namespace pm {
class Application;
}

// Runs the app in a resizable SDL window until it is closed or the app ends; returns the exit code.
int runDesktopWindow(pm::Application& app, const DesktopOptions& options);
// Runs the app headless (script, dump, screenshot); returns the exit code.
int runDesktopHeadless(pm::Application& app, const DesktopOptions& options);
