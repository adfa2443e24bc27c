// Start-up and memory of the pellomar program: time from process start until the splash's first
// frame is drawn off-screen, and the peak resident memory of the whole scripted loop
// (launch, intro, carousel, prepare screen, a run, back, buying a role, change game, exit).
// Run by hand; nothing here is asserted. Goals: start-up at 100 ms or less, peak memory under 120 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderBackend.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    double seconds = 0;
    long peakRssKb = 0;
};

// Runs the program in `dir` and waits for it. When `marker` is given, also notes how long after the
// start that file appeared in `dir`.
RunResult runBinary(std::string binary, const std::vector<std::string>& args, const std::string& dir,
                    const std::string& marker = "", double* markerSeconds = nullptr) {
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
    if (!marker.empty() && markerSeconds) {
        const fs::path watched = fs::path(dir) / marker;
        *markerSeconds = -1;
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            if (*markerSeconds < 0 && fs::exists(watched)) {
                *markerSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
                     const std::string& marker = "", double* markerSeconds = nullptr) {
    return runBinary(PELLOMAR_BINARY, args, dir, marker, markerSeconds);
}

std::string freshDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / name;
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
    for (auto _ : state) {
        const std::string dir = freshDir("pm_bench_bare");
        double firstFrame = -1;
        const RunResult r = runBinary(self, {kBareProbe, "drawn.txt"}, dir, "drawn.txt", &firstFrame);
        if (r.exitCode != 0 || firstFrame < 0) {
            state.SkipWithError("the bare context failed; see stderr.txt in the bench directory");
            break;
        }
        state.SetIterationTime(firstFrame);
    }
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
// own (its code, buffers, and any copy or wider layout it keeps of our textures). The peaks are
// not all at the same frame, so the split is an estimate.
void BM_LoopPeakMemory(benchmark::State& state) {
    prepareEnvironment();
    RunResult gl, null;
    double textureBytes = 0;
    for (auto _ : state) {
        const std::string nullDir = freshDir("pm_bench_loop_null");  // a fresh save each time
        null = runProgram({"--headless", "--mute", "--data-dir", "data", "--script", loopScript(nullDir, 10)},
                          nullDir);
        const std::string glDir = freshDir("pm_bench_loop_gl");
        gl = runProgram(
            {"--headless", "--mute", "--data-dir", "data", "--script", loopScript(glDir, 10, true)}, glDir);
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == kBareProbe) return bareContextFrame(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
