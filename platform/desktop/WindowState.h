#pragma once

#include <string>

// The window's own size, kept in the data directory so the next launch opens as the player left it.
struct WindowState {
    int width = 0;  // 0 when nothing was kept
    int height = 0;
};

// What `dir` kept; zeros when the file is missing or holds anything but two sizes in range.
WindowState loadWindowState(const std::string& dir);
// Keeps `state` in `dir`; false when it cannot be written (the game goes on without it).
bool saveWindowState(const std::string& dir, const WindowState& state);
