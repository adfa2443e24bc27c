#pragma once

#include <string>

// Java strings are UTF-16; converting here (not through modified UTF-8) keeps characters outside
// the basic plane intact. Malformed input becomes U+FFFD instead of being dropped silently.
namespace pm_android {

std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace pm_android
