// A scratch folder per test, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// A new folder "/tmp/PREFIX_XXXXXX/" (with the slash), or "" when none could be made.
inline std::string makeTempDir(const std::string& prefix = "pellomar_test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern + "/";
}

// Removes a folder made by makeTempDir with `prefix`, and nothing else.
inline void removeTempDir(const std::string& dir, const std::string& prefix = "pellomar_test") {
    std::filesystem::path path = std::filesystem::path(dir).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    std::error_code ignored;
    if (path.parent_path() != std::filesystem::temp_directory_path(ignored).lexically_normal()) return;
    if (path.filename().string().rfind(prefix + "_", 0) != 0) return;
    std::filesystem::remove_all(path, ignored);
}

// Owns one such folder for its lifetime.
class TempDir {
public:
    explicit TempDir(std::string prefix = "pellomar_test")
        : m_prefix(std::move(prefix)), m_path(makeTempDir(m_prefix)) {}
    ~TempDir() { removeTempDir(m_path, m_prefix); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in a slash.
    const std::string& path() const { return m_path; }

private:
    std::string m_prefix;
    std::string m_path;
};

}  // namespace testsupport
