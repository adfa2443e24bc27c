// Quoting for the shell commands tests build around the program.
#pragma once

#include <string>

namespace testsupport {

// `s` as one word of a shell command.
inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace testsupport
