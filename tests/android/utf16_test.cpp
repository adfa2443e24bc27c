/*
 * Checks the two converters between UTF-8 and UTF-16 on well-formed text, on broken UTF-8 and on
 * unpaired surrogates. Broken input is never dropped silently or reported as an error: it turns
 * into U+FFFD, and the plain characters around it survive.
 */
#include <gtest/gtest.h>

#include "platform/android/Utf16.h"

namespace {

using pm_android::utf16ToUtf8;
using pm_android::utf8ToUtf16;

TEST(Utf16, WellFormedTextsRoundTrip) {
    for (const char* s :
         {"", "plain", "恭喜", "获得%i金币", "emoji 🎉 and 𝄞", "\x7f\xc2\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf"}) {
        EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(s)), s) << s;
    }
    // U+1F389 less 0x10000 is 0xF389; its upper bits 0x3C give D83C and its low ten bits 0x389
    // give DF89.
    EXPECT_EQ(utf8ToUtf16("🎉"), std::u16string(u"\xD83C\xDF89"));
}

TEST(Utf16, MalformedBytesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // The first literal is split because a "b" straight after \xff would be read as another hex
    // digit.
    const Case cases[] = {
        {"a\xff"
         "b",
         u"a\uFFFDb"},
        {"\xe6\x81", u"\uFFFD"},          // cut short at the end
        {"\xe6\x81z", u"\uFFFDz"},        // cut short before a plain byte, which survives
        {"\xc0\xaf", u"\uFFFD"},          // overlong "/"
        {"\xed\xa0\x80", u"\uFFFD"},      // a surrogate written as UTF-8
        {"\xf4\x90\x80\x80", u"\uFFFD"},  // past U+10FFFF
        {"\x80x", u"\uFFFDx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8ToUtf16(c.in), c.out) << c.in;
}

TEST(Utf16, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"),
              "a\xef\xbf\xbd"
              "b");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xef\xbf\xbd");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD83C))), "\xef\xbf\xbd");
}

}  // namespace
