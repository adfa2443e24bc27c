#pragma once

#include <cstdint>
#include <string>

namespace pm {
class Scene;
}

// Everything outside a game's own play knows a game by its index into kGameInfoTable.
// Careful: the save-slot columns follow their own order (cat and baseball trade places),
// and save files already written depend on it.

constexpr int kGameCount = 12;
constexpr int kRoleCount = 3;
constexpr int kGameUnlockPrice = 5000;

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
    const char* key;                // art prefix; Global::m_roleName is set to it
    pm::Scene* (*createScene)();    // builds the game's scene
    const char* background;         // frame name, or a "%d" format when backgroundCount > 1
    int backgroundCount;            // variants of background
    const char* ground;             // prepare-screen ground strip, or nullptr
    float groundDrop;               // ground line below the window centre, points
    float groundSpeed;              // prepare-screen ground scroll, points per second
    int layout;                     // kLayoutScrollX / kLayoutScrollY / kLayoutStill
    float roleScale;                // role figure scale on the prepare screen
    int roleMaskSlot;               // bit r set: role r bought (role 0 always owned)
    int roleSlot;                   // chosen role, 0..2
    int bestSlot;                   // best score
    int unlockSlot;                 // 0: always playable; else the slot holding the unlock marker
    const char* leaderboardSuffix;  // after the build's reverse-domain prefix and a point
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
