#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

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

std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

bool writeAtomically(const std::string& path, const void* bytes, size_t size) {
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log(LogLevel::Warning, "file", "cannot write %s", tmp.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        log(LogLevel::Warning, "file", "cannot write %s", path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}

// The files written off the main thread, one at a time in the order asked. A file asked for again
// before its write began is written once, with the newest bytes: the state that lands is always
// the latest. Where no thread can be started (a page without workers) each write happens at once.
class Writer {
public:
    void queue(const std::string& path, std::string bytes) {
        std::unique_lock<std::mutex> lock(_mutex);
        if (!_worker && !_noWorker) start();
        if (_noWorker) {
            lock.unlock();
            if (!writeAtomically(path, bytes.data(), bytes.size())) {
                lock.lock();
                _failed = true;
                _failedPaths.insert(path);
            }
            return;
        }
        auto pending = _pending.find(path);
        if (pending != _pending.end()) {
            pending->second = std::move(bytes);
            return;
        }
        _pending.emplace(path, std::move(bytes));
        _order.push_back(path);
        _changed.notify_all();
    }

    // Blocks until every queued file is on disk; false when one of them could not be written.
    bool wait() {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] { return _order.empty() && !_busy; });
        const bool ok = !_failed;
        _failed = false;
        return ok;
    }

    // Blocks until no write of `path` is queued or under way; other files are not waited for.
    void waitFor(const std::string& path) {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return _pending.count(path) == 0 && !(_busy && _current == path); });
    }

    // Whether a write of `path` failed since the last time this was asked; never blocks on the disk.
    bool takeFailure(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        return _failedPaths.erase(path) != 0;
    }

private:
    void start() {
        try {
            // Never joined: an idle writer holds nothing, and the process's end should not wait on it.
            std::thread([this] { run(); }).detach();
            _worker = true;
        } catch (const std::system_error&) {
            _noWorker = true;
        }
    }

    void run() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _changed.wait(lock, [this] { return !_order.empty(); });
            const std::string path = std::move(_order.front());
            _order.pop_front();
            auto pending = _pending.find(path);
            const std::string bytes = std::move(pending->second);
            _pending.erase(pending);
            _busy = true;
            _current = path;
            lock.unlock();
            const bool ok = unchanged(path, bytes) || writeAndNote(path, bytes);
            lock.lock();
            _busy = false;
            if (!ok) {
                _failed = true;
                _failedPaths.insert(path);
            }
            _changed.notify_all();
        }
    }

    // What this writer last put in a file, and the file it made. Asking again for the same bytes
    // (a quit after nothing changed) writes nothing, unless the file is no longer the one written.
    struct Written {
        std::string bytes;
        struct stat file;
    };

    static bool sameFile(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
    }

    bool unchanged(const std::string& path, const std::string& bytes) {
        auto it = _written.find(path);
        struct stat now;
        return it != _written.end() && it->second.bytes == bytes && ::stat(path.c_str(), &now) == 0 &&
               sameFile(now, it->second.file);
    }

    bool writeAndNote(const std::string& path, const std::string& bytes) {
        _written.erase(path);
        if (!writeAtomically(path, bytes.data(), bytes.size())) return false;
        struct stat file;
        if (::stat(path.c_str(), &file) == 0) _written[path] = Written{bytes, file};
        return true;
    }

    std::unordered_map<std::string, Written> _written;  // the worker's own
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::string> _order;
    std::unordered_map<std::string, std::string> _pending;
    bool _busy = false;
    std::string _current;  // the file being written while busy
    bool _failed = false;
    std::unordered_set<std::string> _failedPaths;
    bool _worker = false;
    bool _noWorker = false;
};

// Never destroyed: its thread may outlive every static. A child of fork() has no writer thread, so
// it starts a writer of its own.
Writer& writer() {
    static Writer* instance = nullptr;
    static pid_t owner = 0;
    if (!instance || owner != ::getpid()) {
        instance = new Writer();
        owner = ::getpid();
    }
    return *instance;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

void FileUtils::destroyInstance() {
    writer().wait();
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
    writer().wait();  // what was asked for in the old folder lands there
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
    return writeAtomically(path, bytes, size);
}

void FileUtils::writeDataToFileLater(const std::string& path, std::string bytes) {
    writer().queue(path, std::move(bytes));
}

bool FileUtils::waitForWrites() {
    return writer().wait();
}

void FileUtils::waitForWrite(const std::string& path) {
    writer().waitFor(path);
}

bool FileUtils::takeWriteFailure(const std::string& path) {
    return writer().takeFailure(path);
}

}  // namespace pm
