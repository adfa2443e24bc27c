// The save file: any bytes on disk load into a complete store or leave the file alone.
//
// The input is the save's plain text: the harness enciphers its whole blocks with the game's key,
// as a save is written, and leaves a trailing partial block as it is. Bytes the fuzzer chose
// directly as cipher text would decrypt to noise that never names the device, so every input
// would take the refused path and its two writes; this way the reader's every path is a few
// mutations away, and an input that names the device writes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Global.h"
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
    std::string file(reinterpret_cast<const char*>(data), size);
    const size_t whole = size / 16 * 16;
    if (whole > 0 &&
        !Global::GetInstance()->m_rijndael.Encrypt(file.data(), &file[0], whole, CRijndael::kModeECB))
        __builtin_trap();
    fuzzsupport::writeScratch(ValueSystem::kFileName, reinterpret_cast<const uint8_t*>(file.data()),
                              file.size());
    ValueSystem* store = ValueSystem::GetInstance();
    store->read();
    for (int slot = 0; slot < kSlotCount; ++slot)
        store->getSecureData(slot);
    return 0;
}
