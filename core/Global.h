// Shared services of the game: the save-file cipher, the string table, state that several screens
// share within one run, and factories for number labels, stock actions and the player figure.
// Created on first use, lives until the process ends; main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/CRijndael.h"
#include "core/FlowServices.h"
#include "core/Slots.h"
#include "core/TimeKeeping.h"
#include "engine/base/Ref.h"

namespace pm {
class Node;
class Sprite;
class LabelAtlas;
class Action;
class ActionInterval;
class Animate;
namespace network {
class HttpClient;
class HttpResponse;
}  // namespace network
}  // namespace pm

// Action tags of the player figure's looping animation and of the ready-state bob.
constexpr int kTagRoleAnimation = 100;
constexpr int kTagReadyShake = 101;

// Notification names shared across screens (score and gold are in core/Slots.h).
constexpr const char* kNotificationRateOrShareFin = "Notification_RateOrShareFin";
constexpr const char* kNotificationNetworkTime = "Notification_NetworkTime";
constexpr const char* kNotificationVideoStateChange = "Notification_VideoStateChange";

class Global : public pm::Ref {
public:
    static Global* GetInstance();

    // --- start-up, strings, stock factories (core/Global.cpp) ---

    // Preloads the sound effects and the in-game atlas; `afterFirstFrame` leaves the atlas to the
    // second frame (decoding on the image worker meanwhile).
    void preLoadRes(bool afterFirstFrame = false);
    // Rebuilds the string table from the language file ("strings" or "strings_en").
    void loadStrings();
    // Parses a string-table file's bytes into `table` (entries are added or replaced).
    static void parseStrings(const std::string& bytes, std::map<std::string, std::string>& table);
    // The table's text for `key`, or `key` itself when there is none.
    std::string getString(const std::string& key) const;
    // "Common_RewardOver" filled with `amount`. The text comes from a file, so it is used as a
    // format only when it holds exactly one integer conversion; otherwise the amount follows it.
    std::string getRewardText(int amount) const;
    // Reads the slot, adds delta and stores the sum, or 0 when it is negative. Does not save.
    void addValueToSecureData(int slot, int delta);

    // Number labels from the two digit atlases, anchored at the centre.
    pm::LabelAtlas* genFont_big(const std::string& text);
    pm::LabelAtlas* genFont_medium(const std::string& text);
    // Overlay slide in (to y 0) and out (to -window height), 0.4 s.
    pm::ActionInterval* genAction_transition_up();
    pm::ActionInterval* genAction_transition_down();
    // Fade in over t, out over t, pause 0.1 s, for ever.
    pm::Action* genFadeForeverAction(float t);
    // The ready-state bob, for ever, tagged kTagReadyShake.
    pm::Action* genShakeAction();
    // Grow to 4.4 and fade out over 1.3 s.
    pm::ActionInterval* genEffectAction_bomb();
    // The current role's animation ("%s%d" or "%s%dshadow"); a non-zero delay is written into
    // the shared cached animation.
    pm::Animate* genRoleAnimate(float delay, bool shadow);
    // The current role's figure, animated for ever (tag kTagRoleAnimation), not added anywhere.
    pm::Sprite* genRole(float delay, bool shadow);
    // 0.8 when the frame's height / width is at most 1.334, else 1.0.
    float getDeviceScaleFactor() const;
    // Removes the node from its parent with cleanup (end of one-shot effects).
    void removeCB(pm::Node* node);

    // --- time and network time (core/GlobalTime.cpp) ---

    static tTimeSeperatePara genTimeSeperateParaByString(const std::string& text);
    // Seconds from a to b, both read as local time; positive when b is later.
    static int getIntervalBetween(const tTimeSeperatePara& a, const tTimeSeperatePara& b);
    // Seconds since the epoch in 64 bits: a server's Date after January 2038 must not wrap.
    static int64_t getSecondsByTimeString(const std::string& text);
    static std::string getTimeStringBySeconds(int64_t seconds);
    // The network time now: m_netSeconds plus the whole seconds of m_netElapsed.
    int64_t getNetSecondsNow() const;
    // Asks the configured server for its Date; the answer is posted as "Notification_NetworkTime".
    void requestNetworkTime();
    void onHttpRequestCompleted(pm::network::HttpClient* client, pm::network::HttpResponse* response);
    // "dd Mon yyyy hh:mm:ss" -> time text, then posts it.
    void resolveNetworkTimeStr(const std::string& text);

    // --- game-over flow and overlays: forwarders to the services of screens/ and overlays/
    // (core/GlobalFlow.cpp) ---

    // Installs the flow and the overlay openers (not owned; they live as long as the program).
    void setGameOverService(GameOverService* service);
    void setOverlayService(OverlayService* service);
    void showFinBorder(pm::Node* node);
    // The finished run's record: best score, leaderboard, the score paid as gold, the save written.
    // showFinBorder does it; a game left before its board calls it instead.
    void recordRun();
    void gameOverFin();
    void boardOverFin();
    void scoreFinSch(float dt);
    void toPrepareSceneCB(pm::Ref* sender);
    void enterChangeGame();
    void leaderboardCB(pm::Ref* sender);
    void takeScreenShotCB(pm::Ref* sender);
    void shareSSSch(float dt);
    void showLayer_store();
    void showLayer_wheel();
    void showLayer_story();
    void showLayer_promote(int page);

    // --- adverts and delayed gold (core/GlobalAdverts.cpp, core/GlobalGold.cpp) ---

    // Counts an interstitial opportunity ("changegame", "die", "background").
    void showFullAds(const std::string& reason);
    void showInterstitialLater();
    void showInterstitialSch(float dt);
    // Pays `amount` gold through the wallet, saved at once; the player sees it arrive one second
    // later. Rewards that meet within the second arrive together.
    void addGoldLater(int amount);
    // Counts the gold still on its way (m_goldToAdd) into view.
    void addGoldSch(float dt);
    // Shows gold still on its way at once; nothing is left to save (the app leaving, the page hidden).
    void creditPendingGold();

    // --- rating (screens/PrepareRewards.cpp) ---

    void gotoRating();

    // --- data, in declaration order ---

    CRijndael m_rijndael;  // the save-file cipher, keyed at construction
    std::unique_ptr<std::map<std::string, std::string>> m_pStrings;
    std::string m_roleName;  // art prefix of the current game ("bird", "pant", ...)
    int32_t m_roleIndex = 0;
    bool m_bRatePending = false;
    int32_t m_goldToAdd = 0;  // gold paid and saved, not yet shown
    int32_t m_curGame = 0;
    int32_t m_adCountChangeGame = 0;
    int32_t m_adPeriodChangeGame = 6;
    int32_t m_adCountDie = 0;
    int32_t m_adPeriodDie = 4;
    int32_t m_adCountBackground = 0;
    int32_t m_adPeriodBackground = 6;
    bool m_bInGame = false;
    pm::Node* m_pGameLayer = nullptr;  // not owned
    std::string m_leaderboardId;
    int32_t m_bestSlot = 0;
    bool m_bNewRecord = false;
    // The run is a demo the game plays itself: it writes no best score and pays no gold.
    bool m_bDemoRun = false;
    pm::LabelAtlas* m_pBoardScoreLabel = nullptr;  // not owned
    bool m_bIntroDone = false;
    // Wide enough for a Date after January 2038, and for days of elapsed time added a frame at a time.
    int64_t m_netSeconds = 0;
    double m_netElapsed = 0;

    static Global* m_pInstance;

private:
    GameOverService* m_pGameOverService = nullptr;  // not owned
    OverlayService* m_pOverlayService = nullptr;    // not owned

    Global();
    ~Global() override;
};

// A sprite of an atlas frame, or an empty sprite when the frame is missing, so a damaged atlas
// costs a picture but never the screen or the play.
pm::Sprite* spriteOrEmpty(const std::string& frame);
// Smooth (linear) or pixel (nearest) filtering of the sprite's texture, which its atlas shares.
void setSpriteFilter(pm::Sprite* sprite, bool smooth);
