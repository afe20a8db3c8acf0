#!/usr/bin/env python3
"""Writes the scene build list, the level scene documents under content/scenes/ and the level
environments of the asset catalogue under content/levels/.

Scene 0 is the start scene, 1 the main menu, 2 to 31 the level scenes of slots 1 to 30. Every
level scene includes the shared level base (content/scenes/LevelBase.json) and adds its battle:
the soldiers and drums of each wave, the fire positions and the waypoints between them, the spots
the enemies fire at, and the overrides that tell the base's battle objects about them. Slots with
a layout in LAYOUTS get a battle; the others are placeholders holding the level base alone (their
catalogue content is missing, so they show the asset error). The output is committed; run this
again after changing a layout.

Space: the player's first fire position is the origin, facing +z (yaw 0); every fire position faces
+z, so the aim limits stay those of the camera rig. Positions below are (x, z) on the ground.
"""
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content"
SCENES = ROOT / "scenes"
LEVELS = ROOT / "levels"

DRUM_RADIUS = 4.0     # how far a drum's blast reaches
PATROL_STRIDE = 2.5   # how far a soldier walks sideways from his spot and back while on patrol


def wave(spot, soldiers, drums=(), path=(), throwers=(), flyers=(), jets=()):
    """One wave: the fire position it is fought from, its soldiers, its drums, the waypoints run
    from the previous fire position (the last waypoint is the fire position itself), its flame
    throwers (where each starts and the spot it walks to and burns from) and its flyers (the
    template, "Drone" or "Helicopter", and the path of (x, height, z) points it shuttles along,
    starting at the first) and its jets (the route of (x, height, z) points each flies once from the
    first; called in with the flyers, they fire their missiles at the player from the fifth point).
    Flame throwers and flyers count toward the wave's kills; jets do not, since only a rocket brings
    one down (the kill of one raises the count it is measured against)."""
    return {"spot": spot, "soldiers": list(soldiers), "drums": list(drums), "path": list(path),
            "throwers": list(throwers), "flyers": list(flyers), "jets": list(jets)}


def kills(w):
    return len(w["soldiers"]) + len(w["throwers"]) + len(w["flyers"])


# Each level: its waves in order. Levels 2 to 6 are fought in two waves, 7 and later in three.
LAYOUTS = {
    1: [wave((0, 0), [(-4, 13), (0, 15), (4, 13)])],
    2: [wave((0, 0), [(-4, 13), (0, 15), (4, 13)]),
        wave((8, 10), [(5, 24), (9, 26), (12, 23)], path=[(4, 5)])],
    3: [wave((0, 0), [(-4, 13), (-6, 16), (4, 13)], drums=[(-1.5, 13), (-5, 14.5)],
             throwers=[((3, 19), (1.5, 16))]),
        wave((-6, 10), [(-9, 24), (-5, 26), (-2, 23), (-7, 21)], drums=[(-4, 23)], path=[(-3, 5)])],
    4: [wave((0, 0), [(-5, 14), (-1, 16), (2, 14), (5, 15)], drums=[(0.5, 14.5)],
             flyers=[("Drone", [(-5, 4.5, 10), (-1, 5, 11), (3, 4.5, 10)]),
                     ("Drone", [(5, 4, 9), (1, 4.5, 10)])]),
        wave((7, 12), [(3, 26), (7, 28), (11, 25), (9, 23)], path=[(2, 5), (6, 9)])],
    5: [wave((0, 0), [(-3, 14), (-1.5, 15), (0, 14), (3, 16)],
             flyers=[("Helicopter", [(-7, 7, 21), (-2, 8, 23), (3, 7, 22), (7, 7.5, 20)])]),
        wave((-7, 11), [(-11, 25), (-7, 27), (-3, 24), (-8, 22)], drums=[(-6, 24)], path=[(-4, 5)])],
    6: [wave((0, 0), [(-6, 14), (-2, 15), (2, 14), (6, 16), (0, 18)], drums=[(-4, 14.5), (4, 15)]),
        wave((6, 12), [(2, 26), (5, 24), (8, 27), (11, 24)], drums=[(6.5, 25.5)], path=[(3, 6)])],
    7: [wave((0, 0), [(-4, 13), (0, 15), (4, 13)], drums=[(2, 14)]),
        wave((8, 10), [(5, 24), (9, 26), (12, 23)], path=[(4, 5)]),
        wave((0, 22), [(-4, 35), (0, 37), (4, 35), (1, 33)], drums=[(-2, 35)], path=[(6, 16), (2, 20)],
             jets=[[(-140, 32, 163), (-105, 27.5, 139.8), (-70, 23, 116.5), (-35, 18.5, 93.2), (0, 14, 70),
                    (45, 20, 40.1), (220, 55, -76)]])],
}


def yaw_towards(a, b):
    return round(math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])), 2)


def pos3(p, y=0.0):
    return [p[0], y, p[1]]


def soldier(index, at, patrol, cover, player="#player"):
    return {
        "id": f"Soldier_{index}", "name": f"Soldier_{index}", "template": "templates/EnemySoldier",
        "position": pos3(at),
        "overrides": {"": {"EnemyControll": {
            "patrolPos": patrol, "coverPos": cover, "player": player}}},
    }


def patrol_points(at, drums, taken):
    """A soldier's beat: his spot and a point beside it, walked to and fro. Soldiers step off to
    the left together, so that the spacing of a wave holds while it patrols; a soldier near a drum
    steps away from it instead. Where that beat would pass near a drum or another soldier's spot
    or beat, the other side is taken, then a shorter beat."""
    def clear(end):
        middle = ((at[0] + end[0]) / 2, at[1])
        return all(math.dist(end, q) >= 1.2 and math.dist(middle, q) >= 1.2 for q in taken)
    side = -1
    near = [d for d in drums if math.dist(at, d) < 6]
    if near:
        drum = min(near, key=lambda d: math.dist(at, d))
        side = 1 if at[0] > drum[0] else -1
    ends = [(at[0] + k * PATROL_STRIDE * f, at[1]) for f in (1, 0.6) for k in (side, -side)]
    end = next((e for e in ends if clear(e)), ends[0])
    return [at, end]


def thrower(index, at, burn):
    return {"id": f"FlameThrower_{index}", "name": f"FlameThrower_{index}", "template": "templates/FlameThrower",
            "position": pos3(at), "rotation": [0, yaw_towards(at, burn), 0],
            "overrides": {"": {"FlameThrower": {"wayPoints": [f"#burn{index}"]}}}}


def flyer(kind, index, path):
    """A flyer waits switched off at the start of its path until the wave's second kill."""
    name = f"{kind}_{index}"
    return {"id": name, "name": name, "template": f"templates/{kind}", "active": False,
            "position": list(path[0]),
            "overrides": {"": {"DroneController": {
                "movePath": [f"#{name}_p{n}" for n in range(len(path))], "isLeft": True}}}}


JET_MISSILES = 4
JET_AIM_BEYOND = 5.0  # how far past the player's chest the jet's missiles aim, so they reach him before their blast point


def jet(index, route, spot):
    """A jet waits switched off at the start of its route, facing its last point. Its missiles aim
    along the line from the fifth point through the player's chest at the fire position."""
    name = f"Jet_{index}"
    fire = route[min(4, len(route) - 1)]
    chest = (spot[0], 1.2, spot[1])
    line = [c - f for c, f in zip(chest, fire)]
    length = math.hypot(*line) or 1.0
    aim = [round(c + JET_AIM_BEYOND * d / length, 2) for c, d in zip(chest, line)]
    last = route[-1]
    dx, dy, dz = (last[0] - route[0][0], last[1] - route[0][1], last[2] - route[0][2])
    pitch = round(-math.degrees(math.atan2(dy, math.hypot(dx, dz))), 2)
    o = {"id": name, "name": name, "template": "templates/Jet", "active": False, "position": list(route[0]),
         "rotation": [pitch, yaw_towards((route[0][0], route[0][2]), (last[0], last[2])), 0],
         "overrides": {"": {"AirCraftControllTest": {
             "wayPoints": [f"#{name}_p{n}" for n in range(len(route))], "targetTrans": "#player"}}}}
    for m in range(JET_MISSILES):
        o["overrides"][f"Missile{m}"] = {"MissileTest": {"targetPos": f"#{name}_aim"}}
    return o, aim


def route_marks(marks, name, points):
    """The marks of a flyer's path or a jet's route, named after it."""
    for n, p in enumerate(points):
        marks["children"].append({"id": f"{name}_p{n}", "name": f"{name}Path{n}", "position": list(p)})


def drum(index, at):
    return {"id": f"Drum_{index}", "name": f"Drum_{index}", "template": "templates/Drum",
            "position": pos3(at), "overrides": {"": {"Health": {"imapctRadius": DRUM_RADIUS}}}}


def targets(name, spot):
    x, z = spot
    return {"id": name, "name": name, "children": [
        {"name": "T0", "position": [x - 1.5, 1.2, z + 0.5]},
        {"name": "T1", "position": [x, 2.2, z + 0.5]},
        {"name": "T2", "position": [x + 1.5, 1.2, z + 0.5]},
    ]}


def level_scene(slot):
    layout = LAYOUTS.get(slot)
    info = {"name": "LevelInfo", "children": [{"name": f"Slot_{slot}"}]}
    if not layout:
        return {"include": ["scenes/LevelBase", "scenes/BattleHud"], "objects": [info]}

    objects = [info]
    gm = {"totalEnemyCount": sum(kills(w) for w in layout),
          "enemyCount": [kills(w) for w in layout]}
    player = {}
    marks = {"name": "Marks", "children": []}
    soldier_index = 0
    drum_index = 0
    thrower_index = 0
    flyer_index = {"Drone": 0, "Helicopter": 0}
    jet_index = 0
    prev_spot = (0, 0)
    for k, w in enumerate(layout, start=1):
        # Wave 1 stands in the scene from the start; later waves wait in containers the battle
        # switches on when their wave begins.
        if k == 1:
            container = None
        else:
            container = {"id": f"wave{k}", "name": "WaveTwo" if k == 2 else "WaveThree", "active": False, "children": []}
            objects.append(container)
        members = []
        beats = []
        for at in w["soldiers"]:
            i = soldier_index
            soldier_index += 1
            # The soldier starts at his spot, patrols beside it and falls back to the cover one step
            # behind it.
            taken = list(w["drums"]) + [q for q in w["soldiers"] if q != at] + beats
            patrol = []
            for n, p in enumerate(patrol_points(at, w["drums"], taken)):
                marks["children"].append({"id": f"patrol{i}_{n}", "name": f"Patrol{i}_{n}", "position": pos3(p)})
                patrol.append(f"#patrol{i}_{n}")
                if n > 0:
                    beats.append(p)
            marks["children"].append({"id": f"cover{i}", "name": f"Cover{i}", "position": pos3((at[0], at[1] + 1))})
            members.append(soldier(i, at, patrol, f"#cover{i}"))
        for at in w["drums"]:
            members.append(drum(drum_index, at))
            drum_index += 1
        enemies = [f"#Soldier_{i}" for i in range(soldier_index - len(w["soldiers"]), soldier_index)]
        for at, burn in w["throwers"]:
            marks["children"].append({"id": f"burn{thrower_index}", "name": f"Burn{thrower_index}", "position": pos3(burn)})
            members.append(thrower(thrower_index, at, burn))
            enemies.append(f"#FlameThrower_{thrower_index}")
            thrower_index += 1
        drones = []
        for kind, path in w["flyers"]:
            o = flyer(kind, flyer_index[kind], path)
            flyer_index[kind] += 1
            route_marks(marks, o["id"], path)
            members.append(o)
            drones.append(f"#{o['id']}")
        jets = []
        for route in w["jets"]:
            o, aim = jet(jet_index, route, w["spot"])
            jet_index += 1
            route_marks(marks, o["id"], route)
            marks["children"].append({"id": f"{o['id']}_aim", "name": f"{o['id']}Aim", "position": aim})
            members.append(o)
            # Called in with the flyers, but not listed with the wave's enemies: the player's drone
            # goes after the last of those, and its bullets do nothing to a jet.
            jets.append(f"#{o['id']}")
        if container is None:
            objects.extend(members)
        else:
            container["children"].extend(members)
        # The flyers are listed with the wave's enemies too, so that the aim highlight leaves them.
        gm[f"wave{k}EnemyArray"] = enemies + drones
        if drones or jets:
            gm[f"wave{k}DroneArray"] = drones + jets

        if k == 1:
            continue
        # The run from the previous fire position: the path's waypoints, then the fire position.
        points = list(w["path"]) + [w["spot"]]
        waypoints = []
        last = prev_spot
        for n, p in enumerate(points):
            yaw = 0 if n == len(points) - 1 else yaw_towards(last, p)
            wid = f"w{k}p{n}"
            marks["children"].append({"id": wid, "name": f"Wave{k}Waypoint{n}", "position": pos3(p), "rotation": [0, yaw, 0]})
            waypoints.append(f"#{wid}")
            last = p
        # The fire position is the ground point the player stands on; the camera rig carries the
        # eye height.
        marks["children"].append({"id": f"spot{k}", "name": f"FirePosition{k}", "position": pos3(w["spot"])})
        objects.append(targets(f"targets{k}", w["spot"]))
        player[f"wave{k}Waypoint"] = waypoints
        player[f"wave{k}PlayerPos"] = f"#spot{k}"
        player[f"wave{k}MinY"] = -60
        player[f"wave{k}MaxY"] = 60
        gm[f"enemyTargetPos{k}"] = [f"#targets{k}/T0", f"#targets{k}/T1", f"#targets{k}/T2"]
        gm["waveTwo" if k == 2 else "waveThree"] = f"#wave{k}"
        prev_spot = w["spot"]

    objects.insert(1, marks)
    overrides = {"#gm": {"GameManager": gm}}
    if player:
        overrides["#player"] = {"PlayerMovement": player}
    return {"include": ["scenes/LevelBase", "scenes/BattleHud"], "objects": objects, "overrides": overrides}


def mesh(name, kind, position, scale, color, rotation=None, tag=None, collider=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": kind, "color": color}]}
    if rotation:
        o["rotation"] = rotation
    if tag:
        o["tag"] = tag
    if collider:
        o["components"].append(collider)
    return o


def sandbags(name, spot):
    x, z = spot
    bags = [mesh(f"Bag{i}", "Capsule", [dx, 0.3, 0], [0.5, 1, 0.5], [0.6, 0.52, 0.35, 1], rotation=[0, 0, 90])
            for i, dx in enumerate((-1, 0, 1))]
    # The player's cover: bullets that hit it raise sand and go no further.
    return {"name": name, "tag": "NonHit", "position": [x, 0, z + 1.2],
            "components": [{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [3, 1, 0.6]}],
            "children": bags}


def environment(slot):
    layout = LAYOUTS[slot]
    far = max(s[1] for w in layout for s in w["soldiers"] + [f for f, _ in w["throwers"]])
    # The ground is solid: grenades go off where their arc meets it.
    children = [mesh("Ground", "Plane", [0, 0, far / 2], [80, 1, far + 60], [0.76, 0.68, 0.5, 1],
                     collider={"type": "BoxCollider", "center": [0, -0.5, 0], "size": [1, 1, 1]})]
    for k, w in enumerate(layout, start=1):
        children.append(sandbags("PlayerSandBags" if k == 1 else f"PlayerSandBags{k}", w["spot"]))
        cx = sum(s[0] for s in w["soldiers"]) / len(w["soldiers"])
        back = max(s[1] for s in w["soldiers"]) + 6
        children.append(mesh(f"Wall{k}", "Box", [cx, 1.5, back], [16, 3, 0.5], [0.7, 0.65, 0.6, 1]))
        for n, s in enumerate(w["soldiers"]):
            # A crate beside every soldier's cover spot, clear of the ground behind it where a
            # shot soldier falls.
            crate = (s[0] + 1.4, s[1] + 1.3)
            if any(math.dist(crate, d) < 1.6 for d in w["drums"]):
                crate = (s[0] - 1.4, s[1] + 1.3)
            children.append(mesh(f"Crate{k}_{n}", "Box", [crate[0], 0.5, crate[1]], [1.2, 1, 1], [0.55, 0.38, 0.2, 1]))
    return {"root": {"name": f"Level_{slot}_Environment", "children": children}}


def write(path, document):
    path.write_text(json.dumps(document, indent=1) + "\n")


def main():
    SCENES.mkdir(parents=True, exist_ok=True)
    LEVELS.mkdir(parents=True, exist_ok=True)
    build = ["scenes/Start", "scenes/Menu"] + [f"scenes/Level_{slot}" for slot in range(1, 31)]
    write(SCENES / "build.json", {"scenes": build})
    for slot in range(1, 31):
        write(SCENES / f"Level_{slot}.json", level_scene(slot))
        if slot in LAYOUTS:
            write(LEVELS / f"Level_{slot}.json", environment(slot))


if __name__ == "__main__":
    main()
