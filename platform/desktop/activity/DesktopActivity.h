#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/JavaBridge.h"
#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"

namespace pm {
class EventListenerTouchOneByOne;
class Node;
}  // namespace pm

// What the pellomar program decides about the stand-in for the phone's activity.
struct DesktopActivityOptions {
    // Where shared texts and screenshots are saved; empty means "shared/" in the writable directory.
    std::string shareDir;
    // Font of the alert texts; a missing one falls back to a system font, then to boxes without text.
    std::string fontFile = "fonts/FZCuYuan-M03S.ttf";
    // Headless runs only log the URLs that rating and promotion would open.
    bool openUrls = true;
    // Ads, videos and statistics do nothing on a PC (the offer wall says it has no offers); they
    // are logged only when set.
    bool debugLog = false;
    // Opens a URL in the player's browser; default runs xdg-open.
    std::function<void(const std::string& url)> urlOpener;
    // Hands a saved share on (the page downloads it) and gives the alert's message; unset, the file
    // stays where it was saved and the alert names its path. An empty message: the host's own
    // dialog took the share (a phone's share sheet), so no alert follows it.
    std::function<std::string(const std::string& path)> deliverShare;
    // Seconds since the install on the local clock, which then starts at the install's wall time;
    // empty: the wall clock runs on. Headless runs count script frames, so a script's waits (the
    // rate reward's ten seconds) do not depend on the machine's speed.
    std::function<double()> scriptSeconds;
};

// Installs the desktop activity as the bridge's caller, and as the headless host's alert answerer
// and lister. Call once at start, after the writable directory is set; a second call replaces it.
void installDesktopActivity(const DesktopActivityOptions& options = DesktopActivityOptions());
// Removes it again (tests).
void uninstallDesktopActivity();

class DesktopActivity;
// The installed activity, or null.
DesktopActivity* getDesktopActivity();

// The activity's services on a PC: alerts in the game window, a local leaderboard, sharing to files,
// the local clock and a device identifier. In the writable directory: "device_id" (one line) and
// "leaderboard.txt" (board, score and time text, tab-separated, ten best per board).
class DesktopActivity : public JavaStaticCaller {
public:
    struct Alert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;  // only the ones shown
        // The game's dialogs answer through nativeAlertHandler; the activity's own panels do not.
        bool fromGame = true;
    };

    explicit DesktopActivity(const DesktopActivityOptions& options);
    ~DesktopActivity() override;

    bool callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                    JavaResult* result) override;

    // Every alert shown so far, in order, answered or not.
    const std::vector<Alert>& shownAlerts() const { return m_shown; }
    // Alerts on screen, the front one last.
    size_t openAlertCount() const { return m_open.size(); }
    const Alert* frontAlert() const;
    // The front alert's layer (its buttons are children named "alert_button_N").
    pm::Node* frontAlertNode() const;
    // Presses the front alert's button with that text; false when there is none.
    bool answer(const std::string& buttonText);
    // Keys while an alert is open: the back key closes the front alert unanswered, as a phone's
    // dialog is cancelled, and no key reaches the game. False when no alert is open.
    bool takeKey(int keyCode, bool pressed);
    // Shown alerts as a JSON array of {title, message, buttons}.
    std::string alertsJson() const;

    // Keeps the open alerts on top of whatever scene runs; called every frame.
    void keepAlertsOnScreen();

    // Where the device identifier and the leaderboard live.
    std::string deviceIdPath() const;
    std::string leaderboardPath() const;
    std::string shareDir() const;

    struct Score {
        std::string board;
        int score = 0;
        std::string time;
    };
    // Best scores of one board, highest first; all boards' bests for the default argument "1".
    std::vector<Score> leaderboard(const std::string& board) const;

private:
    struct OpenAlert;

    void showAlert(Alert alert);
    void pressButton(size_t index);
    void ensureHooked();
    bool onTouchBegan(const pm::Vec2& location);
    void onTouchEnded(const pm::Vec2& location);
    std::string deviceId();
    std::string localTimeText() const;
    void submitScore(const std::string& board, int score);
    void showLeaderboard(const std::string& board);
    void share();
    void shareScreenshot(const std::string& path);
    void openUrl(const std::string& what, const std::string& url);
    void showNoOffers();
    void debug(const char* what) const;
    std::string font();

    DesktopActivityOptions m_options;
    std::vector<Alert> m_shown;
    std::vector<std::unique_ptr<OpenAlert>> m_open;
    std::string m_deviceId;
    std::string m_font;
    pm::RefPtr<pm::EventListenerTouchOneByOne> m_listener;
    int m_pressed = -1;
    time_t m_installedAt = 0;
};
