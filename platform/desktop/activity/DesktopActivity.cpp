/*
 * Stands in for the phone's Java side on a PC. The game's static calls arrive at callStatic as a
 * method name and a JNI signature, and become a dialog in the game window, a saved file, a URL
 * launch or a log line. Dialogs form a stack, m_open, whose back is the one in front; touches,
 * keys and the host's text answers all act on that one, and closing it brings up the one beneath.
 * Scores are read from their file afresh for each request, while the device identifier is settled
 * once and then remembered. One instance, g_activity, serves the bridge and the host hooks.
 */
#include "platform/desktop/activity/DesktopActivity.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "core/Global.h"
#include "core/TimeKeeping.h"
#include "core/Utility.h"
#include "core/ValueSystem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListener.h"
#include "engine/base/FileUtils.h"
#include "engine/base/HostHooks.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

#ifndef PELLOMAR_RATE_URL
// The build can define this URL and the next one itself; these definitions apply only when it does
// not.
#define PELLOMAR_RATE_URL ""
#endif
#ifndef PELLOMAR_PROMOTE_URL
#define PELLOMAR_PROMOTE_URL ""
#endif

// POSIX leaves this declaration to the program. runBrowser passes it on so that xdg-open inherits
// the game's environment, which it needs to find the desktop session.
extern char** environ;

namespace {

// Left alive at exit on purpose: tearing it down then would touch an engine already gone.
DesktopActivity* g_activity = nullptr;

// Above every overlay of the game, whose listeners also use fixed priorities.
constexpr int kAlertTouchPriority = -1000000;
// The base only: keepAlertsOnScreen adds the dialog's place in the stack, so a later dialog draws
// over an earlier one.
constexpr int kAlertZOrder = 1000000;
// Used twice: submitScore trims the file to this many lines a board, and leaderboard caps one
// board's list again in case the file holds more.
constexpr size_t kScoresPerBoard = 10;
// The scheduler finds the per-frame callback by this key together with the activity's pointer, so
// scheduling, checking and unscheduling must all use the same pair.
constexpr const char* kScheduleKey = "pm_desktop_alerts";
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Five strings in, nothing out: callStatic reads them as title, message and up to three button
// texts.
const char* const kMessageBoxSig =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// Counts whole seconds, so two shares within one second get the same stamp; freeName then tells
// their files apart.
std::string fileStamp() {
    const time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &t);
    return buf;
}

// Text that is all whitespace gives an empty string. Otherwise both ends are kept: in " ab\n" b is
// 1 and e is 2, so 2 - 1 + 1 = 2 characters remain.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Tabs and line breaks are refused because they separate the fields and lines of the files written
// here; spaces are allowed.
bool plainIdentifier(const std::string& s) {
    return !s.empty() && s.find_first_of("\t\r\n") == std::string::npos;
}

std::string tableText(const char* key) {
    return Global::GetInstance()->getString(key);
}

std::string okText() {
    return tableText("Common_OK");
}

// The path goes in as it is, never as a format: a '%' in a folder name must not reach printf.
std::string savedToText(const std::string& path) {
    std::string said = tableText("Desktop_SavedTo");
    const size_t at = said.find("%s");
    // A table text without the placeholder still tells the player the path, added after a space.
    if (at == std::string::npos) return said + " " + path;
    return said.replace(at, 2, path);
}

// A free name in dir: stem + ext, or stem-2 + ext, ...
std::string freeName(const std::string& dir, const std::string& stem, const std::string& ext) {
    pm::FileUtils* fu = pm::FileUtils::getInstance();
    std::string path = dir + stem + ext;
    // Three shares with one stamp become stem, stem-2 and stem-3. The bound keeps a crowded folder
    // from holding the game in this loop.
    for (int i = 2; fu->isFileExist(path) && i < 1000; ++i)
        path = dir + stem + "-" + std::to_string(i) + ext;
    return path;
}

void runBrowser(const std::string& url) {
    // No shell: the URL is one argument, whatever it holds.
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The call returns an error number, zero for success, and looks xdg-open up on the PATH.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
        pm::log(pm::LogLevel::Warning, "activity", "cannot start xdg-open for %s", url.c_str());
        return;
    }
    // Someone must wait for the child, or it stays as a zombie after it ends. A detached thread
    // does so without stopping the game; it copies pid because this function returns first.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

// One dialog on the stack. root is a counted reference, so the nodes outlive a change of scene;
// panel and the boxes are plain pointers into root's tree and last only as long as it does. The
// three button vectors run parallel to alert.buttons, index for index.
struct DesktopActivity::OpenAlert {
    Alert alert;
    pm::RefPtr<pm::LayerColor> root;
    pm::LayerColor* panel = nullptr;
    std::vector<pm::Rect> buttonRects;  // in the panel's space
    std::vector<pm::LayerColor*> buttonBoxes;
    std::vector<pm::Color3B> buttonColours;  // at rest; pressed is darker
};

namespace {

// The game's own colours: a cream card with a brown rim, an orange title, round-cornered-looking
// buttons with a darker lip; the last button (the one that goes on) is green, the others orange.
const pm::Color4B kPanelColour(255, 248, 232, 255);
const pm::Color4B kRimColour(150, 86, 40, 255);
const pm::Color3B kTitleColour(214, 104, 24);
const pm::Color3B kMessageColour(70, 56, 48);
const pm::Color3B kGoColour(86, 178, 74);
const pm::Color3B kOtherColour(240, 150, 44);
// Rim width on each side of the card, in design units.
constexpr float kRim = 6;
// Height of the dark strip along a button's lower edge; the button's text is centred in what is
// left above it.
constexpr float kLip = 8;

// Takes three quarters of each channel, rounded down: (240, 150, 44) becomes (180, 112, 33). The
// product is an int, so 240 * 3 does not wrap as it would in a byte.
pm::Color3B darker(const pm::Color3B& c) {
    return pm::Color3B(static_cast<uint8_t>(c.r * 3 / 4), static_cast<uint8_t>(c.g * 3 / 4),
                       static_cast<uint8_t>(c.b * 3 / 4));
}

// Centred in the visible part of the design.
pm::Vec2 centredPanelPosition(const pm::Size& panel) {
    // The visible area need not start at zero, so its origin is added. With an origin of 0, a
    // visible width of 640 and a panel of 560, the left edge lands at 40.
    pm::Director* director = pm::Director::getInstance();
    const pm::Vec2 origin = director->getVisibleOrigin();
    const pm::Size visible = director->getVisibleSize();
    return pm::Vec2(origin.x + (visible.width - panel.width) / 2,
                    origin.y + (visible.height - panel.height) / 2);
}

}  // namespace

void installDesktopActivity(const DesktopActivityOptions& options) {
    // The old instance goes first, taking its hooks, listener and dialogs along; removing it after
    // the new one was set up would clear the new hooks.
    uninstallDesktopActivity();
    g_activity = new DesktopActivity(options);
    JavaBridge::setCaller(g_activity);
    // The hooks capture nothing and look g_activity up at each call, so they hold no pointer that
    // could outlive the instance.
    pm::HostHooks::setAlertAnswerer(
        [](const std::string& text) { return g_activity && g_activity->answer(text); });
    pm::HostHooks::setAlertLister([] { return g_activity ? g_activity->alertsJson() : std::string("[]"); });
    pm::HostHooks::setKeyInterceptor(
        [](int keyCode, bool pressed) { return g_activity && g_activity->takeKey(keyCode, pressed); });
}

void uninstallDesktopActivity() {
    if (!g_activity) return;
    // The caller is cleared only while it is still this activity; one that other code has set
    // since stays in place.
    if (JavaBridge::caller() == g_activity) JavaBridge::setCaller(nullptr);
    pm::HostHooks::setAlertAnswerer(nullptr);
    pm::HostHooks::setAlertLister(nullptr);
    pm::HostHooks::setKeyInterceptor(nullptr);
    // The destructor uses the Director, its dispatcher and its scheduler, so the engine must still
    // be running here.
    delete g_activity;
    g_activity = nullptr;
}

DesktopActivity* getDesktopActivity() {
    return g_activity;
}

DesktopActivity::DesktopActivity(const DesktopActivityOptions& options)
    : m_options(options), m_installedAt(time(nullptr)) {
    // With a default filled in here, openUrl can call the opener without testing it.
    if (!m_options.urlOpener) m_options.urlOpener = runBrowser;
}

std::string DesktopActivity::localTimeText() const {
    time_t now = time(nullptr);
    // The script clock is added to the install time with its fraction dropped: 12.7 seconds gives
    // the install time plus 12.
    if (m_options.scriptSeconds) now = m_installedAt + static_cast<time_t>(m_options.scriptSeconds());
    struct tm t;
    localtime_r(&now, &t);
    // struct tm counts years from 1900 and months from 0, hence the two corrections.
    return TimeKeeping::formatTimeText(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                                       t.tm_sec);
}

DesktopActivity::~DesktopActivity() {
    // Clearing m_open alone would drop only this side's references; a scene that still holds a
    // root would go on showing it.
    for (auto& open : m_open) {
        if (open->root->getParent()) open->root->removeFromParent();
    }
    m_open.clear();
    pm::Director* director = pm::Director::getInstance();
    // The listener and the scheduled callback both capture this object, so each must be gone
    // before it is.
    if (m_listener && m_listener->isRegistered())
        director->getEventDispatcher()->removeEventListener(m_listener);
    if (director->getScheduler()->isScheduled(kScheduleKey, this)) {
        director->getScheduler()->unschedule(kScheduleKey, this);
    }
}

// True means that the method exists under that name and signature, not that it did anything:
// showAds returns true after at most a log line. A null method or signature is treated as empty
// text. For methods that return a value, result must point at a JavaResult.
bool DesktopActivity::callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                                 JavaResult* result) {
    const std::string m = method ? method : "";
    const std::string sig = signature ? signature : "";
    // A method is found only under its exact signature, as over JNI.
    auto is = [&](const char* name, const char* s) { return m == name && sig == s; };
    // A short argument list reads as empty text or zero instead of running past the end.
    auto text = [&](size_t i) { return i < args.size() ? args[i].s : std::string(); };
    auto number = [&](size_t i) { return i < args.size() ? args[i].i : 0; };

    if (is("showMessageBox", kMessageBoxSig)) {
        // A null title still counts as a call that was found; it simply shows nothing.
        if (args.size() < 5 || args[0].isNull) return true;
        Alert a;
        a.title = text(0);
        a.message = text(1);
        for (size_t i = 2; i < 5; ++i) {
            // Empty button texts are dropped and the rest close up: "Yes", "", "No" gives two
            // buttons, with "No" at index 1. The game is answered with the text, so the shift does
            // not matter to it.
            if (!args[i].s.empty()) a.buttons.push_back(args[i].s);
        }
        showAlert(std::move(a));
    } else if (is("getDeviceId", "()Ljava/lang/String;")) {
        result->s = deviceId();
    } else if (is("getCurTime", "()Ljava/lang/String;")) {
        result->s = localTimeText();
    } else if (is("isGPAvail", "()Z")) {
        result->b = true;
    } else if (is("hasVideo", "()Z")) {
        result->b = false;
    } else if (is("submitScore", "(Ljava/lang/String;I)V")) {
        submitScore(text(0), number(1));
    } else if (is("showLeaderboard", "(Ljava/lang/String;)V")) {
        showLeaderboard(text(0));
    } else if (is("share", "()V")) {
        share();
    } else if (is("shareScreenshot", "(Ljava/lang/String;)V")) {
        shareScreenshot(text(0));
    } else if (is("rate", "()V")) {
        openUrl("rate", PELLOMAR_RATE_URL);
    } else if (is("promoteOther", "()V")) {
        openUrl("promote", PELLOMAR_PROMOTE_URL);
    } else if (is("showAds", "()V") || is("hideAds", "()V") || is("showVideo", "()V") ||
               is("showInterstitial", "()V") || is("getBalance", "()V")) {
        debug(method);
    } else if (is("showOfferWall", "(I)V")) {
        showNoOffers();
    } else if (is("statistic", "(Ljava/lang/String;)V")) {
        if (m_options.debugLog) pm::log(pm::LogLevel::Debug, "activity", "statistic %s", text(0).c_str());
    } else {
        return false;
    }
    return true;
}

void DesktopActivity::showNoOffers() {
    // A PC has no ad network: say so in the window rather than leave the tap unanswered.
    Global* global = Global::GetInstance();
    Alert a;
    a.title = global->getString("Store_NoOffersTitle");
    a.message = global->getString("Store_NoOffers");
    a.buttons = {okText()};
    // Left true, pressing OK would reach nativeAlertHandler as the answer to a dialog the game
    // never asked for.
    a.fromGame = false;
    showAlert(std::move(a));
}

void DesktopActivity::debug(const char* what) const {
    if (m_options.debugLog) pm::log(pm::LogLevel::Debug, "activity", "%s does nothing on a PC", what);
}

// ---- alerts ----

std::string DesktopActivity::font() {
    // The first choice is kept, so the files are not looked up, nor a warning logged, for every
    // dialog.
    if (!m_font.empty()) return m_font;
    pm::FileUtils* fu = pm::FileUtils::getInstance();
    if (fu->isFileExist(m_options.fontFile)) {
        m_font = m_options.fontFile;
    } else if (fu->isFileExist(kFallbackFont)) {
        pm::log(pm::LogLevel::Warning, "activity", "alert font %s is missing; using %s",
                m_options.fontFile.c_str(), kFallbackFont);
        m_font = kFallbackFont;
    } else {
        pm::log(pm::LogLevel::Warning, "activity",
                "alert font %s is missing; alerts show their buttons without text",
                m_options.fontFile.c_str());
        // The missing font's name is kept all the same; showAlert checks each label for null and
        // leaves out those that could not be made.
        m_font = m_options.fontFile;
    }
    return m_font;
}

// The pointer reaches into the open alert, so it is good only until that alert closes. Opening
// another does not move it, since m_open holds the alerts by pointer.
const DesktopActivity::Alert* DesktopActivity::frontAlert() const {
    return m_open.empty() ? nullptr : &m_open.back()->alert;
}

pm::Node* DesktopActivity::frontAlertNode() const {
    return m_open.empty() ? nullptr : m_open.back()->root.get();
}

void DesktopActivity::showAlert(Alert alert) {
    // The history takes its copy here, before the alert is moved into the open dialog below.
    m_shown.push_back(alert);
    pm::log(pm::LogLevel::Info, "activity", "alert: %s | %s", alert.title.c_str(), alert.message.c_str());

    const pm::Size visible = pm::Director::getInstance()->getVisibleSize();
    const std::string fontFile = font();

    auto open = std::make_unique<OpenAlert>();
    open->alert = std::move(alert);
    // From here on the text is read through this reference, because the parameter has been moved
    // from.
    const Alert& a = open->alert;
    open->root = pm::LayerColor::create(pm::Color4B(0, 0, 0, 150));
    pm::LayerColor* root = open->root.get();

    // A visible width of 640 gives the full 560 and 500 for text; a width of 500 gives 450 and
    // 390.
    const float panelW = std::min(560.0f, visible.width * 0.9f);
    const float pad = 30.0f;
    const float textW = panelW - 2 * pad;
    auto label = [&](const std::string& s, float size, const pm::Color3B& colour) {
        pm::LabelTTF* l =
            pm::LabelTTF::create(s, fontFile, size, pm::Size(textW, 0), pm::TextHAlignment::CENTER);
        if (l) l->setFontFillColor(colour);
        return l;
    };
    // An empty title or message takes no room, so the card is as tall as what it says.
    pm::LabelTTF* title = a.title.empty() ? nullptr : label(a.title, 40, kTitleColour);
    pm::LabelTTF* message = a.message.empty() ? nullptr : label(a.message, 30, kMessageColour);
    // The minimums keep a line's worth of room for very short text; a part that is absent takes
    // none.
    const float titleH = title ? std::max(title->getContentSize().height, 44.0f) : 0.0f;
    const float messageH = message ? std::max(message->getContentSize().height, 36.0f) : 0.0f;
    const float titleGap = title && message ? 20.0f : 0.0f;
    const float buttonH = 80.0f;
    const size_t n = a.buttons.size();
    // With a title 48 high, a message 36 high and buttons: 30 + 48 + 20 + 36 + 30 + 80 + 30 = 274.
    // Without buttons the last 110 fall away, leaving 164.
    const float panelH = pad + titleH + titleGap + messageH + pad + (n ? buttonH + pad : 0);

    pm::LayerColor* panel = pm::LayerColor::create(kPanelColour, panelW, panelH);
    // The rim is a larger rectangle behind the card, shifted by its own width so that it sticks
    // out equally on all sides: 572 wide for a card of 560.
    pm::LayerColor* rim = pm::LayerColor::create(kRimColour, panelW + 2 * kRim, panelH + 2 * kRim);
    rim->setPosition(-kRim, -kRim);
    panel->addChild(rim, -1);
    panel->setPosition(centredPanelPosition(panel->getContentSize()));
    root->addChild(panel);
    open->panel = panel;
    if (title) {
        // Anchored at the top centre, the text hangs down from the given point, so the positions
        // count down from the card's top edge.
        title->setAnchorPoint(pm::Vec2(0.5f, 1.0f));
        title->setPosition(panelW / 2, panelH - pad);
        panel->addChild(title);
    }
    if (message) {
        message->setAnchorPoint(pm::Vec2(0.5f, 1.0f));
        message->setPosition(panelW / 2, panelH - pad - titleH - titleGap);
        panel->addChild(message);
    }
    const float gap = 20.0f;
    // n buttons have n - 1 gaps between them: two in a text width of 500 are 240 wide each, at x
    // 30 and 290. Testing n first avoids a division by zero.
    const float buttonW = n ? (textW - gap * (n - 1)) / n : 0;
    for (size_t i = 0; i < n; ++i) {
        // A lone button is also the last one, so it is green.
        const pm::Color3B colour = i + 1 == n ? kGoColour : kOtherColour;
        pm::LayerColor* box = pm::LayerColor::create(pm::Color4B(colour, 255), buttonW, buttonH);
        box->addChild(pm::LayerColor::create(pm::Color4B(darker(colour), 255), buttonW, kLip));
        const pm::Vec2 boxPos(pad + i * (buttonW + gap), pad);
        box->setPosition(boxPos);
        box->setName("alert_button_" + std::to_string(i));
        pm::LabelTTF* text = pm::LabelTTF::create(a.buttons[i], fontFile, 32);
        if (text) {
            text->setFontFillColor(pm::Color3B::WHITE);
            // (80 + 8) / 2 = 44, the middle of the area above the lip.
            text->setPosition(buttonW / 2, (buttonH + kLip) / 2);
            box->addChild(text, 1);
        }
        panel->addChild(box);
        // Stored in the panel's space, the space to which the touch handlers convert. All three
        // vectors grow together here to stay parallel.
        open->buttonRects.emplace_back(boxPos, pm::Size(buttonW, buttonH));
        open->buttonBoxes.push_back(box);
        open->buttonColours.push_back(colour);
    }
    // The dialog must be on the stack before keepAlertsOnScreen runs, which then attaches it and
    // hides the one before. A pressed index belonged to that earlier dialog, so it is dropped.
    m_open.push_back(std::move(open));
    m_pressed = -1;
    ensureHooked();
    keepAlertsOnScreen();
}

// Runs for every new dialog but registers only what is not registered at that moment, so neither
// the listener nor the callback is doubled.
void DesktopActivity::ensureHooked() {
    pm::Director* director = pm::Director::getInstance();
    if (!m_listener || !m_listener->isRegistered()) {
        m_listener = pm::EventListenerTouchOneByOne::create();
        m_listener->setSwallowTouches(true);
        m_listener->onTouchBegan = [this](pm::Touch* t, pm::Event*) {
            return onTouchBegan(t->getLocation());
        };
        m_listener->onTouchEnded = [this](pm::Touch* t, pm::Event*) { onTouchEnded(t->getLocation()); };
        m_listener->onTouchCancelled = [this](pm::Touch*, pm::Event*) { m_pressed = -1; };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(m_listener, kAlertTouchPriority);
    }
    pm::Scheduler* scheduler = director->getScheduler();
    if (!scheduler->isScheduled(kScheduleKey, this)) {
        // Interval 0 means every frame. That is how open dialogs follow the game when it changes
        // scene.
        scheduler->schedule([this](float) { keepAlertsOnScreen(); }, this, 0, false, kScheduleKey);
    }
}

void DesktopActivity::keepAlertsOnScreen() {
    pm::Scene* scene = pm::Director::getInstance()->getRunningScene();
    for (size_t i = 0; i < m_open.size(); ++i) {
        pm::Node* root = m_open[i]->root.get();
        // Only the front dialog shows, over one dimmer; the ones under it wait their turn.
        root->setVisible(i + 1 == m_open.size());
        // The usual case on most frames: the dialog is already in the running scene and stays
        // where it is.
        if (root->getParent() == scene) continue;
        // Moves the dialog out of the old scene without cleanup, since it is about to be used
        // again; the reference in m_open keeps it alive between the two parents.
        if (root->getParent()) root->removeFromParentAndCleanup(false);
        // Two open dialogs get orders 1000000 and 1000001. With no running scene they stay
        // unattached, and a later frame tries again.
        if (scene) scene->addChild(root, kAlertZOrder + static_cast<int>(i));
    }
}

bool DesktopActivity::onTouchBegan(const pm::Vec2& location) {
    if (m_open.empty()) return false;
    // While an alert is up nothing below it is touchable, as with a modal dialog.
    OpenAlert& front = *m_open.back();
    const pm::Vec2 p = front.panel->convertToNodeSpace(location);
    m_pressed = -1;
    for (size_t i = 0; i < front.buttonRects.size(); ++i) {
        if (front.buttonRects[i].containsPoint(p)) {
            m_pressed = static_cast<int>(i);
            front.buttonBoxes[i]->setColor(darker(front.buttonColours[i]));
        }
    }
    // True even when no button was hit: claiming the touch is what lets the listener swallow it.
    return true;
}

// A press counts only when the finger lifts over the button where it went down; sliding off
// restores the colour and does nothing more.
void DesktopActivity::onTouchEnded(const pm::Vec2& location) {
    if (m_open.empty() || m_pressed < 0) return;
    OpenAlert& front = *m_open.back();
    const size_t index = static_cast<size_t>(m_pressed);
    // Cleared before pressButton, whose call into the game may open a new dialog.
    m_pressed = -1;
    // answer can change the front dialog while a finger is down, so the index is checked against
    // the buttons now in front.
    if (index >= front.buttonBoxes.size()) return;
    front.buttonBoxes[index]->setColor(front.buttonColours[index]);
    if (front.buttonRects[index].containsPoint(front.panel->convertToNodeSpace(location))) pressButton(index);
}

bool DesktopActivity::answer(const std::string& buttonText) {
    if (m_open.empty()) return false;
    const auto& buttons = m_open.back()->alert.buttons;
    // The text must match exactly, and the first of two equal texts wins. The press then takes the
    // same path as a touch.
    const auto it = std::find(buttons.begin(), buttons.end(), buttonText);
    if (it == buttons.end()) return false;
    pressButton(static_cast<size_t>(it - buttons.begin()));
    return true;
}

bool DesktopActivity::takeKey(int keyCode, bool pressed) {
    if (m_open.empty()) return false;
    // Acts on the release only, so one stroke of the key closes one dialog. nativeAlertHandler is
    // not called, so the game gets no answer.
    if (!pressed && keyCode == static_cast<int>(pm::EventKeyboard::KeyCode::KEY_BACK)) {
        std::unique_ptr<OpenAlert> open = std::move(m_open.back());
        m_open.pop_back();
        m_pressed = -1;
        if (open->root->getParent()) open->root->removeFromParent();
        keepAlertsOnScreen();
    }
    return true;
}

// Needs an open dialog and an index within its buttons; both callers check this first. Moving the
// dialog out of the stack into a local keeps its texts alive for the handler call at the end.
void DesktopActivity::pressButton(size_t index) {
    std::unique_ptr<OpenAlert> open = std::move(m_open.back());
    m_open.pop_back();
    if (open->root->getParent()) open->root->removeFromParent();
    keepAlertsOnScreen();
    // Closed before the game hears of it, so the answer may open the next dialog.
    if (open->alert.fromGame) nativeAlertHandler(open->alert.message, open->alert.buttons[index]);
}

std::string DesktopActivity::alertsJson() const {
    std::string out = "[";
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const Alert& a = m_shown[i];
        if (i) out += ",";
        // No quotes are added around the values here, so jsonString has to return them quoted as
        // well as escaped.
        out += "{\"title\":" + pm::HostHooks::jsonString(a.title) +
               ",\"message\":" + pm::HostHooks::jsonString(a.message) + ",\"buttons\":[";
        for (size_t b = 0; b < a.buttons.size(); ++b)
            out += (b ? "," : "") + pm::HostHooks::jsonString(a.buttons[b]);
        out += "]}";
    }
    return out + "]";
}

// ---- device identifier ----

std::string DesktopActivity::deviceIdPath() const {
    return pm::FileUtils::getInstance()->getWritablePath() + "device_id";
}

namespace {

// kText says only that the file could be read; deviceId judges what is in it.
enum class IdFile { kMissing, kText, kUnusable };

// A missing file may be written; one that is there but cannot be read (a folder, no permission)
// may hold the true identifier, so it is left alone.
IdFile readIdFile(const std::string& path, std::string& text) {
    struct stat st;
    // Only ENOENT counts as missing. Another error, such as a folder that may not be searched,
    // leaves open whether the file exists.
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? IdFile::kMissing : IdFile::kUnusable;
    if (!S_ISREG(st.st_mode)) return IdFile::kUnusable;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return IdFile::kUnusable;
    char buf[256];
    size_t n;
    // Stops after sixteen full buffers, 4096 bytes, so a huge file in this place is not loaded
    // whole.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < 4096)
        text.append(buf, n);
    // The error flag must be read before fclose, after which the stream is gone.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return failed ? IdFile::kUnusable : IdFile::kText;
}

// What this activity or a person could have put in the id file; the noise a damaged save
// decrypts to is not.
bool likelyIdentifier(const std::string& s) {
    // Stricter than plainIdentifier: 1 to 128 printable ASCII characters, without spaces.
    if (s.empty() || s.size() > 128) return false;
    for (unsigned char c : s)
        if (c <= ' ' || c > '~') return false;
    return true;
}

std::string freshIdentifier() {
    std::random_device rd;
    char buf[40];
    // Four 32-bit values at eight digits each make 32 characters, which fit the buffer with the
    // terminator. The zero padding keeps the length the same for small values.
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", rd(), rd(), rd(), rd());
    return buf;
}

}  // namespace

// Tries the sources in order: the value already settled, the file, the identifier the save is
// bound to, and last a new random one.
std::string DesktopActivity::deviceId() {
    if (!m_deviceId.empty()) return m_deviceId;
    const std::string path = deviceIdPath();
    std::string text;
    const IdFile state = readIdFile(path, text);
    const std::string kept = trim(text);
    // A readable file that is blank or holds a tab or an inner line break is not accepted; it is
    // replaced below, like a missing one.
    if (state == IdFile::kText && plainIdentifier(kept)) {
        m_deviceId = kept;
        return m_deviceId;
    }
    // The save is bound to an identifier: a lost id file must not cost the player the save.
    const std::string bound = ValueSystem::boundIdentifier();
    m_deviceId = likelyIdentifier(bound) ? bound : freshIdentifier();
    if (state == IdFile::kUnusable) {
        pm::log(pm::LogLevel::Warning, "activity",
                "%s cannot be read; this session uses the save's identifier", path.c_str());
        // Returns before the write, so the unreadable file is left as it is; the remembered value
        // serves until the program ends.
        return m_deviceId;
    }
    // Written beside the frames, as the save is. Should it not be kept (a failure the writer logs),
    // the save it is bound to gives it back next time, as above.
    pm::FileUtils::getInstance()->writeDataToFileLater(path, m_deviceId + "\n");
    // The line break written above is taken off again by trim at the next launch.
    return m_deviceId;
}

// ---- leaderboard ----

std::string DesktopActivity::leaderboardPath() const {
    return pm::FileUtils::getInstance()->getWritablePath() + "leaderboard.txt";
}

namespace {

// One score a line: board, score and time text, tab-separated. Damaged lines are skipped.
std::vector<DesktopActivity::Score> readScores(const std::string& path) {
    std::vector<DesktopActivity::Score> scores;
    std::istringstream in(pm::FileUtils::getInstance()->getStringFromFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t a = line.find('\t');
        // The second tab is looked for only after a first was found; otherwise npos carries over
        // and the line is skipped.
        const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) continue;
        DesktopActivity::Score s;
        s.board = line.substr(0, a);
        const std::string number = line.substr(a + 1, b - a - 1);
        char* end = nullptr;
        const long v = std::strtol(number.c_str(), &end, 10);
        // strtol must have used up the whole field, so "12x" is skipped. An empty field needs its
        // own test, because there too the end pointer stands at the terminator.
        if (number.empty() || *end != '\0' || s.board.empty()) continue;
        s.score = static_cast<int>(v);
        s.time = line.substr(b + 1);
        scores.push_back(s);
    }
    return scores;
}

// Equal scores compare as neither first, so the stable sorts keep them in file order.
bool byScore(const DesktopActivity::Score& x, const DesktopActivity::Score& y) {
    return x.score > y.score;
}

}  // namespace

std::vector<DesktopActivity::Score> DesktopActivity::leaderboard(const std::string& board) const {
    std::vector<Score> all = readScores(leaderboardPath());
    std::stable_sort(all.begin(), all.end(), byScore);
    std::vector<Score> out;
    // The default argument asks for one line a board. The list is already sorted, so the first
    // score met for a board is its best, and the boards come out ordered by those bests.
    if (board == Utility::kDefaultLeaderboardArg) {
        std::map<std::string, bool> seen;
        for (const Score& s : all) {
            if (!seen[s.board]) out.push_back(s);
            seen[s.board] = true;
        }
        return out;
    }
    for (const Score& s : all) {
        if (s.board == board && out.size() < kScoresPerBoard) out.push_back(s);
    }
    return out;
}

void DesktopActivity::submitScore(const std::string& board, int score) {
    // A tab or line break in the name would break up the line it is written to, so such a name, or
    // an empty one, is not recorded.
    if (!plainIdentifier(board)) return;
    std::vector<Score> all = readScores(leaderboardPath());
    // Appended last, the new score ranks below older equal ones; if ten scores as high are already
    // kept, it is the one dropped.
    all.push_back(Score{board, score, localTimeText()});
    std::stable_sort(all.begin(), all.end(), byScore);
    std::map<std::string, size_t> kept;
    std::string text;
    for (const Score& s : all) {
        // The test sees the count before the increment: the tenth score finds 9 and is written,
        // the eleventh finds 10 and is left out. Other boards count separately.
        if (kept[s.board]++ >= kScoresPerBoard) continue;
        text += s.board + "\t" + std::to_string(s.score) + "\t" + s.time + "\n";
    }
    const std::string path = leaderboardPath();
    // The whole file is rewritten from the lines that could be read, so damaged lines disappear at
    // the next submitted score.
    if (!pm::FileUtils::getInstance()->writeDataToFileAtomically(path, text.data(), text.size())) {
        pm::log(pm::LogLevel::Warning, "activity", "cannot write the leaderboard %s", path.c_str());
    }
}

void DesktopActivity::showLeaderboard(const std::string& board) {
    const bool all = board == Utility::kDefaultLeaderboardArg || board.empty();
    const std::vector<Score> scores = leaderboard(all ? Utility::kDefaultLeaderboardArg : board);
    std::string message;
    if (scores.empty()) message = tableText("Desktop_NoScores");
    for (size_t i = 0; i < scores.size(); ++i) {
        if (i) message += "\n";
        if (all) {
            // Shows only what follows the last dot: "a.b.race" becomes "race", and a name without
            // a dot is shown whole.
            const size_t dot = scores[i].board.rfind('.');
            message += (dot == std::string::npos ? scores[i].board : scores[i].board.substr(dot + 1)) + "  " +
                       std::to_string(scores[i].score);
        } else {
            message +=
                std::to_string(i + 1) + ".  " + std::to_string(scores[i].score) + "   " + scores[i].time;
        }
    }
    Alert a;
    a.title = tableText("Desktop_Leaderboard");
    a.message = message;
    a.buttons = {okText()};
    a.fromGame = false;
    showAlert(std::move(a));
}

// ---- sharing ----

std::string DesktopActivity::shareDir() const {
    std::string dir = m_options.shareDir;
    if (dir.empty()) dir = pm::FileUtils::getInstance()->getWritablePath() + "shared";
    // freeName joins folder and name directly, so the slash must be there. dir cannot be empty at
    // this point, as the default has filled it.
    if (dir.back() != '/') dir += '/';
    return dir;
}

namespace {

std::string sharedMessage(const DesktopActivityOptions& options, const std::string& path) {
    if (options.deliverShare) return options.deliverShare(path);
    return savedToText(path);
}

// Both share methods call this only after the file was written; on failure they return earlier,
// and the game is not told that a share finished.
void reportShareFinished() {
    // The phone reports a share later, from its own dialog; never from inside the call.
    pm::Director::getInstance()->getScheduler()->performFunctionInMainThread([] { nativeShareFin(); });
}

}  // namespace

void DesktopActivity::share() {
    const std::string dir = shareDir();
    pm::FileUtils* fu = pm::FileUtils::getInstance();
    const std::string path = freeName(dir, "pellomar-" + fileStamp(), ".txt");
    const std::string text = std::string("Pellomar: twelve one-touch games. ") + PELLOMAR_PROMOTE_URL + "\n";
    Alert a;
    a.fromGame = false;
    a.buttons = {okText()};
    // The order matters: the folder is made first, and the write is tried only if that succeeded.
    if (!fu->createDirectory(dir) || !fu->writeDataToFileAtomically(path, text.data(), text.size())) {
        pm::log(pm::LogLevel::Warning, "activity", "cannot save the share to %s", path.c_str());
        a.title = tableText("Desktop_ShareFailed");
        a.message = path;
        showAlert(std::move(a));
        return;
    }
    pm::log(pm::LogLevel::Info, "activity", "shared to %s", path.c_str());
    a.title = tableText("Desktop_Shared");
    a.message = sharedMessage(m_options, path);
    if (!a.message.empty()) showAlert(std::move(a));
    reportShareFinished();
}

void DesktopActivity::shareScreenshot(const std::string& source) {
    pm::FileUtils* fu = pm::FileUtils::getInstance();
    // Read before the target name is chosen; if the picture gives no data, neither folder nor file
    // is created.
    const pm::Data picture = fu->getDataFromFile(source);
    const std::string dir = shareDir();
    const std::string path = freeName(dir, "pellomar-" + fileStamp(), ".png");
    Alert a;
    a.fromGame = false;
    a.buttons = {okText()};
    if (picture.isNull() || !fu->createDirectory(dir) ||
        !fu->writeDataToFileAtomically(path, picture.getBytes(), picture.getSize())) {
        pm::log(pm::LogLevel::Warning, "activity", "cannot share the picture %s to %s", source.c_str(),
                path.c_str());
        a.title = tableText("Desktop_ShareFailed");
        // Names the picture that was to be shared, where share names the file it meant to write.
        a.message = source;
        showAlert(std::move(a));
        return;
    }
    pm::log(pm::LogLevel::Info, "activity", "shared the picture to %s", path.c_str());
    a.title = tableText("Desktop_Shared");
    a.message = sharedMessage(m_options, path);
    if (!a.message.empty()) showAlert(std::move(a));
    reportShareFinished();
}

// what serves only the log lines; the URL alone decides whether anything opens.
void DesktopActivity::openUrl(const std::string& what, const std::string& url) {
    if (url.empty()) {
        pm::log(pm::LogLevel::Warning, "activity", "no URL is set for %s", what.c_str());
        return;
    }
    if (!m_options.openUrls) {
        pm::log(pm::LogLevel::Info, "activity", "%s would open %s", what.c_str(), url.c_str());
        return;
    }
    pm::log(pm::LogLevel::Info, "activity", "%s opens %s", what.c_str(), url.c_str());
    m_options.urlOpener(url);
}
