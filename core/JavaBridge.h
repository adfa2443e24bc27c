#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The activity is reached through one interface: "call this static method by name and JNI
// signature". The Android host implements it over JNI, the desktop activity stands in on a PC.
// Wrappers below are written once against it.

// One argument of a static call. Texts are UTF-8; a null text is passed as a null string.
struct JavaArg {
    enum class Type { Int, Bool, String };
    Type type = Type::Int;
    int32_t i = 0;
    bool b = false;
    bool isNull = false;
    std::string s;

    static JavaArg Int(int32_t v) {
        JavaArg a;
        a.type = Type::Int;
        a.i = v;
        return a;
    }
    static JavaArg Bool(bool v) {
        JavaArg a;
        a.type = Type::Bool;
        a.b = v;
        return a;
    }
    static JavaArg String(const char* v) {
        JavaArg a;
        a.type = Type::String;
        a.isNull = v == nullptr;
        if (v) a.s = v;
        return a;
    }
    static JavaArg String(const std::string& v) { return String(v.c_str()); }
};

// What a static call answered; which member is meaningful follows the signature's return type.
struct JavaResult {
    bool b = false;
    int32_t i = 0;
    std::string s;  // a null string reads as empty
};

class JavaStaticCaller {
public:
    virtual ~JavaStaticCaller() = default;
    // Calls the activity's static method. Returns false, leaving result untouched, when the
    // method does not exist; no error is left behind either way.
    virtual bool callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                            JavaResult* result) = 0;
};

namespace JavaBridge {
// Installs the caller the wrappers use (not owned). Null makes every wrapper a no-op.
void setCaller(JavaStaticCaller* caller);
JavaStaticCaller* caller();
}  // namespace JavaBridge

// Wrappers over the activity's static methods. Without a caller or a method, each does nothing
// and answers false or an empty text.
void showMessageBox(const char* title, const char* message, const char* button1, const char* button2,
                    const char* button3);
std::string getDeviceId_Java();
bool hasVideo_Java();
void showAds_Java();
void hideAds_Java();
void showVideo_Java();
void showInterstitial_Java();
void showOfferWall_Java(int kind);
void share_Java();
void shareScreenshot_Java(const char* path);
void checkPoints_Java();
void rate_Java();
void promoteOther_Java();
std::string getCurTimeJNI();
void statistic_Java(const char* event);
bool hasLeaderboard_Java();
void showLeaderboard_Java(const char* leaderboardId);
void submitScore_Java(const char* leaderboardId, int score);

// What the activity calls back, on the main thread. The JNI host converts its Java strings and
// forwards here; the desktop activity calls these directly.
void nativeAlertHandler(const std::string& message, const std::string& button);
void nativeShareFin();
void nativeVideoChanged();
void nativeConsumeOver(int amount);
