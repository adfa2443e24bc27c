/*
 * Gives the game one set of free functions for sound, files, screen, alerts and platform services,
 * so callers need not touch the engine singletons or the Java bridge. Most functions hand their
 * arguments straight on; the logic of their own lies in name suffixing, random ranges, file
 * decryption, the date gate and reward payment. Alerts work in two halves: showAlertView sends
 * texts out, and alertViewHandler receives the message and button texts and decides by comparing
 * them. The one variable kept here is the platform flag, which isDateAvail consults before the
 * clock.
 */
#include "core/Utility.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/Global.h"
#include "core/JavaBridge.h"
#include "core/ValueSystem.h"
#include "core/Wallet.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/NotificationCenter.h"

namespace Utility {

namespace {

// Starts true, so isDateAvail answers true without reading the time until setJailbroken(false) is
// called.
bool g_jailbroken = true;

pm::SimpleAudioEngine* audio() {
    return pm::SimpleAudioEngine::getInstance();
}

}  // namespace

// Gain comes before pitch here but after it in the engine call, so the two swap places on the way.
// The returned id is what stopSFX takes.
unsigned int playSFX(const std::string& name, bool loop, float gain, float pitch) {
    return audio()->playEffect(addSuffixToSound(name), loop, pitch, 0.0f, gain);
}

void preLoadSFX(const std::string& name) {
    // Must be tested before the suffix is added: an empty name would become ".mp3", which no
    // longer looks empty to the engine.
    if (name.empty()) return;
    audio()->preloadEffect(addSuffixToSound(name));
}

void prepareSoundDevice() {
    audio()->prepareDevice();
}

void openSoundDevice() {
    audio()->hasDevice();
}

void unLoadSFX(const std::string& name) {
    if (name.empty()) return;
    audio()->unloadEffect(addSuffixToSound(name));
}

void stopSFX(unsigned int id) {
    audio()->stopEffect(id);
}
void stopAllSFX() {
    audio()->stopAllEffects();
}
void setSFXVolume(float volume) {
    audio()->setEffectsVolume(volume);
}
float getSFXVolume() {
    return audio()->getEffectsVolume();
}
// Plain concatenation: "click" becomes "click.mp3", while a name that already has the extension
// would get it twice.
std::string addSuffixToSound(const std::string& name) {
    return name + kSoundSuffix;
}

void playBMG(const std::string& name, bool loop) {
    if (name.empty()) return;
    audio()->playBackgroundMusic(addSuffixToSound(name), loop);
}

void preLoadBMG(const std::string& name) {
    audio()->preloadBackgroundMusic(addSuffixToSound(name));
}
void stopBMG() {
    audio()->stopBackgroundMusic(true);
}
void pauseBMG() {
    audio()->pauseBackgroundMusic();
}
void resumeBMG() {
    audio()->resumeBackgroundMusic();
}
bool isBMGPlaying() {
    return audio()->isBackgroundMusicPlaying();
}
void setBMGVolume(float volume) {
    audio()->setBackgroundMusicVolume(volume);
}
float getBMGVolume() {
    return audio()->getBackgroundMusicVolume();
}

bool isChinese() {
    const pm::Application* app = pm::Application::getInstance();
    // Without an application object the answer is false.
    return app && app->getCurrentLanguage() == pm::LanguageType::CHINESE;
}

int randomInt(int low, int high) {
    // Widened so that the full int range cannot overflow; callers pass high >= low.
    const long long span = static_cast<long long>(high) - low + 1;
    // Reached when high is below low, for example 5 and 3 give a span of -1. It also keeps the
    // modulo below from dividing by zero when high is low - 1.
    if (span <= 0) return low;
    // Both ends can come up: for 3 to 7 the span is 5, and a draw of 12 gives 3 + 12 % 5 = 5.
    return static_cast<int>(low + static_cast<long long>(lrand48()) % span);
}

// A 1920x1080 frame over a 960x640 design gives (2, 1.6875). Without a view or a positive design
// size the rate is 1 on both axes, which avoids a division by zero.
pm::Vec2 getDeviceScreenRate() {
    const pm::GLView* view = pm::Director::getInstance()->getOpenGLView();
    if (!view) return pm::Vec2(1.0f, 1.0f);
    const pm::Size frame = view->getFrameSize();
    const pm::Size design = view->getDesignResolutionSize();
    if (design.width <= 0 || design.height <= 0) return pm::Vec2(1.0f, 1.0f);
    return pm::Vec2(frame.width / design.width, frame.height / design.height);
}

bool isRectContainsPoint(const pm::Rect& rect, const pm::Vec2& point) {
    return rect.getMinX() < point.x && point.x < rect.getMaxX() && rect.getMinY() < point.y &&
           point.y < rect.getMaxY();
}

bool isFileExist(const std::string& path) {
    return pm::FileUtils::getInstance()->isFileExist(path);
}

// The destination is opened last, after reading and decrypting have succeeded, so a failure in
// either leaves an existing file there as it was. A decrypted copy keeps its padding: a 20-byte
// source is written as 32 bytes.
void copyFileFromPathToPath(const std::string& src, const std::string& dst, bool decrypt) {
    const pm::Data data = pm::FileUtils::getInstance()->getDataFromFile(src);
    if (data.isNull()) return;
    std::vector<uint8_t> out;
    if (decrypt) {
        // Whole blocks are decrypted; the source is padded with zeros to that length first so
        // the cipher never reads past the bytes that were read.
        const size_t n = (data.getSize() + 15) / 16 * 16;
        std::vector<uint8_t> in(data.bytes());
        in.resize(n, 0);
        out.resize(n);
        // The same cipher object and mode that ValueSystem uses for the save file.
        if (!Global::GetInstance()->m_rijndael.Decrypt(reinterpret_cast<const char*>(in.data()),
                                                       reinterpret_cast<char*>(out.data()), n,
                                                       CRijndael::kModeECB)) {
            return;
        }
    } else {
        out = data.bytes();
    }
    std::ofstream file(dst, std::ios::binary | std::ios::trunc);
    if (!file) return;
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

int getAppVersion() {
    return kAppVersion;
}
std::string bundleDisplayName() {
    return "Pellomar";
}
std::string getCurTime() {
    return getCurTimeJNI();
}
std::string deviceIdentifier() {
    return getDeviceId_Java();
}

bool isDateAvail() {
    if (isJailbroken()) return true;
    const tTimeSeperatePara now = Global::genTimeSeperateParaByString(getCurTime());
    tTimeSeperatePara fixed;
    fixed.year = 2014;
    fixed.month = 7;
    fixed.day = 11;
    fixed.hour = 9;
    // The interval runs from now to 09:00:00 on the release day, with minute and second left at
    // their default 0. At 08:59:30 it is 30 and the gate stays shut; at 09:00:00 it is 0 and the
    // gate opens.
    return Global::getIntervalBetween(now, fixed) <= 0;
}

bool isJailbroken() {
    return g_jailbroken;
}
void setJailbroken(bool jailbroken) {
    g_jailbroken = jailbroken;
}

void showAlertView(const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons) {
    if (buttons.size() > 3) return;
    const std::string b1 = buttons.size() > 0 ? buttons[0] : std::string();
    const std::string b2 = buttons.size() > 1 ? buttons[1] : std::string();
    const std::string b3 = buttons.size() > 2 ? buttons[2] : std::string();
    // The bridge call takes exactly three captions, so buttons that were not given go out as empty
    // strings.
    showMessageBox(title.c_str(), message.c_str(), b1.c_str(), b2.c_str(), b3.c_str());
}

// An alert is recognised by its message text, so it must have been shown with the very string
// getString returns here. Other messages and buttons do nothing.
void alertViewHandler(const std::string& message, const std::string& button) {
    Global* global = Global::GetInstance();
    if (message == global->getString("Store_NotEnoughMoney")) {
        if (button == global->getString("Common_OK")) global->showLayer_store();
    } else if (message == global->getString("System_ExitContent")) {
        if (button == global->getString("Common_Yes")) pm::Director::getInstance()->end();
    }
}

void onShareFin() {
    // A refused payment ends here, so neither the alert nor the notification follows for a share
    // that earned nothing.
    if (!Wallet::payReward(kSlotShareVersion, kShareReward)) return;
    Global* global = Global::GetInstance();
    showAlertView(global->getString("Common_Congras"), global->getRewardText(kShareReward),
                  {global->getString("Common_OK")});
    pm::NotificationCenter::getInstance()->postNotification(kNotificationRateOrShareFin);
}

void showHideAds(bool show) {
    if (show) {
        showAds_Java();
        // Showing also asks for the full ads; hiding has no counterpart to this call.
        Global::GetInstance()->showFullAds("die");
    } else {
        hideAds_Java();
    }
}

void showInterstitial() {
    showInterstitial_Java();
}
bool hasVideoAds() {
    return hasVideo_Java();
}
void showVideo() {
    showVideo_Java();
}
void submitScore(int score, const std::string& leaderboardId) {
    submitScore_Java(leaderboardId.c_str(), score);
}

void showLeaderboard(const char* leaderboardId) {
    if (hasLeaderboard_Java()) {
        showLeaderboard_Java(leaderboardId ? leaderboardId : kDefaultLeaderboardArg);
        return;
    }
    // Without leaderboard support the player gets a one-button notice instead, and
    // alertViewHandler has no branch for its message.
    Global* global = Global::GetInstance();
    showAlertView(global->getString("System_GooglePlayNeed"),
                  global->getString("System_GooglePlayNeedContent"), {global->getString("Common_OK")});
}

void share() {
    share_Java();
}
void shareScreenshot(const std::string& path) {
    shareScreenshot_Java(path.c_str());
}
void rateThisApp() {
    rate_Java();
}
void promoteOtherApp(int) {
    promoteOther_Java();
}
void openOfferWall(int kind) {
    showOfferWall_Java(kind);
}
void checkPointsToGold() {
    checkPoints_Java();
}
void statistic(const char* event) {
    // Null is passed on unchecked, so ignoring it is left to the bridge function.
    statistic_Java(event);
}

}  // namespace Utility
