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

    bare_ms = figure(bare, "real_time")
    row("launch to first frame (GL)", figure(launch, "real_time"), "ms", 100,
        "" if bare_ms is None else f"bare context and first frame: {bare_ms:.1f} ms")
    row("grid frame, 1 100 blocks", figure(grid, "frame_cpu_us"), "us", 20)
    row("longest frame of the loop", figure(changes, "whole_loop_ms"), "ms", 16.7)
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
