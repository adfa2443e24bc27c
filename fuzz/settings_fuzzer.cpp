// The settings file: any bytes load as settings (or none) and every read gives a value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/UserDefault.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::scratch();
    const std::string path = pm::UserDefault::getXMLFilePath();
    fuzzsupport::writeScratch(path.substr(path.find_last_of('/') + 1), data, size);
    pm::UserDefault::destroyInstance();
    pm::UserDefault* settings = pm::UserDefault::getInstance();
    settings->getIntegerForKey("LevelScrollPage", 0);
    settings->getStringForKey("ratetime", "");
    settings->getBoolForKey("b", false);
    settings->getFloatForKey("f", 0);
    pm::UserDefault::destroyInstance();
    return 0;
}
