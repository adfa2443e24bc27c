#!/usr/bin/env python3
"""The layer checker on small trees made for each case."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")
sys.path.insert(0, os.path.dirname(CHECKER))
symbols = __import__("check-layer-symbols")


def run(files, *args):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, root, *args], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerCheckerTest(unittest.TestCase):
    def test_each_forbidden_include_is_reported_with_its_place(self):
        cases = [
            ("games/Bad.cpp", "#include <SDL.h>"),
            ("games/Bad.cpp", "#include <SDL2/SDL_mixer.h>"),
            ("core/Bad.h", "#include <SDL_opengl.h>"),
            ("screens/Bad.cpp", "#include <GLES2/gl2.h>"),
            ("screens/Bad.cpp", "#include <GL/gl.h>"),
            ("widgets/Bad.cpp", "#include <EGL/egl.h>"),
            ("core/Bad.cpp", "#include <curl/curl.h>"),
            ("games/Bad.cpp", "#include <chipmunk/chipmunk.h>"),
            ("core/Bad.cpp", "#include <jni.h>"),
            ("overlays/Bad.cpp", '#include "engine/physics/internal/PhysicsImpl.h"'),
            ("app/Bad.cpp", '#include "engine/gl/GLRenderBackend.h"'),
            ("core/Bad.cpp", '#include "engine/audio/sdl/MixerAudioBackend.h"'),
            ("games/deep/Bad.h", '  #  include "platform/desktop/activity/DesktopActivity.h"'),
        ]
        for rel, line in cases:
            with self.subTest(rel=rel, line=line):
                code, out = run({rel: "#pragma once\n" + line + "\n", "games/Good.cpp": '#include "engine/pm.h"\n'})
                self.assertEqual(code, 1)
                self.assertIn(rel + ":2: includes", out)
                self.assertEqual(len(out.splitlines()), 1)

    def test_an_include_from_a_folder_above_is_reported(self):
        cases = [
            ("core/Global.cpp", '#include "screens/PrepareLayer.h"', True),
            ("core/Global.h", '#include "app/GameApp.h"', True),
            ("widgets/MenuAdvance.cpp", '#include "games/MiniGame.h"', True),
            ("games/BirdGame.cpp", '#include "screens/GameOverFlow.h"', True),
            ("screens/PrepareLayer.cpp", '#include "overlays/WheelLayer.h"', True),
            ("overlays/StoreLayer.cpp", '#include "app/GameApp.h"', True),
            ("app/GameApp.cpp", '#include "overlays/WheelLayer.h"', False),
            ("overlays/WheelLayer.cpp", '#include "screens/ScreenBands.h"', False),
            ("screens/PrepareLayer.cpp", '#include "games/GameCatalogue.h"', False),
            ("games/BirdGame.cpp", '#include "widgets/MenuAdvance.h"', False),
            ("widgets/MenuAdvance.cpp", '#include "core/Global.h"', False),
            ("core/Global.cpp", '#include "core/ValueSystem.h"', False),
        ]
        for rel, line, bad in cases:
            with self.subTest(rel=rel, line=line):
                code, out = run({rel: line + "\n"})
                self.assertEqual(code, 1 if bad else 0, out)
                if bad:
                    self.assertIn(rel + ":1: includes an upward include", out)

    def test_the_real_tree_with_one_planted_upward_include_fails(self):
        root = os.path.join(os.path.dirname(CHECKER), "..")
        with tempfile.TemporaryDirectory() as copy:
            for folder in ("core", "widgets", "games", "screens", "overlays", "app"):
                subprocess.run(["cp", "-r", os.path.join(root, folder), copy], check=True)
            done = subprocess.run([sys.executable, CHECKER, copy], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout)
            with open(os.path.join(copy, "core", "Global.cpp"), "a") as f:
                f.write('#include "screens/GameOverFlow.h"\n')
            done = subprocess.run([sys.executable, CHECKER, copy], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)
            self.assertIn("core/Global.cpp", done.stdout)

    def test_a_folder_named_by_the_library_sources_is_checked_too(self):
        files = {"kit/Bad.cpp": "#include <SDL.h>\n"}
        self.assertEqual(run(files)[0], 0)
        code, out = run(files, "--sources", "kit/Bad.cpp;core/Global.cpp")
        self.assertEqual(code, 1)
        self.assertIn("kit/Bad.cpp:1:", out)
        self.assertEqual(run(files, "kit")[0], 1)

    def test_what_the_library_may_include_passes(self):
        files = {
            "games/Game.cpp": "\n".join([
                '#include "engine/pm.h"',
                '#include "engine/physics/PhysicsWorld.h"',
                '#include "engine/audio/SimpleAudioEngine.h"',
                '#include "core/Global.h"',
                "#include <vector>",
                "#include <sys/stat.h>",
                "// #include <SDL.h> is only a comment here",
                "const char* kName = \"#include <curl/curl.h>\";",
            ]) + "\n",
            # Outside the game library the engine and the hosts use what they need.
            "engine/gl/GLContext.cpp": "#include <SDL.h>\n",
            "platform/desktop/main.cpp": "#include <SDL.h>\n",
        }
        code, out = run(files)
        self.assertEqual(code, 0, out)
        self.assertEqual(out, "")

    def test_a_call_into_a_folder_above_is_reported_and_one_below_is_not(self):
        defs = {"Global::showFinBorder(pm::Node*)": "core", "GameOverFlow::service()": "screens",
                "WheelLayer::create()": "overlays"}
        uses = [("Global.cpp.o", "core", {"GameOverFlow::service()", "Global::showFinBorder(pm::Node*)"}),
                ("GameApp.cpp.o", "app", {"GameOverFlow::service()", "WheelLayer::create()"}),
                ("MiniGame.cpp.o", "games", {"Global::showFinBorder(pm::Node*)"})]
        self.assertEqual(symbols.upward_calls(defs, uses),
                         ["Global.cpp.o: core/ calls screens/: GameOverFlow::service()"])
        self.assertEqual(symbols.folder_of("build/CMakeFiles/pellomar_game.dir/core/Global.cpp.o"), "core")

    def test_a_missing_root_is_a_usage_error(self):
        done = subprocess.run([sys.executable, CHECKER, "/nonexistent/pellomar"], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertIn("no such folder", done.stderr)


if __name__ == "__main__":
    unittest.main()
