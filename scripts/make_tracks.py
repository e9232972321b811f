#!/usr/bin/env python3
"""Writes the shared race tracks and the race level scenes from one place.

content/templates/Track/Oval.json      the day track of level 0 (ground, road, walls, driving line, route)
content/templates/Track/Loop.json      a longer loop with a hairpin and an S, its road mesh beside it
content/scenes/Level1..3.json          the race levels that instantiate a track template

Level0.json keeps its own objects; the race and HUD objects of the new levels are taken from it
(everything but its track), so the race set-up stays the same in every level. Run from the
repository root: python3 scripts/make_tracks.py
"""
import copy
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
TRACK_IDS_PREFIX = ("wall",)
TRACK_IDS = {"ground", "road", "walls", "drivingLine", "route"}


def load(path):
    with open(os.path.join(ROOT, path)) as f:
        return json.load(f)


def write(path, objects):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write('{"objects": [\n')
        f.write(",\n".join("  " + json.dumps(o) for o in objects))
        f.write("\n]}\n")


def is_track(o):
    return o["id"] in TRACK_IDS or o["id"].startswith(TRACK_IDS_PREFIX) or o.get("parent") == "route"


def v3(x, y, z):
    return {"x": round(x, 4), "y": round(y, 4), "z": round(z, 4)}


def yaw(dx, dz):
    return round(math.degrees(math.atan2(dx, dz)), 3)


# ---- a track from control points: centripetal-free uniform Catmull-Rom, closed ----
def catmull(points, samples_per_segment=40):
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2, p3 = points[(i - 1) % n], points[i], points[(i + 1) % n], points[(i + 2) % n]
        for s in range(samples_per_segment):
            t = s / samples_per_segment
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                                     (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    return out


def resample(poly, spacing):
    """Points every `spacing` metres along the closed polyline, starting at its first point."""
    seg = []
    total = 0.0
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        d = math.dist(a, b)
        seg.append((a, b, d))
        total += d
    count = max(3, int(round(total / spacing)))
    step = total / count
    out = []
    target, walked = 0.0, 0.0
    for a, b, d in seg:
        while target <= walked + d and len(out) < count:
            t = (target - walked) / d if d > 0 else 0
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            target += step
        walked += d
    return out, total


def offset(poly, dist):
    out = []
    n = len(poly)
    for i in range(n):
        a, b = poly[(i - 1) % n], poly[(i + 1) % n]
        dx, dz = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dz)
        # Right of the driving direction is (dz, -dx).
        out.append((poly[i][0] + dz / L * dist, poly[i][1] - dx / L * dist))
    return out


def min_radius(poly):
    r = 1e9
    n = len(poly)
    for i in range(n):
        a, b, c = poly[i - 1], poly[i], poly[(i + 1) % n]
        ab, bc, ca = math.dist(a, b), math.dist(b, c), math.dist(c, a)
        area2 = abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))
        if area2 > 1e-9:
            r = min(r, ab * bc * ca / (2 * area2))
    return r


def walls(poly, side_name, dist):
    line = offset(poly, dist)
    out = []
    for i in range(len(line)):
        a, b = line[i], line[(i + 1) % len(line)]
        length = math.dist(a, b)
        out.append({"id": f"wall{side_name}{i}", "name": f"Wall{side_name}{i}", "parent": "walls", "layer": 9,
                    # 3 m high: a car knocked into the wall on a bend cannot climb over it.
                    "transform": {"position": v3((a[0] + b[0]) / 2, 1.5, (a[1] + b[1]) / 2),
                                  "rotation": v3(0, yaw(b[0] - a[0], b[1] - a[1]), 0),
                                  "scale": v3(1, 2.5, length / 8.0)},
                    "components": [{"type": "MeshFilter", "fields": {"sharedMesh": {"asset": "meshes/Track/Wall"}}},
                                   {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "materials/Track/Wall"}]}},
                                   {"type": "BoxCollider", "fields": {"size": {"x": 0.5, "y": 1.2, "z": 8.0}, "friction": 0.2}}]})
    return out


def loop_track():
    # Start straight along +z at x = 45 (the spawn grid and start line sit where level 0 has them),
    # then a wide right-hander, a long back section with an S, and a hairpin home.
    control = [(45, -100), (45, -20), (45, 50), (32, 105), (-10, 130), (-60, 118), (-85, 78), (-65, 35),
               (-58, -5), (-88, -45), (-100, -95), (-72, -148), (-15, -162), (32, -140)]
    spline = catmull(control)
    road, length = resample(spline, 3.0)
    radius = min_radius(resample(spline, 6.0)[0])
    assert radius > 20, radius  # the tightest bend; the computer drivers take 20 m at speed
    driving, _ = resample(spline, 15.0)
    route, _ = resample(spline, 30.0)
    objects = [
        {"id": "ground", "name": "Ground", "layer": 9, "components": [
            {"type": "MeshFilter", "fields": {"sharedMesh": {"asset": "meshes/Track/Ground"}}},
            {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "materials/Track/Grass"}]}},
            {"type": "MeshCollider", "fields": {"sharedMesh": {"asset": "meshes/Track/Ground"}, "friction": 0.9}}]},
        {"id": "road", "name": "Road", "transform": {"position": v3(0, 0.02, 0)}, "components": [
            {"type": "MeshFilter", "fields": {"sharedMesh": {"asset": "templates/Track/LoopRoad"}}},
            {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "materials/Track/Asphalt"}]}}]},
        {"id": "walls", "name": "Walls"},
    ]
    objects += walls(road[::3], "Outer", 9.0) + walls(road[::3], "Inner", -9.0)
    objects.append({"id": "drivingLine", "name": "DrivingLine", "components": [{"type": "RoadPath", "fields": {
        "points": [v3(p[0], 0, p[1]) for p in driving], "closed": True, "smooth": True, "sampleSpacing": 1.0}}]})
    objects.append({"id": "route", "name": "Route", "components": [{"type": "WaypointCircuit", "fields": {
        "waypointList": [{"ref": f"wp{i}"} for i in range(len(route))], "smoothRoute": True}}]})
    for i, p in enumerate(route):
        q = route[(i + 1) % len(route)]
        objects.append({"id": f"wp{i}", "name": f"Waypoint{i:03d}", "parent": "route",
                        "transform": {"position": v3(p[0], 0, p[1]), "rotation": v3(0, yaw(q[0] - p[0], q[1] - p[1]), 0)}})
    mesh = {"type": "Mesh", "fields": {"shape": "ribbon", "width": 12.0, "points": [v3(p[0], 0, p[1]) for p in road]}}
    with open(os.path.join(ROOT, "templates/Track/LoopRoad.json"), "w") as f:
        json.dump(mesh, f)
    # Checkpoints at each quarter of the lap, 0 on the start straight 20 m past the grid's front.
    checkpoints = []
    for k in range(4):
        d = (k / 4.0) * length
        idx = int(d / 3.0) % len(road)
        if k == 0:
            idx = min(range(len(road)), key=lambda j: math.dist(road[j], (45, -20)))
        p, q = road[idx], road[(idx + 1) % len(road)]
        checkpoints.append(((p[0], p[1]), yaw(q[0] - p[0], q[1] - p[1])))
    return objects, length, checkpoints


def main():
    level0 = load("scenes/Level0.json")["objects"]
    oval = [o for o in level0 if is_track(o)]
    write("templates/Track/Oval.json", oval)
    loop, loop_length, loop_cps = loop_track()
    write("templates/Track/Loop.json", loop)
    print("loop length", round(loop_length, 1), "m")
    # Traffic is per level: its block is set for each level that has traffic below.
    traffic = next((o for o in level0 if o["id"] == "traffic"), None)
    race = [copy.deepcopy(o) for o in level0 if not is_track(o) and o["id"] != "traffic"]
    for n, look in LOOKS.items():
        loop_track_cps = loop_cps if look["track"] == "Loop" else None
        objects = level(n, look, race, loop if look["track"] == "Loop" else oval, loop_track_cps)
        if look.get("traffic") and traffic:
            block = copy.deepcopy(traffic)
            fields = block["components"][0]["fields"]
            fields["path"] = {"ref": "track/drivingLine", "component": "RoadPath"}
            fields["night"] = look["night"]
            objects.append(block)
        write(f"scenes/Level{n}.json", objects)


# How each new level looks: the camera's sky preset (0 day, 1 dusk, 2 night; it also gives the
# scene its ambient light), fog and background colour, and the sun's colour, strength and angle.
LOOKS = {
    1: {"name": "dusk", "track": "Loop", "sky": (0.78, 0.45, 0.32), "skyPreset": 1, "fog": (250, 1400), "sun": (1.0, 0.55, 0.3), "sunIntensity": 0.8,
        "sunAngle": (12, 70, 0), "night": False},
    2: {"name": "night", "track": "Oval", "sky": (0.02, 0.025, 0.06), "skyPreset": 2, "fog": (120, 900), "sun": (0.35, 0.4, 0.65), "sunIntensity": 0.12,
        "sunAngle": (35, 150, 0), "night": True, "traffic": True},
    3: {"name": "police", "track": "Oval", "sky": (0.5, 0.62, 0.78), "skyPreset": 0, "fog": (250, 1400), "sun": (1.0, 0.95, 0.88), "sunIntensity": 0.95,
        "sunAngle": (40, 20, 0), "night": False, "opponents": ["police", "police"]},
}


def lamps(track_objects, every=4):
    """Street lamps beside the driving line: a pole, and over the road a spot light pointing down
    on a LightProjector, so the light exists only at night."""
    line = next(o for o in track_objects if o["id"] == "drivingLine")["components"][0]["fields"]["points"]
    pts = [(p["x"], p["z"]) for p in line]
    out = [{"id": "lamps", "name": "StreetLamps"}]
    for k, i in enumerate(range(0, len(pts), every)):
        a, b = pts[i], pts[(i + 1) % len(pts)]
        dx, dz = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dz)
        side = 1 if k % 2 == 0 else -1
        rx, rz = dz / L * side, -dx / L * side  # towards this lamp's side of the road
        pole = (a[0] + rx * 10.5, a[1] + rz * 10.5)
        head = (a[0] + rx * 4.0, a[1] + rz * 4.0)
        out.append({"id": f"lamp{k}", "name": f"Lamp{k}", "parent": "lamps",
                    "transform": {"position": v3(pole[0], 3.6, pole[1]), "scale": v3(0.3, 6.0, 0.03)},
                    "components": [{"type": "MeshFilter", "fields": {"sharedMesh": {"asset": "meshes/Track/Wall"}}},
                                   {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "materials/Track/Wall"}]}}]})
        out.append({"id": f"lampLight{k}", "name": f"LampLight{k}", "parent": "lamps",
                    "transform": {"position": v3(head[0], 8.0, head[1]), "rotation": v3(90, 0, 0)},
                    "components": [{"type": "Light", "fields": {"type": 2, "color": {"r": 1, "g": 0.82, "b": 0.55, "a": 1},
                                                                 "intensity": 2.2, "range": 22, "spotAngle": 110}},
                                   {"type": "LightProjector"}]})
    return out


def level(n, look, race, track, checkpoints):
    objects = []
    for o in race:
        o = copy.deepcopy(o)
        comps = o.get("components", [])
        if o["id"] == "camera":
            for c in comps:
                if c["type"] == "Camera":
                    r, g, b = look["sky"]
                    c["fields"]["backgroundColor"] = {"r": r, "g": g, "b": b, "a": 1}
                    c["fields"]["clearFlags"] = 1
                    c["fields"]["sky"] = look["skyPreset"]
                    c["fields"]["fogStart"], c["fields"]["fogEnd"] = look["fog"]
        if o["id"] == "light":
            r, g, b = look["sun"]
            x, y, z = look["sunAngle"]
            o["transform"] = {"rotation": v3(x, y, z)}
            o["components"] = [{"type": "Light", "fields": {"type": 0, "color": {"r": r, "g": g, "b": b, "a": 1},
                                                            "intensity": look["sunIntensity"]}}]
        if o["id"] == "race":
            for c in comps:
                if c["type"] == "GameOver":
                    c["fields"]["numLevel"] = n
                if c["type"] == "SpawnPoints" and look.get("opponents"):
                    c["fields"]["opponentIds"] = look["opponents"]
        if checkpoints and o.get("parent") == "checkpoints":
            k = int(o["id"][2:])
            (x, z), heading = checkpoints[k]
            o["transform"] = {"position": v3(x, 2, z), "rotation": v3(0, heading, 0)}
        objects.append(o)
        if o["id"] == "light":
            objects.append({"id": "track", "name": "Track", "template": f"templates/Track/{look['track']}"})
            if look["night"]:
                objects.append({"id": "lighting", "name": "Lighting", "components": [{"type": "NightLevel", "fields": {"night": True}}]})
                objects.extend(lamps(track))
    return objects


if __name__ == "__main__":
    main()
