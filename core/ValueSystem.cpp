#include "core/ValueSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    return id.substr(0, size_t(BufferQuarn::kMaxStringLength));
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

int32_t ValueSystem::checkWordFor(int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) * kCheckMul - kCheckAdd);
}

std::string ValueSystem::filePath() {
    return pm::FileUtils::getInstance()->getWritablePath() + kFileName;
}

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
    if (checkWordFor(*value) != *check) setSecureData(slot, 0);
    return *value;
}

void ValueSystem::setSecureData(int slot, int value) {
    int32_t* v = nullptr;
    int32_t* c = nullptr;
    if (!getOriginAndVerifyData(slot, v, c)) return;
    *v = value;
    *c = checkWordFor(value);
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
    if (plain.size() < size_t(kFileSize)) plain.resize(kFileSize, '\0');
    plain.resize((plain.size() + 15) / 16 * 16, '\0');
    return plain;
}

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

bool ValueSystem::write() {
    if (!m_mayWrite) {
        pm::log(pm::LogLevel::Warning, "save", "not written, the save on disk was not read");
        return false;
    }
    if (Utility::deviceIdentifier().empty()) {
        pm::log(pm::LogLevel::Warning, "save", "not written, no device identifier");
        return false;
    }
    std::string bytes = serialize();
    if (!Global::GetInstance()->m_rijndael.Encrypt(bytes.data(), &bytes[0], bytes.size(),
                                                   CRijndael::kModeECB)) {
        pm::log(pm::LogLevel::Warning, "save", "not written, the cipher refused");
        return false;
    }
    // The disk is the writer thread's: the frame goes on, and quitting waits for the file.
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
