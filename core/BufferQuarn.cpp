/*
 * Packs numbers, flags, texts and vectors into a byte vector and reads them back in the order they
 * were written. Writes append at the end, while reads advance a separate position, which is
 * mutable so that const reads can move it. The multi-byte reads and writes are built from single
 * bytes, low byte first, so the result does not depend on the machine's byte order. No type marks
 * are stored, so a reader must call the reads that match the writes.
 */
#include "core/BufferQuarn.h"

#include <cstring>

BufferQuarn::BufferQuarn() : m_readPos(0) {}

BufferQuarn::~BufferQuarn() = default;

const char* BufferQuarn::GetDataPtr() const {
    return m_data.empty() ? nullptr : m_data.data();
}

// The pointer holds only until the contents next change, since a write may move the storage.
char* BufferQuarn::GetDataPtr() {
    return m_data.empty() ? nullptr : m_data.data();
}

int BufferQuarn::GetDataLen() const {
    return static_cast<int>(m_data.size());
}

void BufferQuarn::Clear() {
    m_data.clear();
    m_readPos = 0;
}

// Null data or a size of zero or less leaves the buffer empty. If the old read position lies past
// the new contents, reads give zeros; call Clear first to read from the start.
void BufferQuarn::SetData(const void* data, int size) {
    m_data.clear();
    if (data && size > 0) {
        const char* p = static_cast<const char*>(data);
        m_data.assign(p, p + size);
    }
}

void BufferQuarn::WriteByte(int8_t c) {
    m_data.push_back(static_cast<char>(c));
}

void BufferQuarn::WriteBoolean(bool b) {
    m_data.push_back(b ? 1 : 0);
}

// Goes through unsigned so the shift brings in zeros: -2 is 0xFFFE and is stored as FE FF.
void BufferQuarn::WriteShort(int16_t s) {
    const uint16_t u = static_cast<uint16_t>(s);
    m_data.push_back(static_cast<char>(u & 0xff));
    m_data.push_back(static_cast<char>(u >> 8));
}

void BufferQuarn::WriteLong(int32_t l) {
    const uint32_t u = static_cast<uint32_t>(l);
    for (int i = 0; i < 4; ++i)
        m_data.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

// Without the cap a length of 40000 would turn negative as a short, and ReadString would take it
// for an empty text.
void BufferQuarn::WriteString(const std::string& s) {
    const size_t n = s.size() > size_t(kMaxStringLength) ? size_t(kMaxStringLength) : s.size();
    WriteShort(static_cast<int16_t>(n));
    m_data.insert(m_data.end(), s.data(), s.data() + n);
}

void BufferQuarn::WriteData(const void* data, int len) {
    if (!data || len <= 0) return;
    const char* p = static_cast<const char*>(data);
    m_data.insert(m_data.end(), p, p + len);
}

// A four-byte count, then the elements, as in the other vector writes: two ints take 12 bytes.
void BufferQuarn::WriteIntVector(const std::vector<int32_t>& v) {
    WriteLong(static_cast<int32_t>(v.size()));
    for (int32_t x : v)
        WriteLong(x);
}

void BufferQuarn::WriteShortVector(const std::vector<int16_t>& v) {
    WriteLong(static_cast<int32_t>(v.size()));
    for (int16_t x : v)
        WriteShort(x);
}

void BufferQuarn::WriteBoolVector(const std::vector<bool>& v) {
    WriteLong(static_cast<int32_t>(v.size()));
    for (bool x : v)
        WriteBoolean(x);
}

void BufferQuarn::WriteStringVector(const std::vector<std::string>& v) {
    WriteLong(static_cast<int32_t>(v.size()));
    for (const auto& x : v)
        WriteString(x);
}

// The one place that moves the position forward. At the end it returns 0 and stays put, which
// gives the other reads their zeros.
int8_t BufferQuarn::ReadByte() const {
    if (m_readPos < 0 || m_readPos >= static_cast<int32_t>(m_data.size())) return 0;
    return static_cast<int8_t>(m_data[m_readPos++]);
}

bool BufferQuarn::ReadBoolean() const {
    return ReadByte() != 0;
}

// Each byte passes through uint8_t, or 0xFE would widen to -2 and fill the high bits. Two
// statements fix the order of the reads, which a single expression would not.
int16_t BufferQuarn::ReadShort() const {
    const uint16_t lo = static_cast<uint8_t>(ReadByte());
    const uint16_t hi = static_cast<uint8_t>(ReadByte());
    return static_cast<int16_t>(lo | (hi << 8));
}

int32_t BufferQuarn::ReadLong() const {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(static_cast<uint8_t>(ReadByte())) << (8 * i);
    return static_cast<int32_t>(u);
}

// A zero or negative length gives an empty text. A length beyond the remaining bytes still gives n
// characters, the missing ones zero.
std::string BufferQuarn::ReadString() const {
    const int16_t n = ReadShort();
    std::string s;
    if (n <= 0) return s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>(ReadByte()));
    return s;
}

// The caller's buffer must have room for len bytes; all of them are written, even past the end of
// the contents.
void BufferQuarn::ReadData(void* buf, int len) const {
    char* p = static_cast<char*>(buf);
    for (int i = 0; i < len; ++i)
        p[i] = static_cast<char>(ReadByte());
}

// Limits the count by bytes, not by element size: a count of 1000 with 10 bytes left becomes 10.
// ReadIntVector then returns two whole values, a third from the last two bytes, and seven zeros.
int32_t BufferQuarn::readCount() const {
    const int32_t count = ReadLong();
    if (count <= 0) return 0;
    const int32_t size = static_cast<int32_t>(m_data.size());
    const int32_t remaining = m_readPos < size ? size - m_readPos : 0;
    return count < remaining ? count : remaining;
}

std::vector<int32_t> BufferQuarn::ReadIntVector() const {
    std::vector<int32_t> v(readCount());
    for (auto& x : v)
        x = ReadLong();
    return v;
}

std::vector<int16_t> BufferQuarn::ReadShortVector() const {
    std::vector<int16_t> v(readCount());
    for (auto& x : v)
        x = ReadShort();
    return v;
}

// Appends one by one because the elements of vector<bool> are packed bits that a plain auto& loop
// cannot bind to.
std::vector<bool> BufferQuarn::ReadBoolVector() const {
    const int32_t n = readCount();
    std::vector<bool> v;
    v.reserve(n);
    for (int32_t i = 0; i < n; ++i)
        v.push_back(ReadBoolean());
    return v;
}

std::vector<std::string> BufferQuarn::ReadStringVector() const {
    const int32_t n = readCount();
    std::vector<std::string> v;
    v.reserve(n);
    for (int32_t i = 0; i < n; ++i)
        v.push_back(ReadString());
    return v;
}
