// Reading the headless runner's dumps and running the program on a script, for the end-to-end
// tests.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ShellWord.h"

namespace e2e {

// Just enough JSON to read the dumps.
struct Json {
    // Null is the default, so a value that was never filled in answers true to isNull.
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    // A missing key gives a shared empty value instead of throwing, so lookups can be chained
    // through absent objects. The end of such a chain reads as 0, false or empty text; isNull
    // tells it apart from a real value.
    const Json& operator[](const std::string& key) const {
        static const Json none;
        auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
    const Json& operator[](size_t i) const {
        static const Json none;
        return i < items.size() ? items[i] : none;
    }
    bool isNull() const { return type == Type::Null; }
};

// A recursive descent reader with one cursor, m_i, that moves forward through the text. Each
// helper that succeeds leaves the cursor just past what it read, so the next one can start there.
// It is good for one read, as the cursor is not reset.
class JsonReader {
public:
    // Only a reference is kept, so the text must outlive the reader; readDump holds it in a local
    // for that.
    explicit JsonReader(const std::string& s) : m_s(s) {}
    bool read(Json& out) {
        if (!value(out)) return false;
        space();
        // Anything but white space after the value makes the read fail.
        return m_i == m_s.size();
    }

private:
    void space() {
        // The cast is needed because isspace is undefined for negative char values.
        while (m_i < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_i])))
            ++m_i;
    }
    // The cursor moves only on a match, so value can try one word after another from the same
    // place.
    bool literal(const char* word) {
        const std::string w = word;
        if (m_s.compare(m_i, w.size(), w) != 0) return false;
        m_i += w.size();
        return true;
    }
    bool string(std::string& out) {
        if (m_s[m_i] != '"') return false;
        ++m_i;
        while (m_i < m_s.size() && m_s[m_i] != '"') {
            if (m_s[m_i] == '\\' && m_i + 1 < m_s.size()) {
                ++m_i;
                if (m_s[m_i] == 'u') {
                    out += '?';
                    // The escape is not decoded, just replaced by a question mark. Four steps from
                    // the 'u' land on the last hex digit, and the increment at the loop's end
                    // passes it.
                    m_i += 4;
                } else {
                    // Only \n is translated; other escapes keep the character after the backslash,
                    // which is right for quotes and backslashes.
                    out += m_s[m_i] == 'n' ? '\n' : m_s[m_i];
                }
            } else {
                out += m_s[m_i];
            }
            ++m_i;
        }
        // The text ran out before the closing quote.
        if (m_i >= m_s.size()) return false;
        ++m_i;
        return true;
    }
    bool value(Json& out) {
        space();
        if (m_i >= m_s.size()) return false;
        const char c = m_s[m_i];
        if (c == '{') {
            out.type = Json::Type::Object;
            ++m_i;
            space();
            // Empty objects end here, since the loop below insists on a key. At the very end of
            // the text, indexing gives a null character, which matches nothing.
            if (m_s[m_i] == '}') return ++m_i, true;
            for (;;) {
                space();
                std::string key;
                if (!string(key)) return false;
                space();
                if (m_s[m_i++] != ':') return false;
                if (!value(out.fields[key])) return false;
                space();
                if (m_s[m_i] == ',') {
                    ++m_i;
                    continue;
                }
                return m_s[m_i++] == '}';
            }
        }
        if (c == '[') {
            out.type = Json::Type::Array;
            ++m_i;
            space();
            if (m_s[m_i] == ']') return ++m_i, true;
            for (;;) {
                out.items.emplace_back();
                // The element is filled in place; nested reads grow its own items, not this
                // vector, so the reference stays valid.
                if (!value(out.items.back())) return false;
                space();
                if (m_s[m_i] == ',') {
                    ++m_i;
                    continue;
                }
                return m_s[m_i++] == ']';
            }
        }
        if (c == '"') {
            out.type = Json::Type::String;
            return string(out.text);
        }
        // The type is already Null by default, so nothing needs setting.
        if (literal("null")) return true;
        if (literal("true")) {
            out.type = Json::Type::Bool;
            out.boolean = true;
            return true;
        }
        if (literal("false")) {
            out.type = Json::Type::Bool;
            return true;
        }
        char* end = nullptr;
        // strtod finds the number's end itself: on "12.5," it gives 12.5 and leaves the cursor on
        // the comma. An unmoved end means there was no number.
        out.number = std::strtod(m_s.c_str() + m_i, &end);
        if (end == m_s.c_str() + m_i) return false;
        out.type = Json::Type::Number;
        m_i = static_cast<size_t>(end - m_s.c_str());
        return true;
    }

    const std::string& m_s;
    size_t m_i = 0;
};

using testsupport::quote;

// A file that cannot be opened gives an empty string, which readDump reports as a failure.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline Json readDump(const std::string& path) {
    Json out;
    const std::string text = readFile(path);
    // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value; the
    // test goes on with whatever was parsed.
    EXPECT_FALSE(text.empty()) << path;
    EXPECT_TRUE(JsonReader(text).read(out)) << path << ":\n" << text;
    return out;
}

// Frames of the dump's sounds with that name.
inline std::vector<int> playsOf(const Json& dump, const std::string& name) {
    std::vector<int> frames;
    for (const Json& sound : dump["game"]["sounds"].items) {
        if (sound["name"].text == name) frames.push_back(static_cast<int>(sound["frame"].number));
    }
    return frames;
}

// A scratch directory for one test, removed afterwards unless the test failed; runs the program
// headless in it.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char tmpl[] = "/tmp/pellomar_e2e_XXXXXX";
        const char* made = mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        m_dir = made;
    }
    void TearDown() override {
        // The prefix test keeps rm away from an empty m_dir, as left by a failed set-up.
        if (m_dir.rfind("/tmp/pellomar_e2e_", 0) == 0 && !HasFailure()) {
            const std::string cmd = "rm -rf '" + m_dir + "'";
            if (std::system(cmd.c_str()) != 0) {
            }
        }
    }

    // Runs the program headless on `script` with the given options; returns its exit status.
    int play(const std::string& options, const std::string& script) {
        const std::string scriptPath = m_dir + "/run.script";
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the program starts.
        std::ofstream(scriptPath) << script;
        // The options go in unquoted so that the shell splits them into arguments. A second play
        // in the same test reuses the data directory and overwrites the script and out.txt.
        const std::string cmd = std::string("'") + PELLOMAR_BINARY + "' --headless " + options +
                                " --data-dir '" + m_dir + "/data' --script '" + scriptPath + "' > '" + m_dir +
                                "/out.txt' 2>&1";
        const int status = std::system(cmd.c_str());
        // -1 stands for a command that did not exit normally or could not be started, so it cannot
        // pass for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }
    std::string output() const { return readFile(path("out.txt")); }

    std::string m_dir;
};

}  // namespace e2e
