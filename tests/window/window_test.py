#!/usr/bin/python3
"""Plays the real window on an X server: launch, splash, carousel, prepare screen and a bird run
with the mouse and the Space key, F11 both ways, a clean quit that leaves the save and the window's
size behind, and a launch at a kept size; then F11 on a 16:9 screen, the design between black
bars.

    window_test.py PELLOMAR_BINARY WORK_DIR

Exit 77 (skipped) when Xvfb, xdotool or openbox is missing (fullscreen needs a window manager)."""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

from PIL import ImageGrab, ImageStat

SKIP = 77
# Every program this test starts, so any failure still ends them (no game left running).
STARTED = []
PIPES = []  # read ends of the X servers' display pipes, open while they run
SCREEN_W, SCREEN_H = 720, 1280
DESIGN_W, DESIGN_H = 640, 1136
# The height every shape shows: the squarest screen band's (768 x 1024).
LEAST_H = DESIGN_W * 1024 / 768
WIDE_W, WIDE_H = 1920, 1080


# What the test is doing and where the program logs, for a failure's message.
STEP = {"name": "launch", "log": None}


def fail(message):
    print("FAIL at %s: %s" % (STEP["name"], message))
    if STEP["log"] and os.path.exists(STEP["log"]):
        with open(STEP["log"], errors="replace") as f:
            print("the program's last log lines:\n" + "".join(f.readlines()[-15:]))
    sys.exit(1)


def xdotool(env, *args):
    out = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30)
    return out.stdout.strip()


class Window:
    def __init__(self, env, wid):
        self.env, self.wid = env, wid

    def geometry(self):
        # "WINDOW=.. X=.. Y=.. WIDTH=.. HEIGHT=.. SCREEN=.."
        # The query can fail while the window manager is busy with the window, for seconds on a
        # loaded machine under the sanitizers; ask again.
        for _ in range(75):
            fields = dict(line.split("=", 1) for line in
                          xdotool(self.env, "getwindowgeometry", "--shell", self.wid).splitlines() if "=" in line)
            if all(k in fields for k in ("X", "Y", "WIDTH", "HEIGHT")):
                return int(fields["X"]), int(fields["Y"]), int(fields["WIDTH"]), int(fields["HEIGHT"])
            time.sleep(0.2)
        fail("the window's geometry cannot be read")

    def at(self, dx, dy):
        """Window coordinates of a design point (origin bottom left): the design fills the window
        unless that would cut its width or the least height, and then shows them whole."""
        _, _, w, h = self.geometry()
        scale = max(w / DESIGN_W, h / DESIGN_H)
        if w / scale < DESIGN_W - 1e-3 or h / scale < LEAST_H - 1e-3:
            scale = min(w / DESIGN_W, h / LEAST_H)
        ox, oy = (w - DESIGN_W * scale) / 2, (h - DESIGN_H * scale) / 2
        return int(ox + dx * scale), int(oy + (DESIGN_H - dy) * scale)

    def click(self, dx, dy):
        x, y = self.at(dx, dy)
        xdotool(self.env, "mousemove", "--window", self.wid, str(x), str(y))
        time.sleep(0.2)
        xdotool(self.env, "click", "1")

    def point(self, dx, dy):
        x, y = self.at(dx, dy)
        xdotool(self.env, "mousemove", "--window", self.wid, str(x), str(y))

    def key(self, name):
        xdotool(self.env, "key", "--window", self.wid, name)


def wait_for(what, timeout=15):
    """Polls until what() holds: a loaded machine's window manager may take seconds to answer."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if what():
            return True
        time.sleep(0.2)
    return what()


def shot(display, geometry, path):
    x, y, w, h = geometry
    img = ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=display).convert("RGB")
    img.save(path)
    return img


def check_drawn(img, name):
    stat = ImageStat.Stat(img)
    if max(stat.stddev) < 8:
        fail("%s is blank (colour spread %s)" % (name, [round(s, 1) for s in stat.stddev]))


def differs(a, b):
    small = (64, 114)
    pa, pb = a.resize(small).getdata(), b.resize(small).getdata()
    return sum(abs(p - q) for x, y in zip(pa, pb) for p, q in zip(x, y)) / (small[0] * small[1] * 3)


class Log:
    """The program's debug log, read as it grows: the window names each scene that takes over and
    the game its score board, so the test waits on those instead of sleeping."""

    def __init__(self, path):
        self.path, self.seen = path, os.path.getsize(path)

    def wait(self, text, timeout=60, required=True):
        def found():
            with open(self.path, "rb") as f:
                f.seek(self.seen)
                rest = f.read()
            at = rest.find(text.encode())
            if at >= 0:
                self.seen += at + len(text)
            return at >= 0
        if wait_for(found, timeout):
            return True
        if required:
            fail("the log never said '%s' within %d s" % (text, timeout))
        return False


def launch(binary, data, env, extra=()):
    path = os.path.join(data, "..", "window.log")
    STEP["log"] = path
    log = open(path, "a")
    window_log = Log(path)
    proc = subprocess.Popen([binary, "--mute", "--lang", "en", "--log-level", "debug", "--data-dir", data, *extra],
                            env=env, stdout=log, stderr=log)
    STARTED.append(proc)
    deadline = time.time() + 60
    wid = ""
    while time.time() < deadline and not wid:
        if proc.poll() is not None:
            fail("the program ended at launch with %d" % proc.returncode)
        wid = xdotool(env, "search", "--onlyvisible", "--name", "^Pellomar$").split("\n")[0]
        time.sleep(0.3)
    if not wid:
        fail("no window within 60 s")
    return proc, Window(env, wid), window_log


def quit_cleanly(proc):
    proc.send_signal(signal.SIGTERM)  # the close button's quit, as SDL reports it
    try:
        code = proc.wait(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail("the program did not quit within 20 s")
    if code != 0:
        fail("the program quit with %d" % code)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    if not all(shutil.which(tool) for tool in ("Xvfb", "xdotool", "openbox")):
        print("skipped: Xvfb, xdotool or openbox is not installed")
        return SKIP
    binary, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)

    xvfb, wm, display, env = start_screen(SCREEN_W, SCREEN_H)
    try:
        proc, win, log = launch(binary, data, env)
        frames = {}

        def capture(name):
            STEP["name"] = name
            frames[name] = shot(display, win.geometry(), os.path.join(work, name + ".png"))
            check_drawn(frames[name], name)
            return frames[name]

        def after(action, name, settle):
            """Does the action, waits for the picture to change from the last one, lets it settle."""
            before = shot(display, win.geometry(), os.path.join(work, "before.png"))
            action()
            if not wait_for(lambda: differs(before, shot(display, win.geometry(),
                                                         os.path.join(work, "before.png"))) >= 2, 20):
                fail("%s: the click or key changed nothing on screen" % name)
            time.sleep(settle)
            capture(name)

        # Each scene fades in over 0.6 s once the log names it; the board slides in over 0.4 s.
        log.wait("scene HelloWorld")
        time.sleep(1)
        capture("01_intro")
        after(lambda: win.click(320, 100), "02_carousel", 1)
        # A click while the carousel still settles may be taken for a drag: click again then.
        for _ in range(3):
            win.click(320, 568)
            if log.wait("scene PrepareLayer", 10, required=False):
                break
        else:
            fail("clicks on the carousel's page never opened the prepare screen")
        time.sleep(1)
        capture("03_prepare")
        win.click(180, 442)
        log.wait("scene BirdGame")
        time.sleep(1)
        capture("04_ready")
        # Space is a finger at the pointer: it starts the run with a flap.
        win.point(320, 568)
        after(lambda: win.key("space"), "05_playing", 0)
        log.wait("score board")
        time.sleep(1)
        capture("06_board")
        if differs(frames["05_playing"], frames["06_board"]) < 2:
            fail("the run did not end on the score board")

        windowed = win.geometry()
        win.key("F11")
        if not wait_for(lambda: win.geometry()[2:] == (SCREEN_W, SCREEN_H)):
            fail("F11 gave %s, not the screen's %dx%d" % (win.geometry()[2:], SCREEN_W, SCREEN_H))
        time.sleep(0.5)
        capture("07_fullscreen")
        win.key("F11")
        if not wait_for(lambda: win.geometry()[2:] == windowed[2:]):
            fail("F11 again gave %s, not the window's %s" % (win.geometry()[2:], windowed[2:]))

        quit_cleanly(proc)

        saves = [f for f in os.listdir(data) if f != "window.txt" and not f.endswith(".tmp")]
        if not saves or not all(os.path.getsize(os.path.join(data, f)) > 0 for f in saves):
            fail("no save left in the data directory: %s" % os.listdir(data))
        with open(os.path.join(data, "window.txt")) as f:
            kept = f.read().split()
        # The size the window had at the quit, as the window system last told the game; a loaded
        # machine's window manager may still be settling it, so only its sense is checked here.
        if len(kept) != 2 or not all(k.isdigit() and 100 <= int(k) <= SCREEN_H for k in kept) or \
                abs(int(kept[1]) / int(kept[0]) - DESIGN_H / DESIGN_W) > 0.05:
            fail("the window kept %s, not a window size" % kept)

        # The next launch opens at the size kept.
        with open(os.path.join(data, "window.txt"), "w") as f:
            f.write("400 710\n")
        proc, win, log = launch(binary, data, env)
        if not wait_for(lambda: win.geometry()[2:] == (400, 710), 10):
            fail("the next launch opened at %s, not 400x710" % (win.geometry()[2:],))
        time.sleep(1)
        capture("08_kept_size")
        quit_cleanly(proc)

        # Each launch of the window draws its own random sequence, and says which.
        with open(os.path.join(data, "..", "window.log")) as f:
            seeds = re.findall(r"^\[info\] random: seed (\d+)$", f.read(), re.M)
        if len(seeds) != 2 or seeds[0] == seeds[1]:
            fail("two launches logged the seeds %s, not two different ones" % seeds)
    finally:
        stop_screen(xvfb, wm)

    wide_fullscreen(binary, data, work)
    print("window test passed; pictures in " + work)
    return 0


def start_screen(width, height):
    """An X server of that size with a window manager; its display and the environment for it."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    # The server writes its number when it is ready. Without -noreset it resets whenever its last
    # client leaves (a quick xdotool before the window manager is up, on a slow machine) and writes
    # the number again; the pipe stays open for its life, as a write to a closed one ends it.
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            fail("Xvfb ended before it named its display")
        number += chunk
    display = ":" + number.decode().strip()
    PIPES.append(read)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LIBGL_ALWAYS_SOFTWARE="1",
               LSAN_OPTIONS="suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp"))
    env.pop("SDL_VIDEODRIVER", None)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    return xvfb, wm, display, env


def stop_screen(xvfb, wm):
    """Ends the programs still running on the screen, then the screen."""
    for proc in STARTED:
        if proc.poll() is None:
            proc.kill()
            proc.wait(timeout=10)
    wm.terminate()
    wm.wait(timeout=10)
    xvfb.terminate()
    xvfb.wait(timeout=10)
    while PIPES:
        os.close(PIPES.pop())


def wide_fullscreen(binary, data, work):
    """F11 on a 16:9 screen: the whole design width between black bars, and only a click on the
    design reaches the game."""
    xvfb, wm, display, env = start_screen(WIDE_W, WIDE_H)
    try:
        STEP["name"] = "16:9 fullscreen"
        proc, win, log = launch(binary, data, env)
        time.sleep(1)
        win.key("F11")
        if not wait_for(lambda: win.geometry()[2:] == (WIDE_W, WIDE_H)):
            fail("F11 gave %s, not the screen's %dx%d" % (win.geometry()[2:], WIDE_W, WIDE_H))
        log.wait("scene HelloWorld")
        time.sleep(3)  # the fade and the logo's drop are over
        intro = shot(display, win.geometry(), os.path.join(work, "09_wide_intro.png"))
        scale = WIDE_H / LEAST_H
        left = int((WIDE_W - DESIGN_W * scale) / 2)
        right = WIDE_W - left
        bars = [intro.crop((0, 0, left - 1, WIDE_H)), intro.crop((right + 1, 0, WIDE_W, WIDE_H))]
        if any(max(channel[1] for channel in bar.getextrema()) > 0 for bar in bars):
            fail("something is drawn on the bars beside the design (%d and %d px wide)" % (left, WIDE_W - right))
        check_drawn(intro.crop((left, 0, right, WIDE_H)), "the design between the bars")

        # The intro takes a click anywhere on the design; the bar beside it is nobody's. The logo
        # stands still over the drifting backdrop until the carousel takes its place.
        top = (DESIGN_H + LEAST_H) / 2
        logo = (int(left + 140 * scale), int((top - 820) * scale), int(left + 500 * scale), int((top - 720) * scale))

        def logo_moved():
            now = shot(display, win.geometry(), os.path.join(work, "before.png"))
            return differs(intro.crop(logo), now.crop(logo)) >= 2

        xdotool(env, "mousemove", "--window", win.wid, str(left // 2), str(WIDE_H // 2))
        xdotool(env, "click", "1")
        time.sleep(1)
        if logo_moved():
            fail("a click on a bar reached the game")
        win.click(320, 100)
        if not wait_for(logo_moved, 20):
            fail("a click on the design between the bars changed nothing")
        time.sleep(2)
        shot(display, win.geometry(), os.path.join(work, "10_wide_carousel.png"))
        quit_cleanly(proc)
    finally:
        stop_screen(xvfb, wm)


if __name__ == "__main__":
    sys.exit(main())
