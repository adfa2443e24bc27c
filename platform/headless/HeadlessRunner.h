#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Application.h"

namespace pm {

// One parsed script line.
struct ScriptCommand {
    enum class Verb { DOWN, MOVE, UP, TAP, KEY, BACKGROUND, FOREGROUND, ANSWER, SHOT, DUMP, KILL };
    int line = 0;   // 1-based line in the script
    int frame = 0;  // frame it happens in (1 = first)
    Verb verb = Verb::DOWN;
    float x = 0, y = 0;  // design points, origin bottom left
    int id = 0;          // touch id, or KEY's key code
    std::string text;    // ANSWER button text, SHOT/DUMP file
};

// Parses a script: lines "FRAME VERB ARGS", '#' comments and blank lines skipped. On a bad line returns false
// with `error` naming the line number. TAP is expanded to a down at FRAME and an up at FRAME + 1.
bool parseHeadlessScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

// The run's longest frame by each clock: the main thread's CPU time, and the wall time, which also
// counts its waits (the disk, a join, the driver).
struct LongestFrames {
    double cpuMs = 0;
    int cpuFrame = 0;
    double wallMs = 0;
    int wallFrame = 0;
    void note(int frame, double cpu, double wall) {
        if (cpu > cpuMs) cpuMs = cpu, cpuFrame = frame;
        if (wall > wallMs) wallMs = wall, wallFrame = frame;
    }
};

// Runs an Application without a window: exactly 1/60 s a frame, script events of frame N delivered before
// frame N's update, `shot` and `dump` taken after frame N is drawn.
class HeadlessRunner {
public:
    struct Options {
        int frameWidth = 640;
        int frameHeight = 1136;
        int frameLimit = 0;           // 0: run until the script's last frame (at least 1), or until end()
        std::string scriptText;       // the script itself
        std::string scriptPath;       // or a file to read it from (used when scriptText is empty)
        std::string dumpPath;         // JSON dump written after the last frame (empty: none)
        std::string screenshotPath;   // PNG of the last frame (empty: none)
        std::string frameTimesPath;   // "FRAME CPU_MS WALL_MS" lines (empty: none)
        std::string language = "en";  // language code handed to the Application
        std::string writablePath;     // writable directory override (empty: the default)
        long long seed = 0;           // the random sequence's seed (pm::seedRandom); 0: the fixed one
        // Runs after the launch, before the first frame: a host finishes its drawing set-up here,
        // so that it overlaps the launch. False ends the run with exit code 1 and the reason.
        std::function<bool(std::string& error)> beforeFirstFrame;
        // Runs before each frame's script input, outside its timing: a bot's look and its touches.
        std::function<void(int frame)> beforeFrame;
    };

    // The runner does not own the app.
    HeadlessRunner(Application& app, Options options);
    ~HeadlessRunner();

    // Parses the script, launches the app and runs the frames. Returns the process exit code: 0 on success,
    // 2 for a bad script (nothing run), 1 when the launch fails or a file cannot be written. Errors go to
    // `error`.
    int run();
    const std::string& error() const { return _error; }
    // Frames run so far.
    int framesRun() const { return _frame; }
    // The frame the latest run is on, or ended at (0 before its first): a host that keeps its clock
    // in script time reads it, so a script's time spans do not depend on the machine's speed.
    static int currentFrame();

    // The dump JSON of the current state: frame, scene, alerts, render (the last frame's draw calls
    // and quads, the texture bytes alive, and the run's longest frames in main-thread CPU and in
    // wall milliseconds with their numbers), seed (the random sequence's), then every HostHooks
    // field.
    std::string dumpJson() const;
    // Demangled class name of the running scene's main layer (first child), or of the scene itself.
    static std::string sceneName();
    // Writes the active backend's frame read-back as PNG; false on failure.
    static bool writeScreenshot(const std::string& path);

private:
    bool deliver(const ScriptCommand& c);
    Application& _app;
    Options _options;
    std::string _error;
    int _frame = 0;
    std::vector<std::pair<double, double>> _frameMs;  // main-thread CPU, wall
    // Fingers down and where, in frame pixels: going to the background cancels them, as the
    // window does.
    std::map<intptr_t, std::pair<float, float>> _down;
    LongestFrames _longest;
};

// The dump JSON of the current state for any host: the runner's, given the frame count and the
// longest frames so far.
std::string dumpStateJson(int frame, const LongestFrames& longest);

// Command-line entry for hosts: "--frames N --script FILE --dump FILE --shot FILE --size WxH --lang CODE
// --writable DIR"; returns the exit code.
int runHeadlessMain(Application& app, const std::vector<std::string>& args);

}  // namespace pm
