// The save file: any bytes on disk load into a complete store or leave the file alone.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/JavaBridge.h"
#include "core/Slots.h"
#include "core/ValueSystem.h"
#include "fuzz/FuzzSupport.h"

namespace {

class Device : public JavaStaticCaller {
public:
    bool callStatic(const char* method, const char*, const std::vector<JavaArg>&,
                    JavaResult* result) override {
        if (std::string(method) == "getDeviceId") result->s = "fuzz-device";
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Device device;
    JavaBridge::setCaller(&device);
    fuzzsupport::writeScratch(ValueSystem::kFileName, data, size);
    ValueSystem* store = ValueSystem::GetInstance();
    store->read();
    for (int slot = 0; slot < kSlotCount; ++slot)
        store->getSecureData(slot);
    // The same bytes as plain text, past the cipher.
    store->parse(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
