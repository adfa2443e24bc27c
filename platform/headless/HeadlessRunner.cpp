/*
 * Runs the game without a window from a script of numbered frames, and reports its state as JSON,
 * screenshots and frame times. Text goes through parseHeadlessScript() into a flat list of
 * commands, which run() sorts by frame and hands to deliver() around each call of the director's
 * main loop. Input and life-cycle commands act before their frame is run, shots and dumps after
 * it. Every frame advances the game by the same 1/60 s, however long it really takes.
 * runHeadlessMain() is the command-line entry, which turns arguments into options and a failed run
 * into a message and an exit code.
 */
#include "platform/headless/HeadlessRunner.h"

#include <cxxabi.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <time.h>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Transition.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/GLView.h"
#include "engine/base/HostHooks.h"
#include "engine/base/RandomSeed.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderBackend.h"

namespace pm {

namespace {

// A copy of the running frame's number outside the runner, so that the static currentFrame() can
// answer without an instance. It is 0 during the launch and is set at the top of each frame.
int g_currentFrame = 0;

// Accepts a decimal number that fills the string to its end, so "12x" and "" fail. strtol still
// allows leading blanks and a sign. The result is held in a long and checked against the 32-bit
// range before narrowing, and out keeps its old value on failure.
bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

// About 190 days at 60 frames a second: beyond it a frame number is a typo, and the runner's
// counter (and a tap's second frame) must stay inside int.
constexpr int kMaxScriptFrame = 1000000000;

// Unlike parseInt(), this writes out before it knows whether the whole string was a number, so a
// caller must drop the value when it returns false.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return *end == '\0';
}

std::string demangle(const char* name) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it has to be released with std::free and not
    // delete. If demangling fails, the mangled name is used as it is.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    std::string s = status == 0 && d ? d.get() : name;
    // The engine's own classes are reported without their namespace.
    if (s.compare(0, 4, "pm::") == 0) s = s.substr(4);
    return s;
}

// The script's key names and the codes the window sends for them; -1 for another name.
int keyCodeNamed(const std::string& name) {
    using Code = EventKeyboard::KeyCode;
    const std::pair<const char*, Code> keys[] = {
        {"back", Code::KEY_BACK},   {"left", Code::KEY_LEFT_ARROW}, {"right", Code::KEY_RIGHT_ARROW},
        {"enter", Code::KEY_ENTER}, {"tab", Code::KEY_TAB},         {"space", Code::KEY_SPACE},
        {"m", Code::KEY_M},
    };
    // The comparison is exact, so "Back" is not "back". A name added to the table also belongs in
    // the parser's error message, which lists them by hand.
    for (const auto& key : keys)
        if (name == key.first) return static_cast<int>(key.second);
    return -1;
}

// Opening truncates, so a second dump to the same name replaces the first. Folders are not
// created: a path into a missing one returns false.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    f << text;
    return bool(f);
}

}  // namespace

// All or nothing: on the first bad line out is emptied and error names that line. Commands are
// returned in script order, not frame order, and an empty script is valid and gives none.
bool parseHeadlessScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Returns false so that a caller can write "return fail(...)". It captures lineNo by reference
    // and so reports the line being read at that moment.
    auto fail = [&](const std::string& why) {
        error = "script line " + std::to_string(lineNo) + ": " + why;
        out.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // The comment is cut before the words are split, so a '#' ends an answer's text or a file
        // name too. Blank and comment lines are still counted, which keeps the numbers in messages
        // equal to those of the script.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        std::string tok;
        while (words >> tok)
            w.push_back(tok);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        // Frame 0 or less must be refused here: it would sort to the front, never equal the
        // running frame, and hold back every command behind it in run().
        if (!parseInt(w[0], c.frame) || c.frame < 1 || c.frame > kMaxScriptFrame)
            return fail("frame must be a whole number from 1 to " + std::to_string(kMaxScriptFrame));
        if (w.size() < 2) return fail("missing verb");
        const std::string& verb = w[1];
        // At least two words are known to be there, so this unsigned subtraction cannot wrap.
        size_t nargs = w.size() - 2;
        // Reads X, Y and, where maxArgs allows a third argument, the finger's ID into c. Without
        // an ID the command keeps the one it was constructed with, so simple scripts need not name
        // a finger.
        auto point = [&](size_t maxArgs) {
            if (nargs < 2 || nargs > maxArgs) return false;
            if (!parseFloat(w[2], c.x) || !parseFloat(w[3], c.y)) return false;
            if (nargs == 3 && !parseInt(w[4], c.id)) return false;
            return true;
        };
        if (verb == "down" || verb == "move" || verb == "up") {
            c.verb = verb == "down"   ? ScriptCommand::Verb::DOWN
                     : verb == "move" ? ScriptCommand::Verb::MOVE
                                      : ScriptCommand::Verb::UP;
            if (!point(3)) return fail(verb + " takes X Y [ID]");
            out.push_back(c);
        } else if (verb == "tap") {
            // A tap becomes two commands, pressed in one frame and released in the next: "10 tap
            // 100 200" gives a DOWN at frame 10 and an UP at frame 11. The game thus runs one
            // frame with the finger held.
            if (!point(2)) return fail("tap takes X Y");
            c.verb = ScriptCommand::Verb::DOWN;
            out.push_back(c);
            c.verb = ScriptCommand::Verb::UP;
            c.frame += 1;
            out.push_back(c);
        } else if (verb == "key") {
            // A wrong number of arguments is folded into the same -1 as an unknown name, so both
            // get the one message.
            const int code = nargs == 1 ? keyCodeNamed(w[2]) : -1;
            if (code < 0) return fail("key takes one of: back, left, right, enter, tab, space, m");
            c.verb = ScriptCommand::Verb::KEY;
            // The key code travels in the field that touches use for their finger. deliver() casts
            // it back.
            c.id = code;
            out.push_back(c);
        } else if (verb == "background" || verb == "foreground") {
            if (nargs != 0) return fail(verb + " takes no arguments");
            c.verb = verb == "background" ? ScriptCommand::Verb::BACKGROUND : ScriptCommand::Verb::FOREGROUND;
            out.push_back(c);
        } else if (verb == "kill") {
            if (nargs != 0) return fail("kill takes no arguments");
            c.verb = ScriptCommand::Verb::KILL;
            out.push_back(c);
        } else if (verb == "answer") {
            if (nargs < 1) return fail("answer takes the button text");
            c.verb = ScriptCommand::Verb::ANSWER;
            // The text is the rest of the line as written, so it may hold spaces.
            size_t at = line.find("answer");
            // The first word is a number, so the first "answer" in the line is the verb, and 6 is
            // its length. For "5 answer  Not now " the rest is trimmed from index 2 to 8, giving
            // "Not now". A carriage return from a script with Windows line ends is trimmed too.
            // The argument count checked above guarantees that there is text to find.
            std::string rest = line.substr(at + 6);
            size_t b = rest.find_first_not_of(" \t"), e = rest.find_last_not_of(" \t\r");
            c.text = rest.substr(b, e - b + 1);
            out.push_back(c);
        } else if (verb == "shot" || verb == "dump") {
            if (nargs != 1) return fail(verb + " takes one file name");
            c.verb = verb == "shot" ? ScriptCommand::Verb::SHOT : ScriptCommand::Verb::DUMP;
            // The name is a single word, so a path with spaces cannot be given here.
            c.text = w[2];
            out.push_back(c);
        } else {
            return fail("unknown verb '" + verb + "'");
        }
    }
    return true;
}

// The application is kept by reference and must outlive the runner; the options are the runner's
// own.
HeadlessRunner::HeadlessRunner(Application& app, Options options) : _app(app), _options(std::move(options)) {}

HeadlessRunner::~HeadlessRunner() = default;

std::string HeadlessRunner::sceneName() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // An empty name means that no scene is running yet, which is a valid state to dump.
    if (!scene) return "";
    // While a transition plays, it is itself the running scene. The scene coming in is reported
    // instead, so a script sees the new name from the transition's start.
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) scene = t->getInScene();
    // The main layer is the first layer added, whatever its z-order; a scene that draws its
    // pictures straight onto itself (the splash) is named itself.
    Node* main = scene;
    // main still being the scene means that no layer has been found, so the first one is taken
    // whatever its order. After that a layer wins only with a lower order of arrival. Children
    // that are not layers are passed over.
    for (Node* c : scene->getChildren())
        if (dynamic_cast<Layer*>(c) && (main == scene || c->getOrderOfArrival() < main->getOrderOfArrival()))
            main = c;
    // typeid is applied to the object and not the pointer, which gives the class it was created as
    // rather than Node.
    return demangle(typeid(*main).name());
}

std::string HeadlessRunner::dumpJson() const {
    return dumpStateJson(_frame, _longest);
}

int HeadlessRunner::currentFrame() {
    return g_currentFrame;
}

namespace {

// The design points on screen.
std::string viewJson() {
    const Director* director = Director::getInstance();
    const Vec2 o = director->getVisibleOrigin();
    const Size s = director->getVisibleSize();
    char buf[128];
    // Nine significant digits are enough to recover a float exactly, so a reader can compare these
    // values without rounding.
    std::snprintf(buf, sizeof buf, "{\"x\": %.9g, \"y\": %.9g, \"width\": %.9g, \"height\": %.9g}",
                  static_cast<double>(o.x), static_cast<double>(o.y), static_cast<double>(s.width),
                  static_cast<double>(s.height));
    return buf;
}

}  // namespace

// Builds one JSON object and a final newline. It takes the frame and the timings as arguments, so
// it can also serve a caller that has no HeadlessRunner.
std::string dumpStateJson(int frame, const LongestFrames& longest) {
    std::string out = "{\"frame\": " + std::to_string(frame) +
                      ", \"scene\": " + HostHooks::jsonString(HeadlessRunner::sceneName()) +
                      ", \"alerts\": " + HostHooks::listAlerts();
    // Without a render backend the stats keep their default values, and the "render" object is
    // still written with all its keys.
    RenderStats stats;
    if (RenderBackend* backend = Director::getInstance()->getRenderBackend()) stats = backend->renderStats();
    char times[160];
    std::snprintf(times, sizeof times,
                  "\"longestFrameMs\": %.3f, \"longestFrame\": %d, \"longestWallFrameMs\": %.3f, "
                  "\"longestWallFrame\": %d",
                  longest.cpuMs, longest.cpuFrame, longest.wallMs, longest.wallFrame);
    out += ", \"render\": {\"drawCalls\": " + std::to_string(stats.drawCalls) +
           ", \"quads\": " + std::to_string(stats.quads) +
           ", \"textureBytes\": " + std::to_string(stats.textureBytes) + ", " + times + "}";
    out += ", \"view\": " + viewJson();
    out += ", \"seed\": " + std::to_string(randomSeed());
    // Fields registered through the hooks are appended after the fixed ones. A field that reuses a
    // fixed name is skipped, since a JSON object with the same key twice is read differently by
    // different parsers. A fixed key added above must be added to this test as well.
    for (const auto& f : HostHooks::dumpFields()) {
        if (f.first == "frame" || f.first == "scene" || f.first == "alerts" || f.first == "render" ||
            f.first == "view" || f.first == "seed")
            continue;
        // The field's text is pasted in unquoted, so the function must return finished JSON,
        // quotes included for a string. A missing function or an empty result becomes null, which
        // keeps the object readable.
        std::string v = f.second ? f.second() : "null";
        out += ", " + HostHooks::jsonString(f.first) + ": " + (v.empty() ? "null" : v);
    }
    return out + "}\n";
}

namespace {

// Milliseconds on the given clock, with the fraction kept. The zero point differs between clocks,
// so only differences on the same clock mean anything.
double clockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

}  // namespace

bool HeadlessRunner::writeScreenshot(const std::string& path) {
    RenderBackend* backend = Director::getInstance()->getRenderBackend();
    int w = 0, h = 0;
    // readPixels() fills in the width and height along with the pixels. An empty or zero-sized
    // result counts as a failure, so no image file is made from it.
    std::vector<uint8_t> px = backend->readPixels(0, w, h);
    if (px.empty() || w <= 0 || h <= 0) return false;
    Image img;
    return img.initWithRawData(px.data(), w, h) && img.saveToFile(path, true);
}

// False ends the run with exit code 1. Input that finds no view, or an answer that finds no alert,
// is not a failure: the script goes on.
bool HeadlessRunner::deliver(const ScriptCommand& c) {
    Director* d = Director::getInstance();
    GLView* view = d->getOpenGLView();
    switch (c.verb) {
        case ScriptCommand::Verb::DOWN:
        case ScriptCommand::Verb::MOVE:
        case ScriptCommand::Verb::UP: {
            if (!view) return true;
            // Scripts give design points while the view's handlers take frame pixels. The
            // conversion happens at delivery, so it follows the view's layout at that frame.
            Vec2 px = view->designToFrame(Vec2(c.x, c.y));
            intptr_t id = c.id;
            float xs[1] = {px.x}, ys[1] = {px.y};
            // _down remembers where each held finger was last, for the cancel when the app goes to
            // the background. A second DOWN of a held finger does not overwrite its place, and a
            // MOVE of a finger that is not down is not recorded. The view is still told of both.
            const bool down = _down.count(id) != 0;
            if (c.verb == ScriptCommand::Verb::DOWN) {
                view->handleTouchesBegin(1, &id, xs, ys);
                if (!down) _down[id] = {px.x, px.y};
            } else if (c.verb == ScriptCommand::Verb::MOVE) {
                view->handleTouchesMove(1, &id, xs, ys);
                if (down) _down[id] = {px.x, px.y};
            } else {
                view->handleTouchesEnd(1, &id, xs, ys);
                _down.erase(id);
            }
            return true;
        }
        case ScriptCommand::Verb::TAP:
            return true;  // expanded by the parser
        case ScriptCommand::Verb::KEY:
            if (view) {
                const auto code = static_cast<EventKeyboard::KeyCode>(c.id);
                // Press and release are delivered within the same frame, so a script cannot hold a
                // key.
                view->handleKey(code, true);
                view->handleKey(code, false);
            }
            return true;
        case ScriptCommand::Verb::BACKGROUND:
            if (view) {
                // Going to the background takes the fingers off the screen. Each is cancelled at
                // its last recorded place, and this comes before the application is told, so its
                // background handler runs with no scripted touch still open.
                for (const auto& finger : _down) {
                    intptr_t id = finger.first;
                    float xs[1] = {finger.second.first}, ys[1] = {finger.second.second};
                    view->handleTouchesCancel(1, &id, xs, ys);
                }
            }
            _down.clear();
            if (view) view->cancelKeyFingers();
            _app.applicationDidEnterBackground();
            return true;
        case ScriptCommand::Verb::FOREGROUND:
            _app.applicationWillEnterForeground();
            return true;
        case ScriptCommand::Verb::KILL:
            // As a task killer or a crash ends the app, just after the saves already asked for
            // reach the disk: no handler, no quit, no dump.
            FileUtils::getInstance()->waitForWrites();
            ::raise(SIGKILL);
            // SIGKILL cannot be caught or ignored, so the process is gone before this return; it
            // is here to complete the case.
            return false;
        case ScriptCommand::Verb::ANSWER:
            // A missing button is reported with its script line but does not stop the run. The
            // final dump then shows which alerts were open.
            if (!HostHooks::answerAlert(c.text))
                std::fprintf(stderr, "line %d: no alert with button '%s'\n", c.line, c.text.c_str());
            return true;
        case ScriptCommand::Verb::SHOT:
            if (!writeScreenshot(c.text)) {
                _error = "cannot write screenshot " + c.text;
                return false;
            }
            return true;
        case ScriptCommand::Verb::DUMP:
            if (!writeFile(c.text, dumpJson())) {
                _error = "cannot write dump " + c.text;
                return false;
            }
            return true;
    }
    return true;
}

// Returns 0 after a complete run, 2 for a script or frame size that cannot be used, found before
// the game is launched, and 1 for a failure from the launch onwards. Timings and held fingers are
// not reset here, so each run needs a new runner.
int HeadlessRunner::run() {
    std::string script = _options.scriptText;
    // Text given directly wins over a path. With neither, the script is empty and the game runs
    // for a single frame unless a frame limit says otherwise.
    if (script.empty() && !_options.scriptPath.empty()) {
        // A folder opens as an empty stream: it must not pass for an empty script.
        struct stat st;
        std::ifstream f(_options.scriptPath, std::ios::binary);
        if (::stat(_options.scriptPath.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || !f) {
            _error = "cannot read script " + _options.scriptPath;
            return 2;
        }
        std::ostringstream s;
        // Copying an empty file sets the fail bit of s, not of f. s is not tested, so an empty
        // file passes as an empty script.
        s << f.rdbuf();
        if (f.bad()) {
            _error = "cannot read script " + _options.scriptPath;
            return 2;
        }
        script = s.str();
    }
    std::vector<ScriptCommand> commands;
    if (!parseHeadlessScript(script, commands, _error)) return 2;
    if (_options.frameWidth <= 0 || _options.frameHeight <= 0) {
        _error = "frame size must be positive";
        return 2;
    }

    // Without a frame limit the run ends with the last command's frame: a script whose last line
    // is a tap at frame 10 runs 11 frames, because of the release. A smaller explicit limit wins,
    // and commands beyond it are never delivered.
    int lastFrame = 1;
    for (auto& c : commands)
        lastFrame = std::max(lastFrame, c.frame);
    int limit = _options.frameLimit > 0 ? _options.frameLimit : lastFrame;

    // The data folder, language, seed and frame size are all set before the launch below, so that
    // whatever the game loads, draws at random or lays out while launching already uses them.
    if (!_options.writablePath.empty()) FileUtils::getInstance()->setWritablePath(_options.writablePath);
    _app.setCurrentLanguageCode(_options.language);
    // The sequence the seed gives, whatever ran before in this process: a script's frames come out
    // the same on every run.
    seedRandom(_options.seed);
    g_currentFrame = 0;
    Director* d = Director::getInstance();
    // A view that is already installed is reused, and one is created only when there is none.
    GLView* view = d->getOpenGLView();
    if (!view) {
        view = GLView::create("headless");
        d->setOpenGLView(view);
    }
    view->setFrameSize(float(_options.frameWidth), float(_options.frameHeight));
    if (!_app.applicationDidFinishLaunching()) {
        _error = "the application failed to launch";
        return 1;
    }
    // The launch may have replaced the view; touches go to whichever is installed.
    if (d->getOpenGLView() && d->getOpenGLView() != view)
        d->getOpenGLView()->setFrameSize(float(_options.frameWidth), float(_options.frameHeight));
    // The hook runs once the game has launched but before any frame. It receives _error so that it
    // can say why it refused to go on.
    if (_options.beforeFirstFrame && !_options.beforeFirstFrame(_error)) return 1;

    // Post-frame commands (shot, dump) run after the frame; the rest before it.
    size_t next = 0;
    // The sort must be stable: a down and a move in the same frame have to stay in script order.
    // It is needed even for a script written in order, because a tap at frame 10 puts its release
    // at 11 ahead of a following line for frame 10.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
    for (_frame = 1;; ++_frame) {
        g_currentFrame = _frame;
        // begin to next is the slice of commands for this frame. It is walked twice, before and
        // after the main loop, and each pass skips the verbs that belong to the other.
        size_t begin = next;
        while (next < commands.size() && commands[next].frame == _frame)
            ++next;
        // Called before the clocks are read, so the hook's own work is not charged to the frame.
        if (_options.beforeFrame) _options.beforeFrame(_frame);
        // The main thread's own time, input handling included: a frame waiting for an image the
        // splash's worker is still decoding (which a paced window never does) does not count, the
        // decode's share does.
        const double start = clockMs(CLOCK_THREAD_CPUTIME_ID);
        const double wallStart = clockMs(CLOCK_MONOTONIC);
        for (size_t i = begin; i < next; ++i) {
            auto v = commands[i].verb;
            // A command that fails ends the run at once, and the dump, frame times and screenshot
            // asked for at the end are then not written.
            if (v != ScriptCommand::Verb::SHOT && v != ScriptCommand::Verb::DUMP && !deliver(commands[i]))
                return 1;
        }
        // The step is constant and there is no waiting, so game time depends on the frame count
        // alone: 600 frames are ten seconds of play, however fast the machine is.
        d->mainLoop(1.0f / 60.0f);
        // Read before the shots and dumps below, so saving a picture does not lengthen the frame
        // it shows.
        const double ms = clockMs(CLOCK_THREAD_CPUTIME_ID) - start;
        const double wallMs = clockMs(CLOCK_MONOTONIC) - wallStart;
        // Per-frame times are kept only when a file was asked for, so a long run without one does
        // not grow this list. The longest frame is noted in either case, because every dump
        // contains it.
        if (!_options.frameTimesPath.empty()) _frameMs.emplace_back(ms, wallMs);
        _longest.note(_frame, ms, wallMs);
        for (size_t i = begin; i < next; ++i) {
            auto v = commands[i].verb;
            // These see the state the frame has just left, and a dump's timings already include
            // this frame.
            if ((v == ScriptCommand::Verb::SHOT || v == ScriptCommand::Verb::DUMP) && !deliver(commands[i]))
                return 1;
        }
        // Stopping here rather than in the loop's test keeps the counter inside int.
        if (d->isEnded() || _frame == limit || Application::isQuitRequested()) break;
    }
    // The end-of-run outputs are written in turn: dump, frame times, screenshot. The first that
    // fails ends the run with 1, leaving the ones before it on disk.
    if (!_options.dumpPath.empty() && !writeFile(_options.dumpPath, dumpJson())) {
        _error = "cannot write dump " + _options.dumpPath;
        return 1;
    }
    if (!_options.frameTimesPath.empty()) {
        std::string lines;
        char line[64];
        for (size_t i = 0; i < _frameMs.size(); ++i) {
            // One line a frame: its number, the thread's own milliseconds, then the elapsed ones.
            // The list starts at 0 and the frames at 1, so its first entry is written as frame 1.
            std::snprintf(line, sizeof line, "%zu %.3f %.3f\n", i + 1, _frameMs[i].first, _frameMs[i].second);
            lines += line;
        }
        if (!writeFile(_options.frameTimesPath, lines)) {
            _error = "cannot write frame times " + _options.frameTimesPath;
            return 1;
        }
    }
    if (!_options.screenshotPath.empty() && !writeScreenshot(_options.screenshotPath)) {
        _error = "cannot write screenshot " + _options.screenshotPath;
        return 1;
    }
    return 0;
}

int runHeadlessMain(Application& app, const std::vector<std::string>& args) {
    HeadlessRunner::Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the option's value and steps past it, or returns false at the end
        // of the list. The word is not examined, so "--dump --shot" takes "--shot" as the dump's
        // path.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") continue;
        // value() is called only once the name has matched, so other options do not use up a word.
        // A matching name without a value falls through every test to the last branch, which is
        // why that message says "unknown or incomplete".
        if (a == "--frames" && value(v)) {
            // Zero is refused because run() reads a limit of 0 as no limit given and would use the
            // script's length instead.
            if (!parseInt(v, o.frameLimit) || o.frameLimit < 1) {
                std::fprintf(stderr, "--frames takes a whole number from 1\n");
                return 2;
            }
        } else if (a == "--script" && value(v)) {
            o.scriptPath = v;
        } else if (a == "--dump" && value(v)) {
            o.dumpPath = v;
        } else if (a == "--shot" && value(v)) {
            o.screenshotPath = v;
        } else if (a == "--lang" && value(v)) {
            o.language = v;
        } else if (a == "--writable" && value(v)) {
            o.writablePath = v;
        } else if (a == "--size" && value(v)) {
            int w = 0, h = 0;
            size_t x = v.find('x');
            // Split at the first 'x': "640x960" gives 640 and 960, while "640x960x2" fails because
            // "960x2" is not a number. Both sides are parsed into locals, so the options change
            // only when the whole size is good.
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) ||
                w <= 0 || h <= 0) {
                std::fprintf(stderr, "--size takes WIDTHxHEIGHT\n");
                return 2;
            }
            o.frameWidth = w;
            o.frameHeight = h;
        } else {
            std::fprintf(stderr, "unknown or incomplete option: %s\n", a.c_str());
            return 2;
        }
    }
    HeadlessRunner runner(app, o);
    int rc = runner.run();
    // run() leaves its reason in error() and prints nothing of it, so the message is written here
    // once and the exit code is passed on unchanged.
    if (rc != 0) std::fprintf(stderr, "%s\n", runner.error().c_str());
    return rc;
}

}  // namespace pm
