#!/usr/bin/env python3
"""Writes the staged battle (content/scenes/Staged.json) and its runner template
(content/templates/Runner.json).

The staged battle is played with --staged, outside the thirty level slots. It includes the shared
level base and the battle HUD, carries its own ground and cover (the navigation mesh is built from
them), and adds the keyboard-driven spawner: six sub-waves of soldiers waiting switched off far
down the field, three sets of cover points the sub-waves run to (sets 1, 2, 3, 1, 2, 3), two flame
throwers on their timetable, the runner pool with its spawn points and destinations, the trigger
near the player where runners stop to fire, three weapon crates, the hit overlays and the damage
tint, and the test harness with its two jets. The output is committed; run this again after
changing a table below.

Space: the player stands at the origin facing +z; positions are (x, z) on the ground.
"""
import copy
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content"

# Cover points of each set: the set's container stands on the first point, the rest are its children.
COVER_SETS = [
    [(-6, 14), (-3, 14.5), (0, 15), (3, 14.5), (6, 14)],
    [(-8, 19), (-4, 19.5), (0, 20), (4, 19.5), (8, 19)],
    [(-5, 24), (-1.5, 24.5), (1.5, 24.5), (5, 24)],
]
# Soldiers of each sub-wave, where they wait (x, z); sub-wave 2 has more soldiers than set 2 has points.
SUB_WAVES = [
    [(-8, 44), (-4, 45), (0, 44), (4, 45), (8, 44)],
    [(-10, 48), (-6, 49), (-2, 48), (2, 49), (6, 48), (10, 49)],
    [(-6, 52), (-2, 53), (2, 52), (6, 53)],
    [(-7, 46), (-3, 47), (3, 47), (7, 46)],
    [(-9, 50), (-5, 51), (5, 51), (9, 50)],
    [(-4, 55), (0, 56), (4, 55)],
]
WAVE_DELAY = 10
# Flame throwers: where each waits, the spot it burns from, and the seconds after the previous release.
THROWERS = [((-12, 30), (-7, 17), 3), ((12, 30), (7, 17), 4)]
RUNNER_SPAWNS = [(-12, 62), (-4, 64), (4, 64), (12, 62), (0, 66)]
# Destinations of the runners: five columns by four rows in front of the player, room for five
# runners each (and one more, never drawn).
RUNNER_TARGETS = [(x, z) for z in (10, 13, 16, 19) for x in (-12, -6, 0, 6, 12)] + [(0, 30)]
# The strip in front of the nearest row where runners have reached the player: (z, depth).
NEAR_STRIP = (9.5, 3)
RUNNERS = 100
# Weapon crates: type (0 machine gun, 1 grenade, 2 rocket), claim points, where it hangs, its label.
CRATES = [(0, 50, (-5, 12), "MACHINE GUN"), (1, 30, (0, 16), "GRENADE"), (2, 30, (5, 12), "ROCKET")]
# Cover standing on the field: (x, z, width, height, depth); the runners find their way around it.
WALLS = [(-10, 34, 4, 1.4, 0.8), (0, 36, 4, 1.4, 0.8), (10, 34, 4, 1.4, 0.8), (-4, 56, 4, 2, 1), (6, 57, 4, 2, 1)]


def pos3(p, y=0.0):
    return [p[0], y, p[1]]


def mesh(name, kind, position, scale, color, rotation=None, collider=None, tag=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": kind, "color": color}]}
    if rotation:
        o["rotation"] = rotation
    if collider:
        o["components"].append(collider)
    if tag:
        o["tag"] = tag
    return o


def box_collider():
    return {"type": "BoxCollider", "center": [0, 0, 0], "size": [1, 1, 1]}


def environment():
    ground = mesh("Ground", "Plane", [0, 0, 35], [90, 1, 110], [0.72, 0.66, 0.5, 1],
                  collider={"type": "BoxCollider", "center": [0, -0.5, 0], "size": [1, 1, 1]})
    ground["id"] = "ground"
    cover = {"id": "cover", "name": "Cover", "children": []}
    for n, (x, z, w, h, d) in enumerate(WALLS):
        cover["children"].append(mesh(f"Wall{n}", "Box", [x, h / 2, z], [w, h, d], [0.62, 0.58, 0.52, 1],
                                      collider=box_collider()))
    bags = {"name": "PlayerSandBags", "tag": "NonHit", "position": [0, 0, 1.2],
            "components": [{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [3, 1, 0.6]}],
            "children": [mesh(f"Bag{i}", "Capsule", [dx, 0.3, 0], [0.5, 1, 0.5], [0.6, 0.52, 0.35, 1],
                              rotation=[0, 0, 90]) for i, dx in enumerate((-1, 0, 1))]}
    cover["children"].append(bags)
    return [ground, cover]


def soldier(index, at, patrol):
    return {"id": f"Soldier_{index}", "name": f"Soldier_{index}", "template": "templates/EnemySoldier",
            "position": pos3(at), "active": False,
            "overrides": {"": {"EnemyControll": {"patrolPos": patrol, "coverPos": patrol[0], "player": "#player"}}}}


def battle():
    objects = []
    marks = {"name": "Marks", "children": []}
    containers = []
    index = 0
    for k, members in enumerate(SUB_WAVES, start=1):
        c = {"id": f"subWave{k}", "name": f"SubWave{k}", "children": []}
        for at in members:
            patrol = []
            for n, p in enumerate([at, (at[0] - 1.5, at[1])]):
                marks["children"].append({"id": f"patrol{index}_{n}", "name": f"Patrol{index}_{n}", "position": pos3(p)})
                patrol.append(f"#patrol{index}_{n}")
            c["children"].append(soldier(index, at, patrol))
            index += 1
        containers.append(c)
    objects += containers
    sets = []
    for s, points in enumerate(COVER_SETS, start=1):
        first = points[0]
        sets.append({"id": f"coverSet{s}", "name": f"CoverSet{s}", "position": pos3(first),
                     "children": [{"name": f"Point{n}", "position": [p[0] - first[0], 0, p[1] - first[1]]}
                                  for n, p in enumerate(points[1:], start=1)]})
    objects += sets
    throwers = []
    for n, (at, burn, _) in enumerate(THROWERS):
        marks["children"].append({"id": f"burn{n}", "name": f"Burn{n}", "position": pos3(burn)})
        throwers.append({"id": f"FlameThrower_{n}", "name": f"FlameThrower_{n}", "template": "templates/FlameThrower",
                         "position": pos3(at), "active": False,
                         "overrides": {"": {"FlameThrower": {"wayPoints": [f"#burn{n}"]}}}})
    objects += throwers
    runners = {"id": "runners", "name": "Runners", "children": []}
    for n, p in enumerate(RUNNER_SPAWNS):
        runners["children"].append({"id": f"spawn{n}", "name": f"Spawn{n}", "position": pos3(p)})
    for n, p in enumerate(RUNNER_TARGETS):
        runners["children"].append({"id": f"runTarget{n}", "name": f"RunTarget{n}", "position": pos3(p)})
    objects.append(runners)
    # Runners entering this strip along their destinations have reached the player's side of the field.
    objects.append({"name": "NearTrigger", "position": [0, 1, NEAR_STRIP[0]],
                    "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0, 0], "size": [32, 2, NEAR_STRIP[1]]},
                                   {"type": "Neartriiger"}]})
    objects += crates()
    objects += jets()
    objects.append(overlay())
    objects.insert(0, marks)
    objects += environment()
    objects.append({"name": "WalkableSurface", "components": [
        {"type": "NavMeshSurface", "ground": ["#ground"], "obstacles": ["#cover"]}]})
    spawner = {"type": "EnemySpawner", "waveDealy": WAVE_DELAY,
               "flameThrowerList": [f"#FlameThrower_{n}" for n in range(len(THROWERS))],
               "f_T_SpawnTiminig": [t for _, _, t in THROWERS],
               "enemyPrefab": "templates/Runner",
               "postions": [f"#spawn{n}" for n in range(len(RUNNER_SPAWNS))],
               "targetPositions": [f"#runTarget{n}" for n in range(len(RUNNER_TARGETS))],
               "solider": "#player", "noOfenmey": RUNNERS,
               "hitImpactVFx": [f"#splat{n}" for n in range(4)], "helathProgressImage": "#tint"}
    for k in range(1, 7):
        spawner[f"wave{k}EnemyContainer"] = f"#subWave{k}"
    for s in range(1, 4):
        spawner[f"wave{s}Enemy_pos_Container"] = f"#coverSet{s}"
    objects.append({"name": "EnemySpawner", "components": [spawner, {"type": "StagedBattle"}]})
    objects.append({"name": "TestManager", "components": [
        {"type": "TestManager", "fighterJet": "#jet1", "fighterJet2": "#jet2", "enemyOBJ": "templates/EnemySoldier",
         "enemyParent": "#testBlock", "enemyPatrolPos": ["#testPatrol0", "#testPatrol1"]}]})
    objects.append({"id": "testBlock", "name": "TestBlock", "children": [
        {"id": "testPatrol0", "name": "TestPatrol0", "position": [-3, 0, 70]},
        {"id": "testPatrol1", "name": "TestPatrol1", "position": [3, 0, 70]}]})
    return objects


def crates():
    out = []
    for n, (kind, points, at, _) in enumerate(CRATES):
        out.append({"id": f"crate{n}", "name": f"Crate_{n}", "tag": "DropWepon", "position": pos3(at, 16),
                    "components": [{"type": "BoxCollider", "center": [0, 0, 0], "size": [1.2, 1.2, 1.2]},
                                   {"type": "Animator"},
                                   {"type": "DropWeponController", "claimPoints": points, "dropTime": 1.5 + n,
                                    "dropingTime": 6, "weponType": kind, "hitVfxPrefab": "templates/BulletImpact",
                                    "claimPointsTxt": f"#crateLabel{n}/Points:Text",
                                    "collectVfx": f"#crate{n}/Collect", "paracute": f"#crate{n}/Parachute"}],
                    "children": [
                        mesh("Model", "Box", [0, 0, 0], [1.2, 1.2, 1.2], [[0.3, 0.45, 0.2, 1], [0.75, 0.5, 0.15, 1], [0.7, 0.2, 0.15, 1]][kind]),
                        {"name": "Parachute", "children": [
                            mesh("Canopy", "Sphere", [0, 2.6, 0], [3, 1.2, 3], [0.95, 0.95, 0.9, 1]),
                            mesh("LineL", "Cylinder", [-0.8, 1.4, 0], [0.04, 1.2, 0.04], [0.3, 0.3, 0.3, 1], rotation=[0, 0, -25]),
                            mesh("LineR", "Cylinder", [0.8, 1.4, 0], [0.04, 1.2, 0.04], [0.3, 0.3, 0.3, 1], rotation=[0, 0, 25])]},
                        {"name": "Collect", "active": False, "components": [
                            {"type": "ParticleSystem", "startColor": [1, 0.9, 0.3, 1], "playOnAwake": True, "loop": False, "burstCount": 40, "emissionRate": 0, "startSpeed": 4, "startLifetime": 0.6}]}]})
    return out


def jets():
    out = []
    for n, (y, z) in enumerate([(22, 30), (26, 40)], start=1):
        out.append({"id": f"jet{n}", "name": f"FighterJet{n}", "active": False, "position": [-60, y, z], "rotation": [0, 90, 0],
                    "components": [{"type": "JetFlyOver", "speed": 45}],
                    "children": [mesh("Fuselage", "Capsule", [0, 0, 0], [0.9, 3.2, 0.9], [0.45, 0.5, 0.55, 1], rotation=[90, 0, 0]),
                                 mesh("Wings", "Box", [0, 0, -0.3], [7, 0.15, 1.6], [0.4, 0.45, 0.5, 1]),
                                 mesh("Tail", "Box", [0, 0.8, -2.6], [0.15, 1.4, 0.9], [0.4, 0.45, 0.5, 1])]})
    return out


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": [0.5, 0.5],
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def overlay():
    children = [{"id": "tint", "name": "DamageTint", "components": [
        rect((0, 0), (1, 1)), {"type": "Image", "color": [0.7, 0.02, 0.02, 0], "raycastTarget": False}]}]
    # Blood splats shown at random when the player is hit; each hides itself again.
    for n, (ax, ay) in enumerate([(0.2, 0.7), (0.8, 0.65), (0.3, 0.3), (0.75, 0.3)]):
        children.append({"id": f"splat{n}", "name": f"HitSplat{n}", "active": False, "components": [
            rect((ax, ay), (ax, ay), size=(260, 200)),
            {"type": "Image", "color": [0.55, 0.0, 0.0, 0.55], "raycastTarget": False},
            {"type": "HideObject", "timer": 0.6}]})
    for n, (kind, points, at, label) in enumerate(CRATES):
        children.append({"id": f"crateLabel{n}", "name": f"CrateLabel{n}", "active": False, "components": [
            rect((0.5, 0), (0.5, 0), pos=(-420 + 420 * n, 300), size=(380, 60)),
            {"type": "Image", "color": [0.1, 0.1, 0.1, 0.6], "raycastTarget": False}],
            "children": [
                {"name": "Name", "components": [rect((0, 0), (0.72, 1)),
                                                {"type": "Text", "text": label, "fontSize": 30, "color": [1, 1, 1, 1],
                                                 "alignment": "MiddleCenter", "raycastTarget": False}]},
                {"name": "Points", "components": [rect((0.72, 0), (1, 1)),
                                                  {"type": "Text", "text": str(points), "fontSize": 40, "color": [1, 0.85, 0.2, 1],
                                                   "alignment": "MiddleCenter", "raycastTarget": False}]}]})
    return {"name": "StagedOverlay", "components": [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortOrder": 5},
        {"type": "RectTransform"}], "children": children}


def runner_template():
    """The runner is the rifle soldier's body with a navigation agent and the runner's behaviour in
    place of the soldier's."""
    soldier = json.loads((ROOT / "templates" / "EnemySoldier.json").read_text())
    root = copy.deepcopy(soldier["root"])
    root["name"] = "Runner"
    root["components"] = [c for c in root["components"] if c["type"] != "EnemyControll"]
    root["components"].append({"type": "NavAgent", "speed": 6, "radius": 0.4, "height": 1.8, "acceleration": 12})
    root["components"].append({"type": "EnemyMovement", "anim": "#root", "patrolSpeed": 6})
    return {"root": root}


def write(path, document):
    path.write_text(json.dumps(document, indent=1) + "\n")


def main():
    total = sum(len(w) for w in SUB_WAVES) + len(THROWERS) + 2 * RUNNERS
    scene = {"include": ["scenes/LevelBase", "scenes/BattleHud"],
             "objects": [{"name": "LevelInfo", "children": [{"name": "Staged"}]}] + battle(),
             "overrides": {"#gm": {"GameManager": {"totalEnemyCount": total, "enemyCount": [total],
                                                    "wave1EnemyArray": [f"#Soldier_{i}" for i in range(len(SUB_WAVES[0]))]}}}}
    write(ROOT / "scenes" / "Staged.json", scene)
    write(ROOT / "templates" / "Runner.json", runner_template())


if __name__ == "__main__":
    main()
