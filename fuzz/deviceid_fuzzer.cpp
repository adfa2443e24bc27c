// The device identifier file: any bytes give a one-line identifier, the one kept or a fresh one,
// and the next session reads the same again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "platform/desktop/activity/DesktopActivity.h"

namespace {

// The identifier as the game asks the bridge for it.
std::string askDeviceId() {
    DesktopActivity activity{DesktopActivityOptions()};
    JavaResult result;
    activity.callStatic("getDeviceId", "()Ljava/lang/String;", {}, &result);
    return result.s;
}

// What a person put there is kept as long as it is one line; anything else is replaced.
bool oneLine(const std::string& id) {
    return !id.empty() && id.find_first_of("\t\r\n") == std::string::npos && id.front() != ' ' &&
           id.back() != ' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::writeScratch("device_id", data, size);
    const std::string id = askDeviceId();
    if (!oneLine(id)) __builtin_trap();
    pm::FileUtils::getInstance()->waitForWrites();
    if (askDeviceId() != id) __builtin_trap();
    return 0;
}
