/*
 * Encrypts and decrypts buffers block by block through lookup tables worked out from finite field
 * arithmetic. MakeKey must succeed first: it expands the key into one schedule for encryption and
 * a reversed, adjusted one for decryption, and sets the running chain. Encrypt and Decrypt then
 * split the input into blocks, apply the mode and hand each block to EncryptBlock or DecryptBlock,
 * which pass 16-byte blocks on to unrolled versions. Both directions share m_chain, and in CBC and
 * CFB it carries over from one call to the next, so results depend on the calls made since
 * MakeKey.
 */
#include "core/CRijndael.h"

#include <cstring>

namespace {

using ByteTable = CRijndael::ByteTable;
using WordTable = CRijndael::WordTable;

// Multiplies by 2 in GF(2^8). When the shift pushes out bit 7, the xor with 0x1b folds the result
// back into a byte: 0x40 gives 0x80, and 0x80 gives 0x1b.
constexpr uint8_t xtime(uint8_t a) {
    return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
}

// Powers of the generator 3 in GF(2^8); alog[255] wraps to alog[0].
constexpr ByteTable makeAlog() {
    ByteTable t{};
    uint8_t v = 1;
    for (int i = 0; i < 256; ++i) {
        t[i] = v;
        // v ^ xtime(v) is v times 3, so the table starts 1, 3, 5, 15, 17.
        v = static_cast<uint8_t>(v ^ xtime(v));
    }
    return t;
}

constexpr ByteTable makeLog() {
    ByteTable alog = makeAlog();
    ByteTable t{};
    // Stops at 254 because alog[255] is 1 again and would replace the log of 1, which is 0, with
    // 255. Zero is no power of 3, so t[0] merely keeps its initial 0 and users of the table must
    // handle zero themselves.
    for (int i = 0; i < 255; ++i)
        t[alog[i]] = static_cast<uint8_t>(i);
    return t;
}

constexpr uint8_t gmul(uint8_t a, uint8_t b, const ByteTable& lg, const ByteTable& alog) {
    // Without this test the table entry of 0 for log 0 would make a zero factor act like 1.
    if (a == 0 || b == 0) return 0;
    // Multiplying is adding logs: 3 and 5 have logs 1 and 2, and alog[3] is 15. The sum can reach
    // 508, so it is reduced by 255, the period of the powers.
    return alog[(lg[a] + lg[b]) % 255];
}

constexpr uint8_t rotl8(uint8_t v, int n) {
    return static_cast<uint8_t>((v << n) | (v >> (8 - n)));
}

constexpr ByteTable makeS() {
    ByteTable lg = makeLog(), alog = makeAlog();
    ByteTable t{};
    for (int x = 0; x < 256; ++x) {
        // The inverse of 3^n is 3^(255 - n). For x = 1 this reads alog[255], so the wrapped last
        // entry of that table is needed. Zero has no inverse and is taken as 0, which ends up as
        // 0x63.
        uint8_t inv = x == 0 ? 0 : alog[255 - lg[x]];
        t[x] =
            static_cast<uint8_t>(inv ^ rotl8(inv, 1) ^ rotl8(inv, 2) ^ rotl8(inv, 3) ^ rotl8(inv, 4) ^ 0x63);
    }
    return t;
}

// S maps the 256 bytes one to one, so storing x at position S[x] fills each entry exactly once.
constexpr ByteTable makeSi() {
    ByteTable s = makeS();
    ByteTable t{};
    for (int x = 0; x < 256; ++x)
        t[s[x]] = static_cast<uint8_t>(x);
    return t;
}

constexpr uint32_t rotr32(uint32_t v, int n) {
    // Rotation by 0 is handled apart because shifting a 32-bit value by 32 is undefined.
    return n == 0 ? v : (v >> n) | (v << (32 - n));
}

// One column's contribution of a byte: coefficients c0..c3 applied to box[x] (or x itself
// when box is null), big-endian, rotated right by `rot` bits for the other rows.
constexpr WordTable makeMix(bool inverseBox, bool useBox, uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3,
                            int rot) {
    ByteTable lg = makeLog(), alog = makeAlog();
    ByteTable box = inverseBox ? makeSi() : makeS();
    WordTable t{};
    for (int x = 0; x < 256; ++x) {
        // The U tables take the byte unsubstituted, since MakeKey applies them to finished key
        // words that need the inverse mix alone.
        uint8_t v = useBox ? box[x] : static_cast<uint8_t>(x);
        uint32_t w = (uint32_t(gmul(c0, v, lg, alog)) << 24) | (uint32_t(gmul(c1, v, lg, alog)) << 16) |
                     (uint32_t(gmul(c2, v, lg, alog)) << 8) | uint32_t(gmul(c3, v, lg, alog));
        // For x = 0 with coefficients 2, 1, 1, 3 the box gives 0x63 and w is 0xc66363a5; a
        // rotation by 8 makes it 0xa5c66363.
        t[x] = rotr32(w, rot);
    }
    return t;
}

// Doubling from 1 gives 1, 2, 4 and so on to 0x80, then 0x1b and 0x36. MakeKey reads furthest with
// a 16-byte key and a 32-byte block: 120 words in steps of 4 reach index 28.
constexpr std::array<uint8_t, 30> makeRcon() {
    std::array<uint8_t, 30> t{};
    uint8_t v = 1;
    for (auto& r : t) {
        r = v;
        v = xtime(v);
    }
    return t;
}

// Spot checks at compile time, so a slip in the field arithmetic stops the build instead of
// producing data that other implementations cannot read.
static_assert(makeS()[0x00] == 0x63 && makeS()[0x53] == 0xed, "S-box");
static_assert(makeSi()[0x63] == 0x00, "inverse S-box");
static_assert(makeRcon()[9] == 0x36, "round constants");

inline uint32_t loadBE(const char* p) {
    // Plain char may be signed; going through unsigned char keeps bytes from 0x80 up from
    // spreading ones into the higher bytes of the word.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

inline void storeBE(char* p, uint32_t v) {
    auto* b = reinterpret_cast<unsigned char*>(p);
    b[0] = static_cast<unsigned char>(v >> 24);
    b[1] = static_cast<unsigned char>(v >> 16);
    b[2] = static_cast<unsigned char>(v >> 8);
    b[3] = static_cast<unsigned char>(v);
}

// Substitutes the four bytes where they stand. Any rotation has to be done by the caller
// beforehand.
inline uint32_t subWord(uint32_t w) {
    const auto& S = CRijndael::sm_S;
    return (uint32_t(S[w >> 24]) << 24) | (uint32_t(S[(w >> 16) & 255]) << 16) |
           (uint32_t(S[(w >> 8) & 255]) << 8) | uint32_t(S[w & 255]);
}

bool validLength(int n) {
    return n == 16 || n == 24 || n == 32;
}

}  // namespace

const char CRijndael::sm_chain0[kMaxBlockSize] = {};
const char* const CRijndael::sm_szErrorMsg1 = "Object not Initialized";
const char* const CRijndael::sm_szErrorMsg2 = "Data not multiple of Block Size";

const CRijndael::ByteTable CRijndael::sm_alog = makeAlog();
const CRijndael::ByteTable CRijndael::sm_log = makeLog();
const CRijndael::ByteTable CRijndael::sm_S = makeS();
const CRijndael::ByteTable CRijndael::sm_Si = makeSi();
// The four tables hold the same column rotated by 0, 8, 16 and 24 bits, one table for each row, so
// a round does substitution and column mix for a word with four lookups and xors.
const CRijndael::WordTable CRijndael::sm_T1 = makeMix(false, true, 2, 1, 1, 3, 0);
const CRijndael::WordTable CRijndael::sm_T2 = makeMix(false, true, 2, 1, 1, 3, 8);
const CRijndael::WordTable CRijndael::sm_T3 = makeMix(false, true, 2, 1, 1, 3, 16);
const CRijndael::WordTable CRijndael::sm_T4 = makeMix(false, true, 2, 1, 1, 3, 24);
// Same layout with the inverse box and the inverse coefficients; sm_T5[x] equals sm_U1[sm_Si[x]].
const CRijndael::WordTable CRijndael::sm_T5 = makeMix(true, true, 14, 9, 13, 11, 0);
const CRijndael::WordTable CRijndael::sm_T6 = makeMix(true, true, 14, 9, 13, 11, 8);
const CRijndael::WordTable CRijndael::sm_T7 = makeMix(true, true, 14, 9, 13, 11, 16);
const CRijndael::WordTable CRijndael::sm_T8 = makeMix(true, true, 14, 9, 13, 11, 24);
const CRijndael::WordTable CRijndael::sm_U1 = makeMix(false, false, 14, 9, 13, 11, 0);
const CRijndael::WordTable CRijndael::sm_U2 = makeMix(false, false, 14, 9, 13, 11, 8);
const CRijndael::WordTable CRijndael::sm_U3 = makeMix(false, false, 14, 9, 13, 11, 16);
const CRijndael::WordTable CRijndael::sm_U4 = makeMix(false, false, 14, 9, 13, 11, 24);
const std::array<uint8_t, 30> CRijndael::sm_rcon = makeRcon();
// For rows 1 to 3 the two offsets of a pair add up to the word count, as decryption moves a row
// the rest of the way round: with 6 words, 1 + 5, 2 + 4 and 3 + 3.
const int CRijndael::sm_shifts[3][4][2] = {
    {{0, 0}, {1, 3}, {2, 2}, {3, 1}},
    {{0, 0}, {1, 5}, {2, 4}, {3, 3}},
    {{0, 0}, {1, 7}, {3, 5}, {4, 4}},
};

// Starts unkeyed with a block size of 0; Encrypt and Decrypt test m_keyReady before they divide by
// that size.
CRijndael::CRijndael()
    : m_keyReady(false),
      m_roundKeysEnc{},
      m_roundKeysDec{},
      m_keyLength(0),
      m_blockSize(0),
      m_rounds(0),
      m_initialChain{},
      m_chain{} {}

CRijndael::~CRijndael() = default;

bool CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockSize) {
    if (!key || !validLength(keyLength) || !validLength(blockSize)) {
        // A rejected call also switches off a key that was set earlier.
        m_keyReady = false;
        return false;
    }
    m_keyLength = keyLength;
    m_blockSize = blockSize;
    std::memset(m_initialChain, 0, sizeof m_initialChain);
    // Reads blockSize bytes from the chain. A null chain leaves the zeros from the line above.
    if (chain) std::memcpy(m_initialChain, chain, blockSize);
    std::memcpy(m_chain, m_initialChain, sizeof m_chain);

    const int nk = keyLength / 4;
    const int nb = blockSize / 4;
    // The longer of key and block decides: 4, 6 or 8 words give 10, 12 or 14 rounds.
    m_rounds = (nk > nb ? nk : nb) + 6;
    std::memset(m_roundKeysEnc, 0, sizeof m_roundKeysEnc);
    std::memset(m_roundKeysDec, 0, sizeof m_roundKeysDec);

    // One round key more than there are rounds, because a key is also mixed in before round 1. A
    // 16-byte key and block need 11 * 4 = 44 words.
    const int total = (m_rounds + 1) * nb;
    uint32_t w[(kMaxRounds + 1) * kMaxBlockWords];
    for (int i = 0; i < total; ++i) {
        if (i < nk) {
            w[i] = loadBE(key + 4 * i);
        } else {
            uint32_t t = w[i - 1];
            if (i % nk == 0) {
                // Rotating right by 24 is rotating left by one byte: 0x01020304 becomes
                // 0x02030401. The round constant then changes the top byte only.
                t = subWord(rotr32(t, 24)) ^ (uint32_t(sm_rcon[i / nk - 1]) << 24);
            } else if (nk > 6 && i % nk == 4) {
                // Only 32-byte keys get this extra substitution halfway through each group of 8
                // words, first at word 12.
                t = subWord(t);
            }
            w[i] = w[i - nk] ^ t;
        }
        m_roundKeysEnc[i / nb][i % nb] = w[i];
        // Decryption uses the round keys backwards: with 10 rounds, the key of encryption round 0
        // is stored at index 10.
        m_roundKeysDec[m_rounds - i / nb][i % nb] = w[i];
    }
    // The decryption tables mix the columns before the key is added, so the keys of the inner
    // rounds must go through the same inverse mix. The first and last keys stay as they are,
    // because no mix belongs to them.
    for (int r = 1; r < m_rounds; ++r) {
        for (int j = 0; j < nb; ++j) {
            uint32_t t = m_roundKeysDec[r][j];
            m_roundKeysDec[r][j] =
                sm_U1[t >> 24] ^ sm_U2[(t >> 16) & 255] ^ sm_U3[(t >> 8) & 255] ^ sm_U4[t & 255];
        }
    }
    m_keyReady = true;
    return true;
}

// Needs a keyed cipher with 16-byte blocks. The whole input is loaded before anything is stored,
// which is what allows in and out to be the same buffer.
void CRijndael::DefEncryptBlock(const char* in, char* out) {
    const uint32_t(*k)[kMaxBlockWords] = m_roundKeysEnc;
    uint32_t t0 = loadBE(in) ^ k[0][0];
    uint32_t t1 = loadBE(in + 4) ^ k[0][1];
    uint32_t t2 = loadBE(in + 8) ^ k[0][2];
    uint32_t t3 = loadBE(in + 12) ^ k[0][3];
    for (int r = 1; r < m_rounds; ++r) {
        // Row n of a column comes from the column n places further on, so the row shift happens in
        // the choice of t0 to t3. The results go to a0 to a3 first because each old word is read
        // by all four.
        uint32_t a0 =
            sm_T1[t0 >> 24] ^ sm_T2[(t1 >> 16) & 255] ^ sm_T3[(t2 >> 8) & 255] ^ sm_T4[t3 & 255] ^ k[r][0];
        uint32_t a1 =
            sm_T1[t1 >> 24] ^ sm_T2[(t2 >> 16) & 255] ^ sm_T3[(t3 >> 8) & 255] ^ sm_T4[t0 & 255] ^ k[r][1];
        uint32_t a2 =
            sm_T1[t2 >> 24] ^ sm_T2[(t3 >> 16) & 255] ^ sm_T3[(t0 >> 8) & 255] ^ sm_T4[t1 & 255] ^ k[r][2];
        uint32_t a3 =
            sm_T1[t3 >> 24] ^ sm_T2[(t0 >> 16) & 255] ^ sm_T3[(t1 >> 8) & 255] ^ sm_T4[t2 & 255] ^ k[r][3];
        t0 = a0;
        t1 = a1;
        t2 = a2;
        t3 = a3;
    }
    // The last round has no column mix, so it uses the plain S-box in place of the T tables.
    const uint32_t* kl = k[m_rounds];
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t key) {
        return ((uint32_t(sm_S[a >> 24]) << 24) | (uint32_t(sm_S[(b >> 16) & 255]) << 16) |
                (uint32_t(sm_S[(c >> 8) & 255]) << 8) | uint32_t(sm_S[d & 255])) ^
               key;
    };
    uint32_t o0 = last(t0, t1, t2, t3, kl[0]);
    uint32_t o1 = last(t1, t2, t3, t0, kl[1]);
    uint32_t o2 = last(t2, t3, t0, t1, kl[2]);
    uint32_t o3 = last(t3, t0, t1, t2, kl[3]);
    storeBE(out, o0);
    storeBE(out + 4, o1);
    storeBE(out + 8, o2);
    storeBE(out + 12, o3);
}

void CRijndael::DefDecryptBlock(const char* in, char* out) {
    const uint32_t(*k)[kMaxBlockWords] = m_roundKeysDec;
    uint32_t t0 = loadBE(in) ^ k[0][0];
    uint32_t t1 = loadBE(in + 4) ^ k[0][1];
    uint32_t t2 = loadBE(in + 8) ^ k[0][2];
    uint32_t t3 = loadBE(in + 12) ^ k[0][3];
    for (int r = 1; r < m_rounds; ++r) {
        // The rows are taken from the opposite direction to encryption: row 1 of column 0 comes
        // from t3 here, from t1 there.
        uint32_t a0 =
            sm_T5[t0 >> 24] ^ sm_T6[(t3 >> 16) & 255] ^ sm_T7[(t2 >> 8) & 255] ^ sm_T8[t1 & 255] ^ k[r][0];
        uint32_t a1 =
            sm_T5[t1 >> 24] ^ sm_T6[(t0 >> 16) & 255] ^ sm_T7[(t3 >> 8) & 255] ^ sm_T8[t2 & 255] ^ k[r][1];
        uint32_t a2 =
            sm_T5[t2 >> 24] ^ sm_T6[(t1 >> 16) & 255] ^ sm_T7[(t0 >> 8) & 255] ^ sm_T8[t3 & 255] ^ k[r][2];
        uint32_t a3 =
            sm_T5[t3 >> 24] ^ sm_T6[(t2 >> 16) & 255] ^ sm_T7[(t1 >> 8) & 255] ^ sm_T8[t0 & 255] ^ k[r][3];
        t0 = a0;
        t1 = a1;
        t2 = a2;
        t3 = a3;
    }
    const uint32_t* kl = k[m_rounds];
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t key) {
        return ((uint32_t(sm_Si[a >> 24]) << 24) | (uint32_t(sm_Si[(b >> 16) & 255]) << 16) |
                (uint32_t(sm_Si[(c >> 8) & 255]) << 8) | uint32_t(sm_Si[d & 255])) ^
               key;
    };
    uint32_t o0 = last(t0, t3, t2, t1, kl[0]);
    uint32_t o1 = last(t1, t0, t3, t2, kl[1]);
    uint32_t o2 = last(t2, t1, t0, t3, kl[2]);
    uint32_t o3 = last(t3, t2, t1, t0, kl[3]);
    storeBE(out, o0);
    storeBE(out + 4, o1);
    storeBE(out + 8, o2);
    storeBE(out + 12, o3);
}

void CRijndael::EncryptBlock(const char* in, char* out) {
    if (m_blockSize == 16) return DefEncryptBlock(in, out);
    const int nb = m_blockSize / 4;
    // Picks the line of sm_shifts: 6 words use offsets 1, 2, 3 and 8 words use 1, 3, 4.
    const int sc = nb == 4 ? 0 : (nb == 6 ? 1 : 2);
    const int s1 = sm_shifts[sc][1][0], s2 = sm_shifts[sc][2][0], s3 = sm_shifts[sc][3][0];
    uint32_t t[kMaxBlockWords], a[kMaxBlockWords];
    for (int i = 0; i < nb; ++i)
        t[i] = loadBE(in + 4 * i) ^ m_roundKeysEnc[0][i];
    for (int r = 1; r < m_rounds; ++r) {
        for (int i = 0; i < nb; ++i) {
            // The index wraps round the block: with 8 words, column 6 takes its third byte from
            // column (6 + 3) % 8 = 1.
            a[i] = sm_T1[t[i] >> 24] ^ sm_T2[(t[(i + s1) % nb] >> 16) & 255] ^
                   sm_T3[(t[(i + s2) % nb] >> 8) & 255] ^ sm_T4[t[(i + s3) % nb] & 255] ^
                   m_roundKeysEnc[r][i];
        }
        // The new state is copied over only when the round is complete, since later columns still
        // read the old words.
        std::memcpy(t, a, sizeof(uint32_t) * nb);
    }
    for (int i = 0; i < nb; ++i) {
        a[i] =
            ((uint32_t(sm_S[t[i] >> 24]) << 24) | (uint32_t(sm_S[(t[(i + s1) % nb] >> 16) & 255]) << 16) |
             (uint32_t(sm_S[(t[(i + s2) % nb] >> 8) & 255]) << 8) | uint32_t(sm_S[t[(i + s3) % nb] & 255])) ^
            m_roundKeysEnc[m_rounds][i];
    }
    for (int i = 0; i < nb; ++i)
        storeBE(out + 4 * i, a[i]);
}

void CRijndael::DecryptBlock(const char* in, char* out) {
    if (m_blockSize == 16) return DefDecryptBlock(in, out);
    const int nb = m_blockSize / 4;
    const int sc = nb == 4 ? 0 : (nb == 6 ? 1 : 2);
    // The second offset of each pair undoes the shift made by EncryptBlock; with 6 words they are
    // 5, 4 and 3.
    const int s1 = sm_shifts[sc][1][1], s2 = sm_shifts[sc][2][1], s3 = sm_shifts[sc][3][1];
    uint32_t t[kMaxBlockWords], a[kMaxBlockWords];
    for (int i = 0; i < nb; ++i)
        t[i] = loadBE(in + 4 * i) ^ m_roundKeysDec[0][i];
    for (int r = 1; r < m_rounds; ++r) {
        for (int i = 0; i < nb; ++i) {
            a[i] = sm_T5[t[i] >> 24] ^ sm_T6[(t[(i + s1) % nb] >> 16) & 255] ^
                   sm_T7[(t[(i + s2) % nb] >> 8) & 255] ^ sm_T8[t[(i + s3) % nb] & 255] ^
                   m_roundKeysDec[r][i];
        }
        std::memcpy(t, a, sizeof(uint32_t) * nb);
    }
    for (int i = 0; i < nb; ++i) {
        a[i] =
            ((uint32_t(sm_Si[t[i] >> 24]) << 24) | (uint32_t(sm_Si[(t[(i + s1) % nb] >> 16) & 255]) << 16) |
             (uint32_t(sm_Si[(t[(i + s2) % nb] >> 8) & 255]) << 8) |
             uint32_t(sm_Si[t[(i + s3) % nb] & 255])) ^
            m_roundKeysDec[m_rounds][i];
    }
    for (int i = 0; i < nb; ++i)
        storeBE(out + 4 * i, a[i]);
}

void CRijndael::Xor(char* buf, const char* data) const {
    for (int i = 0; i < m_blockSize; ++i)
        buf[i] = static_cast<char>(buf[i] ^ data[i]);
}

bool CRijndael::Encrypt(const char* in, char* out, size_t n, int mode) {
    if (!m_keyReady) return false;
    const size_t bs = static_cast<size_t>(m_blockSize);
    // Rounds down: 40 bytes with 16-byte blocks are 2 blocks, and the last 8 bytes are ignored.
    // Less than one block does nothing and still returns true.
    const size_t blocks = n / bs;
    char tmp[kMaxBlockSize];
    for (size_t b = 0; b < blocks; ++b) {
        const char* src = in + b * bs;
        char* dst = out + b * bs;
        if (mode == kModeCBC) {
            // CBC: the plain block is mixed into the chain, which is then encrypted in place and
            // becomes both the output and the chain for the next block.
            Xor(m_chain, src);
            EncryptBlock(m_chain, m_chain);
            std::memcpy(dst, m_chain, bs);
        } else if (mode == kModeCFB) {
            // CFB: the encrypted chain serves as a key stream for a whole block, and the resulting
            // cipher block becomes the next chain.
            EncryptBlock(m_chain, tmp);
            Xor(tmp, src);
            std::memcpy(dst, tmp, bs);
            std::memcpy(m_chain, tmp, bs);
        } else {
            // ECB neither reads nor changes m_chain.
            EncryptBlock(src, dst);
        }
    }
    return true;
}

// To read back chained data, the chain must stand where it stood when encryption began, which
// takes a new MakeKey if the same object did both.
bool CRijndael::Decrypt(const char* in, char* out, size_t n, int mode) {
    if (!m_keyReady) return false;
    const size_t bs = static_cast<size_t>(m_blockSize);
    const size_t blocks = n / bs;
    char saved[kMaxBlockSize];
    char tmp[kMaxBlockSize];
    for (size_t b = 0; b < blocks; ++b) {
        const char* src = in + b * bs;
        char* dst = out + b * bs;
        if (mode == kModeCBC) {
            // The cipher block is kept aside because writing dst may overwrite src, and it is
            // needed afterwards as the next chain.
            std::memcpy(saved, src, bs);
            DecryptBlock(src, tmp);
            Xor(tmp, m_chain);
            std::memcpy(dst, tmp, bs);
            std::memcpy(m_chain, saved, bs);
        } else if (mode == kModeCFB) {
            std::memcpy(saved, src, bs);
            // CFB decryption also runs the cipher forwards: the same key stream, xored a second
            // time, gives back the plain text.
            EncryptBlock(m_chain, tmp);
            Xor(tmp, saved);
            std::memcpy(dst, tmp, bs);
            std::memcpy(m_chain, saved, bs);
        } else {
            DecryptBlock(src, dst);
        }
    }
    return true;
}
