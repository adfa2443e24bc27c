#pragma once

#include <string>

namespace pm {

enum class LanguageType { ENGLISH, CHINESE };

// The game's application object. Hosts construct the game's subclass and call its hooks.
class Application {
public:
    Application();
    virtual ~Application();
    // The live instance (the last constructed), or null.
    static Application* getInstance();

    // Called by a host as it starts making its GL context, which takes tens of milliseconds: what the
    // launch can begin without one (decoding the first pictures) runs meanwhile. Optional.
    virtual void applicationWillLaunch() {}
    // Called once by the host after the view exists; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    // Called by the host when the app goes to the background.
    virtual void applicationDidEnterBackground() {}
    // Called by the host when the app comes back.
    virtual void applicationWillEnterForeground() {}
    // Called once by the host when the app ends (a quit, SIGTERM or SIGINT), while the engine still runs.
    virtual void applicationWillTerminate() {}

    // Asks every host loop to end as a quit does; safe to call from a signal handler.
    static void requestQuit();
    static bool isQuitRequested();

    // The device language as a two-letter code ("en", "zh"); set by the host, default "en".
    void setCurrentLanguageCode(const std::string& code) { _language = code; }
    const std::string& getCurrentLanguageCode() const { return _language; }
    // CHINESE when the code is "zh", else ENGLISH.
    LanguageType getCurrentLanguage() const;

private:
    std::string _language = "en";
};

}  // namespace pm
