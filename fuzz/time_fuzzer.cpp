// Date headers and time texts: any bytes give a time text or none, and any time text an interval.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/TimeKeeping.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::scratch();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string field = TimeKeeping::extractDateField(text);
    const std::string fromHeader = TimeKeeping::dateFieldToTimeText(field);
    const tTimeSeperatePara a = TimeKeeping::parseTimeText(text);
    const tTimeSeperatePara b = TimeKeeping::parseTimeText(fromHeader);
    TimeKeeping::intervalBetween(a, b);
    TimeKeeping::timeTextBySeconds(TimeKeeping::secondsByTimeText(text));
    return 0;
}
