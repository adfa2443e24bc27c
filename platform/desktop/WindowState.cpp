/*
 * Keeps the window's size as one line of text in the data directory, with the same range check on
 * reading and writing.
 */
#include "platform/desktop/WindowState.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr int kMinSide = 100;
constexpr int kMaxSide = 16384;
const char* const kFileName = "/window.txt";

bool inRange(int side) {
    return side >= kMinSide && side <= kMaxSide;
}

}  // namespace

WindowState loadWindowState(const std::string& dir) {
    std::ifstream in(dir + kFileName);
    WindowState state;
    std::string line;
    if (!std::getline(in, line)) return state;
    std::istringstream fields(line);
    int width = 0, height = 0;
    std::string rest;
    // "640 1136" passes; a third word on the line, a missing number or a side outside 100 to 16384
    // gives the zeros back.
    if (!(fields >> width >> height) || (fields >> rest) || !inRange(width) || !inRange(height)) return state;
    state.width = width;
    state.height = height;
    return state;
}

bool saveWindowState(const std::string& dir, const WindowState& state) {
    if (!inRange(state.width) || !inRange(state.height)) return false;
    const std::string path = dir + kFileName;
    // Written beside the real file and renamed over it, so a failed write leaves the previous size
    // readable.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << state.width << ' ' << state.height << '\n';
        // Flushed here so that a full disk shows up before the rename.
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}
