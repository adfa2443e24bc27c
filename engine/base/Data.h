#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pm {

// An owned byte buffer, as file reads return it.
class Data {
public:
    Data() = default;
    explicit Data(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}
    const uint8_t* getBytes() const { return _bytes.data(); }
    size_t getSize() const { return _bytes.size(); }
    bool isNull() const { return _bytes.empty(); }
    // Copies `size` bytes in.
    void copy(const uint8_t* bytes, size_t size) { _bytes.assign(bytes, bytes + size); }
    void clear() { _bytes.clear(); }
    std::vector<uint8_t>& bytes() { return _bytes; }
    const std::vector<uint8_t>& bytes() const { return _bytes; }
    static const Data Null;

private:
    std::vector<uint8_t> _bytes;
};

}  // namespace pm
