// Start-up, frames, exit and memory of the pellomar program: time from process start until the
// splash's first frame is drawn off-screen (goal: at most 15 ms above a bare context's first
// frame), every screen, overlay and game drawn with GL by both clocks (goal: no frame over 8 ms of
// main-thread time), the exit after the last frame (goal: 5 ms), and the peak resident memory of
// the whole scripted loop split into the game's own (goal: 60 MB), textures and the driver's
// (goal: 120 MB in all). Run by hand; nothing here is asserted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScriptLines.h"
#include "tests/support/UnlockedSave.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    double seconds = 0;
    long peakRssKb = 0;
    std::map<std::string, long> fileRssKb;  // the most resident kB of each mapped file, when watched
    double exitCallSeconds = -1;            // after the marker, when the exit call came
};

// The resident kilobytes of each file the process `pid` maps (its code and read-only data), from
// /proc/PID/smaps; empty once it is gone.
std::map<std::string, long> mappedFileRss(pid_t pid) {
    std::map<std::string, long> files;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line, file;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            if (!file.empty()) files[file] += std::atol(line.c_str() + 4);
            continue;
        }
        // A mapping's header: address range, permissions, offset, device, inode, path.
        std::istringstream header(line);
        std::string range, perms, offset, device, path;
        long inode = 0;
        if ((header >> range >> perms >> offset >> device >> inode) && range.find('-') != std::string::npos) {
            std::getline(header >> std::ws, path);
            file = inode != 0 && !path.empty() && path[0] == '/' ? path : "";
        }
    }
    return files;
}

// True once the process has made its exit call (PF_EXITING in its main thread's flags); what
// follows is the kernel's: giving back its memory, which takes longer the more it has resident.
bool exiting(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) return true;
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    unsigned long flags = 0;
    for (int i = 0; i < 7 && fields >> field; ++i) {
        if (i == 6) flags = std::stoul(field);
    }
    return (flags & 0x4) != 0;
}

// Runs the program in `dir` and waits for it. When `marker` is given, also notes how long after the
// start that file appeared in `dir`, and when the process then made its exit call.
// With `watchFiles`, the files it maps are read every 20 ms, and the most of each file resident in
// any reading kept (its code pages stay once touched; a reading as it ends finds them going).
RunResult runBinary(std::string binary, const std::vector<std::string>& args, const std::string& dir,
                    const std::string& marker = "", double* markerSeconds = nullptr,
                    bool watchFiles = false) {
    std::vector<char*> argv;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }
    int status = 0;
    rusage usage{};
    if ((!marker.empty() && markerSeconds) || watchFiles) {
        const fs::path watched = fs::path(dir) / marker;
        if (markerSeconds) *markerSeconds = -1;
        auto lastLook = start;
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            const auto now = std::chrono::steady_clock::now();
            if (markerSeconds && !marker.empty() && *markerSeconds < 0 && fs::exists(watched))
                *markerSeconds = std::chrono::duration<double>(now - start).count();
            if (markerSeconds && *markerSeconds >= 0 && result.exitCallSeconds < 0 && exiting(pid))
                result.exitCallSeconds = std::chrono::duration<double>(now - start).count();
            if (watchFiles && now - lastLook > std::chrono::milliseconds(20)) {
                for (const auto& file : mappedFileRss(pid)) {
                    long& most = result.fileRssKb[file.first];
                    most = std::max(most, file.second);
                }
                lastLook = now;
            }
            usleep(200);
        }
    } else {
        wait4(pid, &status, 0, &usage);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakRssKb = usage.ru_maxrss;
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

RunResult runProgram(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& marker = "", double* markerSeconds = nullptr,
                     bool watchFiles = false) {
    return runBinary(PELLOMAR_BINARY, args, dir, marker, markerSeconds, watchFiles);
}

// This run's folders sit in one of its own, so two runs on one machine never share one; it goes
// at exit.
const fs::path& runRoot() {
    static const fs::path* root = [] {
        auto* path = new fs::path(fs::temp_directory_path() / ("pm_bench_" + std::to_string(::getpid())));
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(*root, ignored);
        });
        return path;
    }();
    return *root;
}

std::string freshDir(const char* name) {
    fs::path dir = runRoot() / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    return dir.string();
}

void prepareEnvironment() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("PELLOMAR_ASSET_DIR", PELLOMAR_ASSET_DIR, 0);
}

// A one-frame launch whose first drawn frame is marked by a small dump written right after it:
// the clock stops there, before the picture's PNG encode and the exit. Each launch starts on a
// fresh data folder, as a first start does. With `gl` the frame is drawn on the off-screen GL
// context, otherwise on the null backend.
void launchToFirstFrame(benchmark::State& state, const char* name, bool gl) {
    prepareEnvironment();
    double total = 0;
    RunResult last;
    for (auto _ : state) {
        const std::string dir = freshDir(name);
        std::ofstream(dir + "/first.script") << "1 dump first.json\n" << (gl ? "1 shot splash.png\n" : "");
        double firstFrame = -1;
        last = runProgram({"--headless", "--mute", "--data-dir", "data", "--script", "first.script"}, dir,
                          "first.json", &firstFrame);
        if (last.exitCode != 0 || firstFrame < 0) {
            state.SkipWithError("pellomar failed; see stderr.txt in the bench directory");
            break;
        }
        state.SetIterationTime(firstFrame);
        total += last.seconds - firstFrame;
    }
    // What follows the first frame: the picture (GL only), the teardown and the exit.
    state.counters["after_first_frame_ms"] =
        benchmark::Counter(total * 1000, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_MB"] = last.peakRssKb / 1024.0;
}

void BM_StartToFirstSplashFrame(benchmark::State& state) {
    launchToFirstFrame(state, "pm_bench_start", true);
}
BENCHMARK(BM_StartToFirstSplashFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same without the GL context (null backend): how much of the start-up is the context.
void BM_StartToFirstFrameNullBackend(benchmark::State& state) {
    launchToFirstFrame(state, "pm_bench_start_null", false);
}
BENCHMARK(BM_StartToFirstFrameNullBackend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor under the launch: a fresh process of this program that only makes the off-screen
// context and the GL backend and draws one empty frame, timed as the launch is (to a file written
// after the frame). The launch's figure less this one is what the game itself adds.
constexpr const char* kBareProbe = "--bare-context-frame";

int bareContextFrame(const char* marker) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    pm::GLContext::Options options;
    std::string error;
    std::unique_ptr<pm::GLContext> context = pm::GLContext::create(options, &error);
    std::unique_ptr<pm::GLRenderBackend> backend;
    if (context) backend = pm::GLRenderBackend::create(pm::Size(640, 1136), &error);
    if (!backend) {
        std::fprintf(stderr, "no off-screen GL: %s\n", error.c_str());
        return 1;
    }
    backend->beginFrame(pm::Color4F(0, 0, 0, 1));
    backend->endFrame();
    std::ofstream(marker) << "drawn\n";
    return 0;
}

void BM_BareContextFirstFrame(benchmark::State& state) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    double leaving = 0;
    for (auto _ : state) {
        const std::string dir = freshDir("pm_bench_bare");
        double firstFrame = -1;
        const RunResult r = runBinary(self, {kBareProbe, "drawn.txt"}, dir, "drawn.txt", &firstFrame);
        if (r.exitCode != 0 || firstFrame < 0) {
            state.SkipWithError("the bare context failed; see stderr.txt in the bench directory");
            break;
        }
        state.SetIterationTime(firstFrame);
        leaving += r.seconds - firstFrame;
    }
    // The floor under the game's exit: this context's teardown and the process's end.
    state.counters["exit_ms"] = benchmark::Counter(leaving * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareContextFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

fs::path loopSource() {
    return fs::path(PELLOMAR_TEST_FIXTURES) / "screens" / "loop.script";
}

// The loop script without its screenshots, written into `dir`. With `sampleEvery`, a dump every
// that many frames (sample_NNNN.json); with `gl`, one screenshot of the first frame, which is what
// makes the run draw on the off-screen GL context.
std::string loopScript(const std::string& dir, int sampleEvery = 0, bool gl = false) {
    std::vector<std::pair<int, std::string>> lines;
    std::ifstream in(loopSource());
    int last = 0;
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        if (std::sscanf(line.c_str(), "%d", &frame) != 1 || line.find(" shot ") != std::string::npos)
            continue;
        lines.emplace_back(frame, line);
        last = std::max(last, frame);
    }
    if (gl) lines.emplace_back(1, "1 shot first.png");
    for (int frame = sampleEvery; sampleEvery > 0 && frame <= last; frame += sampleEvery) {
        char name[32];
        std::snprintf(name, sizeof name, "sample_%04d.json", frame);
        lines.emplace_back(frame, std::to_string(frame) + " dump " + name);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    const std::string path = dir + "/loop.script";
    std::ofstream out(path);
    for (const auto& line : lines)
        out << line.second << "\n";
    return path;
}

// The most texture bytes alive in any of the sampled dumps in `dir`.
double peakTextureBytes(const std::string& dir) {
    double peak = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("sample_", 0) != 0) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("\"textureBytes\": ");
        if (at != std::string::npos) peak = std::max(peak, std::atof(text.c_str() + at + 16));
    }
    return peak;
}

// The whole scripted loop, twice: on the null backend, which holds no pixels, and on the off-screen
// GL context. The null run's peak resident memory is the game's own; the texture bytes are the
// most alive in a dump taken every ten frames; what the GL run holds beyond both is the driver's
// own. That is split into its code (the resident pages of the libraries only the GL run maps: with
// the software driver, LLVM and the rasterizer, which a GPU driver does not load) and its data
// (its heap, compiled shaders, frame buffers, and any copy or wider layout it keeps of our
// textures). The peaks are not all at the same frame, so the split is an estimate.
void BM_LoopPeakMemory(benchmark::State& state) {
    prepareEnvironment();
    RunResult gl, null;
    double textureBytes = 0;
    for (auto _ : state) {
        const std::string nullDir = freshDir("pm_bench_loop_null");  // a fresh save each time
        null = runProgram({"--headless", "--mute", "--data-dir", "data", "--script", loopScript(nullDir, 10)},
                          nullDir, "", nullptr, true);
        const std::string glDir = freshDir("pm_bench_loop_gl");
        gl = runProgram(
            {"--headless", "--mute", "--data-dir", "data", "--script", loopScript(glDir, 10, true)}, glDir,
            "", nullptr, true);
        state.SetIterationTime(gl.seconds);
        if (null.exitCode != 0 || gl.exitCode != 0) {
            state.SkipWithError("the loop script failed");
            break;
        }
        textureBytes = peakTextureBytes(nullDir);
    }
    const double mb = 1024.0;
    state.counters["peak_rss_MB"] = gl.peakRssKb / mb;
    state.counters["game_rss_MB"] = null.peakRssKb / mb;
    state.counters["texture_MB"] = textureBytes / (1024.0 * 1024.0);
    state.counters["driver_MB"] = (gl.peakRssKb - null.peakRssKb) / mb - textureBytes / (1024.0 * 1024.0);
    long driverCodeKb = 0;
    for (const auto& file : gl.fileRssKb)
        if (!null.fileRssKb.count(file.first)) driverCodeKb += file.second;
    state.counters["driver_code_MB"] = driverCodeKb / mb;
    state.counters["driver_data_MB"] = state.counters["driver_MB"] - driverCodeKb / mb;
}
BENCHMARK(BM_LoopPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The longest frame of each screen change of the scripted loop, in main-thread milliseconds (input
// handling included), from the program's own frame times. Goal: 16.7 ms or less everywhere.
void BM_ScreenChangeLongestFrame(benchmark::State& state) {
    prepareEnvironment();
    struct Change {
        const char* name;
        int first, last;  // frames of the loop script
    };
    const Change changes[] = {
        {"splash_to_intro", 2, 230},   {"intro_to_carousel", 255, 300}, {"carousel_to_prepare", 375, 430},
        {"prepare_to_game", 435, 500}, {"board_to_prepare", 815, 870},  {"change_game_to_main", 1045, 1100},
        {"whole_loop", 2, 1200},
    };
    std::vector<double> longest(std::size(changes), 0);
    for (auto _ : state) {
        const std::string dir = freshDir("pm_bench_changes");
        const std::string script = loopScript(dir);
        RunResult r = runProgram(
            {"--headless", "--mute", "--data-dir", "data", "--script", script, "--frame-times", "times.txt"},
            dir);
        state.SetIterationTime(r.seconds);
        if (r.exitCode != 0) {
            state.SkipWithError("the loop script failed");
            break;
        }
        std::ifstream times(fs::path(dir) / "times.txt");
        int frame = 0;
        double ms = 0, wall = 0;
        while (times >> frame >> ms >> wall) {
            for (size_t i = 0; i < std::size(changes); ++i) {
                if (frame >= changes[i].first && frame <= changes[i].last)
                    longest[i] = std::max(longest[i], ms);
            }
        }
    }
    // The worst of all iterations: one hitch is what a player sees.
    for (size_t i = 0; i < std::size(changes); ++i)
        state.counters[std::string(changes[i].name) + "_ms"] = longest[i];
}
BENCHMARK(BM_ScreenChangeLongestFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Each frame's main-thread CPU and wall milliseconds, as --frame-times writes them.
struct FrameTime {
    int frame;
    double cpu, wall;
};

std::vector<FrameTime> readFrameTimes(const fs::path& path) {
    std::vector<FrameTime> out;
    std::ifstream times(path);
    FrameTime t{};
    while (times >> t.frame >> t.cpu >> t.wall)
        out.push_back(t);
    return out;
}

// A first launch makes the save and its device identifier in `dir`/data; then the five games that
// are bought with gold are unlocked in it, as a player who paid for them has it.
bool unlockEveryGame(const std::string& dir) {
    if (runProgram({"--headless", "--mute", "--data-dir", "data", "--frames", "2"}, dir).exitCode != 0)
        return false;
    return testsupport::unlockEveryGameIn(dir + "/data");
}

struct GlRun {
    std::string name;
    std::vector<std::string> args;  // beyond --headless --mute --data-dir
    std::string script;             // without its first frame's shot, which makes the run draw with GL
    bool unlocked = false;          // on a save with every game bought
};

// Every screen, overlay and game as a player reaches them: the whole loop (launch, splash, intro,
// carousel, the bird's prepare screen, a run and its board, the share alert, buying a role, the
// exit alert), every game from the carousel to its board and back to its prepare screen, the
// wheel (against a local time server), the store and its alert, every game's story page and the
// three promotion cards.
std::vector<GlRun> everyScreen(const std::string& dir, const std::string& timeUrl) {
    std::vector<GlRun> runs;
    {
        std::ifstream in(loopScript(dir));
        std::ostringstream text;
        text << in.rdbuf();
        runs.push_back({"loop", {}, text.str()});
    }
    // The players' input once each game is up, frames counted from its arrival (as the carousel
    // runs of the tests play them).
    const std::vector<std::vector<std::string>> play = {
        {"5 tap 320 300"},
        {"5 down 320 300", "31 up 320 300"},
        {"5 tap 320 300", "20 tap 320 300", "30 tap 320 300"},
        {"5 down 320 300", "6 move 440 180", "140 move 540 180", "141 up 540 180"},
        {"5 down 320 600", "10 move 370 620", "11 move 420 640", "12 up 420 640"},
        {"5 tap 320 300", "11 tap 320 300"},
        {"5 tap 10 10"},
        {"5 tap 320 300"},
        {"5 tap 320 300", "44 tap 320 300", "84 tap 320 300"},
        {"5 down 320 600", "135 move 40 850", "136 up 40 850"},
        {"5 tap 320 300", "6 tap 320 300"},
        {"5 tap 320 300"},
    };
    for (size_t page = 0; page < play.size(); ++page) {
        std::ostringstream script;
        script << "260 tap 320 100\n";
        int frame = 300;
        for (size_t i = 0; i < page; ++i, frame += 30)
            script << frame << " tap 600 568\n";
        const int start = frame + 10 + 60;
        script << frame + 10 << " tap 320 568\n" << start << " tap 180 442\n";
        const int arrival = start + 75;
        testsupport::appendFrom(script, arrival, play[page]);
        script << arrival + 910 << " tap 190 358\n" << arrival + 970 << " dump end.json\n";
        runs.push_back({"game:" + std::to_string(page), {}, script.str(), true});
    }
    runs.push_back({"wheel",
                    {"--start", "prepare:0", "--time-url", timeUrl},
                    "10 tap 320 288\n41 tap 320 568\n901 answer OK\n910 tap 100 100\n960 dump end.json\n"});
    runs.push_back({"store",
                    {"--start", "prepare:0"},
                    "10 tap 530 70\n41 tap 320 538\n46 answer OK\n50 key back\n90 dump end.json\n"});
    for (int game = 0; game < 12; ++game)
        runs.push_back({"story:" + std::to_string(game),
                        {"--start", "prepare:" + std::to_string(game)},
                        "10 tap 570 1091\n46 tap 560 898\n90 dump end.json\n",
                        true});
    for (int card = 1; card <= 3; ++card)
        runs.push_back({"promote:" + std::to_string(card),
                        {"--start", "promote:" + std::to_string(card)},
                        "31 tap 320 500\n41 tap 536 864\n90 dump end.json\n"});
    return runs;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = size_t(std::ceil(p * double(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

// Every screen, overlay and game drawn on the off-screen GL context, each run's frame times by
// both clocks: the main thread's CPU time and the wall time, which also counts its waits (the
// disk, the driver, a join). Goal: no frame over 8 ms of main-thread time, so a phone twice as
// slow still holds 60 fps. The label names the worst frame of each clock.
void BM_EveryScreenWithGl(benchmark::State& state) {
    prepareEnvironment();
    testsupport::LocalHttpServer server(
        "HTTP/1.1 200 OK\r\nDate: Wed, 23 Dec 2026 08:00:00 GMT\r\nContent-Length: 2\r\nConnection: "
        "close\r\n\r\nok");
    std::vector<double> cpu, wall;
    std::string worstCpu, worstWall;
    double worstCpuMs = 0, worstWallMs = 0;
    const std::string unlocked = freshDir("pm_bench_every_unlocked");
    if (!unlockEveryGame(unlocked)) {
        state.SkipWithError("could not unlock the games in a save");
        return;
    }
    for (auto _ : state) {
        double seconds = 0;
        const std::string scripts = freshDir("pm_bench_every_scripts");
        for (const GlRun& run : everyScreen(scripts, server.url())) {
            const std::string dir = freshDir("pm_bench_every");
            if (run.unlocked) {
                fs::remove_all(fs::path(dir) / "data");
                fs::copy(fs::path(unlocked) / "data", fs::path(dir) / "data", fs::copy_options::recursive);
            }
            std::ofstream(dir + "/run.script") << "1 shot first.png\n" << run.script;
            std::vector<std::string> args = {"--headless",    "--mute",   "--lang",   "en",
                                             "--data-dir",    "data",     "--script", "run.script",
                                             "--frame-times", "times.txt"};
            args.insert(args.end(), run.args.begin(), run.args.end());
            const RunResult r = runProgram(args, dir);
            if (r.exitCode != 0) {
                state.SkipWithError(("the run " + run.name + " failed; see stderr.txt in " + dir).c_str());
                return;
            }
            seconds += r.seconds;
            FrameTime runWorst{0, 0, 0};
            for (const FrameTime& t : readFrameTimes(fs::path(dir) / "times.txt")) {
                if (t.cpu > runWorst.cpu) runWorst = t;
                cpu.push_back(t.cpu);
                wall.push_back(t.wall);
                const std::string where = run.name + " frame " + std::to_string(t.frame);
                if (t.cpu > worstCpuMs) worstCpuMs = t.cpu, worstCpu = where;
                if (t.wall > worstWallMs) worstWallMs = t.wall, worstWall = where;
            }
            std::printf("  %-10s longest frame %5d: %6.2f ms cpu, %6.2f ms wall\n", run.name.c_str(),
                        runWorst.frame, runWorst.cpu, runWorst.wall);
        }
        state.SetIterationTime(seconds);
    }
    state.counters["frames"] = double(cpu.size());
    state.counters["cpu_max_ms"] = worstCpuMs;
    state.counters["cpu_p99_ms"] = percentile(cpu, 0.99);
    state.counters["wall_max_ms"] = worstWallMs;
    state.counters["wall_p99_ms"] = percentile(wall, 0.99);
    state.SetLabel("longest: cpu at " + worstCpu + ", wall at " + worstWall);
}
BENCHMARK(BM_EveryScreenWithGl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// From the last frame drawn (marked by a dump written right after it) to the end of the process,
// with GL: the save, the teardown and the exit. Goal: 5 ms or less. Split at the program's exit
// call: before it, the program's part (the save reaching the disk); after it, the kernel's (giving
// back the resident memory).
void BM_ExitAfterLastFrame(benchmark::State& state) {
    prepareEnvironment();
    double total = 0;
    double program = 0;
    for (auto _ : state) {
        const std::string dir = freshDir("pm_bench_exit");
        std::ofstream(dir + "/exit.script") << "1 shot first.png\n120 dump last.json\n";
        double lastFrame = -1;
        const RunResult r =
            runProgram({"--headless", "--mute", "--data-dir", "data", "--script", "exit.script"}, dir,
                       "last.json", &lastFrame);
        const double exitCall = r.exitCallSeconds;
        if (r.exitCode != 0 || lastFrame < 0) {
            state.SkipWithError("pellomar failed; see stderr.txt in the bench directory");
            break;
        }
        state.SetIterationTime(r.seconds - lastFrame);
        total += r.seconds - lastFrame;
        program += (exitCall < 0 ? r.seconds : exitCall) - lastFrame;
    }
    state.counters["exit_ms"] = benchmark::Counter(total * 1000, benchmark::Counter::kAvgIterations);
    state.counters["to_exit_call_ms"] =
        benchmark::Counter(program * 1000, benchmark::Counter::kAvgIterations);
    state.counters["reclaim_ms"] =
        benchmark::Counter((total - program) * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExitAfterLastFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kBareProbe) return bareContextFrame(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
