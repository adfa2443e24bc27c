// The window's and the page's input rules, as a table: host events in, the view's touches and
// keys out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputMapper.h"

namespace {

using pm::Vec2;
using pm::input::HostKey;
using pm::input::InputMapper;
using Phase = pm::EventTouch::EventCode;
using Code = pm::EventKeyboard::KeyCode;

// Writes what reaches the view as short words: "began 0 @10,20", "key 6 down", "pointer 5,5".
class Recorder : public pm::input::InputSink {
public:
    // The phase's number picks the word, so the array must keep the enum's order: began, moved,
    // ended, cancelled as 0 to 3.
    void touch(Phase phase, intptr_t id, const Vec2& at) override {
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        out.push_back(std::string(names[static_cast<int>(phase)]) + " " + std::to_string(id) + " @" +
                      place(at));
    }
    void key(Code code, bool pressed) override {
        out.push_back("key " + std::to_string(static_cast<int>(code)) + (pressed ? " down" : " up"));
    }
    void pointer(const Vec2& at) override { out.push_back("pointer " + place(at)); }
    void cancelKeyFingers() override { out.push_back("lift keys"); }

    std::vector<std::string> out;

private:
    // Coordinates are cut to whole numbers, which loses nothing as long as the test points are
    // whole.
    static std::string place(const Vec2& at) {
        return std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
    }
};

// Yields the same number that Recorder::key writes, so the expected lists follow the enum if its
// values change.
std::string code(Code c) {
    return std::to_string(static_cast<int>(c));
}

TEST(InputMapper, HostInputBecomesTheGamesTouchesAndKeys) {
    struct Case {
        const char* name;
        // Plays one case's events. The lambdas hold the points a, b and c by reference, which is
        // fine because they run inside this test.
        std::function<void(InputMapper&)> events;
        std::vector<std::string> expected;
    };
    const Vec2 a(10, 20), b(30, 40), c(50, 60);
    const Case cases[] = {
        {"the left button is touch 0, moving only while down",
         [&](InputMapper& m) {
             // This move comes before the press, and the last move and release come after the
             // button is up; none of the three may reach the view.
             m.mouseMove(a);
             m.mouseDown(a);
             m.mouseMove(b);
             m.mouseUp(c);
             m.mouseMove(a);
             m.mouseUp(a);
         },
         {"began 0 @10,20", "moved 0 @30,40", "ended 0 @50,60"}},
        {"a second press while down is nothing",
         [&](InputMapper& m) {
             m.mouseDown(a);
             m.mouseDown(b);
         },
         {"began 0 @10,20"}},
        {"fingers take one above the highest held, 1 first",
         [&](InputMapper& m) {
             // Traced: 900 becomes 1 and 77 becomes 2. After 900 lifts, 2 is the highest held, so
             // 5 becomes 3 and the free 1 isn't reused. Once all are up, counting starts at 1
             // again.
             m.fingerDown(900, a);
             m.fingerDown(77, b);
             m.fingerUp(900, a);
             m.fingerDown(5, c);
             m.fingerMove(77, c);
             m.fingerCancel(5, c);
             m.fingerUp(77, c);
             m.fingerDown(900, a);
         },
         {"began 1 @10,20", "began 2 @30,40", "ended 1 @10,20", "began 3 @50,60", "moved 2 @50,60",
          "cancelled 3 @50,60", "ended 2 @50,60", "began 1 @10,20"}},
        {"a finger never put down is ignored",
         [&](InputMapper& m) {
             m.fingerMove(4, a);
             m.fingerUp(4, a);
             m.fingerCancel(4, a);
         },
         {}},
        {"escape, backspace and a device's back are the back key, without the pointer",
         [&](InputMapper& m) {
             // The pointer is known from here on, so its absence from the expected list shows that
             // back keys leave it out.
             m.mouseMove(a);
             m.key(HostKey::Escape, true, false);
             m.key(HostKey::Escape, false, false);
             m.key(HostKey::Backspace, true, false);
             m.key(HostKey::Back, true, false);
         },
         {"key " + code(Code::KEY_BACK) + " down", "key " + code(Code::KEY_BACK) + " up",
          "key " + code(Code::KEY_BACK) + " down", "key " + code(Code::KEY_BACK) + " down"}},
        {"the game's keys come with the mouse pointer, once it is known",
         [&](InputMapper& m) {
             // No position is known yet, so this press goes out alone; the release after the move
             // is preceded by "pointer 10,20". pointerAt replaces the position without sending
             // anything itself.
             m.key(HostKey::Space, true, false);
             m.mouseMove(a);
             m.key(HostKey::Space, false, false);
             m.pointerAt(b);
             m.key(HostKey::Enter, true, false);
             m.key(HostKey::Tab, true, false);
             m.key(HostKey::Left, true, false);
             m.key(HostKey::Right, true, false);
             m.key(HostKey::M, true, false);
         },
         {"key " + code(Code::KEY_SPACE) + " down", "pointer 10,20", "key " + code(Code::KEY_SPACE) + " up",
          "pointer 30,40", "key " + code(Code::KEY_ENTER) + " down", "pointer 30,40",
          "key " + code(Code::KEY_TAB) + " down", "pointer 30,40",
          "key " + code(Code::KEY_LEFT_ARROW) + " down", "pointer 30,40",
          "key " + code(Code::KEY_RIGHT_ARROW) + " down", "pointer 30,40",
          "key " + code(Code::KEY_M) + " down"}},
        {"repeats and other keys pass nothing on",
         [&](InputMapper& m) {
             // Space and Escape are the game's keys and are silent here only because they repeat;
             // Other is silent even on a first press.
             m.key(HostKey::Space, true, true);
             m.key(HostKey::Escape, true, true);
             m.key(HostKey::Other, true, false);
         },
         {}},
        {"cancelling lifts every touch where it was and the keys' fingers, and a late release is nothing",
         [&](InputMapper& m) {
             // Cancelling uses the last place reported for each touch: 30,40 for the mouse, which
             // has moved, and 50,60 for the finger. Both are forgotten, so the late releases send
             // nothing and the next finger is 1 again.
             m.mouseDown(a);
             m.mouseMove(b);
             m.fingerDown(8, c);
             m.cancelAll();
             m.mouseUp(a);
             m.fingerUp(8, a);
             m.fingerDown(9, a);
         },
         {"began 0 @10,20", "moved 0 @30,40", "began 1 @50,60", "cancelled 0 @30,40", "cancelled 1 @50,60",
          "lift keys", "began 1 @10,20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder and mapper for each case keep held touches and the known pointer from
        // carrying over.
        Recorder recorder;
        InputMapper mapper(recorder);
        c.events(mapper);
        EXPECT_EQ(recorder.out, c.expected);
    }
}

// key() returns whether the host should treat the key as used. A repeated Space or Escape sends
// nothing to the view but still counts as taken, so silence and the return value are separate
// rules.
TEST(InputMapper, OnlyTheGamesKeysAreTakenFromTheHost) {
    struct Case {
        HostKey key;
        bool repeat;
        bool taken;
    };
    const Case cases[] = {
        {HostKey::Space, false, true}, {HostKey::Space, true, true}, {HostKey::Escape, true, true},
        {HostKey::Back, false, true},  {HostKey::M, false, true},    {HostKey::Other, false, false},
        {HostKey::Other, true, false},
    };
    Recorder recorder;
    InputMapper mapper(recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        EXPECT_EQ(mapper.key(c.key, true, c.repeat), c.taken);
    }
}

}  // namespace
