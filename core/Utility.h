#pragma once

#include <string>
#include <vector>

#include "engine/math/Vec2.h"

// Everything the game asks of the device: sound, files, language, random numbers, rewards,
// alerts and the activity's services.
namespace Utility {

constexpr const char* kSoundSuffix = ".mp3";
constexpr int kAppVersion = 10;
constexpr const char* kDefaultLeaderboardArg = "1";
constexpr int kShareReward = 500;

// Sound effects; names are given without extension.
unsigned int playSFX(const std::string& name, bool loop = false, float gain = 1.0f, float pitch = 1.0f);
void preLoadSFX(const std::string& name);
// Starts loading what the sound device needs off the main thread; openSoundDevice waits for it.
void prepareSoundDevice();
// Opens the sound device now rather than on the first effect.
void openSoundDevice();
void unLoadSFX(const std::string& name);
void stopSFX(unsigned int id);
void stopAllSFX();
void setSFXVolume(float volume);
float getSFXVolume();
std::string addSuffixToSound(const std::string& name);

// Background music.
void playBMG(const std::string& name, bool loop);
void preLoadBMG(const std::string& name);
void stopBMG();
void pauseBMG();
void resumeBMG();
bool isBMGPlaying();
void setBMGVolume(float volume);
float getBMGVolume();

bool isChinese();
// low + lrand48() % (high - low + 1); the hosts seed the sequence (pm::seedRandom).
int randomInt(int low, int high);
// Frame size over design size, per axis.
pm::Vec2 getDeviceScreenRate();
// Strictly inside: borders do not count.
bool isRectContainsPoint(const pm::Rect& rect, const pm::Vec2& point);

bool isFileExist(const std::string& path);
// Copies src to dst, decrypting with Global's cipher when asked; silent on any failure.
void copyFileFromPathToPath(const std::string& src, const std::string& dst, bool decrypt);

int getAppVersion();
std::string bundleDisplayName();
// Local time as time text, from the activity.
std::string getCurTime();
// The activity's device identifier (an owned copy).
std::string deviceIdentifier();
// Open from the release moment on, or always while the platform flag is set.
bool isDateAvail();
bool isJailbroken();
// The platform flag is set on this platform; tests clear it to exercise the date gate.
void setJailbroken(bool jailbroken);

// Up to three buttons; more shows nothing.
void showAlertView(const std::string& title, const std::string& message,
                   const std::vector<std::string>& buttons);
// An alert was answered: the store's "not enough money" and the exit dialog act on it.
void alertViewHandler(const std::string& message, const std::string& button);
// A share finished: pays the share reward once per app version.
void onShareFin();

void showHideAds(bool show);
void showInterstitial();
bool hasVideoAds();
void showVideo();
void submitScore(int score, const std::string& leaderboardId);
// Null asks for the default board.
void showLeaderboard(const char* leaderboardId);
void share();
void shareScreenshot(const std::string& path);
void rateThisApp();
void promoteOtherApp(int index);
void openOfferWall(int kind);
void checkPointsToGold();
// Nothing happens for null.
void statistic(const char* event);

}  // namespace Utility
