// The player's persistent state: 47 integer slots, each guarded by a check word, the first-run
// marker and the last wheel spin time, kept in one encrypted, device-bound file "savegame.dat" in
// the writable directory. Slot reads and writes stay in memory until write().
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/Slots.h"
#include "engine/base/Ref.h"

// A slot value as text, the engine object getSecureDataCCString hands out.
class SlotText : public pm::Ref {
public:
    // Auto-released.
    static SlotText* create(const std::string& text);
    const std::string& getString() const { return m_text; }
    const char* getCString() const { return m_text.c_str(); }

private:
    explicit SlotText(const std::string& text) : m_text(text) {}
    std::string m_text;
};

class ValueSystem {
public:
    static constexpr int kWords = 256;
    static constexpr int kExtraBytes = 1024;
    static constexpr int kFileSize = 10240;
    static constexpr const char* kFileName = "savegame.dat";

    // Created on first call with cleared data; does not read the file.
    static ValueSystem* GetInstance();

    // Loads the file, wipes a foreign one and grants the starting gold once. A file that exists
    // but cannot be read or decrypted, or a launch without a device identifier, leaves the file
    // untouched: play goes on from memory and write() refuses until a read succeeds.
    void read();
    // Serialises, encrypts and hands the whole file to the writer thread, which puts the new bytes
    // beside the old file and renames them over it, so an interrupted write keeps the previous save
    // (FileUtils::waitForWrites waits for it). Returns false when the cipher refuses, the device
    // identifier is empty or the last read failed; those and a disk that refuses the file (found by
    // checkWrites) go to the write-failed handler.
    bool write();
    // Called (main thread) for a write refused at once, and by checkWrites for one the writer thread
    // could not put on disk: the player is told.
    static void setWriteFailedHandler(std::function<void()> handler);
    // Reports a save the writer thread could not write since the last check; never waits.
    void checkWrites();

    // A save refused by read() (another device's, or damaged) keeps its exact bytes beside the
    // file under this prefix and the time, the newest kKeptRefused of them, before it is wiped.
    static constexpr const char* kRefusedPrefix = ".damaged-";
    static constexpr int kKeptRefused = 3;

    // The slot's value; a slot whose check word does not match is first reset to 0.
    // Slots outside 0..46 read as 0.
    int getSecureData(int slot);
    // Stores the value and its check word; slot 0 posts "Notification_Score", slot 1
    // "Notification_Gold". Slots outside 0..46 are ignored. Does not save.
    void setSecureData(int slot, int value);
    // The value as "%d", an auto-released engine text object.
    SlotText* getSecureDataCCString(int slot);
    bool isUnlock(int slot);
    void unlock(int slot);
    // Zeroes every value and check word and the spin time; the first-run marker block stays.
    void clearData();
    // The slot's value and check words; false for a slot outside 0..46.
    bool getOriginAndVerifyData(int slot, int32_t*& value, int32_t*& check);

    // Word of the file's value and check blocks that holds the slot, or -1.
    static int wordOfSlot(int slot);
    static int32_t checkWordFor(int32_t value);
    // Full path of the save file in the writable directory.
    static std::string filePath();
    // The plain bytes write() would encrypt, padded to whole blocks (tests, tools).
    std::string serialize() const;
    // The device identifier the save on disk is bound to; empty when there is none or it cannot
    // be read. Does not change the store.
    static std::string boundIdentifier();
    // Parses plain bytes into this store the way read() does, without the device check;
    // returns the stored device identifier.
    std::string parse(const std::string& plain);

    int32_t m_values[kWords];
    int32_t m_checks[kWords];
    uint8_t m_extra[kExtraBytes];
    std::string m_lastSpinTime;

    static ValueSystem* m_pInstance;

private:
    ValueSystem();

    // False after a read that could not see the file or check whose it is; true before any read.
    bool m_mayWrite = true;
    // Each refusal is logged once, not at every save of a long session.
    bool m_refusalLogged = false;
    bool writeRefused(const char* why);
};
