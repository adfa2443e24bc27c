#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pm {

// What the game adds to hosts without linking to any host.
class HostHooks {
public:
    // Registers a field of the headless dump; `jsonValue` returns valid JSON. A name given twice replaces.
    static void addDumpField(const std::string& name, std::function<std::string()> jsonValue);
    // Takes a field out of the dump again (a field present only while something is on screen).
    static void removeDumpField(const std::string& name);
    // The registered fields in order of registration.
    static const std::vector<std::pair<std::string, std::function<std::string()>>>& dumpFields();
    // Who answers an open alert by its button text (the script's `answer`); true when one was answered.
    static void setAlertAnswerer(std::function<bool(const std::string& buttonText)> answerer);
    static bool answerAlert(const std::string& buttonText);
    // Who lists open alerts as a JSON array (the dump's `alerts`); "[]" when unset.
    static void setAlertLister(std::function<std::string()> jsonArray);
    static std::string listAlerts();
    // Who takes keys before the game (a modal dialog of the host); true when it took the key.
    static void setKeyInterceptor(std::function<bool(int keyCode, bool pressed)> interceptor);
    static bool interceptKey(int keyCode, bool pressed);
    // Which keys are a finger at the pointer just now (GLView::handleKey); Space alone when unset.
    static void setFingerKeys(std::function<bool(int keyCode)> isFinger);
    static bool isFingerKey(int keyCode);
    // Quotes text as a JSON string (escapes quotes, backslashes and control characters).
    static std::string jsonString(const std::string& text);
    // Forgets everything (tests).
    static void reset();
};

}  // namespace pm
