#pragma once

#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Value.h"

namespace pm {

// Resource lookup through search paths, and the writable directory.
class FileUtils {
public:
    // The shared instance.
    static FileUtils* getInstance();
    // Resets search paths and the writable directory (tests).
    static void destroyInstance();

    // Replaces the search paths; relative names are tried under each in order, then as given.
    void setSearchPaths(const std::vector<std::string>& paths);
    // Appends one search path (front = true puts it first).
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The first existing full path for `filename`; `filename` itself when nothing matches.
    std::string fullPathForFilename(const std::string& filename) const;
    // True when the name resolves to an existing regular file.
    bool isFileExist(const std::string& filename) const;
    // True when the path is absolute.
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    // All bytes of the resolved file; empty Data when missing or unreadable.
    Data getDataFromFile(const std::string& filename) const;
    // The resolved file as text; empty when missing.
    std::string getStringFromFile(const std::string& filename) const;
    // The root dictionary of a plist file; empty (and one log line) when missing or malformed.
    ValueMap getValueMapFromFile(const std::string& filename) const;

    // Directory for the player's files, ending with '/'; created on first use.
    std::string getWritablePath() const;
    // Overrides the writable directory (tests, hosts); a trailing '/' is added.
    void setWritablePath(const std::string& path);

    // Writes bytes to `path` through a temporary file, a rename and a flush of the folder, so a
    // crash or a power cut keeps the old file or the whole new one.
    bool writeDataToFileAtomically(const std::string& path, const void* bytes, size_t size) const;
    // The same on the writer thread, so the caller never waits on the disk. Files are written in the
    // order asked; asking again for a file whose write has not begun replaces its bytes, so the
    // latest always lands. A failure is logged.
    void writeDataToFileLater(const std::string& path, std::string bytes);
    // Blocks until every file asked for is on disk (quit, background, and before a file is read
    // back); false when one of them could not be written since the last wait.
    bool waitForWrites();
    // Blocks until the file asked for at `path` is on disk, without waiting for other files (a
    // reader of one file at launch, while the save's first write is flushed).
    void waitForWrite(const std::string& path);
    // Whether a write of `path` asked for later failed since this was last asked for it (so a
    // caller can tell the player); never waits for the disk.
    bool takeWriteFailure(const std::string& path);
    // Creates a directory and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;

private:
    FileUtils();
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
};

}  // namespace pm
