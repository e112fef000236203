#!/usr/bin/env python3
"""Expands the compact level descriptions into the game's level scenes.

    tools/build_levels.py            write content/scenes/Level N.json for every
                                     content/levels/level_NN.json
    tools/build_levels.py --check    write nothing; list every scene that differs
                                     from what its description gives (exit 1)
    tools/build_levels.py --content DIR   another content folder

A description (content/levels/level_NN.json, NN the scene number with two
digits) holds one JSON object. Distances are in track units along the run
(the squad starts at 0 and marches towards +z); a lane is a sideways position:
lane 0 is the middle of the track and each lane is 4 units wide (a platform
is 3 across, so platforms in neighbouring lanes do not touch): lanes -1, 0
and 1 fit the starting track, and lanes -2 and 2 only fit once a gate has
widened it. Fractional lanes are allowed.

    key          meaning                                             default
    comment      a line about the level, copied into the scene       none
    player       the player's starting level value                   1
    length       the finish line's distance from the start           (needed)
    trackWidth   the track's width at the start, in units            12
    speed        the squad's forward speed, units per second         10
    platforms    runner platforms waiting on the track:
                   {"at": 30, "lane": 0, "value": 3}
                 a row of equal platforms, "count" of them, "every"
                 units apart (default 6):
                   {"at": 60, "lane": -1, "value": 1, "count": 8}
    obstacles    {"at": 50, "lane": 1}                  (a row: "count", "every")
    gates        {"at": 80, "width": 20}: the track widens to this
                 width when the squad passes the gate
    choices      {"at": 100, "lane": 0, "values": [12, 9]}: two platforms
                 3 units to each side of "lane", of which the player
                 can take only one; on a 12-unit track a pair in the
                 middle blocks the way, so make one of them beatable
    patrols      {"at": 120, "value": 2, "from": -4, "to": 4,
                  "lap": 1.6, "delay": 0}: a platform crossing the track
                 between the sideways positions "from" and "to" (units,
                 not lanes), "lap" seconds per crossing, starting after
                 "delay" seconds
    arena        which props the arena keeps: {"barrels": true,
                 "helicopter": false}                          both false
                 and where the battle starts: "ring": true puts the
                 squad in the middle with the four rivals in the
                 corners around it, so that the strongest has the
                 squad nearest and comes for it           false: the
                 squad at the south end, the rivals spread over the
                 north half
    targetWinRate  the band the careful built-in player's win rate should
                 fall in, [lo, hi] from 0 to 1: read by `hexmarch
                 balance`, not written into the scene          none

The track's sideways limit is half its width less 1.5, so a 12-unit track
lets the squad's centre reach 4.5 units to either side. Everything must lie
between the start and the finish and within the track as wide as it is at
that point; the tool stops with a message naming the file and the entry
otherwise. Each scene holds, besides the track: the main camera, the bullet
pools ("Soldier Bullets" and "SpecialAttackBullets"), the joystick's holder,
the HUD with its menus and leaderboard, the player's runner root with its
battle platform, the finish line (tag "Finish") and the arena beyond it.
The opening scene, which starts the services and counts the levels, is not
written by this tool.
"""
import argparse
import json
import math
import sys
from pathlib import Path

LANE_WIDTH = 4.0
DEFAULT_TRACK_WIDTH = 12.0
DEFAULT_SPEED = 10.0
DEFAULT_EVERY = 6.0
CHOICE_SPREAD = 3.0  # the choice group template's platforms stand this far to either side
# The arena lies this far beyond the finish line: its player position (17
# units before its centre) is then just past the line, and its south wall
# clears the end of the track.
ARENA_BEYOND_FINISH = 22.0
# The player's battle platform rides this far ahead of the squad's holder.
BATTLE_PLATFORM_AHEAD = 9.0
# In a ring battle it rides as far ahead as the arena's player position lies
# before its centre, so it starts in the middle while the holder, with the
# runner platforms, stays outside the south wall.
RING_BATTLE_PLATFORM_AHEAD = 17.0
BARRELS = ("Ground/Barrel 1", "Ground/Barrel 2", "Ground/Barrel 3")
# Bullets switch themselves off without going back to the pool, so a pool that
# may grow would make a new copy for every shot once its stock is handed out;
# a fixed pool recycles its oldest bullet instead.
SOLDIER_BULLETS = 256
SPECIAL_BULLETS = 16

TOP_KEYS = {"comment", "player", "length", "trackWidth", "speed", "platforms", "obstacles", "gates", "choices",
            "patrols", "arena", "targetWinRate"}
ENTRY_KEYS = {
    "platforms": ({"at", "lane", "value"}, {"count", "every"}),
    "obstacles": ({"at", "lane"}, {"count", "every"}),
    "gates": ({"at", "width"}, set()),
    "choices": ({"at", "values"}, {"lane"}),
    "patrols": ({"at", "value", "from", "to"}, {"lap", "delay"}),
}
ARENA_KEYS = {"barrels", "helicopter", "ring"}
# The arena's corner spawn points, used when the squad starts in the middle.
RING = tuple(f"Ring Points/Ring {i}" for i in range(1, 5))


class LevelError(Exception):
    pass


def number(value, where, integer=False):
    if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value):
        raise LevelError(f"{where}: expected a number, found {json.dumps(value)}")
    if integer and (not isinstance(value, int)):
        raise LevelError(f"{where}: expected a whole number, found {json.dumps(value)}")
    return value


def clean(value):
    """Whole floats are written as integers, the rest rounded to 4 places."""
    if isinstance(value, float):
        rounded = round(value, 4)
        return int(rounded) if rounded == int(rounded) else rounded
    return value


def at(position, rotation=None):
    t = {"position": [clean(v) for v in position]}
    if rotation is not None:
        t["rotation"] = rotation
    return t


class Level:
    def __init__(self, file, description, scene_number):
        self.file = file
        self.d = description
        self.scene_number = scene_number
        if not isinstance(description, dict):
            raise LevelError(f"{file}: a level description is one JSON object")
        for key in description:
            if key not in TOP_KEYS:
                raise LevelError(f"{file}: unknown key \"{key}\"")
        if "length" not in description:
            raise LevelError(f"{file}: \"length\" (the finish line's distance) is needed")
        self.length = number(description["length"], f"{file}: length")
        if self.length <= 20:
            raise LevelError(f"{file}: length must be more than 20")
        self.player = number(description.get("player", 1), f"{file}: player", integer=True)
        if self.player < 1:
            raise LevelError(f"{file}: player must be at least 1")
        self.width = number(description.get("trackWidth", DEFAULT_TRACK_WIDTH), f"{file}: trackWidth")
        if self.width < 3:
            raise LevelError(f"{file}: trackWidth must be at least 3")
        self.speed = number(description.get("speed", DEFAULT_SPEED), f"{file}: speed")
        if self.speed <= 0:
            raise LevelError(f"{file}: speed must be positive")
        self.entries = {key: self.read_list(key) for key in ENTRY_KEYS}
        arena = description.get("arena", {})
        if not isinstance(arena, dict) or any(k not in ARENA_KEYS for k in arena):
            raise LevelError(f"{file}: arena is an object with the keys {sorted(ARENA_KEYS)}")
        for k, v in arena.items():
            if not isinstance(v, bool):
                raise LevelError(f"{file}: arena.{k}: expected true or false")
        band = description.get("targetWinRate")
        if band is not None and not (
                isinstance(band, list) and len(band) == 2
                and all(not isinstance(r, bool) and isinstance(r, (int, float)) and 0 <= r <= 1 for r in band)
                and band[0] <= band[1]):
            raise LevelError(f"{file}: targetWinRate: expected [lo, hi], two win rates from 0 to 1 with lo not above hi, "
                             f"found {json.dumps(band)}")
        self.barrels = arena.get("barrels", False)
        self.helicopter = arena.get("helicopter", False)
        self.ring = arena.get("ring", False)
        gates = sorted(self.entries["gates"], key=lambda g: g["at"])
        self.gates = [(number(g["at"], "gate"), number(g["width"], f"{file}: gates: width")) for g in gates]

    def read_list(self, key):
        value = self.d.get(key, [])
        if not isinstance(value, list):
            raise LevelError(f"{self.file}: {key}: expected a list")
        needed, optional = ENTRY_KEYS[key]
        for i, entry in enumerate(value):
            where = f"{self.file}: {key}[{i}]"
            if not isinstance(entry, dict):
                raise LevelError(f"{where}: expected an object")
            for k in entry:
                if k not in needed and k not in optional:
                    raise LevelError(f"{where}: unknown key \"{k}\"")
            for k in needed:
                if k not in entry:
                    raise LevelError(f"{where}: \"{k}\" is needed")
            position = number(entry["at"], f"{where}.at")
            if not 5 <= position < self.length - 3:
                raise LevelError(f"{where}.at: {position} is not between 5 and the finish line ({self.length})")
        return value

    def width_at(self, z):
        width = self.width
        for gate_z, gate_width in self.gates:
            if gate_z < z:
                width = gate_width
        return width

    def check_inside(self, x, z, where):
        limit = self.width_at(z) / 2.0 - 1.0
        if abs(x) > limit + 1e-6:
            raise LevelError(f"{where}: x {clean(x)} is off the track, which is {clean(self.width_at(z))} wide there")

    def rows(self, key):
        """Entries with "count" expanded, each with its world position and a name."""
        out = []
        for i, entry in enumerate(self.entries[key]):
            where = f"{self.file}: {key}[{i}]"
            count = number(entry.get("count", 1), f"{where}.count", integer=True)
            every = number(entry.get("every", DEFAULT_EVERY), f"{where}.every")
            if count < 1 or every <= 0:
                raise LevelError(f"{where}: count must be at least 1 and every positive")
            lane = number(entry.get("lane", 0), f"{where}.lane")
            for n in range(count):
                z = number(entry["at"], f"{where}.at") + n * every
                if z >= self.length - 3:
                    raise LevelError(f"{where}: the row runs past the finish line ({self.length})")
                x = lane * LANE_WIDTH
                self.check_inside(x, z, where)
                out.append((z, x, entry, where))
        return out

    def scene(self):
        items = []  # (z, order, object)
        counters = {}

        def name(kind):
            counters[kind] = counters.get(kind, 0) + 1
            return f"{kind} {counters[kind]}"

        placed = []
        for z, x, entry, where in self.rows("platforms"):
            value = number(entry["value"], f"{where}.value", integer=True)
            placed.append((z, 0, x, ("platform", value)))
        for z, x, entry, where in self.rows("obstacles"):
            placed.append((z, 1, x, ("obstacle", None)))
        for i, gate in enumerate(self.entries["gates"]):
            where = f"{self.file}: gates[{i}]"
            width = number(gate["width"], f"{where}.width")
            if width < self.width_at(gate["at"]):
                raise LevelError(f"{where}.width: a gate widens the track, {width} is narrower")
            placed.append((gate["at"], 2, 0.0, ("gate", width)))
        for i, choice in enumerate(self.entries["choices"]):
            where = f"{self.file}: choices[{i}]"
            values = choice["values"]
            if not isinstance(values, list) or len(values) != 2:
                raise LevelError(f"{where}.values: a choice offers two platforms")
            for j, v in enumerate(values):
                number(v, f"{where}.values[{j}]", integer=True)
            lane = number(choice.get("lane", 0), f"{where}.lane")
            for side in (-CHOICE_SPREAD, CHOICE_SPREAD):
                self.check_inside(lane * LANE_WIDTH + side, choice["at"], where)
            placed.append((choice["at"], 3, lane * LANE_WIDTH, ("choice", values)))
        for i, patrol in enumerate(self.entries["patrols"]):
            where = f"{self.file}: patrols[{i}]"
            value = number(patrol["value"], f"{where}.value", integer=True)
            a = number(patrol["from"], f"{where}.from")
            b = number(patrol["to"], f"{where}.to")
            for x in (a, b):
                self.check_inside(x, patrol["at"], where)
            lap = number(patrol.get("lap", 2), f"{where}.lap")
            delay = number(patrol.get("delay", 0), f"{where}.delay")
            if lap <= 0 or delay < 0:
                raise LevelError(f"{where}: lap must be positive and delay not negative")
            placed.append((patrol["at"], 4, a, ("patrol", (value, a, b, lap, delay))))
        placed.sort(key=lambda p: (p[0], p[1], p[2]))

        track = []
        for z, _, x, (kind, data) in placed:
            if kind == "platform":
                track.append({
                    "template": "runner_platform", "name": name("Platform"),
                    "transform": at((x, 0, z), [0, 180, 0]),
                    "overrides": [{"component": "Platform", "fields": {"levelValue": data}}],
                })
            elif kind == "obstacle":
                track.append({"template": "obstacle", "name": name("Obstacle"), "transform": at((x, 0, z))})
            elif kind == "gate":
                gate = {
                    "template": "zone_gate", "name": name("Gate"), "transform": at((0, 0, z)),
                    "overrides": [{"component": "ZoneGate", "fields": {"ground": "Track", "groundXscale": clean(float(data))}}],
                }
                # The gate's trigger must span the track the squad arrives on.
                reach = self.width_at(z) + 2
                if reach > 14:
                    gate["overrides"].append({"component": "BoxCollider", "fields": {"size": [clean(float(reach)), 4, 1]}})
                track.append(gate)
            elif kind == "choice":
                track.append({
                    "template": "choice_hex", "name": name("Choice"), "transform": at((x, 0, z)),
                    "overrides": [
                        {"object": "Platform A", "component": "Platform", "fields": {"levelValue": data[0]}},
                        {"object": "Platform B", "component": "Platform", "fields": {"levelValue": data[1]}},
                    ],
                })
            elif kind == "patrol":
                value, a, b, lap, delay = data
                track.append({
                    "template": "platform_patrol", "name": name("Patrol"), "transform": at((a, 0, z)),
                    "overrides": [
                        {"component": "PlatformPatrol",
                         "fields": {"limit": [clean(float(a)), clean(float(b))], "lapDuration": clean(float(lap)),
                                    "Delay": clean(float(delay))}},
                        {"object": "Platform", "component": "Platform", "fields": {"levelValue": value}},
                    ],
                })

        movement = {"playerSpeed": clean(float(self.speed)), "bounds": clean(self.width / 2.0 - 1.5)}
        root = {
            "template": "runner_root", "name": "Runner Root",
            "overrides": [
                {"component": "PlayerMovementController", "fields": movement},
                {"component": "PlayerPlatformsController",
                 "fields": {"BattleCamera": "Arena/Battle Camera",
                            "PlayerBattlePlatform": "Runner Root/Battle/Player Battle Platform",
                            "JoystickMovementController": "Runner Root/Battle/Player Battle Platform"}},
                {"object": "Player Platform", "component": "Platform", "fields": {"levelValue": self.player}},
            ],
            "children": [{"name": "Battle",
                          "transform": at((0, 0, RING_BATTLE_PLATFORM_AHEAD if self.ring else BATTLE_PLATFORM_AHEAD)),
                          "children": [{"template": "player_battle_platform"}]}],
        }
        # The battle camera rides along with the player's battle platform (its lock keeps it centred).
        arena_overrides = [{"object": "Battle Camera", "component": "CameraRig",
                            "fields": {"follow": "Runner Root/Battle/Player Battle Platform"}}]
        if not self.barrels:
            arena_overrides += [{"object": barrel, "active": False} for barrel in BARRELS]
        if not self.helicopter:
            arena_overrides.append({"object": "Helicopter", "active": False})
        if self.ring:
            arena_overrides.append({"object": ".", "component": "EndingManager",
                                    "fields": {"platformsPositions": [f"Arena/{point}" for point in RING]}})
        arena = {"template": "arena", "name": "Arena", "transform": at((0, 0, self.length + ARENA_BEYOND_FINISH))}
        arena["overrides"] = arena_overrides

        track_length = self.length + 8
        objects = [
            {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 14, -13], "rotation": [40, 0, 0]},
             "components": [{"type": "Camera"}]},
            {"name": "Pools", "components": [{"type": "Pooler", "fields": {"m_Pools": [
                {"Tag": "Soldier Bullets", "objectToPool": {"template": "bullet"}, "amountToPool": SOLDIER_BULLETS,
                 "Expandable": False},
                {"Tag": "SpecialAttackBullets", "objectToPool": {"template": "bullet"},
                 "amountToPool": SPECIAL_BULLETS, "Expandable": False},
            ]}}]},
            {"name": "Joystick Holder",
             "components": [{"type": "JoystickManager", "fields": {"joystickControl": "HUD/Joystick"}}]},
            {"template": "hud", "name": "HUD"},
            root,
            {"name": "Track",
             "transform": {"position": [0, -0.1, clean(track_length / 2.0 - 6)],
                           "scale": [clean(float(self.width)), 0.2, clean(float(track_length))]},
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "track_segment", "material": "Track"}}]},
        ]
        objects += track
        finish_width = max(self.width_at(self.length), self.width) + 8
        objects.append({
            "name": "Finish", "tag": "Finish", "transform": at((0, 0, self.length)),
            "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 2, 0],
                                                   "size": [clean(float(finish_width)), 4, 2]}},
                {"type": "MeshRenderer", "fields": {"mesh": "finish_line", "material": "Finish"}},
            ],
        })
        objects.append(arena)
        scene = {"name": f"Level {self.scene_number}"}
        if "comment" in self.d:
            scene["comment"] = self.d["comment"]
        scene["objects"] = objects
        return scene


def render(value, indent=0, width=110):
    """JSON with short arrays and objects kept on one line."""
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        parts = [f"{pad}{json.dumps(k, ensure_ascii=False)}: {render(v, indent + 2, width)}" for k, v in value.items()]
        return "{\n" + ",\n".join(parts) + "\n" + " " * indent + "}"
    parts = [pad + render(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(parts) + "\n" + " " * indent + "]"


def descriptions(content):
    folder = content / "levels"
    found = []
    for path in sorted(folder.glob("level_*.json")):
        stem = path.stem[len("level_"):]
        if not stem.isdigit() or len(stem) != 2 or int(stem) < 1:
            raise LevelError(f"{path}: descriptions are named level_NN.json, NN from 01")
        found.append((int(stem), path))
    if not found:
        raise LevelError(f"{folder}: no level descriptions")
    return found


def expand(content):
    """{scene path: scene text} for every description."""
    out = {}
    for scene_number, path in descriptions(content):
        try:
            description = json.loads(path.read_text(encoding="utf-8"))
        except json.JSONDecodeError as e:
            raise LevelError(f"{path}: not JSON: {e}") from e
        scene = Level(str(path), description, scene_number).scene()
        out[content / "scenes" / f"Level {scene_number}.json"] = render(scene) + "\n"
    return out


def main(argv):
    parser = argparse.ArgumentParser(description="Expand content/levels/level_NN.json into the level scenes.")
    parser.add_argument("--check", action="store_true", help="compare with the committed scenes; write nothing")
    parser.add_argument("--content", type=Path, default=Path(__file__).resolve().parent.parent / "content")
    args = parser.parse_args(argv)
    try:
        scenes = expand(args.content)
    except LevelError as e:
        print(f"build_levels: {e}", file=sys.stderr)
        return 2
    if args.check:
        stale = [p for p, text in scenes.items() if not p.exists() or p.read_text(encoding="utf-8") != text]
        for p in stale:
            print(f"build_levels: {p} differs from what its description gives; run tools/build_levels.py",
                  file=sys.stderr)
        if not stale:
            print(f"build_levels: {len(scenes)} level scenes match their descriptions")
        return 1 if stale else 0
    for p, text in scenes.items():
        if not p.exists() or p.read_text(encoding="utf-8") != text:
            p.write_text(text, encoding="utf-8")
            print(f"build_levels: wrote {p}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
