#!/usr/bin/env python3
"""Checks a soak's dumps of one game, in frame order, for sense; prints what it found.

Usage: soak_check.py [--frames N] [--frame-times FILE] DUMP...

Fails (exit 1) when the bot lost its run, or the run ended before frame N; when twin strips (a `<name>1` and `<name>2` pair, and
the tiles of a `backgrounds` list) are no longer the distance apart they were laid at; when a
recycled item's position leaves the world's bounds or a list of them piles up; when the count of
nodes, running actions or live particles (the dump's `census`) grows over the run; or when the
frame time of the run's end is well above that of its start.
"""
import json
import math
import statistics
import sys

# Twin pieces drift apart only by float rounding between wraps.
STRIP_TOLERANCE = 0.25
# No item of a game's world goes further than a few screens from the window.
FAR = 10000
# Lists of the world hold a few recycled items, rows on screen or balls in flight: more than this
# is a pile-up.
MOST_ITEMS = 100
# What the run's last third may hold above the most its first third held.
CENSUS_SHARE, CENSUS_SLACK = 1.25, 25
# The end's median frame against the start's: this many times, plus this much, at most.
TIME_SHARE, TIME_SLACK_MS = 1.5, 0.3


def positions(value, path):
    """Every {x, y} position in a world value, with its path."""
    if isinstance(value, dict):
        if 'x' in value and 'y' in value and all(isinstance(value[k], (int, float)) for k in ('x', 'y')):
            yield path, value['x'], value['y']
        for key, item in value.items():
            yield from positions(item, path + '.' + key)
    elif isinstance(value, list):
        for i, item in enumerate(value):
            yield from positions(item, '%s[%d]' % (path, i))


def lists(value, path):
    if isinstance(value, dict):
        for key, item in value.items():
            yield from lists(item, path + '.' + key)
    elif isinstance(value, list):
        if value and isinstance(value[0], (dict, list)):
            yield path, len(value)
        for i, item in enumerate(value):
            yield from lists(item, '%s[%d]' % (path, i))


def strips(world):
    """(name, distance along the axis they scroll on, distance across) of every twin strip."""
    for key, first in world.items():
        if not key.endswith('1') or not isinstance(first, dict) or 'x' not in first:
            continue
        second = world.get(key[:-1] + '2')
        if not isinstance(second, dict) or 'x' not in second:
            continue
        # Either piece may lead: each jumps beyond the other in turn.
        dx, dy = abs(second['x'] - first['x']), abs(second['y'] - first['y'])
        yield key[:-1], (dx, dy) if dx >= dy else (dy, dx)
    tiles = world.get('backgrounds')
    if isinstance(tiles, list) and len(tiles) > 1 and all('x' in t for t in tiles):
        ordered = sorted(tiles, key=lambda t: t['x'])
        for i in range(1, len(ordered)):
            yield 'backgrounds[%d]' % i, (ordered[i]['x'] - ordered[i - 1]['x'], abs(ordered[i]['y'] - ordered[i - 1]['y']))


def median_ms(times, first, last):
    window = [ms for frame, ms in times if first <= frame <= last]
    return statistics.median(window) if window else None


def main(argv):
    times_path = None
    frames_wanted = None
    while len(argv) > 1 and argv[0] in ('--frames', '--frame-times'):
        if argv[0] == '--frames':
            frames_wanted = int(argv[1])
        else:
            times_path = argv[1]
        argv = argv[2:]
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = []
    dumps = []
    for path in argv:
        try:
            with open(path) as f:
                dumps.append((path, json.load(f)))
        except (OSError, ValueError) as e:
            problems.append('%s: unreadable dump (%s)' % (path, e))
    dumps.sort(key=lambda d: d[1].get('frame', 0))
    laid = {}
    census = []
    game = None
    for path, dump in dumps:
        frame = dump.get('frame')
        game = dump.get('game')
        if not isinstance(game, dict):
            problems.append('frame %s: no game running (%s)' % (frame, dump.get('scene')))
            continue
        if game.get('state') != 1:
            problems.append('frame %s: the bot lost its run (state %s, score %s)' % (frame, game.get('state'), game.get('score')))
        world = game.get('world') or {}
        for name, (along, across) in strips(world):
            if name not in laid:
                laid[name] = (along, across)
                continue
            want_along, want_across = laid[name]
            if abs(along - want_along) > STRIP_TOLERANCE or abs(across - want_across) > STRIP_TOLERANCE:
                problems.append('frame %s: seam in %s: %.4f apart (and %.4f across), laid %.4f (and %.4f)'
                                % (frame, name, along, across, want_along, want_across))
        for where, x, y in positions(world, 'world'):
            if not (math.isfinite(x) and math.isfinite(y)) or abs(x) > FAR or abs(y) > FAR:
                problems.append('frame %s: %s out of range at (%s, %s)' % (frame, where, x, y))
        for where, count in lists(world, 'world'):
            if count > MOST_ITEMS:
                problems.append('frame %s: %s holds %d items' % (frame, where, count))
        if isinstance(dump.get('census'), dict):
            census.append((frame, dump['census']))
    if len(census) >= 3:
        third = max(1, len(census) // 3)
        for key in sorted(census[0][1]):
            start = max(c[key] for _, c in census[:third])
            end = max(c[key] for _, c in census[-third:])
            if end > start * CENSUS_SHARE + CENSUS_SLACK:
                problems.append('census: %s grew from %d to %d' % (key, start, end))
    timing = ''
    if times_path:
        times = []
        with open(times_path) as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 2:
                    times.append((int(parts[0]), float(parts[1])))
        if times:
            frames = times[-1][0]
            # A minute at each end, or a quarter of a shorter run; the launch's first second left out.
            span = min(3600, max(60, (frames - 60) // 4))
            start = median_ms(times, 61, 60 + span)
            end = median_ms(times, frames - span + 1, frames)
            if start is not None and end is not None:
                timing = ', frame %.3f ms at the start, %.3f ms at the end' % (start, end)
                if end > start * TIME_SHARE + TIME_SLACK_MS:
                    problems.append('frame time grew from %.3f ms to %.3f ms' % (start, end))
    last = dumps[-1][1] if dumps else {}
    if frames_wanted is not None and last.get('frame') != frames_wanted:
        problems.append('the run ended at frame %s, not %d' % (last.get('frame'), frames_wanted))
    summary = '%s: %d dumps to frame %s, score %s, lives %s' % (
        last.get('scene'), len(dumps), last.get('frame'), (game or {}).get('score'), (game or {}).get('lives'))
    if census:
        summary += ', nodes %d..%d, actions %d..%d, particles %d..%d' % tuple(
            v for key in ('nodes', 'actions', 'particles')
            for v in (min(c.get(key, 0) for _, c in census), max(c.get(key, 0) for _, c in census)))
    print(summary + timing)
    for p in problems[:20]:
        print('  ' + p)
    if len(problems) > 20:
        print('  ... and %d more' % (len(problems) - 20))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
