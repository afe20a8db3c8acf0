#!/usr/bin/env python3
"""Writes the scene build list, the level scene documents under content/scenes/ and the level
environments of the asset catalogue under content/levels/.

Scene 0 is the start scene, 1 the main menu, 2 to 31 the level scenes of slots 1 to 30. Every
level scene includes the shared level base (content/scenes/LevelBase.json) and adds its battle:
the soldiers and drums of each wave, the fire positions and the waypoints between them, the spots
the enemies fire at, and the overrides that tell the base's battle objects about them (kill counts,
timer, sky). Every slot's row of the level table, content/tables/levels.json, says what its battle
and its environment hold; the environment (ground, cover, backdrops, set pieces and sun of the
level's theme) goes to the asset catalogue. The output is committed; run this again after changing
the table.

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
SOLDIER_HEALTH = 100  # the soldier template's own health


TABLE = ROOT / "tables" / "levels.json"


def wave(spot, soldiers, drums=(), path=(), throwers=(), flyers=(), jets=()):
    """One wave: the fire position it is fought from, its soldiers, its drums, the waypoints run
    from the previous fire position (the last waypoint is the fire position itself), its flame
    throwers (where each starts and the spot it walks to and burns from), its flyers (the
    template, "Drone" or "Helicopter", and the path of (x, height, z) points it shuttles along,
    starting at the first) and its jets (the route of (x, height, z) points each flies once from the
    first; called in with the flyers, they fire their missiles at the player from the fifth point).
    Flame throwers and flyers count toward the wave's kills; jets do not, since only a rocket brings
    one down (the kill of one raises the count it is measured against)."""
    return {"spot": tuple(spot), "soldiers": [tuple(s) for s in soldiers], "drums": [tuple(d) for d in drums],
            "path": [tuple(p) for p in path], "throwers": [(tuple(a), tuple(b)) for a, b in throwers],
            "flyers": [(k, [tuple(p) for p in route]) for k, route in flyers],
            "jets": [[tuple(p) for p in route] for route in jets]}


def table_wave(row):
    """A wave of the level table in the form of `wave`: {"spot", "soldiers", "drums", "path",
    "throwers": [{"from", "burn"}], "flyers": [{"kind", "path"}], "jets": [route]}."""
    return wave(row["spot"], row["soldiers"], row.get("drums", ()), row.get("path", ()),
                [(t["from"], t["burn"]) for t in row.get("throwers", ())],
                [(f["kind"], f["path"]) for f in row.get("flyers", ())],
                row.get("jets", ()))


def kills(w):
    return len(w["soldiers"]) + len(w["throwers"]) + len(w["flyers"])


def read_table(path=TABLE):
    """The level table: slot -> its row, with the waves in the form of `wave`."""
    levels = {}
    for row in json.loads(path.read_text())["levels"]:
        levels[row["slot"]] = dict(row, waves=[table_wave(w) for w in row["waves"]])
    return levels


LEVELS_TABLE = read_table()


def yaw_towards(a, b):
    return round(math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])), 2)


def pos3(p, y=0.0):
    return [p[0], y, p[1]]


def soldier(index, at, patrol, cover, health, player="#player"):
    o = {
        "id": f"Soldier_{index}", "name": f"Soldier_{index}", "template": "templates/EnemySoldier",
        "position": pos3(at),
        "overrides": {"": {"EnemyControll": {
            "patrolPos": patrol, "coverPos": cover, "player": player}}},
    }
    if health != SOLDIER_HEALTH:
        o["overrides"][""]["Health"] = {"totalHealth": health}
    return o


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
    row = LEVELS_TABLE[slot]
    layout = row["waves"]
    info = {"name": "LevelInfo", "children": [{"name": f"Slot_{slot}"}]}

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
            members.append(soldier(i, at, patrol, f"#cover{i}", row["soldierHealth"]))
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
    sky = THEMES[row["theme"]]["sky"]
    # The level's content brings its own sun; the base's stands in only for a level without one.
    overrides = {"#gm": {"GameManager": gm}, "#timer": {"TimeCounter": {"timeRemaining": row["timer"]}},
                 "#sun": {"active": False}, "#cam": {"Camera": {"backgroundColor": sky}},
                 "#killcam": {"Camera": {"backgroundColor": sky}}}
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


# The looks of each environment theme: the ground, the player's cover, the enemies' cover beside
# each soldier, the backdrop behind each wave, the props along the sides, the sun (colour, strength,
# ambient light, the angle it comes from, fog) and the sky behind everything.
THEMES = {
    "desert": {
        "ground": [0.76, 0.68, 0.5, 1], "sky": [0.62, 0.74, 0.86, 1],
        "sun": {"color": [1.0, 0.96, 0.9, 1], "intensity": 1.0, "ambientColor": [0.42, 0.45, 0.52, 1]},
        "sunAngles": [50, -30, 0],
        "cover": "sandbags", "enemyCover": "crate", "backdrop": "adobe", "prop": "palm",
    },
    "town": {
        "ground": [0.36, 0.36, 0.38, 1], "sky": [0.56, 0.62, 0.7, 1],
        "sun": {"color": [0.92, 0.92, 0.95, 1], "intensity": 0.9, "ambientColor": [0.44, 0.45, 0.5, 1]},
        "sunAngles": [60, 40, 0],
        "cover": "barrier", "enemyCover": "car", "backdrop": "houses", "prop": "lamp",
    },
    "snow": {
        "ground": [0.9, 0.92, 0.96, 1], "sky": [0.78, 0.82, 0.88, 1],
        "sun": {"color": [0.85, 0.9, 1.0, 1], "intensity": 0.8, "ambientColor": [0.55, 0.6, 0.7, 1],
                "fog": True, "fogColor": [0.8, 0.84, 0.9, 1], "fogStart": 25, "fogEnd": 120},
        "sunAngles": [35, 20, 0],
        "cover": "snowbags", "enemyCover": "logs", "backdrop": "palisade", "prop": "pine",
    },
    "harbour": {
        "ground": [0.52, 0.52, 0.5, 1], "sky": [0.86, 0.62, 0.46, 1],
        "sun": {"color": [1.0, 0.72, 0.5, 1], "intensity": 1.0, "ambientColor": [0.42, 0.4, 0.48, 1]},
        "sunAngles": [18, -60, 0],
        "cover": "blocks", "enemyCover": "container", "backdrop": "warehouse", "prop": "bollard",
    },
}


def player_cover(name, spot, theme, pieces):
    """The player's cover in front of a fire position: bullets that hit it raise dust and go no
    further. A later level gives fewer pieces, so less of it stands around him."""
    x, z = spot
    offsets = [round(dx - (pieces - 1) / 2, 2) for dx in range(pieces)]
    style = THEMES[theme]["cover"]
    if style in ("sandbags", "snowbags"):
        color = [0.6, 0.52, 0.35, 1] if style == "sandbags" else [0.86, 0.88, 0.92, 1]
        parts = [mesh(f"Bag{i}", "Capsule", [dx, 0.3, 0], [0.5, 1, 0.5], color, rotation=[0, 0, 90])
                 for i, dx in enumerate(offsets)]
        if style == "snowbags":
            parts.append(mesh("Snow", "Box", [0, 0.62, 0], [pieces, 0.12, 0.5], [0.97, 0.98, 1.0, 1]))
    elif style == "barrier":
        parts = [mesh(f"Barrier{i}", "Box", [dx, 0.45, 0], [0.95, 0.9, 0.45], [0.7, 0.7, 0.68, 1]) for i, dx in enumerate(offsets)]
        parts += [mesh(f"Stripe{i}", "Box", [dx, 0.75, -0.23], [0.95, 0.12, 0.02], [0.9, 0.3, 0.2, 1]) for i, dx in enumerate(offsets)]
    else:
        parts = [mesh(f"Block{i}", "Box", [dx, 0.5, 0], [0.95, 1.0, 0.6], [0.3, 0.38, 0.42, 1]) for i, dx in enumerate(offsets)]
    return {"name": name, "tag": "NonHit", "position": [x, 0, z + 1.2],
            "components": [{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [max(pieces, 2), 1, 0.6]}],
            "children": parts}


def enemy_cover(name, at, theme, n):
    """The cover beside a soldier's spot, drawn in the theme's style (the root is the piece's body)."""
    style = THEMES[theme]["enemyCover"]
    x, z = at
    if style == "crate":
        return mesh(name, "Box", [x, 0.5, z], [1.2, 1, 1], [0.55, 0.38, 0.2, 1])
    if style == "car":
        colors = [[0.7, 0.15, 0.12, 1], [0.2, 0.35, 0.6, 1], [0.85, 0.8, 0.3, 1], [0.3, 0.5, 0.35, 1]]
        car = mesh(name, "Box", [x, 0.45, z], [1.4, 0.6, 2.4], colors[n % len(colors)])
        car["children"] = [mesh("Cabin", "Box", [0, 0.75, -0.05], [0.85, 0.8, 0.5], [0.25, 0.3, 0.35, 1])]
        return car
    if style == "logs":
        pile = mesh(name, "Box", [x, 0.35, z], [1.6, 0.7, 0.8], [0.45, 0.3, 0.18, 1])
        pile["children"] = [mesh("Log", "Cylinder", [0, 0.75, 0], [0.3, 0.6, 0.6], [0.5, 0.34, 0.2, 1], rotation=[0, 0, 90]),
                            mesh("Snow", "Box", [0, 0.55, 0], [1.02, 0.12, 1.02], [0.95, 0.96, 1.0, 1])]
        return pile
    colors = [[0.7, 0.2, 0.15, 1], [0.15, 0.35, 0.6, 1], [0.2, 0.5, 0.3, 1], [0.8, 0.55, 0.15, 1]]
    return mesh(name, "Box", [x, 0.75, z], [1.3, 1.5, 2.6], colors[n % len(colors)])


def backdrop(name, centre_x, back, theme):
    """What closes the view behind a wave."""
    style = THEMES[theme]["backdrop"]
    if style == "adobe":
        wall = mesh(name, "Box", [centre_x, 1.5, back], [16, 3, 0.5], [0.78, 0.62, 0.48, 1])
        wall["children"] = [mesh(f"Tower{i}", "Box", [dx, 0.5, 0.2], [0.12, 1.6, 3], [0.72, 0.56, 0.42, 1])
                            for i, dx in enumerate((-0.45, 0.45))]
        return wall
    if style == "houses":
        wall = mesh(name, "Box", [centre_x, 1.5, back], [16, 3, 0.5], [0.62, 0.6, 0.58, 1])
        colors = [[0.66, 0.34, 0.26, 1], [0.78, 0.72, 0.58, 1], [0.5, 0.52, 0.6, 1]]
        wall["children"] = [mesh(f"House{i}", "Box", [dx, 1.2, 6], [0.3, 3.4, 12], colors[i]) for i, dx in enumerate((-0.33, 0, 0.33))]
        wall["children"] += [mesh(f"Roof{i}", "Cone", [dx, 3.6, 6], [0.3, 1.4, 12], [0.35, 0.2, 0.18, 1]) for i, dx in enumerate((-0.33, 0, 0.33))]
        return wall
    if style == "palisade":
        wall = mesh(name, "Box", [centre_x, 1.25, back], [16, 2.5, 0.4], [0.42, 0.3, 0.2, 1])
        wall["children"] = [mesh("SnowTop", "Box", [0, 0.53, 0], [1, 0.06, 1.4], [0.96, 0.97, 1.0, 1])]
        return wall
    wall = mesh(name, "Box", [centre_x, 3, back + 4], [22, 6, 8], [0.36, 0.44, 0.5, 1])
    wall["children"] = [mesh("Door", "Box", [0, -0.2, -0.51], [0.25, 0.55, 0.02], [0.22, 0.26, 0.3, 1]),
                        mesh("Roof", "Box", [0, 0.53, 0], [1.04, 0.06, 1.08], [0.6, 0.3, 0.22, 1])]
    return wall


def prop(name, x, z, theme):
    """A set piece along the sides of the battlefield."""
    style = THEMES[theme]["prop"]
    if style == "palm":
        return {"name": name, "position": [x, 0, z], "children": [
            mesh("Trunk", "Cylinder", [0, 2, 0], [0.3, 2, 0.3], [0.5, 0.36, 0.22, 1]),
            mesh("Leaves", "Sphere", [0, 4.2, 0], [2.4, 0.8, 2.4], [0.3, 0.55, 0.2, 1])]}
    if style == "lamp":
        lamp = mesh("Lamp", "Sphere", [0, 4.1, 0], [0.45, 0.45, 0.45], [1.0, 0.9, 0.6, 1])
        lamp["components"][0]["emission"] = [0.6, 0.5, 0.3, 1]
        return {"name": name, "position": [x, 0, z], "children": [
            mesh("Post", "Cylinder", [0, 2, 0], [0.12, 2, 0.12], [0.2, 0.2, 0.22, 1]), lamp]}
    if style == "pine":
        return {"name": name, "position": [x, 0, z], "children": [
            mesh("Trunk", "Cylinder", [0, 0.6, 0], [0.25, 0.6, 0.25], [0.4, 0.28, 0.18, 1]),
            mesh("Lower", "Cone", [0, 2.0, 0], [2.2, 2.4, 2.2], [0.16, 0.36, 0.24, 1]),
            mesh("Upper", "Cone", [0, 3.6, 0], [1.5, 1.8, 1.5], [0.2, 0.42, 0.28, 1]),
            mesh("Snowcap", "Cone", [0, 4.4, 0], [0.7, 0.7, 0.7], [0.95, 0.96, 1.0, 1])]}
    jib = 1.5 - 3 if x > 0 else 1.5 + 3
    return {"name": name, "position": [x, 0, z], "children": [
        mesh("Bollard", "Cylinder", [0, 0.4, 0], [0.35, 0.4, 0.35], [0.2, 0.22, 0.24, 1]),
        mesh("Crane", "Box", [1.5, 5, 3], [0.5, 10, 0.5], [0.85, 0.6, 0.15, 1]),
        mesh("Jib", "Box", [jib, 9.8, 3], [7, 0.4, 0.4], [0.85, 0.6, 0.15, 1])]}


def environment(slot):
    row = LEVELS_TABLE[slot]
    layout = row["waves"]
    theme = row["theme"]
    look = THEMES[theme]
    far = max(s[1] for w in layout for s in w["soldiers"] + [f for f, _ in w["throwers"]])
    sun = {"name": "Sun", "rotation": look["sunAngles"], "components": [dict({"type": "Light"}, **look["sun"])]}
    # The ground is solid: grenades go off where their arc meets it.
    children = [sun, mesh("Ground", "Plane", [0, 0, far / 2], [80, 1, far + 60], look["ground"],
                          collider={"type": "BoxCollider", "center": [0, -0.5, 0], "size": [1, 1, 1]})]
    if theme == "harbour":
        # The quay ends at the water on the right.
        children.append(mesh("Water", "Plane", [60, -0.3, far / 2], [40, 1, far + 80], [0.16, 0.32, 0.42, 1]))
    for k, w in enumerate(layout, start=1):
        children.append(player_cover("PlayerSandBags" if k == 1 else f"PlayerSandBags{k}", w["spot"], theme, row["cover"]))
        cx = sum(s[0] for s in w["soldiers"]) / len(w["soldiers"])
        back = max(s[1] for s in w["soldiers"]) + 6
        children.append(backdrop(f"Wall{k}", cx, back, theme))
        for n, s in enumerate(w["soldiers"]):
            # Cover beside every soldier's cover spot, clear of the ground behind it where a
            # shot soldier falls.
            spot = (s[0] + 1.4, s[1] + 1.3)
            if any(math.dist(spot, d) < 1.6 for d in w["drums"]):
                spot = (s[0] - 1.4, s[1] + 1.3)
            children.append(enemy_cover(f"Crate{k}_{n}", spot, theme, n))
        # Set pieces line both sides of the ground the wave is fought over.
        x0, z0 = w["spot"]
        for n, dz in enumerate((6, 14)):
            for side in (-1, 1):
                children.append(prop(f"Prop{k}_{n}{'L' if side < 0 else 'R'}", x0 + side * 13, z0 + dz, theme))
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
        write(LEVELS / f"Level_{slot}.json", environment(slot))


if __name__ == "__main__":
    main()
