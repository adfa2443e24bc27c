#!/usr/bin/env python3
"""Prints the figures that have goals, each beside its goal, from the benchmark JSON reports.

Usage: summary.py REPORT_DIR [WEB_REPORT_JSON]. A figure whose report is missing or failed is
named as not measured; nothing here passes or fails on time.
"""
import json
import os
import sys


def median_of(report_dir, program, name):
    """The median aggregate of one benchmark run, or None. `name` is the run's name up to its
    fixed iteration count or timing flags (BM_GridFrame matches BM_GridFrame/iterations:200)."""
    path = os.path.join(report_dir, program + ".json")
    try:
        with open(path, encoding="utf-8") as f:
            runs = json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return None
    single = None
    for run in runs:
        run_name = run.get("run_name", "")
        if run.get("error_occurred") or not (run_name == name or run_name.startswith(name + "/")):
            continue
        if run.get("aggregate_name") == "median":
            return run
        if run.get("run_type") == "iteration":
            single = run
    return single  # a run with one repetition has no aggregates


def figure(run, key):
    if run is None:
        return None
    value = run.get(key)
    return float(value) if isinstance(value, (int, float)) else None


def main(argv):
    if len(argv) < 2:
        print("usage: summary.py REPORT_DIR [WEB_REPORT_JSON]", file=sys.stderr)
        return 2
    report_dir = argv[1]
    web_report = argv[2] if len(argv) > 2 else ""

    launch = median_of(report_dir, "bench_screens_loop", "BM_StartToFirstSplashFrame")
    bare = median_of(report_dir, "bench_screens_loop", "BM_BareContextFirstFrame")
    grid = median_of(report_dir, "bench_engine_grid", "BM_GridFrame")
    changes = median_of(report_dir, "bench_screens_loop", "BM_ScreenChangeLongestFrame")

    page_mb = None
    if web_report and os.path.exists(web_report):
        try:
            with open(web_report, encoding="utf-8") as f:
                page = json.load(f)
            total = page.get("totalBytes")
            if isinstance(total, (int, float)):
                page_mb = total / 1e6
        except (OSError, ValueError):
            pass

    rows = []

    def row(name, value, unit, goal, note="", digits=1):
        shown = "not measured" if value is None else f"{value:.{digits}f} {unit}".rstrip()
        if goal is None:
            rows.append((name, shown, "", note))
            return
        verdict = "" if value is None else ("  (met)" if value <= goal else "  (over)")
        rows.append((name, shown, f"goal {goal:g} {unit}{verdict}", note))

    every = median_of(report_dir, "bench_screens_loop", "BM_EveryScreenWithGl")
    leaving = median_of(report_dir, "bench_screens_loop", "BM_ExitAfterLastFrame")
    memory = median_of(report_dir, "bench_screens_loop", "BM_LoopPeakMemory")
    page_frames = {}
    if web_report and os.path.exists(web_report):
        try:
            with open(web_report, encoding="utf-8") as f:
                page_frames = json.load(f)
        except (OSError, ValueError):
            page_frames = {}

    bare_ms = figure(bare, "real_time")
    launch_ms = figure(launch, "real_time")
    row("launch to first frame (GL)", launch_ms, "ms", 100,
        "" if bare_ms is None else f"bare context and first frame: {bare_ms:.1f} ms")
    row("launch above a bare context's first frame", None if launch_ms is None or bare_ms is None
        else launch_ms - bare_ms, "ms", 15)
    row("grid frame, 1 100 blocks", figure(grid, "frame_cpu_us"), "us", 20)
    row("longest frame of the loop", figure(changes, "whole_loop_ms"), "ms", 16.7)
    every_note = every.get("label", "") if every else ""
    row("every screen with GL: longest frame, CPU", figure(every, "cpu_max_ms"), "ms", 8, every_note)
    row("every screen with GL: p99 frame, CPU", figure(every, "cpu_p99_ms"), "ms", 8)
    row("every screen with GL: longest frame, wall", figure(every, "wall_max_ms"), "ms", None,
        "counts the driver's drawing and every wait")
    row("every screen with GL: p99 frame, wall", figure(every, "wall_p99_ms"), "ms", None)
    to_call, reclaim, bare_exit = figure(leaving, "to_exit_call_ms"), figure(leaving, "reclaim_ms"), figure(bare, "exit_ms")
    exit_note = "" if to_call is None or reclaim is None else \
        f"to the exit call {to_call:.1f} ms, then the kernel's reclaim {reclaim:.1f} ms"
    if bare_exit is not None:
        exit_note += ("; " if exit_note else "") + f"a bare context's exit: {bare_exit:.1f} ms"
    row("exit after the last frame (GL)", figure(leaving, "exit_ms"), "ms", 5, exit_note)
    game_mb = figure(memory, "game_rss_MB")
    row("peak memory, the game's own", game_mb, "MB", 60, "the loop on the null backend")
    row("peak memory, textures", figure(memory, "texture_MB"), "MB", None, "the most alive at once, as uploaded")
    row("peak memory, the driver's", figure(memory, "driver_MB"), "MB", None, "the GL run less both above")
    code_mb = figure(memory, "driver_code_MB")
    row("  of which its code", code_mb, "MB", None,
        "libraries only the GL run maps (software GL: LLVM and the rasterizer)")
    row("  of which its data", figure(memory, "driver_data_MB"), "MB", None,
        "its heap, compiled shaders, frame buffers, texture copies")
    total_mb = figure(memory, "peak_rss_MB")
    row("peak memory, total (GL)", total_mb, "MB", 120,
        "" if total_mb is None or code_mb is None else f"{total_mb - code_mb:.1f} MB without the driver's code")
    # The page's own longest and 99th-percentile frame figures, whatever frames they measure.
    for key in sorted(page_frames):
        value = page_frames[key]
        if (key.startswith("max") or key.startswith("p99")) and key.endswith("Ms") and isinstance(value, (int, float)):
            row("page: " + key, float(value), "ms", None)
    for kind, program_name in (("static sprite", "BM_ScaleStaticSprite"), ("turning sprite", "BM_ScaleTurningSprite"),
                               ("particle", "BM_ScaleParticle")):
        costs = [figure(median_of(report_dir, "bench_engine_scene", f"{program_name}/{n}"), "ns_per_item")
                 for n in (1000, 10000, 100000)]
        shown = " / ".join("-" if c is None else f"{c:.0f}" for c in costs)
        rows.append((f"cost per {kind}, 1k / 10k / 100k", shown + " ns", "", "a frame's share of each"))
    cipher = median_of(report_dir, "bench_core_save", "BM_CipherOverOpenSsl/10240")
    row("save cipher / OpenSSL", figure(cipher, "ratio"), "", None, "without AES-NI, on a save's 10 KB", 2)
    row("page download", page_mb, "MB", 8, "" if web_report and os.path.exists(web_report)
        else "run scripts/test.sh first for the page's figures")

    width = max(len(r[0]) for r in rows)
    value_width = max(len(r[1]) for r in rows)
    goal_width = max(len(r[2]) for r in rows)
    print("== summary (medians; goals are read here, never asserted)")
    for name, shown, goal, note in rows:
        line = f"{name:<{width}}  {shown:>{value_width}}  {goal:<{goal_width}}"
        print((line + "  " + note).rstrip() if note else line.rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
