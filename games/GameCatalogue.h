#pragma once

#include <cstdint>
#include <string>

#include "core/Slots.h"

namespace pm {
class Scene;
}

// Everything outside a game's own play knows a game by its index into kGameInfoTable.
// Careful: the save-slot columns follow their own order (cat and baseball trade places),
// and save files already written depend on it.

constexpr int kGameCount = 12;
constexpr int kRoleCount = 3;
constexpr int kGameUnlockPrice = 5000;
// The highest carousel page that is a game; the more-games page after the last is not remembered.
constexpr int kLastStoredPage = kGameCount - 1;

// Game indexes (carousel order).
enum {
    kGameBird = 0,
    kGamePant = 1,
    kGameNinja = 2,
    kGameEscape = 3,
    kGameEgg = 4,
    kGameCat = 5,
    kGameSoap = 6,
    kGameBaseball = 7,
    kGameCloud = 8,
    kGameBody = 9,
    kGameRace = 10,
    kGameThrow = 11,
};

// How the prepare screen lays out and moves a game's background.
enum {
    kLayoutScrollX = 0,
    kLayoutScrollY = 1,
    kLayoutStill = 2,
};

struct tGameInfo {
    const char* key = "";                   // art prefix; Global::m_roleName is set to it
    pm::Scene* (*createScene)() = nullptr;  // builds the game's scene
    const char* background = "";            // frame name, or a "%d" format when backgroundCount > 1
    int backgroundCount = 1;                // variants of background
    const char* ground = nullptr;           // prepare-screen ground strip, or nullptr
    float groundDrop = 0;                   // ground line below the window centre, points
    float groundSpeed = 0;                  // prepare-screen ground scroll, points per second
    int layout = kLayoutStill;              // kLayoutScrollX / kLayoutScrollY / kLayoutStill
    float roleScale = 1.0f;                 // role figure scale on the prepare screen
    int roleMaskSlot = 0;                   // bit r set: role r bought (role 0 always owned)
    int roleSlot = 0;                       // chosen role, 0..2
    int bestSlot = 0;                       // best score
    int unlockSlot = 0;                     // 0: always playable; else the slot holding the unlock marker
    const char* leaderboardSuffix = "";     // after the build's reverse-domain prefix and a point
    bool hiddenBehindGate = false;          // left out of the carousel while the date gate is closed
};

// One catalogue row by named fields: GameRow("bird", &BirdGame::createScene).background(...)...
// saveColumn places the game in the save's per-game slot groups (not the catalogue order).
struct GameRow {
    tGameInfo info;
    constexpr GameRow(const char* key, pm::Scene* (*createScene)()) {
        info.key = key;
        info.createScene = createScene;
        info.leaderboardSuffix = key;
    }
    constexpr GameRow background(const char* frame, int variants = 1) const {
        GameRow r = *this;
        r.info.background = frame;
        r.info.backgroundCount = variants;
        return r;
    }
    constexpr GameRow ground(const char* frame, float drop, float speed) const {
        GameRow r = *this;
        r.info.ground = frame;
        r.info.groundDrop = drop;
        r.info.groundSpeed = speed;
        return r;
    }
    constexpr GameRow layout(int mode, float roleScale) const {
        GameRow r = *this;
        r.info.layout = mode;
        r.info.roleScale = roleScale;
        return r;
    }
    constexpr GameRow saveColumn(int column) const {
        GameRow r = *this;
        r.info.roleMaskSlot = kSlotRoleMaskFirst + column;
        r.info.roleSlot = kSlotRoleFirst + column;
        r.info.bestSlot = kSlotBestFirst + column;
        return r;
    }
    constexpr GameRow lockedBy(int slot) const {
        GameRow r = *this;
        r.info.unlockSlot = slot;
        return r;
    }
    constexpr GameRow behindDateGate() const {
        GameRow r = *this;
        r.info.hiddenBehindGate = true;
        return r;
    }
};

struct tRoleInfo {
    int32_t lives;
    int32_t price;
};

extern const tGameInfo kGameInfoTable[kGameCount];
extern const tRoleInfo kRoleTable[kRoleCount];

namespace GameCatalogue {

// The record of a game, or nullptr for an index outside 0..11.
const tGameInfo* gameInfo(int index);
// The record of Global's current game; falls back to the bird when the index is out of range.
const tGameInfo& currentGame();

// Lives a run starts with for a role; an out-of-range role (a damaged save) counts as role 0.
int livesForRole(int role);
// Left out of the carousel while the date gate is closed.
bool hiddenBehindGate(int index);
// Unlocked or never locked.
bool isPlayable(int index);
// Prefix "." suffix, the prefix being the build setting.
std::string leaderboardId(int index);

// Per-game file and frame names; n = index + 1 in every format.
std::string atlasName(int index);      // "game/%d.plist"
std::string animationName(int index);  // "game/%d_anim.plist"
std::string pageName(int index);       // "game_%d.png"
std::string storyName(int index, bool chinese);
// Background frame for a variant (ignored for single-background games).
std::string backgroundName(int index, int variant);
// A random variant, 0 .. backgroundCount - 1.
int randomBackgroundVariant(int index);

// Per-role names; role is 0-based, the names use role + 1.
std::string roleNameArt(const std::string& key, int role, bool chinese);  // "%s_role%d_cn/_en.png"
std::string roleIconName(const std::string& key, int role);               // "%s_role%d_icon.png"
std::string unlockButtonName(int role);                                   // "unlock%d.png", role 1 or 2

}  // namespace GameCatalogue
