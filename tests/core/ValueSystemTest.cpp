/*
 * Tests the encrypted save store by driving the ValueSystem singleton through reads, writes and
 * clears, and by opening the resulting file with a separately built cipher. The helpers at the top
 * decrypt a save, pick out or alter single words and encrypt it again, so the tests can check the
 * layout and craft damaged input. Most tests call read() first, change slots, call write(), then
 * look at the file or read it again; the device identifier in effect at each of those calls
 * decides whose save it is. The store, the global cipher and the file utilities are shared across
 * tests, so a test that swaps one of them puts it back before it ends. The later tests cover
 * failures, where the old file must stay as it was.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/BufferQuarn.h"
#include "core/CRijndael.h"
#include "core/Global.h"
#include "core/ValueSystem.h"
#include "tests/core/CoreTestSupport.h"

namespace {

// A cipher of the test's own, keyed from the build setting the way the file format says.
CRijndael fileCipher() {
    // Zero-filled first, so a phrase shorter than 16 bytes is padded with zeros and a longer one
    // is cut at 16.
    char key[16] = {};
    const char* phrase = PELLOMAR_SAVE_PASSPHRASE;
    std::memcpy(key, phrase, std::min<size_t>(16, std::strlen(phrase)));
    CRijndael c;
    c.MakeKey(key, CRijndael::sm_chain0, 16, 16);
    return c;
}

// Works in place on its own copy of the argument. Only whole 16-byte blocks are decrypted, so a
// tail such as the last 15 of 10239 bytes comes back unchanged.
std::string decrypt(std::string bytes) {
    fileCipher().Decrypt(bytes.data(), &bytes[0], bytes.size() / 16 * 16, CRijndael::kModeECB);
    return bytes;
}

// Unlike decrypt(), this passes the full size without rounding, so the caller must supply a
// multiple of 16 bytes.
std::string encrypt(std::string bytes) {
    fileCipher().Encrypt(bytes.data(), &bytes[0], bytes.size(), CRijndael::kModeECB);
    return bytes;
}

// Assembles four bytes lowest first, so E8 03 00 00 gives 1000. Each byte goes through uint8_t
// because a negative char would otherwise spread its sign over the higher bytes. at() throws if
// the offset runs past the end.
int32_t wordAt(const std::string& plain, size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(static_cast<uint8_t>(plain.at(offset + i))) << (8 * i);
    return static_cast<int32_t>(v);
}

// The inverse of wordAt(), but through unchecked indexing: offset + 4 must not exceed the size of
// the string.
void putWord(std::string& plain, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        plain[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
}

// Returns the names in whatever order readdir gives them, including "." and "..", and an empty
// list if the folder can't be opened. Callers filter and sort.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// The identifier is the first field of the decrypted file, so a single ReadString from the start
// of the buffer yields it.
std::string storedIdentifier(const std::string& plain) {
    BufferQuarn b;
    b.SetData(plain.data(), static_cast<int>(plain.size()));
    return b.ReadString();
}

class ValueSystemTest : public coretest::CoreTest {
protected:
    // The same object in each test, so its state carries over from earlier work unless a test
    // reads or clears it.
    ValueSystem* store = ValueSystem::GetInstance();
    std::string savePath() const { return dir() + "savegame.dat"; }

    // A save of `device` with the marker set, 777 gold and a best score, as that device writes it.
    std::string saveOf(const std::string& device, uint8_t marker) {
        // The identifier is switched only around the write and restored before returning, so a
        // following read() sees the file as the test's current device does.
        const std::string own = activity.deviceId;
        activity.deviceId = device;
        store->clearData();
        // The whole block is set by hand so that only the marker and byte 5 are non-zero. Byte 5
        // is a value that tests can look for after a wipe.
        std::memset(store->m_extra, 0, sizeof store->m_extra);
        store->m_extra[0] = marker;
        store->m_extra[5] = 7;
        store->setSecureData(kSlotGold, 777);
        store->setSecureData(kSlotBestFirst, 42);
        store->m_lastSpinTime = "2014-07-11 07:00:00";
        // EXPECT rather than ASSERT, because ASSERT returns without a value and doesn't compile in
        // a function that returns a string.
        EXPECT_TRUE(store->write());
        activity.deviceId = own;
        return coretest::readBack(savePath());
    }
};

}  // namespace

TEST_F(ValueSystemTest, FreshInstallGrantsStartingGoldAndWritesTheFullFile) {
    // No write() follows in this test: read() itself has to create the file when there is none.
    store->read();
    EXPECT_EQ(store->getSecureData(kSlotGold), 1000);
    EXPECT_EQ(store->m_extra[0], 1);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == kSlotGold) continue;
        EXPECT_EQ(store->getSecureData(slot), 0) << slot;
    }

    const std::string file = coretest::readBack(savePath());
    ASSERT_EQ(file.size(), 10240u);
    // Any AES-128-ECB with the first 16 bytes of the pass phrase opens it.
    const std::string plain = decrypt(file);
    EXPECT_EQ(storedIdentifier(plain), "device-A");
}

TEST_F(ValueSystemTest, FileLayoutFollowsTheSlotToWordTable) {
    // Each slot gets its own value, 1000 plus its number, so two slots exchanged in the file would
    // show up as a wrong word.
    store->read();
    for (int slot = 0; slot < kSlotCount; ++slot)
        store->setSecureData(slot, 1000 + slot);
    store->m_lastSpinTime = "2014-12-20 21:53:00";
    ASSERT_TRUE(store->write());
    const std::string plain = decrypt(coretest::readBack(savePath()));
    const size_t L = std::string("device-A").size();
    // The length takes two bytes, so the mask drops the upper half of the word, which already
    // holds the first two characters of the identifier.
    ASSERT_EQ(wordAt(plain, 0) & 0xffff, static_cast<int32_t>(L));

    const int table[][2] = {{0, 0},   {7, 7},   {8, 20},  {11, 23}, {12, 35}, {14, 37}, {15, 15},
                            {19, 19}, {20, 28}, {23, 31}, {24, 41}, {26, 43}, {27, 8},  {28, 9},
                            {29, 34}, {30, 10}, {34, 14}, {35, 24}, {38, 27}, {39, 38}, {41, 40},
                            {42, 32}, {43, 33}, {44, 44}, {46, 46}};
    // Values start at 2 + L and their check words 1024 bytes later, both in word order. With L =
    // 8, slot 8 uses word 20, so its value lies at 2 + 8 + 80 = 90 and its check word at 1114.
    for (const auto& row : table) {
        EXPECT_EQ(ValueSystem::wordOfSlot(row[0]), row[1]) << "slot " << row[0];
        EXPECT_EQ(wordAt(plain, 2 + L + 4 * row[1]), 1000 + row[0]) << "slot " << row[0];
        EXPECT_NE(wordAt(plain, 1026 + L + 4 * row[1]), 0) << "check of slot " << row[0];
    }
    // Words no slot uses stay zero.
    for (int w = 47; w < 256; ++w)
        EXPECT_EQ(wordAt(plain, 2 + L + 4 * w), 0) << w;
    EXPECT_EQ(plain.at(2050 + L), 1);  // first-run marker
    // The text is preceded by its two-byte length, 0x13 = 19. The explicit count of 2 is needed
    // because the literal contains a zero byte, at which a plain C string would end.
    EXPECT_EQ(plain.substr(3074 + L, 2), std::string("\x13\x00", 2));
    EXPECT_EQ(plain.substr(3076 + L, 19), "2014-12-20 21:53:00");
}

TEST_F(ValueSystemTest, ClearedSlotsReadAsZeroAndAnnounceTheReset) {
    store->read();
    store->setSecureData(5, 3);
    store->clearData();
    // Created after clearData(), so the counts cover only what the reads below post. Slot 5 posts
    // no gold notification; gold and score each announce their own reset.
    coretest::NotificationCounter gold(kNotificationGold), score(kNotificationScore);
    EXPECT_EQ(store->getSecureData(5), 0);
    EXPECT_EQ(gold.count, 0);
    EXPECT_EQ(store->getSecureData(kSlotGold), 0);
    EXPECT_EQ(gold.count, 1);
    // Now repaired: a second read is quiet.
    EXPECT_EQ(store->getSecureData(kSlotGold), 0);
    EXPECT_EQ(gold.count, 1);
    EXPECT_EQ(store->getSecureData(kSlotScore), 0);
    EXPECT_EQ(score.count, 1);
}

TEST_F(ValueSystemTest, WritesOfScoreAndGoldPostTheirNotifications) {
    store->read();
    // The counters start after read(), so only the three writes below are counted. The lives slot
    // adds to neither.
    coretest::NotificationCounter gold(kNotificationGold), score(kNotificationScore);
    store->setSecureData(kSlotScore, 1);
    store->setSecureData(kSlotGold, 2);
    store->setSecureData(kSlotLives, 3);
    EXPECT_EQ(score.count, 1);
    EXPECT_EQ(gold.count, 1);
}

TEST_F(ValueSystemTest, ValueChangedWithoutItsCheckWordReadsAsZero) {
    store->read();
    store->setSecureData(kSlotGold, 1234);
    store->setSecureData(kSlotBestFirst + 3, 88);
    ASSERT_TRUE(store->write());
    std::string plain = decrypt(coretest::readBack(savePath()));
    const size_t L = 8;
    // Only the value word changes and its check word stays as written, so the pair no longer
    // matches. The offset uses L = 8, the length of "device-A".
    putWord(plain, 2 + L + 4 * ValueSystem::wordOfSlot(kSlotGold), 999999);
    coretest::writeFile(savePath(), encrypt(plain));

    store->read();
    // Zero, not the 1000 of a fresh install: the file is still this device's own. The untouched
    // slot next shows that one bad pair doesn't cost the rest of the save.
    EXPECT_EQ(store->getSecureData(kSlotGold), 0);
    EXPECT_EQ(store->getSecureData(kSlotBestFirst + 3), 88);
}

TEST_F(ValueSystemTest, UnlockSurvivesARestart) {
    store->read();
    EXPECT_FALSE(store->isUnlock(kSlotUnlockFirst));
    store->unlock(kSlotUnlockFirst);
    ASSERT_TRUE(store->write());
    // Emptying memory between write and read makes sure that the unlock seen below came from the
    // file.
    store->clearData();
    store->read();
    EXPECT_TRUE(store->isUnlock(kSlotUnlockFirst));
    EXPECT_FALSE(store->isUnlock(kSlotUnlockFirst + 1));
}

TEST_F(ValueSystemTest, SpinTimeSurvivesAWriteAndARead) {
    store->read();
    store->m_lastSpinTime = "2014-12-20 21:53:00";
    ASSERT_TRUE(store->write());
    store->clearData();
    EXPECT_EQ(store->m_lastSpinTime, "");
    store->read();
    EXPECT_EQ(store->m_lastSpinTime, "2014-12-20 21:53:00");
}

TEST_F(ValueSystemTest, OwnFileIsLoadedUnchanged) {
    const std::string file = saveOf("device-A", 1);
    store->clearData();
    store->read();
    EXPECT_EQ(store->getSecureData(kSlotGold), 777);
    EXPECT_EQ(store->getSecureData(kSlotBestFirst), 42);
    EXPECT_EQ(store->m_lastSpinTime, "2014-07-11 07:00:00");
    // Loading an own save must leave the file byte for byte as it was.
    EXPECT_EQ(coretest::readBack(savePath()), file);
}

TEST_F(ValueSystemTest, AnotherDevicesFileIsWiped) {
    struct Case {
        uint8_t marker;
        int gold;
    };
    // The marker in the foreign file picks the gold after the wipe: 0 gives 5000, 1 gives 0. In
    // both cases the marker ends as 1, and read() alone rewrites the file under the current
    // identifier.
    for (const Case c : {Case{0, 5000}, Case{1, 0}}) {
        SCOPED_TRACE(int(c.marker));
        saveOf("device-B", c.marker);
        store->read();
        EXPECT_EQ(store->getSecureData(kSlotGold), c.gold);
        EXPECT_EQ(store->getSecureData(kSlotBestFirst), 0);
        EXPECT_EQ(store->m_lastSpinTime, "");
        EXPECT_EQ(store->m_extra[0], 1);
        EXPECT_EQ(store->m_extra[5], 7);  // the rest of the block is carried through
        const std::string plain = decrypt(coretest::readBack(savePath()));
        EXPECT_EQ(storedIdentifier(plain), "device-A");
    }
}

TEST_F(ValueSystemTest, DamagedFilesNeverStopTheGame) {
    const std::string valid = saveOf("device-A", 1);
    // A fixed seed gives the same noise on each run, so a failing case can be repeated.
    std::mt19937 rng(1234);
    auto randomBytes = [&](size_t n) {
        std::string s(n, '\0');
        for (auto& c : s)
            c = static_cast<char>(rng());
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int gold;  // -1: foreign or not, depending on what the noise decrypts to
    };
    // A missing last byte costs only the final block, bytes 10224 onward. With an 8-character
    // identifier the stored data ends at 3076 + 8 + 19 = 3103, so 777 gold survives. A file cut to
    // 100 bytes counts as a fresh install and gets 1000.
    const Case cases[] = {
        {"empty", "", 1000},
        {"shorter than a block", "abcdefg", 1000},
        {"cut to 100 bytes", valid.substr(0, 100), 1000},
        {"last byte missing", valid.substr(0, valid.size() - 1), 777},
        {"trailing junk", valid + randomBytes(1 << 20), 777},
        {"random bytes", randomBytes(10240), -1},
        {"large random file", randomBytes(3 << 20), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        coretest::writeFile(savePath(), c.bytes);
        store->read();
        const int gold = store->getSecureData(kSlotGold);
        if (c.gold >= 0) {
            EXPECT_EQ(gold, c.gold);
        } else {
            // Noise may be taken for a fresh install (1000) or a foreign save with the marker
            // clear (5000) or set (0). No other amount may come out of it.
            EXPECT_TRUE(gold == 0 || gold == 1000 || gold == 5000) << gold;
            EXPECT_EQ(store->getSecureData(kSlotBestFirst), 0);
        }
        EXPECT_NE(store->m_extra[0], 0);
        // Whatever was read, the store must still be able to save, and the result must be back at
        // the full size.
        ASSERT_TRUE(store->write());
        EXPECT_EQ(coretest::readBack(savePath()).size(), 10240u);
    }
}

TEST_F(ValueSystemTest, WriteReplacesTheFileInsteadOfOverwritingIt) {
    store->read();
    store->setSecureData(kSlotGold, 1);
    ASSERT_TRUE(store->write());
    // The link below must point at the finished file, so pending writes are completed first.
    ASSERT_TRUE(pm::FileUtils::getInstance()->waitForWrites());
    // A second name for the old file's bytes: writing in place would change them too.
    const std::string keep = dir() + "keep.dat";
    ASSERT_EQ(::link(savePath().c_str(), keep.c_str()), 0);
    const std::string before = coretest::readBack(keep);

    store->setSecureData(kSlotGold, 2);
    ASSERT_TRUE(store->write());
    // A rename gives the path a new file and leaves the old one reachable through the link, so the
    // linked bytes stay equal while the path's bytes differ.
    EXPECT_EQ(coretest::readBack(keep), before);
    EXPECT_NE(coretest::readBack(savePath()), before);
    EXPECT_FALSE(pm::FileUtils::getInstance()->isFileExist(savePath() + ".tmp"));
}

TEST_F(ValueSystemTest, UnwritableDirectoryIsReportedAndKeepsMemory) {
    store->read();
    store->setSecureData(kSlotGold, 4321);
    coretest::writeFile(dir() + "plainfile", "x");
    // A path below a regular file can't be created, whatever rights the process has, so this fails
    // even when the tests run as root.
    pm::FileUtils::getInstance()->setWritablePath(dir() + "plainfile/sub");
    store->write();
    // The failure is looked for here and not in the result of write(), since the file work may
    // finish after that call returns.
    EXPECT_FALSE(pm::FileUtils::getInstance()->waitForWrites());
    EXPECT_EQ(store->getSecureData(kSlotGold), 4321);
    pm::FileUtils::getInstance()->setWritablePath(dir());
}

TEST_F(ValueSystemTest, SlotsOutsideTheRangeAreIgnored) {
    store->read();
    // Covers the nearest slot beyond either end as well as distant ones. The loop afterwards
    // checks that no ignored write landed in a word that belongs to no slot.
    for (int slot : {-1, kSlotCount, 255, 100000}) {
        store->setSecureData(slot, 9);
        EXPECT_EQ(store->getSecureData(slot), 0) << slot;
        EXPECT_FALSE(store->isUnlock(slot));
    }
    for (int w = 47; w < ValueSystem::kWords; ++w)
        EXPECT_EQ(store->m_values[w], 0);
}

namespace {

// Holds every free descriptor of the process, so the next open fails with EMFILE.
class DescriptorsExhausted {
public:
    // Opens until the first failure and keeps each descriptor. While the object lives, code in
    // this process that needs a new descriptor fails.
    DescriptorsExhausted() {
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY);
            if (fd < 0) break;
            m_fds.push_back(fd);
        }
    }
    ~DescriptorsExhausted() {
        for (int fd : m_fds)
            ::close(fd);
    }

private:
    std::vector<int> m_fds;
};

}  // namespace

TEST_F(ValueSystemTest, AnUnreadableSaveIsNeverReplaced) {
    const std::string file = saveOf("device-A", 1);
    {
        // The inner scope frees the descriptors before the checks below, which have to open the
        // save themselves.
        DescriptorsExhausted full;
        store->read();
    }
    // The descriptors are back, but nothing read the save: later writes must not replace it.
    store->setSecureData(kSlotGold, 3);
    // A save that exists but can't be opened isn't treated as missing. Writing stays refused until
    // a later read() succeeds, as the last part of the test shows.
    EXPECT_FALSE(store->write());
    EXPECT_TRUE(coretest::readBack(savePath()) == file) << "the save was replaced";

    // The next launch reads it whole.
    store->read();
    EXPECT_EQ(store->getSecureData(kSlotGold), 777);
    EXPECT_EQ(store->getSecureData(kSlotBestFirst), 42);
    store->setSecureData(kSlotGold, 778);
    EXPECT_TRUE(store->write());
}

TEST_F(ValueSystemTest, AnEmptyDeviceIdentifierNeitherWipesNorWrites) {
    const std::string file = saveOf("device-A", 1);
    // With no identifier the store can't tell whose save it is. It shows the stored values but
    // refuses to write, so the file waits for a launch that has one.
    activity.deviceId = "";
    store->read();
    EXPECT_EQ(store->getSecureData(kSlotGold), 777) << "the player's progress stays on screen";
    store->setSecureData(kSlotGold, 5);
    EXPECT_FALSE(store->write());
    EXPECT_TRUE(coretest::readBack(savePath()) == file) << "the save was replaced";

    activity.deviceId = "device-A";  // the next normal launch
    store->read();
    EXPECT_EQ(store->getSecureData(kSlotGold), 777);
    EXPECT_EQ(store->getSecureData(kSlotBestFirst), 42);
}

TEST_F(ValueSystemTest, AFreshInstallWithoutDeviceIdentifierWritesNothing) {
    activity.deviceId = "";
    store->read();
    store->setSecureData(kSlotGold, 5);
    EXPECT_FALSE(store->write());
    // An absent file reads back as empty, so a size of 0 means that no save content was written.
    EXPECT_EQ(coretest::readBack(savePath()).size(), 0u);
}

TEST_F(ValueSystemTest, AnIdentifierLongerThanTheFormatHoldsStillOwnsItsSave) {
    const std::string longId(BufferQuarn::kMaxStringLength + 100, 'q');
    // Set before saveOf(), which restores the identifier it found on entry; the read() below then
    // runs under the long one too.
    activity.deviceId = longId;
    saveOf(longId, 1);
    store->read();
    // If the full identifier were compared with a shortened stored one, the save would look
    // foreign and, with its marker set, leave 0 gold instead of 777.
    EXPECT_EQ(store->getSecureData(kSlotGold), 777);
    EXPECT_EQ(store->getSecureData(kSlotBestFirst), 42);
}

TEST_F(ValueSystemTest, ARefusedCipherIsAFailedWriteAndKeepsTheOldFile) {
    const std::string file = saveOf("device-A", 1);
    store->read();
    // The global cipher is shared, so a keyed copy is kept to restore. The checks up to that point
    // are EXPECT, which don't leave the test early.
    CRijndael keyed = Global::GetInstance()->m_rijndael;
    Global::GetInstance()->m_rijndael = CRijndael();  // unkeyed

    store->setSecureData(kSlotGold, 9);
    EXPECT_FALSE(store->write());
    EXPECT_TRUE(coretest::readBack(savePath()) == file) << "the save was replaced";

    // Nor does a refused decrypt count as a foreign save.
    store->read();
    store->setSecureData(kSlotGold, 9);
    EXPECT_FALSE(store->write());
    Global::GetInstance()->m_rijndael = keyed;
    EXPECT_TRUE(coretest::readBack(savePath()) == file) << "the save was replaced";
}

TEST_F(ValueSystemTest, ARefusedSaveKeepsItsExactBytesBesideItTheNewestFew) {
    auto keptCopies = [this] {
        std::vector<std::string> names;
        for (const std::string& name : filesIn(dir())) {
            // rfind with start position 0 can match only at the beginning, so this tests for a
            // prefix.
            if (name.rfind(std::string("savegame.dat") + ValueSystem::kRefusedPrefix, 0) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> refused;
    // Two rounds more than the number of copies kept, so the oldest two have to be dropped.
    for (int i = 0; i < ValueSystem::kKeptRefused + 2; ++i) {
        SCOPED_TRACE(i);
        store->clearData();
        store->m_extra[0] = 1;
        // A different amount each round makes the files distinct, and it is far from the amounts a
        // wipe or fresh install gives.
        store->setSecureData(kSlotGold, 100000000 + i);
        ASSERT_TRUE(store->write());
        pm::FileUtils::getInstance()->waitForWrites();
        std::string bytes = coretest::readFile(savePath());
        // In ECB mode one changed bit garbles the whole decrypted 16-byte block. That block holds
        // the length and the identifier, so the save no longer matches this device.
        bytes[3] = static_cast<char>(bytes[3] ^ 0x20);  // one flipped bit in the first block
        coretest::writeFile(savePath(), bytes);
        refused.push_back(bytes);

        store->read();
        EXPECT_NE(store->getSecureData(kSlotGold), 100000000 + i) << "the rule still wipes it";
        const std::vector<std::string> kept = keptCopies();
        // ASSERT, because kept.back() below must not be called on an empty list.
        ASSERT_EQ(kept.size(), std::min<size_t>(i + 1, ValueSystem::kKeptRefused));
        EXPECT_TRUE(coretest::readFile(dir() + kept.back()) == bytes)
            << kept.back() << ": found again, byte for byte";
    }
    // The oldest went; the newest stayed, in order.
    const std::vector<std::string> kept = keptCopies();
    // Sorted names run from oldest to newest. The list of refused files is two longer than the
    // kept one, so kept[0] must equal refused[2], kept[1] refused[3] and so on.
    for (size_t k = 0; k < kept.size(); ++k)
        EXPECT_TRUE(coretest::readFile(dir() + kept[k]) == refused[refused.size() - kept.size() + k])
            << kept[k];

    // A fresh install's empty file is nothing to keep.
    for (const std::string& name : kept)
        std::remove((dir() + name).c_str());
    std::remove(savePath().c_str());
    store->read();
    EXPECT_TRUE(keptCopies().empty());
}

TEST_F(ValueSystemTest, AWriteThatCannotSaveCallsTheHandler) {
    int failures = 0;
    // The handler refers to a local variable, so it has to be removed before the test returns.
    ValueSystem::setWriteFailedHandler([&failures] { ++failures; });
    store->read();
    ASSERT_TRUE(store->write());
    pm::FileUtils::getInstance()->waitForWrites();
    store->checkWrites();
    EXPECT_EQ(failures, 0);
    // The new file cannot be made beside the old one, as in a full or read-only folder.
    ASSERT_EQ(::mkdir((savePath() + ".tmp").c_str(), 0755), 0);
    store->setSecureData(kSlotGold, store->getSecureData(kSlotGold) + 1);  // a save with news
    store->write();
    pm::FileUtils::getInstance()->waitForWrites();
    store->checkWrites();
    // The second call finds nothing new: a failure is handed to the handler once and then
    // forgotten.
    store->checkWrites();
    EXPECT_EQ(failures, 1) << "each failed write once";
    ::rmdir((savePath() + ".tmp").c_str());
    ValueSystem::setWriteFailedHandler(nullptr);
}
