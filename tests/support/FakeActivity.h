// The app's Java activity as the tests see it.
#pragma once

#include <string>
#include <vector>

#include "core/JavaBridge.h"

namespace testsupport {

// Records every static call and answers the few that return something; a method named in
// `missing` fails as a method the activity lacks. Suites with answers of their own override
// answer().
class FakeActivity : public JavaStaticCaller {
public:
    struct Call {
        std::string method;
        std::string signature;
        std::vector<JavaArg> args;
        // The arguments as text: strings as given, ints in decimal, booleans as true/false,
        // null as "<null>".
        std::vector<std::string> texts() const {
            std::vector<std::string> out;
            for (const JavaArg& a : args) {
                if (a.type == JavaArg::Type::String) {
                    out.push_back(a.isNull ? "<null>" : a.s);
                } else if (a.type == JavaArg::Type::Int) {
                    out.push_back(std::to_string(a.i));
                } else {
                    out.push_back(a.b ? "true" : "false");
                }
            }
            return out;
        }
    };
    struct Alert {
        std::string title, message;
        std::vector<std::string> buttons;
    };

    std::string curTime = "2014-07-11 09:00:00";  // getCurTime
    std::string deviceId = "test-device";         // getDeviceId
    bool gpAvail = true;                          // isGPAvail
    bool videoAvail = false;                      // hasVideo
    std::vector<std::string> missing;
    std::vector<Call> calls;

    bool callStatic(const char* method, const char* signature, const std::vector<JavaArg>& args,
                    JavaResult* result) override {
        const std::string m = method;
        for (const std::string& name : missing) {
            if (name == m) return false;
        }
        calls.push_back({m, signature ? signature : "", args});
        if (m == "getCurTime") {
            result->s = curTime;
        } else if (m == "getDeviceId") {
            result->s = deviceId;
        } else if (m == "isGPAvail") {
            result->b = gpAvail;
        } else if (m == "hasVideo") {
            result->b = videoAvail;
        }
        answer(calls.back(), result);
        return true;
    }

    // Calls of one method, in order.
    std::vector<Call> callsOf(const std::string& method) const {
        std::vector<Call> out;
        for (const Call& c : calls) {
            if (c.method == method) out.push_back(c);
        }
        return out;
    }
    int countOf(const std::string& method) const { return static_cast<int>(callsOf(method).size()); }

    // The calls so far, forgotten here.
    std::vector<Call> take() {
        std::vector<Call> out;
        out.swap(calls);
        return out;
    }

    // The title, message and button texts of every alert shown.
    std::vector<Alert> alertsShown() const {
        std::vector<Alert> out;
        for (const Call& c : callsOf("showMessageBox")) {
            out.push_back(alertOf(c));
        }
        return out;
    }

    static Alert alertOf(const Call& c) {
        Alert a;
        a.title = c.args.size() > 0 ? c.args[0].s : "";
        a.message = c.args.size() > 1 ? c.args[1].s : "";
        for (size_t i = 2; i < c.args.size(); ++i) {
            if (!c.args[i].s.empty()) a.buttons.push_back(c.args[i].s);
        }
        return a;
    }

protected:
    // After the common answers: a suite's own answers and records.
    virtual void answer(const Call& call, JavaResult* result) {
        (void)call;
        (void)result;
    }
};

}  // namespace testsupport
