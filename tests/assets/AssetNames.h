// What the game names in each file it loads, written from the game's design rather than read from the
// generator, so a renamed or dropped picture fails here.
#pragma once

#include <string>
#include <vector>

namespace assettest {

// The order is the game number: game n has the key at n - 1, so bird is game 1 and throw is game
// 12. The lists below and the animation tests index it this way, so moving an entry pairs a number
// with the wrong files.
inline const std::vector<std::string>& gameKeys() {
    static const std::vector<std::string> keys = {"bird", "pant",     "ninja", "escape", "egg",  "cat",
                                                  "soap", "baseball", "cloud", "body",   "race", "throw"};
    return keys;
}

// Gives two names for each base, so "gameselect" becomes "gameselect_cn.png" and
// "gameselect_en.png".
inline std::vector<std::string> withLanguages(const std::vector<std::string>& bases) {
    std::vector<std::string> out;
    for (const auto& b : bases) {
        out.push_back(b + "_cn.png");
        out.push_back(b + "_en.png");
    }
    return out;
}

inline std::vector<std::string> png(const std::vector<std::string>& bases) {
    std::vector<std::string> out;
    for (const auto& b : bases)
        out.push_back(b + ".png");
    return out;
}

// The left list is taken by value and extended, so the caller's own lists stay as they were.
// Argument lookup searches std for vectors, not this namespace, so code outside assettest needs a
// using declaration to write lists joined with a plus.
inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The shared atlas loaded at launch and never dropped.
inline std::vector<std::string> ingameFrames() {
    return png({"ready",      "gameover", "coinadd", "board",      "new",     "f",       "e",
                "d",          "c",        "b",       "a",          "s",       "start",   "rank",
                "role_arrow", "btnstory", "coin",    "nameunlock", "unlock1", "unlock2", "btnclose"}) +
           withLanguages({"sharescore", "changegame", "unlockgame", "ratereward", "sharereward", "freecoin",
                          "btnwheel", "btnwheels", "btnwheeld"});
}

// The main page's two atlases together.
inline std::vector<std::string> introFrames() {
    std::vector<std::string> names =
        png({"intro_start", "arrow", "game_more", "lockgame", "rate", "main_watermark"}) +
        withLanguages({"intrologo", "gameselect"});
    // Adds one picture for each game, numbered from 1 without leading zeros.
    for (int n = 1; n <= 12; ++n)
        names.push_back("game_" + std::to_string(n) + ".png");
    return names;
}

// Game n (1..12): backgrounds, ground, play sprites, story pictures, the three roles and the hearts.
inline std::vector<std::string> gameFrames(int n) {
    // at throws for a number outside 1 to 12 instead of reading past the list. For game 1 the
    // result has 23 names: the heart, three backgrounds, the ground, two story pictures, five for
    // each of three roles, and the pipe.
    const std::string key = gameKeys().at(n - 1);
    std::vector<std::string> names = {"blood.png"};
    // Games with several backgrounds number them from 0, so ninja has "ninja_bg_0.png" and
    // "ninja_bg_1.png". A count of 0 means one background without a number, added after the loop.
    const int backgrounds = key == "bird" || key == "pant" ? 3 : key == "ninja" ? 2 : 0;
    for (int i = 0; i < backgrounds; ++i)
        names.push_back(key + "_bg_" + std::to_string(i) + ".png");
    if (backgrounds == 0) names.push_back(key + "_bg.png");
    if (key == "bird" || key == "pant" || key == "ninja" || key == "soap" || key == "cloud")
        names.push_back(key + "_ground.png");
    // Story pictures are named by the game's number, unlike the other pictures, which use its key.
    names.push_back(std::to_string(n) + "_cn.png");
    names.push_back(std::to_string(n) + "_en.png");
    for (int r = 1; r <= 3; ++r) {
        const std::string role = key + "_role" + std::to_string(r);
        for (const char* suffix : {"_0.png", "_shadow_0.png", "_icon.png", "_cn.png", "_en.png"})
            names.push_back(role + suffix);
        // Three games have one more picture for each role, on top of the five shared ones.
        if (key == "cat") names.push_back(role + "_jump.png");
        if (key == "baseball") names.push_back(role + "_explo.png");
        if (key == "soap") names.push_back(role + "_hit.png");
    }
    // Searched by key, so its order is free and differs from gameKeys. A key missing here adds
    // nothing and raises no error, so a new game needs its row.
    const std::vector<std::pair<std::string, std::vector<std::string>>> play = {
        {"bird", {"bird_pipe"}},
        {"pant", {"pant_pipe"}},
        {"ninja", {"ninja_obstacle"}},
        {"egg", {"egg_pipe", "egg_die"}},
        {"escape", {"escape_star", "escape_obs", "escape_obs_white", "escape_outer", "escape_inner"}},
        {"body", {"body_block"}},
        {"cat",
         {"cat_box", "cat_lighton", "cat_lightoff", "cat_lightshadow", "cat_role_electric_0",
          "cat_role_electric_1"}},
        {"baseball", {"baseball_ball", "baseball_bomb", "baseball_miss", "effect_bomb"}},
        {"cloud", {"cloud_cloud", "cloud_arrow"}},
        {"soap", {"soap_bubble"}},
        {"throw", {"throw_bg1", "throw_pipe", "throw_pipecover", "throw_busket", "throw_ship", "throw_miss"}},
        {"race", {"race_car"}},
    };
    for (const auto& [k, frames] : play)
        if (k == key) names = names + png(frames);
    return names;
}

// Game n's animations: the role loop, its shadow twin, and the cloud's jump.
inline std::vector<std::string> gameAnimations(int n) {
    // Roles count from 1, as in "cloud1", "cloud1shadow" and "cloud1jump". Cloud therefore has
    // nine animations and every other game six.
    const std::string key = gameKeys().at(n - 1);
    std::vector<std::string> names;
    for (int r = 1; r <= 3; ++r) {
        names.push_back(key + std::to_string(r));
        names.push_back(key + std::to_string(r) + "shadow");
        if (key == "cloud") names.push_back(key + std::to_string(r) + "jump");
    }
    return names;
}

// Pairs an atlas file with the frames expected in it, so a frame moved to another atlas has to
// move here too.
inline std::vector<std::pair<std::string, std::vector<std::string>>> overlayAtlases() {
    return {
        {"store.plist", withLanguages({"storefreecoin1", "watchvideo"})},
        {"wheel.plist",
         png({"wheelborder", "wheel", "wheelarrow", "wheelclose"}) + withLanguages({"wheelspin"})},
        {"promote.plist",
         withLanguages({"promote_vobi", "promote_kranto", "promote_pellagrin"}) + png({"promoteclose"})},
    };
}

// Names carry no extension. The first fourteen are the effects that the launch test expects to
// load one a frame; "wheel" and "fireworks" are not among those.
inline const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names = {"sfx_through",   "sfx_die",    "sfx_hit",   "sfx_point",
                                                   "sfx_swooshing", "sfx_wing",   "sfx_swing", "sfx_grass",
                                                   "sfx_bunt",      "sfx_crack",  "sfx_explo", "sfx_electric",
                                                   "sfx_turn",      "sfx_launch", "wheel",     "fireworks"};
    return names;
}

}  // namespace assettest
