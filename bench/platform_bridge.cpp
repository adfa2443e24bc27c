// Cost of the per-frame platform calls: time-text conversions (the wheel converts every frame) and
// a bridge call through the desktop activity.
#include <benchmark/benchmark.h>

#include "core/Global.h"
#include "core/JavaBridge.h"
#include "core/TimeKeeping.h"
#include "core/Utility.h"
#include "platform/desktop/activity/DesktopActivity.h"

// Parses the start time once outside the loop, then moves on a second each pass so that no two
// passes convert the same text.
static void BM_TimeTextRoundTrip(benchmark::State& state) {
    int seconds = Global::getSecondsByTimeString("2014-12-20 21:53:00");
    for (auto _ : state) {
        const std::string text = Global::getTimeStringBySeconds(seconds++);
        benchmark::DoNotOptimize(Global::getSecondsByTimeString(text));
    }
}
BENCHMARK(BM_TimeTextRoundTrip);

// The header block is built before the loop, so a pass costs only finding the date field and
// converting it.
static void BM_DateHeaderToTimeText(benchmark::State& state) {
    const std::string headers =
        "HTTP/1.1 200 OK\r\nServer: gws\r\nContent-Type: text/html\r\nDate: Sat, 20 Dec 2014 21:53:00 "
        "GMT\r\n\r\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(TimeKeeping::dateFieldToTimeText(TimeKeeping::extractDateField(headers)));
    }
}
BENCHMARK(BM_DateHeaderToTimeText);

static void BM_DesktopBridgeCall(benchmark::State& state) {
    // Installed and removed outside the loop, so only the bridge call is timed and the activity
    // does not stay behind for a later benchmark.
    installDesktopActivity();
    for (auto _ : state)
        benchmark::DoNotOptimize(hasLeaderboard_Java());
    uninstallDesktopActivity();
}
BENCHMARK(BM_DesktopBridgeCall);

BENCHMARK_MAIN();
