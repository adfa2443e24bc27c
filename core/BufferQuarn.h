// Growable byte buffer with a read position and a fixed little-endian encoding. Reads past the
// end never fail: missing bytes read as zeros.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BufferQuarn {
public:
    BufferQuarn();
    virtual ~BufferQuarn();

    // First byte of the contents, null when empty.
    const char* GetDataPtr() const;
    char* GetDataPtr();
    int GetDataLen() const;
    // Empties the contents (capacity kept) and rewinds.
    void Clear();
    // Replaces the contents; the read position is left as it is.
    void SetData(const void* data, int size);

    void WriteByte(int8_t c);
    void WriteBoolean(bool b);
    void WriteShort(int16_t s);
    void WriteLong(int32_t l);
    // A short length, then the bytes. Texts over 32767 bytes are cut there so the length stays true.
    void WriteString(const std::string& s);
    void WriteData(const void* data, int len);
    void WriteIntVector(const std::vector<int32_t>& v);
    void WriteShortVector(const std::vector<int16_t>& v);
    void WriteBoolVector(const std::vector<bool>& v);
    void WriteStringVector(const std::vector<std::string>& v);

    int8_t ReadByte() const;
    bool ReadBoolean() const;
    int16_t ReadShort() const;
    int32_t ReadLong() const;
    std::string ReadString() const;
    void ReadData(void* buf, int len) const;
    std::vector<int32_t> ReadIntVector() const;
    std::vector<int16_t> ReadShortVector() const;
    std::vector<bool> ReadBoolVector() const;
    std::vector<std::string> ReadStringVector() const;

    int GetReadPos() const { return m_readPos; }

    static const int kMaxStringLength = 32767;

private:
    // A damaged count must not turn into a huge allocation: every element takes at least one
    // byte, so no well-formed vector claims more elements than bytes remain.
    int32_t readCount() const;

    std::vector<char> m_data;
    mutable int32_t m_readPos;
};
