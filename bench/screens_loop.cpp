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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
RunResult runProgram(const std::vector<std::string>& args, const std::string& dir,
                     const std::string& marker = "", double* markerSeconds = nullptr) {
    std::vector<char*> argv;
    std::string binary = PELLOMAR_BINARY;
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

// The whole scripted loop; the counter is the peak resident memory. With its screenshots it draws
// on the off-screen GL context; without them (range 0) on the null backend, which is the game's own
// share of the memory.
void BM_LoopPeakMemory(benchmark::State& state) {
    prepareEnvironment();
    const bool pictures = state.range(0) != 0;
    const fs::path source =
        fs::path(PELLOMAR_ASSET_DIR) / ".." / "tests" / "fixtures" / "screens" / "loop.script";
    RunResult last;
    for (auto _ : state) {
        const std::string dir = freshDir("pm_bench_loop");  // a fresh save each time
        std::string script = source.string();
        if (!pictures) {
            script = dir + "/noshots.script";
            std::ifstream in(source);
            std::ofstream out(script);
            for (std::string line; std::getline(in, line);) {
                if (line.find(" shot ") == std::string::npos) out << line << "\n";
            }
        }
        last = runProgram(
            {"--headless", "--mute", "--data-dir", "data", "--script", script, "--dump", "dump.json"}, dir);
        state.SetIterationTime(last.seconds);
        if (last.exitCode != 0) {
            state.SkipWithError("the loop script failed");
            break;
        }
    }
    state.counters["peak_rss_MB"] = last.peakRssKb / 1024.0;
}
BENCHMARK(BM_LoopPeakMemory)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
    const fs::path source =
        fs::path(PELLOMAR_ASSET_DIR) / ".." / "tests" / "fixtures" / "screens" / "loop.script";
    std::vector<double> longest(std::size(changes), 0);
    for (auto _ : state) {
        const std::string dir = freshDir("pm_bench_changes");
        const std::string script = dir + "/noshots.script";
        {
            std::ifstream in(source);
            std::ofstream out(script);
            for (std::string line; std::getline(in, line);) {
                if (line.find(" shot ") == std::string::npos) out << line << "\n";
            }
        }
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
        double ms = 0;
        while (times >> frame >> ms) {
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

BENCHMARK_MAIN();
