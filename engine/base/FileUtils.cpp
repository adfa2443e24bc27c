/*
 * Finds files by trying a list of folders, reads them whole as bytes, text or plist dictionaries,
 * and writes them so that a reader never meets a half-written file. The reading methods build on
 * each other: each resolves the name through the search paths, and a name found nowhere comes back
 * unchanged, so the callers check the resolved path again. Folder strings are stored with a
 * trailing slash, which lets lookups join by plain concatenation. Writing does not use the search
 * paths; it takes the path as given.
 */
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace pm {

const Data Data::Null;

namespace {
FileUtils* g_instance = nullptr;

// stat follows symbolic links, so a link to a regular file counts, while a folder or a dangling
// link does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The rename lives in the folder's entries: until they reach the disk, a power cut may bring
// back the old name or none.
void syncFolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "/a/b" gives "/a"; "/b" gives "/", since cutting at slash 0 would leave an empty name; a
    // bare "b" lies in the current folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        log(LogLevel::Warning, "file", "cannot flush the folder of %s", path.c_str());
        return;
    }
    // Some file systems cannot flush a folder (EINVAL); the file itself is on disk already.
    if (::fsync(fd) != 0 && errno != EINVAL)
        log(LogLevel::Warning, "file", "cannot flush the folder of %s", path.c_str());
    ::close(fd);
}

// An empty string stays empty: turning it into "/" would make a search path point at the root
// instead of the working directory.
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

// Pointers obtained from getInstance() earlier dangle after this; the next call there builds a new
// instance with no search paths.
void FileUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

FileUtils::FileUtils() {}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (auto& p : paths)
        _searchPaths.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front)
        _searchPaths.insert(_searchPaths.begin(), p);
    else
        _searchPaths.push_back(p);
}

// With search paths "a/" and "b/" and "x.png" in both, the result is "a/x.png". The result alone
// does not tell whether the file exists.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return filename;
    if (isAbsolutePath(filename)) return filename;
    for (const auto& dir : _searchPaths) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return filename;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    // The second check is needed because a failed lookup returns the name itself, which may still
    // be a file relative to the working directory.
    return !filename.empty() && isRegularFile(fullPathForFilename(filename));
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty() || !isRegularFile(path)) return Data();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Data();
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return Data(std::move(bytes));
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Data d = getDataFromFile(filename);
    // The size is passed along, so zero bytes inside the file do not cut the text short.
    return std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    // Stops a missing file here, so it is logged as missing and not parsed as empty text.
    if (!isFileExist(filename)) {
        log(LogLevel::Warning, "file", "plist not found: %s", filename.c_str());
        return ValueMap();
    }
    return parsePlistDictionary(getStringFromFile(filename), filename);
}

// An explicit override wins, then the environment variables in the order tested. Nothing is
// cached: without an override, each call reads the environment again, and each call makes sure the
// folder is there.
std::string FileUtils::getWritablePath() const {
    std::string p = _writablePath;
    if (p.empty()) {
        const char* env = std::getenv("PELLOMAR_WRITABLE_DIR");
        if (env && *env) {
            p = env;
        } else {
            const char* xdg = std::getenv("XDG_DATA_HOME");
            const char* home = std::getenv("HOME");
            if (xdg && *xdg)
                p = std::string(xdg) + "/pellomar";
            else if (home && *home)
                p = std::string(home) + "/.local/share/pellomar";
            else
                p = "/tmp/pellomar";
        }
    }
    p = withSlash(p);
    createDirectory(p);
    return p;
}

void FileUtils::setWritablePath(const std::string& path) {
    // An empty path clears the override, so the environment decides again.
    _writablePath = withSlash(path);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::string cur;
    size_t i = 0;
    // Makes one longer prefix per round. For "/a/b/" the prefixes are "" (skipped), "/a", "/a/b"
    // and "/a/b/"; the <= gives a path without a trailing slash its last part too.
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        cur = path.substr(0, j);
        if (!cur.empty()) {
            struct stat st;
            // EEXIST is accepted because another process may create the folder between the two
            // calls.
            if (::stat(cur.c_str(), &st) != 0 && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        i = j + 1;
    }
    struct stat st;
    // A regular file with this name also passes the loop's stat, so the kind is checked at the
    // end.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::writeDataToFileAtomically(const std::string& path, const void* bytes, size_t size) const {
    // The temporary file sits beside the target because rename cannot cross file systems.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log(LogLevel::Warning, "file", "cannot write %s", tmp.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    // The call stands before "&& ok" so that it runs even after an earlier failure; the file must
    // be closed either way. The bytes go from the stdio buffer to the kernel, then to the disk,
    // all before the rename: otherwise the new name could reach the disk ahead of its contents.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        log(LogLevel::Warning, "file", "cannot write %s", path.c_str());
        // The target has not been touched at this point, so dropping the temporary file leaves the
        // old contents in place.
        std::remove(tmp.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

}  // namespace pm
