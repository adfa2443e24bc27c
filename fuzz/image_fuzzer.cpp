// Picture files: any bytes decode to a picture or are refused.
#include <cstddef>
#include <cstdint>

#include "engine/renderer/Image.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::scratch();
    pm::Image image;
    image.initWithImageData(data, size);
    return 0;
}
