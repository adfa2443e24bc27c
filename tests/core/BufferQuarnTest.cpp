/*
 * Exercises a byte buffer that appends at its end and reads from a separate position moving
 * forward from the start. The encoding carries no type marks, so a reader has to call the Read
 * methods in the order of the writes. Strings carry a 16-bit length, vectors a 32-bit element
 * count. The later tests fix what short, negative or oversized input yields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BufferQuarn.h"

namespace {

// Copies the contents out as unsigned values so that 0xff compares equal to the expected bytes. A
// buffer without data returns a null pointer, which becomes an empty vector.
std::vector<unsigned char> bytes(const BufferQuarn& b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.GetDataPtr());
    return p ? std::vector<unsigned char>(p, p + b.GetDataLen()) : std::vector<unsigned char>{};
}

using Bytes = std::vector<unsigned char>;

}  // namespace

TEST(BufferQuarn, ScalarEncodingsAreLittleEndian) {
    struct Case {
        const char* name;
        void (*write)(BufferQuarn&);
        Bytes expected;
    };
    const Case cases[] = {
        {"byte", [](BufferQuarn& b) { b.WriteByte(-1); }, {0xff}},
        {"true", [](BufferQuarn& b) { b.WriteBoolean(true); }, {0x01}},
        {"false", [](BufferQuarn& b) { b.WriteBoolean(false); }, {0x00}},
        {"short -2", [](BufferQuarn& b) { b.WriteShort(-2); }, {0xfe, 0xff}},
        {"short 0x1234", [](BufferQuarn& b) { b.WriteShort(0x1234); }, {0x34, 0x12}},
        {"long", [](BufferQuarn& b) { b.WriteLong(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
        {"long -1", [](BufferQuarn& b) { b.WriteLong(-1); }, {0xff, 0xff, 0xff, 0xff}},
        {"string abc", [](BufferQuarn& b) { b.WriteString("abc"); }, {0x03, 0x00, 0x61, 0x62, 0x63}},
        {"empty string", [](BufferQuarn& b) { b.WriteString(""); }, {0x00, 0x00}},
        {"raw data", [](BufferQuarn& b) { b.WriteData("\x01\x00\x02", 3); }, {0x01, 0x00, 0x02}},
        {"int vector",
         [](BufferQuarn& b) {
             b.WriteIntVector({1, -1});
         },
         {0x02, 0, 0, 0, 0x01, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}},
        {"short vector", [](BufferQuarn& b) { b.WriteShortVector({-2}); }, {0x01, 0, 0, 0, 0xfe, 0xff}},
        {"bool vector",
         [](BufferQuarn& b) {
             b.WriteBoolVector({true, false});
         },
         {0x02, 0, 0, 0, 1, 0}},
        {"string vector",
         [](BufferQuarn& b) {
             // The count is four bytes wide while each element keeps its own two-byte length: 2,
             // then length 1 and 'a', then length 0.
             b.WriteStringVector({"a", ""});
         },
         {0x02, 0, 0, 0, 0x01, 0x00, 0x61, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        BufferQuarn b;
        c.write(b);
        EXPECT_EQ(bytes(b), c.expected) << c.name;
    }
}

TEST(BufferQuarn, ReadsBackWhatWasWritten) {
    BufferQuarn b;
    b.WriteByte(-7);
    b.WriteBoolean(true);
    b.WriteShort(-2);
    b.WriteShort(32767);
    b.WriteLong(-123456789);
    b.WriteString("h\xc3\xa9llo");
    b.WriteIntVector({3, -4, 2147483647});
    b.WriteShortVector({-32768, 5});
    b.WriteBoolVector({false, true, true});
    b.WriteStringVector({"x", "", "yz"});
    b.WriteData("\x09\x08", 2);

    EXPECT_EQ(b.ReadByte(), -7);
    EXPECT_TRUE(b.ReadBoolean());
    EXPECT_EQ(b.ReadShort(), -2);
    EXPECT_EQ(b.ReadShort(), 32767);
    EXPECT_EQ(b.ReadLong(), -123456789);
    EXPECT_EQ(b.ReadString(), "h\xc3\xa9llo");
    EXPECT_EQ(b.ReadIntVector(), (std::vector<int32_t>{3, -4, 2147483647}));
    EXPECT_EQ(b.ReadShortVector(), (std::vector<int16_t>{-32768, 5}));
    EXPECT_EQ(b.ReadBoolVector(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(b.ReadStringVector(), (std::vector<std::string>{"x", "", "yz"}));
    char raw[2] = {};
    b.ReadData(raw, 2);
    EXPECT_EQ(raw[0], 9);
    EXPECT_EQ(raw[1], 8);
    EXPECT_EQ(b.GetReadPos(), b.GetDataLen());
}

TEST(BufferQuarn, AnyNonZeroByteReadsAsTrue) {
    BufferQuarn b;
    b.WriteByte(0x40);
    EXPECT_TRUE(b.ReadBoolean());
}

TEST(BufferQuarn, ReadsPastTheEndGiveZeros) {
    BufferQuarn two;
    two.WriteByte(0x34);
    two.WriteByte(0x12);
    // The two present bytes are the low ones and the missing upper two count as zero: 0x34, 0x12,
    // 0, 0 gives 0x1234. The position then stops at the end, at 2 and not at 4.
    EXPECT_EQ(two.ReadLong(), 0x1234);
    EXPECT_EQ(two.GetReadPos(), 2);
    EXPECT_EQ(two.ReadByte(), 0);
    EXPECT_EQ(two.GetReadPos(), 2);

    BufferQuarn empty;
    EXPECT_EQ(empty.GetDataPtr(), nullptr);
    EXPECT_EQ(empty.ReadString(), "");
    EXPECT_EQ(empty.ReadShort(), 0);
    EXPECT_TRUE(empty.ReadIntVector().empty());

    // A text cut by the end is padded with zero bytes to its stated length.
    BufferQuarn cut;
    cut.WriteShort(5);
    cut.WriteData("ab", 2);
    EXPECT_EQ(cut.ReadString(), std::string("ab\0\0\0", 5));

    // A negative length, here -3, yields an empty text even though three bytes follow.
    BufferQuarn negative;
    negative.WriteShort(-3);
    negative.WriteData("abc", 3);
    EXPECT_EQ(negative.ReadString(), "");

    // Filled with '#' so that the zeros must come from ReadData itself.
    char raw[4] = {'#', '#', '#', '#'};
    empty.ReadData(raw, 4);
    EXPECT_EQ(std::string(raw, 4), std::string(4, '\0'));
}

TEST(BufferQuarn, DamagedVectorCountsDoNotExplode) {
    BufferQuarn huge;
    // The count claims over two billion elements while four bytes follow. The limit of 4 leaves
    // room for a reader that caps the count by the bytes left instead of by the whole elements
    // left.
    huge.WriteLong(0x7fffffff);
    huge.WriteLong(42);
    const auto v = huge.ReadIntVector();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0], 42);
    EXPECT_LE(v.size(), 4u);

    BufferQuarn negative;
    negative.WriteLong(-5);
    EXPECT_TRUE(negative.ReadStringVector().empty());
}

TEST(BufferQuarn, OverlongStringIsCutAtTheLimitSoTheStreamStaysReadable) {
    BufferQuarn b;
    // 32767 is the largest signed 16-bit length. Prefix and text have to be cut alike, or ReadLong
    // would start inside the 7233 surplus bytes.
    b.WriteString(std::string(40000, 'x'));
    b.WriteLong(77);
    EXPECT_EQ(b.ReadString().size(), 32767u);
    EXPECT_EQ(b.ReadLong(), 77);
}

TEST(BufferQuarn, ClearAndSetData) {
    BufferQuarn b;
    b.WriteLong(1);
    // Moves the read position off 0, so Clear has to reset it as well as the length.
    b.ReadByte();
    b.Clear();
    EXPECT_EQ(b.GetDataLen(), 0);
    EXPECT_EQ(b.GetReadPos(), 0);
    EXPECT_EQ(b.GetDataPtr(), nullptr);

    BufferQuarn fresh;
    fresh.SetData("\x05\x00\x00\x00", 4);
    EXPECT_EQ(fresh.GetDataLen(), 4);
    EXPECT_EQ(fresh.ReadLong(), 5);
}
