// The Java bridge's UTF-16 conversion: any bytes, read as UTF-8 or as UTF-16 units, convert both
// ways; after one pass everything is well formed and converts back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/android/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using pm_android::utf16ToUtf8;
    using pm_android::utf8ToUtf16;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string units = utf8ToUtf16(bytes);
    if (utf8ToUtf16(utf16ToUtf8(units)) != units) __builtin_trap();

    std::u16string raw;
    for (size_t i = 0; i + 1 < size; i += 2)
        raw += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const std::string text = utf16ToUtf8(raw);
    if (utf16ToUtf8(utf8ToUtf16(text)) != text) __builtin_trap();
    return 0;
}
