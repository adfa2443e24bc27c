// The window-state file: any bytes give no size or one in range, and a size kept reads back as kept.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/desktop/WindowState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::writeScratch("window.txt", data, size);
    const std::string dir = fuzzsupport::scratch();
    const WindowState state = loadWindowState(dir);
    const bool none = state.width == 0 && state.height == 0;
    const bool inRange =
        state.width >= 100 && state.width <= 16384 && state.height >= 100 && state.height <= 16384;
    if (!none && !inRange) __builtin_trap();
    if (none) return 0;
    if (!saveWindowState(dir, state)) __builtin_trap();
    const WindowState again = loadWindowState(dir);
    if (again.width != state.width || again.height != state.height) __builtin_trap();
    return 0;
}
