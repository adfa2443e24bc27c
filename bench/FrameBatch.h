// Frame timing in batches: one clock read costs about as much as a light frame, so frames are
// timed fifty at a time and each batch's mean stands for its frames.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace framebatch {

constexpr int kFrames = 50;

// CPU time of this thread, in microseconds.
inline double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// Per-frame CPU time of each batch kept, reported as the median and the worst batch.
class Batches {
public:
    explicit Batches(int frames = kFrames) : _frames(frames) {}
    int frames() const { return _frames; }
    void start() { _t0 = threadMicros(); }
    void stop() { _perFrame.push_back((threadMicros() - _t0) / _frames); }
    size_t kept() const { return _perFrame.size(); }
    // A batch timed by the caller: its per-frame microseconds.
    void add(double perFrame) { _perFrame.push_back(perFrame); }
    // The median batch kept so far, or 0.
    double median() const {
        if (_perFrame.empty()) return 0;
        std::vector<double> sorted = _perFrame;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }

    void report(benchmark::State& state) {
        state.counters["batches"] = static_cast<double>(_perFrame.size());
        state.counters["frames_per_batch"] = _frames;
        if (_perFrame.empty()) return;
        std::sort(_perFrame.begin(), _perFrame.end());
        state.counters["frame_cpu_us"] = _perFrame[_perFrame.size() / 2];
        state.counters["worst_batch_frame_cpu_us"] = _perFrame.back();
        state.SetItemsProcessed(static_cast<int64_t>(_perFrame.size()) * _frames);
    }

private:
    int _frames;
    double _t0 = 0;
    std::vector<double> _perFrame;
};

}  // namespace framebatch
