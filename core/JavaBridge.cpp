/*
 * Turns plain C++ calls into static calls on the Java activity. Each wrapper names a method and
 * its JNI signature, packs its arguments as JavaArg values and goes through one helper, which
 * forwards to the installed caller. setCaller has to come first, since calls made before it are
 * dropped, not queued. Signature, argument list and the result member read afterwards must agree,
 * because the compiler cannot check them against each other.
 */
#include "core/JavaBridge.h"

namespace {

JavaStaticCaller* g_caller = nullptr;

bool call(const char* method, const char* signature, const std::vector<JavaArg>& args = {},
          JavaResult* result = nullptr) {
    if (!g_caller) return false;
    // Gives the caller somewhere to write when the wrapper wants no answer.
    JavaResult ignored;
    return g_caller->callStatic(method, signature, args, result ? result : &ignored);
}

}  // namespace

namespace JavaBridge {
void setCaller(JavaStaticCaller* caller) {
    g_caller = caller;
}
JavaStaticCaller* caller() {
    return g_caller;
}
}  // namespace JavaBridge

void showMessageBox(const char* title, const char* message, const char* button1, const char* button2,
                    const char* button3) {
    if (!title) return;
    // The activity reads an empty text as "no button", so a missing one must never arrive as null.
    auto text = [](const char* s) { return JavaArg::String(s ? s : ""); };
    call("showMessageBox",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {text(title), text(message), text(button1), text(button2), text(button3)});
}

std::string getDeviceId_Java() {
    JavaResult r;
    if (!call("getDeviceId", "()Ljava/lang/String;", {}, &r)) return std::string();
    return r.s;
}

bool hasVideo_Java() {
    JavaResult r;
    // r.b counts only if the call went through; a missing method reads as no video.
    return call("hasVideo", "()Z", {}, &r) && r.b;
}

void showAds_Java() {
    call("showAds", "()V");
}
void hideAds_Java() {
    call("hideAds", "()V");
}
void showVideo_Java() {
    call("showVideo", "()V");
}
void showInterstitial_Java() {
    call("showInterstitial", "()V");
}
void showOfferWall_Java(int kind) {
    call("showOfferWall", "(I)V", {JavaArg::Int(kind)});
}
void share_Java() {
    call("share", "()V");
}

// A null path is passed on as a null string, not dropped as statistic_Java does with a null event.
void shareScreenshot_Java(const char* path) {
    call("shareScreenshot", "(Ljava/lang/String;)V", {JavaArg::String(path)});
}

// The V in the signature means no balance comes back from this call.
void checkPoints_Java() {
    call("getBalance", "()V");
}
void rate_Java() {
    call("rate", "()V");
}
void promoteOther_Java() {
    call("promoteOther", "()V");
}

std::string getCurTimeJNI() {
    JavaResult r;
    if (!call("getCurTime", "()Ljava/lang/String;", {}, &r)) return std::string();
    return r.s;
}

void statistic_Java(const char* event) {
    if (!event) return;
    call("statistic", "(Ljava/lang/String;)V", {JavaArg::String(event)});
}

bool hasLeaderboard_Java() {
    JavaResult r;
    return call("isGPAvail", "()Z", {}, &r) && r.b;
}

void showLeaderboard_Java(const char* leaderboardId) {
    call("showLeaderboard", "(Ljava/lang/String;)V", {JavaArg::String(leaderboardId)});
}

void submitScore_Java(const char* leaderboardId, int score) {
    call("submitScore", "(Ljava/lang/String;I)V", {JavaArg::String(leaderboardId), JavaArg::Int(score)});
}
