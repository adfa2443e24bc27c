/*
 * Holds the constant tables of games and roles and answers questions about them by index. gameInfo
 * is the bounds check that the other game lookups go through, and each of them chooses its own
 * fallback for a bad index. The file, page and story names are plain formatting and do not check
 * that such a game exists. The tables never change at run time; whether a locked game has been
 * opened is read from ValueSystem at each isPlayable call.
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
// Used only when the build defines no prefix; leaderboardId adds the point after it, so the prefix
// must not end in one.
#define PELLOMAR_LEADERBOARD_PREFIX "com.pellomar.games"
#endif

namespace {

// Formats through a fixed buffer, so longer text is cut at 127 characters instead of overrunning.
// fmt must hold exactly one int conversion, since it is not checked against the argument here.
std::string format1(const char* fmt, int n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

// The string is passed before the number, so fmt must name %s first and %d second; the result is
// cut at 255 characters.
std::string format2(const char* fmt, const std::string& s, int n) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, s.c_str(), n);
    return buf;
}

}  // namespace

// The save's column of each game: cat and baseball trade places with the catalogue order.
const tGameInfo kGameInfoTable[kGameCount] = {
    GameRow("bird", &BirdGame::createScene)
        .background("bird_bg_%d.png", 3)
        .ground("bird_ground.png", 326, 278)
        .layout(kLayoutScrollX, 1.0f)
        .saveColumn(0)
        .behindDateGate()
        .info,
    GameRow("pant", &PantsGame::createScene)
        .background("pant_bg_%d.png", 3)
        .ground("pant_ground.png", 400, 600)
        .layout(kLayoutScrollX, 1.0f)
        .saveColumn(1)
        .behindDateGate()
        .info,
    GameRow("ninja", &NinjaGame::createScene)
        .background("ninja_bg_%d.png", 2)
        .ground("ninja_ground.png", 326, 400)
        .layout(kLayoutScrollX, 0.8f)
        .saveColumn(2)
        .behindDateGate()
        .info,
    GameRow("escape", &EscapeGame::createScene)
        .background("escape_bg.png")
        .layout(kLayoutStill, 1.0f)
        .saveColumn(3)
        .info,
    GameRow("egg", &EggGame::createScene)
        .background("egg_bg.png")
        .layout(kLayoutScrollY, 0.8f)
        .saveColumn(4)
        .info,
    GameRow("cat", &CatGame::createScene)
        .background("cat_bg.png")
        .layout(kLayoutScrollX, 0.8f)
        .saveColumn(7)
        .info,
    GameRow("soap", &SoapGame::createScene)
        .background("soap_bg.png")
        .ground("soap_ground.png", 306, 40)
        .layout(kLayoutStill, 0.8f)
        .saveColumn(6)
        .info,
    GameRow("baseball", &BaseballGame::createScene)
        .background("baseball_bg.png")
        .layout(kLayoutStill, 0.8f)
        .saveColumn(5)
        .lockedBy(kSlotUnlockFirst + 0)
        .info,
    GameRow("cloud", &CloudGame::createScene)
        .background("cloud_bg.png")
        .ground("cloud_ground.png", 306, 0)
        .layout(kLayoutScrollY, 0.8f)
        .saveColumn(8)
        .lockedBy(kSlotUnlockFirst + 1)
        .info,
    GameRow("body", &BodyGame::createScene)
        .background("body_bg.png")
        .layout(kLayoutScrollY, 0.8f)
        .saveColumn(9)
        .lockedBy(kSlotUnlockFirst + 2)
        .behindDateGate()
        .info,
    GameRow("race", &RaceGame::createScene)
        .background("race_bg.png")
        .layout(kLayoutScrollY, 0.8f)
        .saveColumn(10)
        .lockedBy(kSlotUnlockFirst + 3)
        .info,
    GameRow("throw", &ThrowGame::createScene)
        .background("throw_bg.png")
        .layout(kLayoutStill, 1.0f)
        .saveColumn(11)
        .lockedBy(kSlotUnlockFirst + 4)
        .behindDateGate()
        .info,
};

// Rows are {lives, price}: role 0 gives 1 life for nothing, role 1 gives 2 for 1500, role 2 gives
// 4 for 9999. The row number is the role number kept in the save, so the rows must not be
// reordered.
const tRoleInfo kRoleTable[kRoleCount] = {{1, 0}, {2, 1500}, {4, 9999}};

namespace GameCatalogue {

// The pointer leads into the constant table, so it stays valid for the whole run and is not the
// caller's to free.
const tGameInfo* gameInfo(int index) {
    if (index < 0 || index >= kGameCount) return nullptr;
    return &kGameInfoTable[index];
}

const tGameInfo& currentGame() {
    const tGameInfo* info = gameInfo(Global::GetInstance()->m_curGame);
    return info ? *info : kGameInfoTable[kGameBird];
}

// Roles -1 and 3 both give the 1 life of role 0, so a run never starts with none.
int livesForRole(int role) {
    if (role < 0 || role >= kRoleCount) role = 0;
    return kRoleTable[role].lives;
}

// Tells only how the row is marked, not whether the gate is open now; a bad index also gives
// false.
bool hiddenBehindGate(int index) {
    const tGameInfo* info = gameInfo(index);
    return info && info->hiddenBehindGate;
}

bool isPlayable(int index) {
    const tGameInfo* info = gameInfo(index);
    if (!info) return false;
    // A row without lockedBy keeps unlockSlot 0, which counts as no lock because it lies below
    // kSlotUnlockFirst.
    if (info->unlockSlot < kSlotUnlockFirst) return true;
    return ValueSystem::GetInstance()->isUnlock(info->unlockSlot);
}

std::string leaderboardId(int index) {
    const tGameInfo* info = gameInfo(index);
    // Index 0 gives the prefix plus ".bird"; a bad index still gives the prefix and its point, not
    // an empty string.
    return std::string(PELLOMAR_LEADERBOARD_PREFIX) + "." + (info ? info->leaderboardSuffix : "");
}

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

// Variants count from 0, unlike the numbered files: the bird's three are bird_bg_0.png to
// bird_bg_2.png.
std::string backgroundName(int index, int variant) {
    const tGameInfo* info = gameInfo(index);
    if (!info) return "";
    // A single background is stored as a finished frame name, not as a format, so it goes out
    // unformatted.
    if (info->backgroundCount <= 1) return info->background;
    if (variant < 0 || variant >= info->backgroundCount) variant = 0;
    return format1(info->background, variant);
}

// A game with one background and a bad index both give 0, which backgroundName accepts for either.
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
// Uses the role number itself, without the + 1 of the other role names: role 1 gives
// "unlock1.png".
std::string unlockButtonName(int role) {
    return format1("unlock%d.png", role);
}

}  // namespace GameCatalogue
