#!/usr/bin/env python3
"""Writes the level maps content/levels/Level_*.json: the road along its centre line (surface,
edge lines, dashed lane marks, kerbs, joints), the ground, props beside the road, the ending
anchors and the map's settings. Reproducible: the same script writes the same files.

    python3 tools/gen_levels.py [content folder]
"""
import json
import math
import random
import sys
from pathlib import Path

ROAD_HALF = 3.2        # surface half width; the car's lateral clamp is 2.34
SEGMENT = 10.0         # metres of road per piece
JOIN_OVERLAP = 0.6     # pieces overlap so no seam shows
LANE_X = 1.07          # the two dashed lane marks split the road in three lanes
DASH_LEN, DASH_GAP = 3.0, 5.0
ASPHALT, LINE = "#5E6472", "#F4F6FA"
KERB_RED, KERB_WHITE = "#E0473C", "#F2EFE8"

LEVELS = [
    # name, kind, length (m), centre line x(z), ground colour, seed, extra map fields
    dict(name="Level_1", kind="MapTunning", length=100.0, ground="#8ACB6A", seed=11,
         centre=lambda z: 0.0, fields={}),
    dict(name="Level_2", kind="MapTunning", length=130.0, ground="#84C765", seed=23,
         centre=lambda z: 6.0 * math.sin(2 * math.pi * z / 130.0), fields={"isRacingEnd": True}),
    dict(name="Level_3", kind="MapFormula", length=180.0, ground="#E4CF96", seed=37,
         centre=lambda z: 7.0 * math.sin(2 * math.pi * max(z - 20.0, 0.0) / 100.0), fields={}),
]


def r(v):
    return round(v, 3)


def shape(kind, size, color, **extra):
    fields = {"shape": kind, "size": [r(s) for s in size], "color": color}
    fields.update(extra)
    return {"type": "ShapeRenderer", "fields": fields}


def node(name, position, components=None, rotation=None, scale=None, children=None):
    n = {"name": name, "position": [r(p) for p in position]}
    if rotation:
        n["rotation"] = [r(a) for a in rotation]
    if scale:
        n["scale"] = [r(s) for s in scale]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def centre_line(level):
    count = int(round(level["length"] / SEGMENT))
    return [(level["centre"](i * SEGMENT), i * SEGMENT) for i in range(count + 1)]


def road(points, curved):
    pieces = []
    for i in range(len(points) - 1):
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        dx, dz = x1 - x0, z1 - z0
        length = math.hypot(dx, dz)
        yaw = math.degrees(math.atan2(dx, dz))
        mid = ((x0 + x1) / 2, (z0 + z1) / 2)
        parts = [
            node("Surface", (0, -0.05, 0), [shape("Box", (ROAD_HALF * 2, 0.1, length + JOIN_OVERLAP), ASPHALT)]),
            node("EdgeL", (-ROAD_HALF + 0.25, 0.02, 0), [shape("Box", (0.16, 0.02, length + JOIN_OVERLAP), LINE)]),
            node("EdgeR", (ROAD_HALF - 0.25, 0.02, 0), [shape("Box", (0.16, 0.02, length + JOIN_OVERLAP), LINE)]),
        ]
        # Kerbs in stripes of half a piece, alternating red and white.
        for k, side in enumerate((-1, 1)):
            for h in range(2):
                colour = KERB_RED if (i * 2 + h + k) % 2 == 0 else KERB_WHITE
                z = (h - 0.5) * length / 2
                parts.append(node(f"Kerb{'LR'[k]}{h}", (side * (ROAD_HALF + 0.25), 0.06, z),
                                  [shape("Box", (0.5, 0.18, length / 2 + 0.05), colour)]))
        for k, side in enumerate((-1, 1)):
            z = -length / 2 + DASH_GAP / 2
            d = 0
            while z + DASH_LEN <= length / 2 + 1e-6:
                parts.append(node(f"Dash{'LR'[k]}{d}", (side * LANE_X, 0.02, z + DASH_LEN / 2),
                                  [shape("Box", (0.14, 0.02, DASH_LEN), LINE)]))
                z += DASH_LEN + DASH_GAP
                d += 1
        pieces.append(node(f"Piece{i:02d}", (mid[0], 0, mid[1]), rotation=(0, yaw, 0), children=parts))
        if curved and i > 0:
            # A round patch at each bend fills the wedge between two pieces.
            pieces.append(node(f"Joint{i:02d}", (x0, -0.052, z0),
                               [shape("Cylinder", (ROAD_HALF * 2, 0.1, ROAD_HALF * 2), ASPHALT, segments=16)]))
    return pieces


def ground(points, colour, length):
    tiles = []
    chunk = 60.0
    n = int(math.ceil((length + 80.0) / chunk))
    for i in range(n):
        z = -20.0 + chunk * (i + 0.5)
        xs = [x for x, pz in points if abs(pz - z) <= chunk / 2 + SEGMENT] or [0.0]
        x = sum(xs) / len(xs)
        tiles.append(node(f"Ground{i}", (x, -0.12, z), [shape("Plane", (150, 1, chunk + 0.5), colour)]))
    return tiles


def props(points, length, rnd, sandy):
    out = []
    crown, crown2 = ("#6FA84B", "#86B85A") if sandy else ("#3E9B4F", "#4DB35E")

    def side_point(z, offset):
        # The centre line at z, pushed sideways (approximately) by offset.
        i = min(int(z // SEGMENT), len(points) - 2)
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        t = (z - z0) / (z1 - z0)
        return x0 + (x1 - x0) * t + offset, z

    count = 0
    z = 4.0
    while z < length + 20:
        for side in (-1, 1):
            if rnd.random() < 0.55:
                near = rnd.uniform(6.5, 11.0)
                x, pz = side_point(min(z, length - 0.1), side * near)
                if z > length:
                    pz = z
                kind = rnd.random()
                s = rnd.uniform(0.8, 1.35)
                if kind < 0.6:
                    out.append(node(f"Tree{count}", (x, 0, pz), scale=(s, s, s), children=[
                        node("Trunk", (0, 0.6, 0), [shape("Cylinder", (0.35, 1.2, 0.35), "#8B5A36", segments=6)]),
                        node("Crown", (0, 2.0, 0), [shape("Cone", (2.0, 2.8, 2.0), crown if rnd.random() < 0.5 else crown2,
                                                          segments=7)]),
                    ]))
                elif kind < 0.85:
                    out.append(node(f"Rock{count}", (x, 0.25 * s, pz),
                                    [shape("Sphere", (1.2 * s, 0.8 * s, 1.0 * s), "#9AA0A8", segments=6)],
                                    rotation=(0, rnd.uniform(0, 180), 0)))
                else:
                    out.append(node(f"Barrier{count}", (side * 0.0 + x - side * (near - 4.3), 0.35, pz),
                                    [shape("Box", (0.3, 0.7, 3.2), "#D94B3D" if count % 2 else "#F2EFE8")]))
                count += 1
        z += rnd.uniform(7.0, 11.0)
    # A few far trees, sparse, so the horizon is not bare.
    z = 10.0
    while z < length + 30:
        side = rnd.choice((-1, 1))
        x, _ = side_point(min(z, length - 0.1), side * rnd.uniform(18, 30))
        s = rnd.uniform(1.3, 1.9)
        out.append(node(f"FarTree{count}", (x, 0, z), scale=(s, s, s), children=[
            node("Crown", (0, 1.4, 0), [shape("Cone", (2.2, 3.2, 2.2), crown, segments=6)])]))
        count += 1
        z += rnd.uniform(22, 34)
    return out


def level(spec):
    rnd = random.Random(spec["seed"])
    points = centre_line(spec)
    end_x, end_z = points[-1]
    curved = any(abs(x) > 1e-6 for x, _ in points)
    fields = {
        "lastRoadPos": "Anchors/LastRoadPos",
        "endStartPoint": "Anchors/EndStartPoint",
        "endEndPoint": "Anchors/EndEndPoint",
        "isSellCar": False,
        "newCarType": "Sedan",
        "isSurvival": False,
        "roadPath": [[r(x), 0, r(z)] for x, z in points],
    }
    fields.update(spec["fields"])
    # The ending stage sits past the road's end, straight ahead.
    anchors = node("Anchors", (0, 0, 0), children=[
        node("LastRoadPos", (end_x, 0, end_z)),
        node("EndStartPoint", (end_x, 0, end_z + 6)),
        node("EndEndPoint", (end_x, 0, end_z + 30)),
    ])
    finish = node("Finish", (end_x, 0.03, end_z), children=[
        node(f"Check{i}", ((i - 3.5) * 0.8, 0, 0), [shape("Box", (0.8, 0.02, 0.8), "#1E2A44" if i % 2 else "#FFFFFF")])
        for i in range(8)
    ])
    return {
        "name": spec["name"],
        "components": [{"type": spec["kind"], "fields": fields}],
        "children": [
            anchors,
            node("Ground", (0, 0, 0), children=ground(points, spec["ground"], spec["length"])),
            node("Road", (0, 0, 0), children=road(points, curved) + [finish]),
            node("Props", (0, 0, 0), children=props(points, spec["length"], rnd, spec["ground"] == "#E4CF96")),
            node("Track", (0, 0, 0)),
        ],
    }


def count_shapes(n):
    return sum(1 for c in n.get("components", []) if c["type"] == "ShapeRenderer") + sum(
        count_shapes(c) for c in n.get("children", []))


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    out = content / "levels"
    out.mkdir(parents=True, exist_ok=True)
    for spec in LEVELS:
        data = level(spec)
        (out / f"{spec['name']}.json").write_text(json.dumps(data, indent=1) + "\n")
        print(f"{spec['name']}: {spec['length']:.0f} m, {count_shapes(data)} shapes")


if __name__ == "__main__":
    main()
