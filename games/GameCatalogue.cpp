/*
 * Holds the fixed table that describes the games, and the lookups built on it. A caller passes a
 * game index, gameInfo turns it into a row or null, and the helpers that need a row handle null
 * themselves with a fallback. The index alone picks the row, so the row order must match the game
 * indexes. The numbered file names are formatted without checking the index.
 */
#include "games/GameCatalogue.h"

#include <cstdio>

#include "core/Global.h"
#include "core/Slots.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "games/BaseballGame.h"
#include "games/BirdGame.h"
#include "games/BodyGame.h"
#include "games/CatGame.h"
#include "games/CloudGame.h"
#include "games/EggGame.h"
#include "games/EscapeGame.h"
#include "games/NinjaGame.h"
#include "games/PantsGame.h"
#include "games/RaceGame.h"
#include "games/SoapGame.h"
#include "games/ThrowGame.h"

#ifndef PELLOMAR_LEADERBOARD_PREFIX
// Used when the build does not define its own. leaderboardId adds the dot, so the value must not
// end in one.
#define PELLOMAR_LEADERBOARD_PREFIX "com.pellomar.games"
#endif

namespace {

// Text beyond 127 characters is cut off, not written past the buffer. fmt must hold exactly one
// %d; some formats come from the table, where the compiler cannot check them.
std::string format1(const char* fmt, int n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

std::string format2(const char* fmt, const std::string& s, int n) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, s.c_str(), n);
    return buf;
}

}  // namespace

// clang-format off
const tGameInfo kGameInfoTable[kGameCount] = {
    {"bird",     &BirdGame::createScene,           "bird_bg_%d.png",  3, "bird_ground.png",  326, 278, kLayoutScrollX, 1.0f,  3, 15, 30,  0, "bird"},
    {"pant",     &PantsGame::createScene,          "pant_bg_%d.png",  3, "pant_ground.png",  400, 600, kLayoutScrollX, 1.0f,  4, 16, 31,  0, "pant"},
    {"ninja",    &NinjaGame::createScene,          "ninja_bg_%d.png", 2, "ninja_ground.png", 326, 400, kLayoutScrollX, 0.8f,  5, 17, 32,  0, "ninja"},
    {"escape",   &EscapeGame::createScene,         "escape_bg.png",   1, nullptr,              0,   0, kLayoutStill,   1.0f,  6, 18, 33,  0, "escape"},
    {"egg",      &EggGame::createScene,            "egg_bg.png",      1, nullptr,              0,   0, kLayoutScrollY, 0.8f,  7, 19, 34,  0, "egg"},
    {"cat",      &CatGame::createScene,            "cat_bg.png",      1, nullptr,              0,   0, kLayoutScrollX, 0.8f, 10, 22, 37,  0, "cat"},
    {"soap",     &SoapGame::createScene,           "soap_bg.png",     1, "soap_ground.png",  306,  40, kLayoutStill,   0.8f,  9, 21, 36,  0, "soap"},
    {"baseball", &BaseballGame::createScene,         "baseball_bg.png", 1, nullptr,              0,   0, kLayoutStill,   0.8f,  8, 20, 35, 42, "baseball"},
    {"cloud",    &CloudGame::createScene,          "cloud_bg.png",    1, "cloud_ground.png", 306,   0, kLayoutScrollY, 0.8f, 11, 23, 38, 43, "cloud"},
    {"body",     &BodyGame::createScene,           "body_bg.png",     1, nullptr,              0,   0, kLayoutScrollY, 0.8f, 12, 24, 39, 44, "body"},
    {"race",     &RaceGame::createScene,           "race_bg.png",     1, nullptr,              0,   0, kLayoutScrollY, 0.8f, 13, 25, 40, 45, "race"},
    {"throw",    &ThrowGame::createScene,          "throw_bg.png",    1, nullptr,              0,   0, kLayoutStill,   1.0f, 14, 26, 41, 46, "throw"},
};
// clang-format on

const tRoleInfo kRoleTable[kRoleCount] = {{1, 0}, {2, 1500}, {4, 9999}};

namespace GameCatalogue {

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed.
const tGameInfo* gameInfo(int index) {
    if (index < 0 || index >= kGameCount) return nullptr;
    return &kGameInfoTable[index];
}

const tGameInfo& currentGame() {
    const tGameInfo* info = gameInfo(Global::GetInstance()->m_curGame);
    return info ? *info : kGameInfoTable[kGameBird];
}

// Roles 0, 1 and 2 start with 1, 2 and 4 lives.
int livesForRole(int role) {
    if (role < 0 || role >= kRoleCount) role = 0;
    return kRoleTable[role].lives;
}

// An unknown index is not playable. A slot number below kSlotUnlockFirst marks a game without a
// lock, so the save is asked only about the others.
bool isPlayable(int index) {
    const tGameInfo* info = gameInfo(index);
    if (!info) return false;
    if (info->unlockSlot < kSlotUnlockFirst) return true;
    return ValueSystem::GetInstance()->isUnlock(info->unlockSlot);
}

// An unknown index yields the prefix with a bare dot at its end.
std::string leaderboardId(int index) {
    const tGameInfo* info = gameInfo(index);
    return std::string(PELLOMAR_LEADERBOARD_PREFIX) + "." + (info ? info->leaderboardSuffix : "");
}

// File numbers start at 1, so the egg game, index 4, gets game/5.plist.
std::string atlasName(int index) {
    return format1("game/%d.plist", index + 1);
}
std::string animationName(int index) {
    return format1("game/%d_anim.plist", index + 1);
}
std::string pageName(int index) {
    return format1("game_%d.png", index + 1);
}
std::string storyName(int index, bool chinese) {
    return format1(chinese ? "%d_cn.png" : "%d_en.png", index + 1);
}

// A single background's name is returned before formatting, because it is a plain name and not a
// format. Variants count from 0, unlike the file numbers: for the bird, 2 gives bird_bg_2.png, and
// 3 falls back to bird_bg_0.png.
std::string backgroundName(int index, int variant) {
    const tGameInfo* info = gameInfo(index);
    if (!info) return "";
    if (info->backgroundCount <= 1) return info->background;
    if (variant < 0 || variant >= info->backgroundCount) variant = 0;
    return format1(info->background, variant);
}

// With one background or an unknown index the answer is 0 and no random number is drawn.
int randomBackgroundVariant(int index) {
    const tGameInfo* info = gameInfo(index);
    if (!info || info->backgroundCount <= 1) return 0;
    return Utility::randomInt(0, info->backgroundCount - 1);
}

std::string roleNameArt(const std::string& key, int role, bool chinese) {
    return format2(chinese ? "%s_role%d_cn.png" : "%s_role%d_en.png", key, role + 1);
}
std::string roleIconName(const std::string& key, int role) {
    return format2("%s_role%d_icon.png", key, role + 1);
}
// The role goes in unshifted, unlike in the two names above: role 1 gives unlock1.png, but
// egg_role2_icon.png as the egg game's icon.
std::string unlockButtonName(int role) {
    return format1("unlock%d.png", role);
}

}  // namespace GameCatalogue
