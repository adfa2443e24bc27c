// Picture files: any bytes decode to a picture or are refused.
#include <cstddef>
#include <cstdint>

#include "engine/renderer/Image.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::scratch();
    pm::Image image;
    image.initWithImageData(data, size);
    pm::Image packed;  // the 16-bit layout takes another path through the row decoder
    packed.initWithImageData(data, size, pm::PixelFormat::RGBA4444);
    return 0;
}
