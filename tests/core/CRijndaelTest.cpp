/*
 * Compares the cipher class with published answers for 16-byte blocks and with an independent
 * implementation for every pairing of 16, 24 and 32-byte keys and blocks. MakeKey has to succeed
 * before Encrypt or Decrypt; it sets the key and the starting chain, which the chained modes then
 * advance from call to call. Tests that decrypt what they encrypted in such a mode therefore key
 * again or use a second object. Data travels as raw bytes in strings and is mostly turned into hex
 * for comparison, so a mismatch prints legibly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/CRijndael.h"

namespace {

// Takes two digits at a time; an odd last digit is dropped, and std::stoi throws on a pair that
// starts with a non-hex character.
std::string unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string tohex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps c >> 4 within 0 to 15; a negative char would give a negative index.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Bytes 0, 1, 2 and so on; with n of 16, 24 or 32 these are the FIPS-197 appendix C keys.
std::string sequence(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>(i));
    return s;
}

// Straight byte-by-byte Rijndael from the round definitions (SubBytes, ShiftRows, MixColumns,
// AddRoundKey), with no tables shared with the class; used to check the wider block sizes.
struct ReferenceRijndael {
    // Multiplies in GF(2^8) by shift and add: a doubles on each pass and is added where b has a
    // bit set. A bit shifted out at the top is folded back with 0x1b, so mul(0x80, 2) is 0x1b.
    static uint8_t mul(uint8_t a, uint8_t b) {
        uint8_t p = 0;
        while (b) {
            if (b & 1) p ^= a;
            a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
            b >>= 1;
        }
        return p;
    }
    // Finds the multiplicative inverse by trying the 255 candidates, then xors its left rotations
    // by 0 to 4 into 0x63. Zero has no inverse and keeps inv at 0, giving 0x63. For x = 1 the
    // rotations 1, 2, 4, 8 and 16 xor to 0x1f, and the result is 0x7c.
    static uint8_t sbox(uint8_t x) {
        uint8_t inv = 0;
        for (int c = 1; c < 256 && x; ++c)
            if (mul(x, static_cast<uint8_t>(c)) == 1) inv = static_cast<uint8_t>(c);
        uint8_t s = 0x63;
        for (int i = 0; i < 5; ++i)
            s ^= static_cast<uint8_t>((inv << i) | (inv >> (8 - i)));
        return s;
    }

    // Encrypts one block without chaining. nk and nb count 32-bit words, so both sizes must be 16,
    // 24 or 32 bytes for the formulas below to hold.
    static std::string encrypt(const std::string& key, const std::string& block) {
        const int nk = static_cast<int>(key.size()) / 4, nb = static_cast<int>(block.size()) / 4;
        const int rounds = std::max(nk, nb) + 6;
        // Rows 1 to 3 rotate by 1, 2 and 3 columns, or by 1, 3 and 4 when the block has eight
        // columns.
        const int shift[3] = {1, nb == 8 ? 3 : 2, nb == 8 ? 4 : 3};
        // One round key of nb words for the initial addition and one per round: a 16-byte key and
        // block need 44 words, a 32-byte pair 120.
        std::vector<std::vector<uint8_t>> w((rounds + 1) * nb, std::vector<uint8_t>(4));
        // Doubled in the field on each use, since wide blocks take many constants: a 16-byte key
        // with a 32-byte block expands to 120 words and uses 29 of them. After 0x80 comes 0x1b.
        uint8_t rcon = 1;
        for (int i = 0; i < (rounds + 1) * nb; ++i) {
            if (i < nk) {
                for (int b = 0; b < 4; ++b)
                    w[i][b] = static_cast<uint8_t>(key[4 * i + b]);
                continue;
            }
            std::vector<uint8_t> t = w[i - 1];
            if (i % nk == 0) {
                // The braces are evaluated before t is assigned, so the last entry still sees the
                // old t[0].
                t = {sbox(t[1]), sbox(t[2]), sbox(t[3]), sbox(t[0])};
                t[0] ^= rcon;
                rcon = mul(rcon, 2);
            } else if (nk > 6 && i % nk == 4) {
                for (auto& b : t)
                    b = sbox(b);
            }
            for (int b = 0; b < 4; ++b)
                w[i][b] = w[i - nk][b] ^ t[b];
        }
        std::vector<std::vector<uint8_t>> s(4, std::vector<uint8_t>(nb));
        for (int c = 0; c < nb; ++c)
            for (int r = 0; r < 4; ++r)
                s[r][c] = static_cast<uint8_t>(block[4 * c + r]) ^ w[c][r];
        for (int round = 1; round <= rounds; ++round) {
            for (auto& row : s)
                for (auto& b : row)
                    b = sbox(b);
            for (int r = 1; r < 4; ++r) {
                std::vector<uint8_t> row(nb);
                for (int c = 0; c < nb; ++c)
                    row[c] = s[r][(c + shift[r - 1]) % nb];
                s[r] = row;
            }
            if (round != rounds) {
                for (int c = 0; c < nb; ++c) {
                    // Each new byte mixes all four old bytes of the column, so they are saved
                    // before the first is replaced.
                    uint8_t a[4] = {s[0][c], s[1][c], s[2][c], s[3][c]};
                    for (int r = 0; r < 4; ++r)
                        s[r][c] = mul(a[r], 2) ^ mul(a[(r + 1) % 4], 3) ^ a[(r + 2) % 4] ^ a[(r + 3) % 4];
                }
            }
            for (int c = 0; c < nb; ++c)
                for (int r = 0; r < 4; ++r)
                    s[r][c] ^= w[round * nb + c][r];
        }
        std::string out(block.size(), '\0');
        for (int c = 0; c < nb; ++c)
            for (int r = 0; r < 4; ++r)
                out[4 * c + r] = static_cast<char>(s[r][c]);
        return out;
    }
};

struct KnownAnswer {
    const char* name;
    std::string key, plain, cipher;
};

}  // namespace

TEST(CRijndael, KnownAnswersInEcb) {
    const KnownAnswer cases[] = {
        {"FIPS-197 C.1 AES-128", sequence(16), unhex("00112233445566778899aabbccddeeff"),
         unhex("69c4e0d86a7b0430d8cdb78070b4c55a")},
        {"FIPS-197 B AES-128", unhex("2b7e151628aed2a6abf7158809cf4f3c"),
         unhex("3243f6a8885a308d313198a2e0370734"), unhex("3925841d02dc09fbdc118597196a0b32")},
        {"FIPS-197 C.2 AES-192", sequence(24), unhex("00112233445566778899aabbccddeeff"),
         unhex("dda97ca4864cdfe06eaf70a0ec0d7191")},
        {"FIPS-197 C.3 AES-256", sequence(32), unhex("00112233445566778899aabbccddeeff"),
         unhex("8ea2b7ca516745bfeafc49904b496089")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRijndael r;
        ASSERT_TRUE(r.MakeKey(c.key.data(), CRijndael::sm_chain0, static_cast<int>(c.key.size()), 16));
        std::string out(16, '\0');
        ASSERT_TRUE(r.Encrypt(c.plain.data(), &out[0], 16, CRijndael::kModeECB));
        EXPECT_EQ(tohex(out), tohex(c.cipher));
        std::string back(16, '\0');
        ASSERT_TRUE(r.Decrypt(out.data(), &back[0], 16, CRijndael::kModeECB));
        EXPECT_EQ(tohex(back), tohex(c.plain));
    }
}

TEST(CRijndael, RoundCountFollowsTheLargerOfKeyAndBlock) {
    // Columns are key bytes, block bytes and rounds. The rule is the larger size in words plus 6:
    // 16/24 gives 24 / 4 + 6 = 12.
    const int cases[][3] = {{16, 16, 10}, {16, 24, 12}, {24, 16, 12},
                            {32, 16, 14}, {16, 32, 14}, {24, 32, 14}};
    for (const auto& c : cases) {
        CRijndael r;
        ASSERT_TRUE(r.MakeKey(sequence(c[0]).data(), CRijndael::sm_chain0, c[0], c[1]));
        EXPECT_EQ(r.GetRounds(), c[2]) << c[0] << "/" << c[1];
    }
}

TEST(CRijndael, WideBlocksMatchTheRoundDefinitions) {
    const std::string plain =
        unhex("00112233445566778899aabbccddeeff0123456789abcdeffedcba987654321000112233");
    for (int key : {16, 24, 32}) {
        for (int block : {16, 24, 32}) {
            SCOPED_TRACE(std::to_string(key) + "/" + std::to_string(block));
            const std::string k = sequence(key);
            const std::string p = plain.substr(0, block);
            CRijndael r;
            ASSERT_TRUE(r.MakeKey(k.data(), CRijndael::sm_chain0, key, block));
            std::string out(block, '\0');
            r.EncryptBlock(p.data(), &out[0]);
            EXPECT_EQ(tohex(out), tohex(ReferenceRijndael::encrypt(k, p)));
            std::string back(block, '\0');
            r.DecryptBlock(out.data(), &back[0]);
            EXPECT_EQ(tohex(back), tohex(p));
        }
    }
}

TEST(CRijndael, CbcChainsBlocksAndCarriesTheChainAcrossCalls) {
    const std::string key = sequence(16);
    const std::string chain = unhex("000102030405060708090a0b0c0d0e0f");
    // NIST SP 800-38A F.2.1 uses this IV with its own key; here the check is chaining itself.
    const std::string plain = std::string(16, 'A') + std::string(16, 'A');
    CRijndael enc;
    ASSERT_TRUE(enc.MakeKey(key.data(), chain.data(), 16, 16));
    std::string out(32, '\0');
    ASSERT_TRUE(enc.Encrypt(plain.data(), &out[0], 32, CRijndael::kModeCBC));
    // Without chaining, the two equal plain blocks would encrypt to equal bytes.
    EXPECT_NE(out.substr(0, 16), out.substr(16, 16));

    // First block is E(plain ^ chain), the second E(plain ^ first cipher block).
    CRijndael ecb;
    ASSERT_TRUE(ecb.MakeKey(key.data(), CRijndael::sm_chain0, 16, 16));
    std::string x = plain.substr(0, 16);
    ecb.Xor(&x[0], chain.data());
    std::string first(16, '\0');
    ecb.EncryptBlock(x.data(), &first[0]);
    EXPECT_EQ(tohex(out.substr(0, 16)), tohex(first));

    // Two calls of one block each give the same bytes as one call of two blocks.
    CRijndael split;
    ASSERT_TRUE(split.MakeKey(key.data(), chain.data(), 16, 16));
    std::string a(16, '\0'), b(16, '\0');
    split.Encrypt(plain.data(), &a[0], 16, CRijndael::kModeCBC);
    split.Encrypt(plain.data() + 16, &b[0], 16, CRijndael::kModeCBC);
    EXPECT_EQ(tohex(a + b), tohex(out));

    CRijndael dec;
    ASSERT_TRUE(dec.MakeKey(key.data(), chain.data(), 16, 16));
    std::string back(32, '\0');
    ASSERT_TRUE(dec.Decrypt(out.data(), &back[0], 32, CRijndael::kModeCBC));
    EXPECT_EQ(back, plain);
}

TEST(CRijndael, CbcMatchesThePublishedExample) {
    // NIST SP 800-38A F.2.1 / F.2.2, CBC-AES128.
    const std::string key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const std::string cipher = unhex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    CRijndael r;
    ASSERT_TRUE(r.MakeKey(key.data(), iv.data(), 16, 16));
    std::string out(32, '\0');
    r.Encrypt(plain.data(), &out[0], 32, CRijndael::kModeCBC);
    EXPECT_EQ(tohex(out), tohex(cipher));
    // Keying again restores the IV as the chain; otherwise decryption would start from the one
    // left by Encrypt.
    ASSERT_TRUE(r.MakeKey(key.data(), iv.data(), 16, 16));
    std::string inPlace = cipher;
    // In place, each cipher block is overwritten by its plain text but is still needed to undo the
    // next block, so Decrypt has to keep a copy.
    r.Decrypt(inPlace.data(), &inPlace[0], 32, CRijndael::kModeCBC);
    EXPECT_EQ(tohex(inPlace), tohex(plain));
}

TEST(CRijndael, CfbMatchesThePublishedExample) {
    // NIST SP 800-38A F.3.13 / F.3.14, CFB128-AES128.
    const std::string key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const std::string cipher = unhex("3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b");
    CRijndael r;
    ASSERT_TRUE(r.MakeKey(key.data(), iv.data(), 16, 16));
    std::string inPlace = plain;
    // CFB encrypts the previous cipher block and xors the result with the data, so here the block
    // just written over the plain text feeds the next one.
    r.Encrypt(inPlace.data(), &inPlace[0], 32, CRijndael::kModeCFB);
    EXPECT_EQ(tohex(inPlace), tohex(cipher));
    ASSERT_TRUE(r.MakeKey(key.data(), iv.data(), 16, 16));
    r.Decrypt(inPlace.data(), &inPlace[0], 32, CRijndael::kModeCFB);
    EXPECT_EQ(tohex(inPlace), tohex(plain));
}

TEST(CRijndael, UnknownModeIsEcbAndPartialTailIsLeftAlone) {
    const std::string key = sequence(16);
    CRijndael r;
    ASSERT_TRUE(r.MakeKey(key.data(), CRijndael::sm_chain0, 16, 16));
    const std::string plain = unhex("00112233445566778899aabbccddeeff") + "xyz";
    std::string out(19, '#');
    // Mode 7 gives the ECB answer. Of the 19 bytes one block of 16 is handled; the other three
    // stay '#', and the call still returns true.
    ASSERT_TRUE(r.Encrypt(plain.data(), &out[0], 19, 7));
    EXPECT_EQ(tohex(out.substr(0, 16)), "69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(out.substr(16), "###");
}

TEST(CRijndael, RefusesUseBeforeKeyingAndBadLengths) {
    CRijndael r;
    EXPECT_FALSE(r.IsKeyReady());
    // The '#' fill shows that a refused call writes nothing.
    std::string out(16, '#');
    EXPECT_FALSE(r.Encrypt(sequence(16).data(), &out[0], 16));
    EXPECT_FALSE(r.Decrypt(sequence(16).data(), &out[0], 16));
    EXPECT_EQ(out, std::string(16, '#'));

    EXPECT_FALSE(r.MakeKey(sequence(32).data(), CRijndael::sm_chain0, 20, 16));
    EXPECT_FALSE(r.MakeKey(sequence(32).data(), CRijndael::sm_chain0, 16, 12));
    EXPECT_FALSE(r.IsKeyReady());
    EXPECT_STREQ(CRijndael::sm_szErrorMsg1, "Object not Initialized");
    EXPECT_STREQ(CRijndael::sm_szErrorMsg2, "Data not multiple of Block Size");
}

TEST(CRijndael, RekeyingReplacesTheKey) {
    CRijndael r;
    // The larger sizes come first, with 14 rounds and a longer key schedule, so anything stale
    // left from them would spoil the 10-round answer below.
    ASSERT_TRUE(r.MakeKey(sequence(32).data(), CRijndael::sm_chain0, 32, 32));
    ASSERT_TRUE(r.MakeKey(sequence(16).data(), CRijndael::sm_chain0, 16, 16));
    std::string out(16, '\0');
    r.Encrypt(unhex("00112233445566778899aabbccddeeff").data(), &out[0], 16);
    EXPECT_EQ(tohex(out), "69c4e0d86a7b0430d8cdb78070b4c55a");
}
