// Script lines written from a moment of the run ("30 tap 320 568": 30 frames after it).
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// Writes `lines` to `script` with each one's frame moved on by `start`.
inline void appendFrom(std::ostream& script, int start, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::istringstream in(line);
        int at = 0;
        std::string rest;
        in >> at;
        std::getline(in, rest);
        script << start + at << rest << "\n";
    }
}

}  // namespace testsupport
