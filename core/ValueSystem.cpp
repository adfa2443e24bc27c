#include "core/ValueSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "core/BufferQuarn.h"
#include "core/Global.h"
#include "core/Utility.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"

namespace {

// check = value * M - A with 32-bit wrap-around; A is not 0, so a cleared pair never verifies.
constexpr uint32_t kCheckMul = 0x2F6B3A95u;
constexpr uint32_t kCheckAdd = 0x6C1D4E27u;

// Nothing beyond this is ever parsed (two maximal texts plus the three blocks), so a huge file
// is not read whole.
constexpr size_t kMaxUsefulBytes = 2 + 32767 + 3 * 1024 + 2 + 32767 + 16;

// A run of slots kept in consecutive words, both ends inclusive. Slot 9 lies in {8, 11, 20}, so
// its word is 20 + (9 - 8) = 21.
struct SlotRange {
    int firstSlot, lastSlot, firstWord;
};

// The file layout depends on this table.
constexpr SlotRange kSlotWords[] = {
    {0, 7, 0},   {8, 11, 20},  {12, 14, 35}, {15, 19, 15}, {20, 23, 28}, {24, 26, 41}, {27, 27, 8},
    {28, 28, 9}, {29, 29, 34}, {30, 34, 10}, {35, 38, 24}, {39, 41, 38}, {42, 43, 32}, {44, 46, 44},
};

enum class FileRead { kMissing, kRead, kFailed };

// Up to kMaxUsefulBytes of the file. A file that exists but gives an error is kFailed, never
// taken for an empty one: what it holds is unknown, so it must not be replaced.
FileRead readSaveBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) return FileRead::kMissing;
        pm::log(pm::LogLevel::Warning, "save", "cannot open %s (%s)", path.c_str(), std::strerror(errno));
        return FileRead::kFailed;
    }
    // The cap is 68626 bytes. Cut to whole 16-byte blocks it is still 68624, above the 68610 that
    // can be parsed, so the cut loses nothing useful.
    std::vector<char> chunk(kMaxUsefulBytes);
    size_t got = 0;
    while (got < chunk.size()) {
        const ssize_t n = ::read(fd, chunk.data() + got, chunk.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            pm::log(pm::LogLevel::Warning, "save", "cannot read %s (%s)", path.c_str(), std::strerror(errno));
            ::close(fd);
            return FileRead::kFailed;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.assign(chunk.data(), got);
    return FileRead::kRead;
}

// The identifier as the file can hold it: longer ones are cut on write.
std::string storableIdentifier(const std::string& id) {
    // read() compares against this cut form; the full text of a long identifier would never match
    // what was stored.
    return id.substr(0, size_t(BufferQuarn::kMaxStringLength));
}

std::function<void()>& writeFailedHandler() {
    static std::function<void()> handler;
    return handler;
}

// The kept copies' names in the save's folder, sorted (oldest first: the names sort by time).
std::vector<std::string> refusedCopies(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0 && name.find(".tmp") == std::string::npos)
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The file's exact bytes, whatever their length: a hard link where the folder allows one (the save
// is replaced by a rename, never rewritten in place), else a copy.
bool keepBytes(const std::string& path, const std::string& copy) {
    if (::link(path.c_str(), copy.c_str()) == 0) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    return pm::FileUtils::getInstance()->writeDataToFileAtomically(copy, bytes.data(), bytes.size());
}

void keepRefusedSave(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + ValueSystem::kRefusedPrefix;
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Later than every copy kept, so it sorts as the newest even within one second.
    std::string name = prefix + stamp;
    std::vector<std::string> kept = refusedCopies(folder, prefix);
    for (int n = 2; !kept.empty() && name <= kept.back() && n < 100; ++n) {
        char counter[16];
        std::snprintf(counter, sizeof counter, "-%02d", n);
        name = prefix + stamp + counter;
    }
    const std::string copy = folder + "/" + name;
    if (!keepBytes(path, copy)) {
        pm::log(pm::LogLevel::Warning, "save", "%s is refused and could not be kept as %s", path.c_str(),
                copy.c_str());
        return;
    }
    pm::log(pm::LogLevel::Warning, "save",
            "%s is refused (damaged or another device's); its bytes are kept as %s", path.c_str(),
            copy.c_str());
    kept = refusedCopies(folder, prefix);
    for (size_t i = 0; i + ValueSystem::kKeptRefused < kept.size(); ++i)
        std::remove((folder + "/" + kept[i]).c_str());
}

}  // namespace

SlotText* SlotText::create(const std::string& text) {
    return pm::autoreleased(new SlotText(text));
}

ValueSystem* ValueSystem::m_pInstance = nullptr;

ValueSystem* ValueSystem::GetInstance() {
    if (!m_pInstance) m_pInstance = new ValueSystem();
    return m_pInstance;
}

ValueSystem::ValueSystem() {
    std::memset(m_extra, 0, sizeof m_extra);
    clearData();
}

int ValueSystem::wordOfSlot(int slot) {
    for (const auto& r : kSlotWords) {
        if (slot >= r.firstSlot && slot <= r.lastSlot) return r.firstWord + (slot - r.firstSlot);
    }
    return -1;
}

// Unsigned arithmetic makes the wrap-around well defined. For value 0 the check word is 0 -
// 0x6C1D4E27 = 0x93E2B1D9.
int32_t ValueSystem::checkWordFor(int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) * kCheckMul - kCheckAdd);
}

std::string ValueSystem::filePath() {
    return pm::FileUtils::getInstance()->getWritablePath() + kFileName;
}

// The zeroed pairs do not verify, so the first getSecureData() on a slot rewrites it as 0 with a
// proper check word.
void ValueSystem::clearData() {
    std::memset(m_values, 0, sizeof m_values);
    std::memset(m_checks, 0, sizeof m_checks);
    m_lastSpinTime.clear();
}

bool ValueSystem::getOriginAndVerifyData(int slot, int32_t*& value, int32_t*& check) {
    const int w = wordOfSlot(slot);
    if (w < 0) return false;
    value = &m_values[w];
    check = &m_checks[w];
    return true;
}

int ValueSystem::getSecureData(int slot) {
    int32_t* value = nullptr;
    int32_t* check = nullptr;
    if (!getOriginAndVerifyData(slot, value, check)) return 0;
    // The repair goes through setSecureData(), so merely reading the score or gold slot can post
    // its notification.
    if (checkWordFor(*value) != *check) setSecureData(slot, 0);
    return *value;
}

void ValueSystem::setSecureData(int slot, int value) {
    int32_t* v = nullptr;
    int32_t* c = nullptr;
    if (!getOriginAndVerifyData(slot, v, c)) return;
    *v = value;
    *c = checkWordFor(value);
    // Posted after both words are stored, so an observer reading the slot finds a pair that
    // verifies.
    if (slot == kSlotScore) {
        pm::NotificationCenter::getInstance()->postNotification(kNotificationScore);
    } else if (slot == kSlotGold) {
        pm::NotificationCenter::getInstance()->postNotification(kNotificationGold);
    }
}

SlotText* ValueSystem::getSecureDataCCString(int slot) {
    return SlotText::create(std::to_string(getSecureData(slot)));
}

bool ValueSystem::isUnlock(int slot) {
    return getSecureData(slot) == kUnlockMarker;
}

void ValueSystem::unlock(int slot) {
    setSecureData(slot, kUnlockMarker);
}

std::string ValueSystem::serialize() const {
    BufferQuarn buf;
    buf.WriteString(Utility::deviceIdentifier());
    for (int32_t v : m_values)
        buf.WriteLong(v);
    for (int32_t c : m_checks)
        buf.WriteLong(c);
    buf.WriteData(m_extra, kExtraBytes);
    buf.WriteString(m_lastSpinTime);
    std::string plain(buf.GetDataPtr(), static_cast<size_t>(buf.GetDataLen()));
    // At least 10240 bytes, then rounded up to a multiple of 16 for the cipher: 10240 stays, 10241
    // becomes 10256.
    if (plain.size() < size_t(kFileSize)) plain.resize(kFileSize, '\0');
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    return plain;
}

// Fields are read one after another without offsets, so the order has to mirror serialize().
std::string ValueSystem::parse(const std::string& plain) {
    BufferQuarn buf;
    buf.SetData(plain.data(), static_cast<int>(plain.size()));
    std::string identifier = buf.ReadString();
    for (auto& v : m_values)
        v = buf.ReadLong();
    for (auto& c : m_checks)
        c = buf.ReadLong();
    buf.ReadData(m_extra, kExtraBytes);
    m_lastSpinTime = buf.ReadString();
    return identifier;
}

std::string ValueSystem::boundIdentifier() {
    pm::FileUtils::getInstance()->waitForWrites();
    std::string bytes;
    if (readSaveBytes(filePath(), bytes) != FileRead::kRead) return std::string();
    bytes.resize(bytes.size() / 16 * 16);
    if (!Global::GetInstance()->m_rijndael.Decrypt(bytes.data(), &bytes[0], bytes.size(),
                                                   CRijndael::kModeECB))
        return std::string();
    BufferQuarn buf;
    buf.SetData(bytes.data(), static_cast<int>(bytes.size()));
    return buf.ReadString();
}

void ValueSystem::setWriteFailedHandler(std::function<void()> handler) {
    writeFailedHandler() = std::move(handler);
}

bool ValueSystem::writeRefused(const char* why) {
    if (!m_refusalLogged) pm::log(pm::LogLevel::Warning, "save", "not written, %s", why);
    m_refusalLogged = true;
    if (writeFailedHandler()) writeFailedHandler()();
    return false;
}

void ValueSystem::checkWrites() {
    if (pm::FileUtils::getInstance()->takeWriteFailure(filePath()))
        writeRefused("the folder cannot take the file (read-only or full?)");
}

bool ValueSystem::write() {
    if (!m_mayWrite) return writeRefused("the save on disk was not read");
    if (Utility::deviceIdentifier().empty()) return writeRefused("no device identifier");
    std::string bytes = serialize();
    if (!Global::GetInstance()->m_rijndael.Encrypt(bytes.data(), &bytes[0], bytes.size(),
                                                   CRijndael::kModeECB))
        return writeRefused("the cipher refused");
    checkWrites();
    // The disk is the writer thread's: the frame goes on, and quitting waits for the file. A full or
    // read-only folder fails before the old file is replaced, so that save stays whole.
    pm::FileUtils::getInstance()->writeDataToFileLater(filePath(), std::move(bytes));
    return true;
}

void ValueSystem::read() {
    pm::FileUtils::getInstance()->waitForWrites();
    const std::string path = filePath();
    std::string bytes;
    const FileRead got = readSaveBytes(path, bytes);
    if (got == FileRead::kMissing) std::ofstream create(path, std::ios::binary);
    clearData();

    const bool hadBytes = !bytes.empty();
    // A trailing partial block is not cipher output of ours; only whole blocks are plain text.
    bytes.resize(bytes.size() / 16 * 16);
    if (got == FileRead::kFailed || !Global::GetInstance()->m_rijndael.Decrypt(
                                        bytes.data(), &bytes[0], bytes.size(), CRijndael::kModeECB)) {
        m_mayWrite = false;
        pm::log(pm::LogLevel::Warning, "save", "%s could not be read; playing from memory, nothing is saved",
                path.c_str());
        return;
    }
    m_mayWrite = true;
    const std::string stored = parse(bytes);

    // An empty identifier is a failed lookup, not another device.
    const std::string device = Utility::deviceIdentifier();
    if (device.empty()) {
        m_mayWrite = false;
        pm::log(pm::LogLevel::Warning, "save", "no device identifier; playing from memory, nothing is saved");
        return;
    }
    bool foreign = false;
    if (stored != storableIdentifier(device)) {
        if (hadBytes) keepRefusedSave(path);
        clearData();
        write();
        foreign = !stored.empty();
    }
    if (m_extra[0] == 0) {
        m_extra[0] = 1;
        setSecureData(kSlotGold, foreign ? 5000 : 1000);
        write();
    }
}
