/*
 * Holds the callbacks that link the game and its host, in one process-wide set that the static
 * methods read and write. Setters replace a callback, and the matching calls fall back to a fixed
 * answer while none is set. Dump fields are kept as a list of names with functions, so their
 * values are produced only when a caller runs them.
 */
#include "engine/base/HostHooks.h"

#include <cstdio>

#include "engine/base/Event.h"

namespace pm {

namespace {
struct Hooks {
    std::vector<std::pair<std::string, std::function<std::string()>>> fields;
    std::function<bool(const std::string&)> answerer;
    std::function<std::string()> lister;
    std::function<bool(int, bool)> keyInterceptor;
    std::function<bool(int)> fingerKeys;
};
Hooks& hooks() {
    // Built on first use, so hooks can be registered even while other statics are still being
    // initialised.
    static Hooks h;
    return h;
}
}  // namespace

void HostHooks::addDumpField(const std::string& name, std::function<std::string()> jsonValue) {
    for (auto& f : hooks().fields)
        if (f.first == name) {
            // Replacing in place keeps the field's position in the dump.
            f.second = std::move(jsonValue);
            return;
        }
    hooks().fields.emplace_back(name, std::move(jsonValue));
}

void HostHooks::removeDumpField(const std::string& name) {
    auto& fields = hooks().fields;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (it->first == name) {
            // The erase invalidates the loop's iterator, so the search must stop here.
            fields.erase(it);
            return;
        }
}

const std::vector<std::pair<std::string, std::function<std::string()>>>& HostHooks::dumpFields() {
    return hooks().fields;
}

void HostHooks::setAlertAnswerer(std::function<bool(const std::string&)> answerer) {
    hooks().answerer = std::move(answerer);
}

bool HostHooks::answerAlert(const std::string& buttonText) {
    // Calling an empty std::function throws, hence the test before the call.
    return hooks().answerer ? hooks().answerer(buttonText) : false;
}

void HostHooks::setAlertLister(std::function<std::string()> jsonArray) {
    hooks().lister = std::move(jsonArray);
}

std::string HostHooks::listAlerts() {
    return hooks().lister ? hooks().lister() : "[]";
}

void HostHooks::setKeyInterceptor(std::function<bool(int keyCode, bool pressed)> interceptor) {
    hooks().keyInterceptor = std::move(interceptor);
}

bool HostHooks::interceptKey(int keyCode, bool pressed) {
    return hooks().keyInterceptor ? hooks().keyInterceptor(keyCode, pressed) : false;
}

void HostHooks::setFingerKeys(std::function<bool(int keyCode)> isFinger) {
    hooks().fingerKeys = std::move(isFinger);
}

bool HostHooks::isFingerKey(int keyCode) {
    // A function that is set decides alone; Space is then no finger unless it says so.
    if (hooks().fingerKeys) return hooks().fingerKeys(keyCode);
    return keyCode == static_cast<int>(EventKeyboard::KeyCode::KEY_SPACE);
}

std::string HostHooks::jsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so bytes from 0x80 up do not turn negative and pass for control characters; UTF-8
    // text goes through unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void HostHooks::reset() {
    hooks() = Hooks();
}

}  // namespace pm
