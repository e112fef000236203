#!/usr/bin/env python3
"""Tests of tools/build_levels.py: python3 -m unittest discover -s tools -p 'test_*.py'"""
import io
import json
import math
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout
from pathlib import Path

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))
import build_levels  # noqa: E402


def scene_of(description, number=1):
    return build_levels.Level("level_01.json", description, number).scene()


def objects(scene, template):
    return [o for o in scene["objects"] if o.get("template") == template]


class Descriptions(unittest.TestCase):
    def test_refuses_what_cannot_be_built_and_names_the_entry(self):
        cases = [
            ("off the track", {"length": 100, "platforms": [{"at": 20, "lane": 2, "value": 1}]}, "platforms[0]"),
            ("past the finish", {"length": 100, "obstacles": [{"at": 99, "lane": 0}]}, "obstacles[0].at"),
            ("row past the finish", {"length": 100, "platforms": [{"at": 80, "lane": 0, "value": 1, "count": 5}]},
             "platforms[0]"),
            ("unknown key", {"length": 100, "platforms": [{"at": 20, "lane": 0, "value": 1, "colour": 3}]},
             "\"colour\""),
            ("value not whole", {"length": 100, "platforms": [{"at": 20, "lane": 0, "value": 1.5}]},
             "platforms[0].value"),
            ("gate narrows", {"length": 100, "gates": [{"at": 30, "width": 8}]}, "gates[0].width"),
            ("choice of one", {"length": 100, "choices": [{"at": 30, "values": [3]}]}, "choices[0].values"),
            ("no length", {"platforms": []}, "length"),
        ]
        for name, description, named in cases:
            with self.subTest(name):
                with self.assertRaises(build_levels.LevelError) as caught:
                    scene_of(description)
                self.assertIn("level_01.json", str(caught.exception))
                self.assertIn(named, str(caught.exception))

    def test_a_gate_opens_the_outer_lanes_beyond_it(self):
        before = {"length": 100, "gates": [{"at": 40, "width": 20}], "platforms": [{"at": 30, "lane": 2, "value": 1}]}
        with self.assertRaises(build_levels.LevelError):
            scene_of(before)
        after = dict(before, platforms=[{"at": 50, "lane": 2, "value": 1}])
        (platform,) = objects(scene_of(after), "runner_platform")
        self.assertEqual(platform["transform"]["position"], [8, 0, 50])
        (gate,) = objects(scene_of(after), "zone_gate")
        fields = gate["overrides"][0]["fields"]
        self.assertEqual((fields["ground"], fields["groundXscale"]), ("Track", 20))

    def test_a_row_is_that_many_platforms_every_so_far(self):
        scene = scene_of({"length": 100, "platforms": [{"at": 20, "lane": -1, "value": 2, "count": 3, "every": 5}]})
        rows = objects(scene, "runner_platform")
        self.assertEqual([p["transform"]["position"] for p in rows], [[-4, 0, 20], [-4, 0, 25], [-4, 0, 30]])
        self.assertEqual([p["name"] for p in rows], ["Platform 1", "Platform 2", "Platform 3"])
        self.assertTrue(all(p["overrides"][0]["fields"]["levelValue"] == 2 for p in rows))

    def test_the_arena_keeps_only_the_props_asked_for(self):
        (plain,) = objects(scene_of({"length": 100}), "arena")
        hidden = {o["object"] for o in plain["overrides"] if o.get("active") is False}
        self.assertEqual(hidden, {"Ground/Barrel 1", "Ground/Barrel 2", "Ground/Barrel 3", "Helicopter"})
        (full,) = objects(scene_of({"length": 100, "arena": {"barrels": True, "helicopter": True}}), "arena")
        self.assertEqual(full["overrides"], [{"object": "Battle Camera", "component": "CameraRig",
                                               "fields": {"follow": "Runner Root/Battle/Player Battle Platform"}}])
        self.assertEqual(full["transform"]["position"][2], 100 + build_levels.ARENA_BEYOND_FINISH)

    def test_a_ring_battle_starts_with_each_rival_nearer_to_the_squad_than_to_any_other(self):
        arena_template = json.loads((Path(__file__).resolve().parent.parent / "content/templates/arena.json").read_text())
        places = {}

        def walk(o, path, x, z):
            p = o.get("transform", {}).get("position", [0, 0, 0])
            places[path] = (x + p[0], z + p[2])
            for child in o.get("children", []):
                walk(child, f"{path}/{child['name']}" if path else child["name"], x + p[0], z + p[2])
        walk(arena_template, "", 0, 0)

        scene = scene_of({"length": 100, "arena": {"ring": True}})
        (arena,) = objects(scene, "arena")
        (fields,) = [o["fields"] for o in arena["overrides"] if o.get("component") == "EndingManager"]
        spawns = [places[path.removeprefix("Arena/")] for path in fields["platformsPositions"]]
        self.assertEqual(len(spawns), 4)
        # The holder parks at the player position, outside the south wall; the battle platform rides ahead of it.
        (root,) = [o for o in scene["objects"] if o.get("name") == "Runner Root"]
        (battle,) = [c for c in root["children"] if c["name"] == "Battle"]
        squad = (0.0, places["Player Position"][1] + battle["transform"]["position"][2])
        self.assertLess(places["Player Position"][1], places["Ground/Wall South"][1])
        self.assertEqual(squad, places["Ground"], "the squad starts in the middle")
        for i, (x, z) in enumerate(spawns):
            to_squad = math.dist((x, z), squad)
            self.assertTrue(all(to_squad < math.dist((x, z), other) for j, other in enumerate(spawns) if j != i),
                            f"spawn {i + 1} at {(x, z)}")
        # Without the ring, the rivals spread over the arena's own spawn points.
        (plain,) = objects(scene_of({"length": 100}), "arena")
        self.assertFalse([o for o in plain["overrides"] if o.get("component") == "EndingManager"])

    def test_every_scene_holds_the_finish_line_and_both_bullet_pools(self):
        scene = scene_of({"length": 150, "player": 4}, number=7)
        self.assertEqual(scene["name"], "Level 7")
        (finish,) = [o for o in scene["objects"] if o.get("tag") == "Finish"]
        self.assertEqual(finish["transform"]["position"], [0, 0, 150])
        (pools,) = [o for o in scene["objects"] if o["name"] == "Pools"]
        tags = [p["Tag"] for p in pools["components"][0]["fields"]["m_Pools"]]
        self.assertEqual(tags, ["Soldier Bullets", "SpecialAttackBullets"])


class Folder(unittest.TestCase):
    def test_check_finds_a_stale_scene_and_writing_fixes_it(self):
        with tempfile.TemporaryDirectory() as tmp:
            content = Path(tmp)
            (content / "levels").mkdir()
            (content / "scenes").mkdir()
            (content / "levels" / "level_02.json").write_text(json.dumps({"length": 60}))
            quiet = io.StringIO()
            with redirect_stderr(quiet), redirect_stdout(quiet):
                self.assertEqual(build_levels.main(["--check", "--content", tmp]), 1)
                self.assertEqual(build_levels.main(["--content", tmp]), 0)
                self.assertEqual(build_levels.main(["--check", "--content", tmp]), 0)
                written = json.loads((content / "scenes" / "Level 2.json").read_text())
                self.assertEqual(written["name"], "Level 2")
                (content / "scenes" / "Level 2.json").write_text("{}")
                self.assertEqual(build_levels.main(["--check", "--content", tmp]), 1)


if __name__ == "__main__":
    unittest.main()
