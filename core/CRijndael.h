// Rijndael block cipher with 16/24/32-byte keys and blocks and the ECB, CBC and CFB modes.
// With a 16-byte key and block it is exactly AES-128, so the save file can be checked with any
// standard AES implementation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CRijndael {
public:
    enum { kModeECB = 0, kModeCBC = 1, kModeCFB = 2 };
    enum { kMaxBlockSize = 32, kMaxRounds = 14, kMaxBlockWords = 8 };

    CRijndael();
    virtual ~CRijndael();

    // Keys the cipher and resets the running chain to `chain`. keyLength and blockSize must be
    // 16, 24 or 32; anything else leaves the cipher unkeyed and returns false.
    bool MakeKey(const char* key, const char* chain, int keyLength = 16, int blockSize = 16);

    // One block of m_blockSize bytes. `in` and `out` may be the same buffer.
    void EncryptBlock(const char* in, char* out);
    void DecryptBlock(const char* in, char* out);
    // The 16-byte-block forms.
    void DefEncryptBlock(const char* in, char* out);
    void DefDecryptBlock(const char* in, char* out);

    // Processes the whole blocks of n bytes; a partial tail of `out` is left unwritten. Any mode
    // other than CBC and CFB is ECB. Returns false, writing nothing, when the cipher is unkeyed.
    // `in` and `out` may be the same buffer.
    bool Encrypt(const char* in, char* out, size_t n, int mode = kModeECB);
    bool Decrypt(const char* in, char* out, size_t n, int mode = kModeECB);

    // buf[i] ^= data[i] for the first m_blockSize bytes.
    void Xor(char* buf, const char* data) const;

    bool IsKeyReady() const { return m_keyReady; }
    int GetKeyLength() const { return m_keyLength; }
    int GetBlockSize() const { return m_blockSize; }
    int GetRounds() const { return m_rounds; }

    // The all-zero chain the game keys its cipher with.
    static const char sm_chain0[kMaxBlockSize];

    static const char* const sm_szErrorMsg1;  // used before MakeKey
    static const char* const sm_szErrorMsg2;  // byte count not a multiple of the block size

    // Algorithm tables, computed at compile time from the field arithmetic.
    using ByteTable = std::array<uint8_t, 256>;
    using WordTable = std::array<uint32_t, 256>;
    static const ByteTable sm_S, sm_Si;
    static const WordTable sm_T1, sm_T2, sm_T3, sm_T4;  // encryption rounds
    static const WordTable sm_T5, sm_T6, sm_T7, sm_T8;  // decryption rounds
    static const WordTable sm_U1, sm_U2, sm_U3, sm_U4;  // inverse mix of the decryption keys
    static const std::array<uint8_t, 30> sm_rcon;
    // Row-shift offsets of rows 1..3 (index 0 unused) for 4, 6 and 8 words; [0] encrypt, [1] decrypt.
    static const int sm_shifts[3][4][2];
    static const ByteTable sm_log, sm_alog;

private:
    bool m_keyReady;
    uint32_t m_roundKeysEnc[kMaxRounds + 1][kMaxBlockWords];
    uint32_t m_roundKeysDec[kMaxRounds + 1][kMaxBlockWords];
    int m_keyLength;
    int m_blockSize;
    int m_rounds;
    char m_initialChain[kMaxBlockSize];
    char m_chain[kMaxBlockSize];
};
