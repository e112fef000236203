#!/usr/bin/env python3
"""`hexmarch preview` against the level tool: a description the tool refuses
gets the same message from both, and a picture shows what the tool places.

    HEXMARCH_BINARY=build/debug/app/hexmarch python3 -m unittest discover -s tests/tools -p 'test_*.py'
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import build_levels  # noqa: E402

GAME = os.environ.get("HEXMARCH_BINARY", str(ROOT / "build" / "debug" / "app" / "hexmarch"))
CONTENT = ROOT / "content"


def run(*args):
    return subprocess.run([str(a) for a in args], capture_output=True, text=True)


class Refusals(unittest.TestCase):
    CASES = [
        ("not an object", "[]"),
        ("unknown key", {"length": 100, "colour": 3}),
        ("no length", {"platforms": []}),
        ("length not a number", {"length": "far"}),
        ("too short", {"length": 20}),
        ("player not whole", {"length": 100, "player": 1.5}),
        ("narrow track", {"length": 100, "trackWidth": 2}),
        ("platforms not a list", {"length": 100, "platforms": {"at": 10}}),
        ("entry not an object", {"length": 100, "obstacles": [3]}),
        ("unknown entry key", {"length": 100, "platforms": [{"at": 20, "lane": 0, "value": 1, "colour": 3}]}),
        ("missing value", {"length": 100, "platforms": [{"at": 20, "lane": 0}]}),
        ("before the start", {"length": 100, "obstacles": [{"at": 2.5, "lane": 0}]}),
        ("past a fractional finish", {"length": 100.0, "obstacles": [{"at": 99, "lane": 0}]}),
        ("row past the finish", {"length": 100, "platforms": [{"at": 80, "lane": 0, "value": 1, "count": 5}]}),
        ("off the track", {"length": 100, "platforms": [{"at": 20, "lane": 1.5, "value": 1}]}),
        ("empty row", {"length": 100, "platforms": [{"at": 20, "lane": 0, "value": 1, "count": 0}]}),
        ("value of a row not whole", {"length": 100, "platforms": [{"at": 20, "lane": 0, "value": 2, "count": 2},
                                                                  {"at": 40, "lane": 0, "value": "x"}]}),
        ("gate narrows", {"length": 100, "gates": [{"at": 30, "width": 20}, {"at": 60, "width": 14}]}),
        ("gate width not a number", {"length": 100, "gates": [{"at": 30, "width": [20]}]}),
        ("choice of one", {"length": 100, "choices": [{"at": 30, "values": [3]}]}),
        ("choice off the track", {"length": 100, "choices": [{"at": 30, "lane": 1, "values": [3, 4]}]}),
        ("patrol off the track", {"length": 100, "patrols": [{"at": 30, "value": 1, "from": -4, "to": 6.5}]}),
        ("patrol never moves", {"length": 100, "patrols": [{"at": 30, "value": 1, "from": -4, "to": 4, "lap": 0}]}),
        ("arena key", {"length": 100, "arena": {"tanks": True}}),
        ("arena not a flag", {"length": 100, "arena": {"barrels": 1}}),
        ("band upside down", {"length": 100, "targetWinRate": [0.9, 0.5]}),
        ("band not a pair", {"length": 100, "targetWinRate": "high"}),
        ("band beyond 1", {"length": 100, "targetWinRate": [0.5, 1.5]}),
    ]

    def test_the_same_message_as_the_level_tool_names_the_file_and_the_entry(self):
        with tempfile.TemporaryDirectory() as tmp:
            content = Path(tmp) / "content"
            (content / "levels").mkdir(parents=True)
            description = content / "levels" / "level_01.json"
            for name, case in self.CASES:
                with self.subTest(name):
                    description.write_text(case if isinstance(case, str) else json.dumps(case), encoding="utf-8")
                    tool = run(sys.executable, ROOT / "tools" / "build_levels.py", "--content", content, "--check")
                    self.assertEqual(tool.returncode, 2, tool.stderr)
                    expected = tool.stderr.strip().removeprefix("build_levels: ")
                    self.assertIn(str(description), expected)
                    shown = run(GAME, "preview", description, "--out", Path(tmp) / "x.svg", "--content", CONTENT)
                    self.assertEqual(shown.returncode, 1, shown.stderr)
                    self.assertEqual(shown.stderr.strip().removeprefix("hexmarch preview: "), expected)
                    self.assertFalse((Path(tmp) / "x.svg").exists())


    def test_a_band_is_accepted_and_left_out_of_the_scene(self):
        scene = build_levels.Level("level_01.json", {"length": 100, "targetWinRate": [0.5, 0.9]}, 1).scene()
        self.assertNotIn("targetWinRate", json.dumps(scene))


class Pictures(unittest.TestCase):
    def test_each_shipped_level_shows_what_the_level_tool_places(self):
        with tempfile.TemporaryDirectory() as tmp:
            for path in sorted((CONTENT / "levels").glob("level_*.json")):
                with self.subTest(path.name):
                    number = int(path.stem[len("level_"):])
                    scene = build_levels.Level(str(path), json.loads(path.read_text()), number).scene()
                    templates = [o.get("template") for o in scene["objects"]]
                    platforms = templates.count("runner_platform") + 2 * templates.count("choice_hex") + \
                        templates.count("platform_patrol")
                    out = Path(tmp) / f"{path.stem}.svg"
                    shown = run(GAME, "preview", path, "--out", out)
                    self.assertEqual(shown.returncode, 0, shown.stderr)
                    svg = out.read_text()
                    self.assertEqual(len(re.findall(r'<g class="platform', svg)), platforms)
                    self.assertEqual(svg.count('class="obstacle"'), templates.count("obstacle"))
                    self.assertEqual(svg.count('<g class="gate"'), templates.count("zone_gate"))
                    self.assertEqual(svg.count('<g class="choice"'), templates.count("choice_hex"))
                    self.assertEqual(svg.count('<g class="patrol"'), templates.count("platform_patrol"))
                    self.assertEqual(svg.count('<g class="finish"'), 1)
                    arena = json.loads(path.read_text()).get("arena", {})
                    self.assertEqual(svg.count('class="barrel"'), 3 if arena.get("barrels") else 0)
                    self.assertEqual(svg.count('class="helicopter"'), 1 if arena.get("helicopter") else 0)

    @unittest.skipUnless(shutil.which("chromium"), "chromium is not installed: no PNG check")
    def test_a_png_is_the_picture_at_its_own_size(self):
        with tempfile.TemporaryDirectory() as tmp:
            svg, png = Path(tmp) / "l5.svg", Path(tmp) / "l5.png"
            self.assertEqual(run(GAME, "preview", CONTENT / "levels" / "level_05.json", "--out", svg).returncode, 0)
            shown = run(GAME, "preview", CONTENT / "levels" / "level_05.json", "--out", png)
            self.assertEqual(shown.returncode, 0, shown.stderr)
            data = png.read_bytes()
            self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
            width = int.from_bytes(data[16:20], "big")
            self.assertEqual(width, int(re.search(r' width="(\d+)', svg.read_text()).group(1)))


if __name__ == "__main__":
    unittest.main()
