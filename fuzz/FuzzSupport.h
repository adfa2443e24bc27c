// Shared by the harnesses: a quiet log and a scratch folder that is this process's own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace fuzzsupport {

// Silences the log and points the writable folder at a fresh scratch folder; once per process.
inline const std::string& scratch() {
    static const std::string dir = [] {
        pm::setLogSink([](const pm::LogLine&) {});
        // In memory where the machine has it: the readers write back (a refused save is kept, a
        // fresh one written and flushed) and a disk's flushes would cost more than the read itself.
        char shm[] = "/dev/shm/pellomar-fuzz-XXXXXX";
        char tmp[] = "/tmp/pellomar-fuzz-XXXXXX";
        const char* made = mkdtemp(shm);
        if (!made) made = mkdtemp(tmp);
        std::string d = made ? std::string(made) + "/" : std::string("/tmp/");
        pm::FileUtils::getInstance()->setWritablePath(d);
        return d;
    }();
    return dir;
}

// Writes the bytes to `name` in the scratch folder and returns its path.
inline std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratch() + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace fuzzsupport
