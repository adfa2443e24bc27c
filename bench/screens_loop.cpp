// Start-up and memory of the pellomar program: time from process start until the splash's first
// frame is drawn off-screen (and written), and the peak resident memory of the whole scripted loop
// (launch, intro, carousel, prepare screen, a run, back, buying a role, change game, exit).
// Run by hand; nothing here is asserted. Goals: start-up under 250 ms, peak memory under 120 MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Launch until the splash's first frame is drawn on the off-screen context: the time at which the
// program starts writing that frame's picture. The whole run (with the PNG write and teardown) is
// the counter `process_ms`.
void BM_StartToFirstSplashFrame(benchmark::State& state) {
    prepareEnvironment();
    const std::string dir = freshDir("pm_bench_start");
    RunResult last;
    double total = 0;
    for (auto _ : state) {
        fs::remove(fs::path(dir) / "splash.png");
        double firstFrame = -1;
        last = runProgram(
            {"--headless", "--mute", "--data-dir", "data", "--frames", "1", "--screenshot", "splash.png"},
            dir, "splash.png", &firstFrame);
        if (last.exitCode != 0 || firstFrame < 0) {
            state.SkipWithError("pellomar failed; see stderr.txt in the bench directory");
            break;
        }
        state.SetIterationTime(firstFrame);
        total += last.seconds;
    }
    state.counters["process_ms"] = benchmark::Counter(total * 1000, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_MB"] = last.peakRssKb / 1024.0;
}
BENCHMARK(BM_StartToFirstSplashFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same without the GL context (null backend): how much of the start-up is the context.
void BM_StartToFirstFrameNullBackend(benchmark::State& state) {
    prepareEnvironment();
    const std::string dir = freshDir("pm_bench_start_null");
    for (auto _ : state) {
        RunResult r = runProgram({"--headless", "--mute", "--data-dir", "data", "--frames", "1"}, dir);
        state.SetIterationTime(r.seconds);
        if (r.exitCode != 0) {
            state.SkipWithError("pellomar failed");
            break;
        }
    }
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

}  // namespace

BENCHMARK_MAIN();
