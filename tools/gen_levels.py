#!/usr/bin/env python3
"""Writes the level maps content/levels/Level_*.json: the straight road (surface,
edge lines, dashed lane marks, kerbs), the ground, props beside the road, the ending
anchors and the map's settings. Reproducible: the same script writes the same files.

    python3 tools/gen_levels.py [content folder]
"""
import json
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gen_jumps  # noqa: E402
import gen_duels as duels  # noqa: E402
import gen_pickups as looks  # noqa: E402

from template_json import comp, r, shape  # noqa: E402

ROAD_HALF = 3.2        # surface half width; the car's lateral clamp is 2.34
SEGMENT = 10.0         # metres of road per piece
JOIN_OVERLAP = 0.6     # pieces overlap so no seam shows
LANE_X = 1.07          # the two dashed lane marks split the road in three lanes
DASH_LEN, DASH_GAP = 3.0, 5.0
ASPHALT, LINE = "#5E6472", "#F4F6FA"
KERB_RED, KERB_WHITE = "#E0473C", "#F2EFE8"

GATE_GOOD, GATE_BAD, GATE_NEUTRAL = "#3CC35A", "#E5483D", "#3D7BE0"
PANEL_GOOD, PANEL_BAD, PANEL_NEUTRAL = "#5BE07A66", "#FF5A4A66", "#7FB2FF55"
GOLD, CHROME, TIRE = "#F5C542", "#B9C0C8", "#2B2D33"
PAINTS = dict(red="#E53935", yellow="#FDD835", blue="#1E88E5", pink="#EC6FB5", purple="#8E44AD",
              orange="#FB8C00", teal="#17B3A3", mud="#7B5B3A", grey="#8D949C", black="#30343B")

# The gates of each level, one row every 12 to 16 m: (distance along the road, kind, settings).
# Kinds: part (Gate), part2 (DualGate), body/tire (FormulaGate), body2/tire2 (DualFormulaGate),
# money (CarFormulaGate), money2 (DualCarFormulaGate), paint (ColorChangeGate), paint2
# (ColorChangeDualGate). A single gate stands in a lane (x across the road).
def P(z, kind, **kw):
    return dict(z=z, kind=kind, **kw)


TRACKS = {
    "Level_1": [
        P(14, "part", x=-1.2, place="Part_2", value=40),
        P(28, "money2", left=("Addictive", 30), right=("Subtract", 20)),
        P(42, "part2", left=dict(auto=True, value=50), right=dict(auto=True, value=-30, red=True)),
        P(56, "body2", left=("Multiple", 1.5), right=("Divide", 2)),
        P(70, "paint", x=1.2, color="yellow"),
        P(84, "money2", left=("Divide", 2), right=("Multiple", 2)),
    ],
    "Level_2": [
        P(14, "part", x=0, place="Part_3", value=60, move=(1.3, 1.3)),
        P(28, "tire2", left=("Addictive", 60), right=("Subtract", 80)),
        P(42, "money", x=-1.2, formula=("Multiple", 1.5)),
        P(56, "part2", left=dict(make="Part_8", value=70), right=dict(make="Part_4", value=-20, red=True)),
        P(70, "paint2", left="yellow", right=("mud", True)),
        P(86, "body", x=1.2, formula=("Subtract", 120), move=(0.9, 0.9)),
        P(100, "money2", left=("Addictive", 45.5), right=("Divide", 1.5)),
        P(114, "part", x=-1.2, auto=True, value=80, hide=True),
    ],
    "Level_3": [
        P(14, "money2", left=("Multiple", 2), right=("Subtract", 40)),
        P(28, "part2", left=dict(place="Part_1", value=50), right=dict(place="Part_6", value=50)),
        P(42, "body", x=0, formula=("Multiple", 1.2), move=(1.4, 1.4)),
        P(56, "tire", x=-1.2, formula=("Divide", 1.5)),
        P(70, "part", x=1.2, make="Part_10", value=90),
        P(84, "paint2", left=("grey", True), right="blue"),
        P(98, "money", x=-1.2, formula=("Subtract", 25)),
        P(112, "body2", left=("Addictive", 80), right=("Divide", 1.5)),
        P(128, "part", x=0, auto=True, value=60, move=(1.5, 1.5)),
        P(142, "money2", left=("Multiple", 1.5), right=("Addictive", 35)),
        P(156, "tire2", left=("Subtract", 50), right=("Multiple", 1.3)),
    ],
    "Level_4": [
        P(14, "part2", left=dict(auto=True, value=60), right=dict(auto=True, value=60)),
        P(28, "money", x=1.2, formula=("Addictive", 25.9)),
        P(42, "body2", left=("Subtract", 100), right=("Multiple", 1.4)),
        P(56, "part", x=-1.2, place="Part_5", value=50, move=(0.8, 1.6)),
        P(70, "money2", left=("Subtract", 60), right=("Multiple", 2)),
        P(84, "paint", x=0, color="purple"),
        P(98, "tire", x=1.2, formula=("Addictive", 90), move=(1.0, 1.0)),
        P(112, "part2", left=dict(make="Part_12", value=-40, red=True), right=dict(make="Part_9", value=80)),
    ],
    "Level_6": [
        P(14, "body2", left=("Multiple", 1.3), right=("Subtract", 90)),
        P(28, "part", x=0, place="Part_15", value=50, hide=True),
        P(42, "money2", left=("Multiple", 1.5), right=("Subtract", 30)),
        P(56, "tire", x=1.2, formula=("Subtract", 70), move=(1.2, 1.2)),
        P(70, "part2", left=dict(auto=True, value=70), right=dict(make="Part_18", value=40)),
        P(84, "paint", x=-1.2, color="teal"),
        P(98, "money", x=1.2, formula=("Multiple", 2.5)),
        P(112, "body", x=0, formula=("Divide", 1.25), move=(1.5, 1.5)),
        P(126, "money2", left=("Addictive", 99.9), right=("Divide", 3)),
    ],
    "Level_7": [
        P(14, "part", x=-1.2, auto=True, value=60, move=(0.6, 1.8)),
        P(28, "money2", left=("Divide", 1.5), right=("Addictive", 40)),
        P(42, "tire2", left=("Addictive", 70), right=("Divide", 2)),
        P(56, "paint2", left=("mud", True), right="pink"),
        P(70, "part2", left=dict(place="Part_20", value=60), right=dict(place="Part_21", value=-30, red=True)),
        P(84, "body", x=1.2, formula=("Multiple", 1.5)),
        P(98, "money", x=-1.2, formula=("Subtract", 45)),
        P(112, "part", x=1.2, make="Part_23", value=80),
        P(126, "money2", left=("Multiple", 2), right=("Subtract", 70)),
    ],
    "Level_8": [
        P(14, "money2", left=("Multiple", 1.5), right=("Divide", 2)),
        P(28, "part2", left=dict(auto=True, value=-40, red=True), right=dict(auto=True, value=90)),
        P(42, "body2", left=("Divide", 2), right=("Addictive", 120)),
        P(56, "part", x=0, place="Part_24", value=70, move=(1.6, 1.6)),
        P(70, "money", x=1.2, formula=("Addictive", 60)),
        P(84, "tire2", left=("Multiple", 1.4), right=("Subtract", 60)),
        P(98, "paint", x=-1.2, color="yellow"),
        P(112, "part", x=1.2, make="Part_26", value=100, hide=True),
        P(126, "money2", left=("Subtract", 80), right=("Multiple", 2)),
        P(140, "body", x=-1.2, formula=("Multiple", 1.3), move=(1.0, 1.0)),
    ],
}

# The pickup levels: coins, keys, tolls, boosters and stations. Kinds: coins (a line of coins in a
# lane), wave (a swaying row of coins), key, toll (a toll zone in a lane), bottle (a spray bottle),
# shield, magic (the magic clean), wash / mud (a washing / dirtying car wash), station (the paint
# station), targets (crates by the road the pixie shoots).
FIRST_PICKUP_LEVEL = 13
PICKUP_TRACKS = [
    [
        P(10, "coins", x=0, count=4, value=100),
        P(24, "key", x=-1.2),
        P(32, "money2", left=("Addictive", 40), right=("Subtract", 30)),
        P(46, "wave", count=6, value=100),
        P(62, "toll", x=1.2, damage=20),
        P(62, "coins", x=-1.2, count=3, value=150),
        P(76, "bottle", x=0, type="B_1"),
        P(84, "part2", left=dict(auto=True, value=60), right=dict(auto=True, value=-20, red=True)),
        P(98, "key", x=1.2),
        P(106, "coins", x=1.2, count=4, value=100),
    ],
    [
        P(10, "shield", x=0),
        P(24, "coins", x=-1.2, count=3, value=100),
        P(36, "mud", x=0),
        P(50, "money2", left=("Multiple", 1.5), right=("Addictive", 30)),
        P(64, "toll", x=0, damage=15),
        P(76, "mud", x=0),
        P(90, "part", x=1.2, auto=True, value=70),
        P(102, "wave", count=5, value=120),
        P(116, "bottle", x=-1.2, type="B_2"),
    ],
    [
        P(10, "coins", x=1.2, count=3, value=100),
        P(22, "mud", x=0),
        P(36, "magic", x=0),
        P(50, "mud", x=0),
        P(62, "body2", left=("Addictive", 60), right=("Divide", 1.5)),
        P(76, "bottle", x=1.2, type="B_3"),
        P(84, "wash", x=0),
        P(98, "money", x=-1.2, formula=("Addictive", 50)),
        P(110, "key", x=0),
    ],
    [
        P(12, "targets", count=4),
        P(14, "coins", x=0, count=3, value=100),
        P(30, "part2", left=dict(auto=True, value=50), right=dict(auto=True, value=50)),
        P(46, "station", x=0),
        P(62, "targets", count=4),
        P(64, "wave", count=5, value=100),
        P(80, "money2", left=("Multiple", 2), right=("Subtract", 40)),
        P(92, "key", x=-1.2),
        P(104, "targets", count=2),
        P(106, "coins", x=1.2, count=3, value=100),
    ],
]
PICKUP_LAYOUTS = [
    dict(kind="MapTunning", length=120.0, ground="#84C765", seed=97, fields={}),
    dict(kind="MapTunning", length=130.0, ground="#E4CF96", seed=101, fields={}),
    dict(kind="MapFormula", length=125.0, ground="#8ACB6A", seed=113, fields={}),
    dict(kind="MapTunning", length=122.0, ground="#84C765", seed=127, fields={}),
]
for _i, (_layout, _rows) in enumerate(zip(PICKUP_LAYOUTS, PICKUP_TRACKS)):
    _layout["name"] = f"Level_{FIRST_PICKUP_LEVEL + _i}"
    TRACKS[_layout["name"]] = _rows

# Every road runs straight along +Z from the origin to `lastRoadPos` (the camera never turns); a
# level differs by its length, its ground, its props and its rows.
LEVELS = [
    # name, kind, length (m), ground colour, seed, extra map fields
    dict(name="Level_1", kind="MapTunning", length=100.0, ground="#8ACB6A", seed=11, fields={}),
    dict(name="Level_2", kind="MapTunning", length=130.0, ground="#84C765", seed=23, fields={"isRacingEnd": True}),
    dict(name="Level_3", kind="MapFormula", length=180.0, ground="#E4CF96", seed=37, fields={}),
    # The fourth level trades the car for a truck, the seventh the truck for a bike.
    dict(name="Level_4", kind="MapTunning", length=135.0, ground="#8ACB6A", seed=41,
         fields={"isSellCar": True, "newCarType": "Truck"}),
    # The fifth level is the first building duel.
    dict(name="Level_5", kind="MapTunning", length=125.0, ground="#E4CF96", seed=53, fields={},
         duel=["spoiler", "ram", "rack", "lights", "exhaust"]),
    dict(name="Level_6", kind="MapFormula", length=145.0, ground="#84C765", seed=61, fields={}),
    dict(name="Level_7", kind="MapTunning", length=150.0, ground="#8ACB6A", seed=71,
         fields={"isSellCar": True, "newCarType": "Bike", "isRacingEnd": True}),
    dict(name="Level_8", kind="MapTunning", length=160.0, ground="#E4CF96", seed=83, fields={"isRacingEnd": True}),
] + PICKUP_LAYOUTS


def ending_levels(first):
    """Levels that end in the crash runs and the shows, numbered from `first` on: straight roads
    whose gates build the car value (emoji rows), give weapons (walls) or just a good car. Their
    gate rows go into TRACKS."""
    money = [P(14, "money2", left=("Addictive", 60), right=("Subtract", 30)),
             P(30, "part2", left=dict(auto=True, value=70), right=dict(auto=True, value=-30, red=True)),
             P(46, "money", x=-1.2, formula=("Multiple", 1.5)),
             P(62, "body2", left=("Multiple", 1.3), right=("Divide", 1.5)),
             P(78, "money2", left=("Multiple", 2), right=("Subtract", 50)),
             P(94, "paint", x=1.2, color="pink"),
             P(110, "money2", left=("Addictive", 90), right=("Divide", 2))]
    street = [P(14, "part", x=-1.2, auto=True, value=50),
              P(30, "money2", left=("Addictive", 40), right=("Divide", 2)),
              P(46, "tire2", left=("Multiple", 1.4), right=("Subtract", 60)),
              P(62, "paint2", left="teal", right=("mud", True)),
              P(78, "part2", left=dict(auto=True, value=60), right=dict(auto=True, value=-40, red=True)),
              P(94, "money", x=1.2, formula=("Multiple", 1.5))]
    weapons = [P(14, "part", x=-1.2, place="Part_3", value=60),
               P(30, "money2", left=("Addictive", 50), right=("Subtract", 40)),
               P(46, "part", x=1.2, place="Part_5", value=60),
               P(62, "body2", left=("Multiple", 1.2), right=("Divide", 2)),
               P(78, "part2", left=dict(place="Part_21", value=70), right=dict(auto=True, value=-30, red=True)),
               P(94, "money", x=0, formula=("Multiple", 1.5))]
    plan = [  # ending, extra map fields, gate rows, ground, length
        ("emoji", {"isEmojiEnd": True}, money, "#8ACB6A", 125.0),
        ("fat man", {"isFatManEnd": True}, street, "#E4CF96", 110.0),
        ("walls", {"isWall": True, "wallNum": 3}, weapons, "#84C765", 110.0),
        ("formula", {}, street, "#8ACB6A", 110.0),
        ("emoji", {"isEmojiEnd": True, "isWall": True}, money, "#E4CF96", 125.0),
        ("formula map", None, money, "#84C765", 125.0),
        ("walls", {"isWall": True, "wallNum": 6}, weapons, "#8ACB6A", 110.0),
        ("fat man", {"isFatManEnd": True, "isRacingEnd": True}, street, "#E4CF96", 110.0),
        ("emoji", {"isEmojiEnd": True}, money, "#84C765", 125.0),
        ("race", {"isRacingEnd": True}, street, "#8ACB6A", 110.0),
        ("walls", {"isWall": True}, weapons, "#E4CF96", 110.0),
        ("emoji", {"isEmojiEnd": True, "isFatManEnd": True}, money, "#84C765", 125.0),
    ]
    out = []
    # Every road its own length, so no two levels look alike.
    lengths = [150.0, 110.0, 120.0, 130.0, 160.0, 170.0, 180.0, 190.0, 200.0, 210.0, 220.0, 230.0]
    for i, (_, fields, rows, ground_colour, _) in enumerate(plan):
        length = lengths[i]
        name = f"Level_{first + i}"
        TRACKS[name] = rows
        out.append(dict(name=name, kind="MapFormula" if fields is None else "MapTunning", length=length,
                        ground=ground_colour, seed=101 + 7 * i, centre=lambda z: 0.0, fields=fields or {}))
    return out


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


def road(length):
    pieces = []
    count = int(math.ceil(length / SEGMENT - 1e-6))
    for i in range(count):
        z0, z1 = i * SEGMENT, min((i + 1) * SEGMENT, length)
        piece = z1 - z0
        parts = [
            node("Surface", (0, -0.05, 0), [shape("Box", (ROAD_HALF * 2, 0.1, piece + JOIN_OVERLAP), ASPHALT)]),
            node("EdgeL", (-ROAD_HALF + 0.25, 0.02, 0), [shape("Box", (0.16, 0.02, piece + JOIN_OVERLAP), LINE)]),
            node("EdgeR", (ROAD_HALF - 0.25, 0.02, 0), [shape("Box", (0.16, 0.02, piece + JOIN_OVERLAP), LINE)]),
        ]
        # Kerbs in stripes of half a piece, alternating red and white.
        for k, side in enumerate((-1, 1)):
            for h in range(2):
                colour = KERB_RED if (i * 2 + h + k) % 2 == 0 else KERB_WHITE
                z = (h - 0.5) * piece / 2
                parts.append(node(f"Kerb{'LR'[k]}{h}", (side * (ROAD_HALF + 0.25), 0.06, z),
                                  [shape("Box", (0.5, 0.18, piece / 2 + 0.05), colour)]))
        for k, side in enumerate((-1, 1)):
            z = -piece / 2 + DASH_GAP / 2
            d = 0
            while z + DASH_LEN <= piece / 2 + 1e-6:
                parts.append(node(f"Dash{'LR'[k]}{d}", (side * LANE_X, 0.02, z + DASH_LEN / 2),
                                  [shape("Box", (0.14, 0.02, DASH_LEN), LINE)]))
                z += DASH_LEN + DASH_GAP
                d += 1
        # A piece never changes once laid: its dozen shapes draw as one.
        pieces.append(node(f"Piece{i:02d}", (0, 0, (z0 + z1) / 2), [comp("StaticBatch")], children=parts))
    return pieces


def ground(colour, length):
    tiles = []
    chunk = 60.0
    n = int(math.ceil((length + 80.0) / chunk))
    for i in range(n):
        z = -20.0 + chunk * (i + 0.5)
        tiles.append(node(f"Ground{i}", (0, -0.12, z), [shape("Plane", (150, 1, chunk + 0.5), colour)]))
    return tiles


def props(length, rnd, sandy):
    out = []
    crown, crown2 = ("#6FA84B", "#86B85A") if sandy else ("#3E9B4F", "#4DB35E")

    count = 0
    z = 4.0
    while z < length + 20:
        for side in (-1, 1):
            if rnd.random() < 0.55:
                near = rnd.uniform(6.5, 11.0)
                x, pz = side * near, min(z, length - 0.1)
                if z > length:
                    pz = z
                kind = rnd.random()
                s = rnd.uniform(0.8, 1.35)
                if kind < 0.6:
                    out.append(node(f"Tree{count}", (x, 0, pz), [comp("StaticBatch")], scale=(s, s, s), children=[
                        node("Trunk", (0, 0.6, 0), [shape("Cylinder", (0.35, 1.2, 0.35), "#8B5A36", segments=6)]),
                        node("Crown", (0, 2.0, 0), [shape("Cone", (2.0, 2.8, 2.0), crown if rnd.random() < 0.5 else crown2,
                                                          segments=7)]),
                    ]))
                elif kind < 0.85:
                    out.append(node(f"Rock{count}", (x, 0.25 * s, pz),
                                    [shape("Sphere", (1.2 * s, 0.8 * s, 1.0 * s), "#9AA0A8", segments=6)],
                                    rotation=(0, rnd.uniform(0, 180), 0)))
                else:
                    out.append(node(f"Barrier{count}", (side * 4.3, 0.35, pz),
                                    [shape("Box", (0.3, 0.7, 3.2), "#D94B3D" if count % 2 else "#F2EFE8")]))
                count += 1
        z += rnd.uniform(7.0, 11.0)
    # A few far trees, sparse, so the horizon is not bare.
    z = 10.0
    while z < length + 30:
        side = rnd.choice((-1, 1))
        x = side * rnd.uniform(18, 30)
        s = rnd.uniform(1.3, 1.9)
        out.append(node(f"FarTree{count}", (x, 0, z), scale=(s, s, s), children=[
            node("Crown", (0, 1.4, 0), [shape("Cone", (2.2, 3.2, 2.2), crown, segments=6)])]))
        count += 1
        z += rnd.uniform(22, 34)
    return out


# --- Gates ------------------------------------------------------------------------------------

GATE_W, GATE_H = 2.1, 2.5      # a single gate fills a lane and a half
SIDE_X, SIDE_W = 1.35, 2.5     # the two halves of a dual gate


def text(name, position, value, height, colour="#FFFFFF"):
    return node(name, position, [comp("BlockText", text=value, height=height, color=colour, outlineColor="#1B2233")])


def frame(name, w, h, colour, panel=None):
    parts = [
        node("PostL", (-w / 2, h / 2, 0), [shape("Box", (0.24, h, 0.24), colour)]),
        node("PostR", (w / 2, h / 2, 0), [shape("Box", (0.24, h, 0.24), colour)]),
        node("Beam", (0, h, 0), [shape("Box", (w + 0.24, 0.34, 0.3), colour)]),
    ]
    if panel:
        parts.append(node("Panel", (0, (h - 0.17) / 2, 0.04),
                          [shape("Box", (w - 0.24, h - 0.17, 0.04), panel, shader="Transparent")]))
    # The frame shows, hides and moves as one; nothing changes its parts: they draw as one.
    return node(name, (0, 0, 0), [comp("StaticBatch")], children=parts)


def trigger(w):
    return dict(triggerCenter=[0, 1.2, 0], triggerSize=[r(w), 2.4, 0.4])


def part_gate(path, name, x, g, w, dual):
    bad = g.get("red", False)
    colour = GATE_BAD if bad else GATE_GOOD
    value = g.get("value", 0)
    fields = dict(isMove="move" in g, isHideGate=g.get("hide", False), isRedGate=bad, carValue=value,
                  isDualGate=dual, modelHolderTrans=f"{path}/ModelHolder", carValueText=f"{path}/Model/Value",
                  gateModel=f"{path}/Model", **trigger(w))
    if "move" in g:
        fields.update(leftDist=g["move"][0], rightDist=g["move"][1])
    holder = []
    if g.get("auto"):
        fields["isAutoSetPart"] = True
    elif "make" in g:
        fields.update(isInstantiatePart=True, vehiclePartType=g["make"])
    else:
        number = g["place"].split("_")[1]
        holder = [{"name": "Holder", "template": f"PartHolder_{number}"}]
        fields["vehiclePart"] = f"{path}/ModelHolder/Holder/Part"
    model = frame("Model", w, GATE_H, colour)
    model["children"] += [
        node("Glow", (0, 0.02, 0), [shape("Box", (w - 0.2, 0.03, 0.6), colour, shader="Unlit")]),
        text("Value", (0, GATE_H + 0.62, -0.2), f"{value}$", 0.62, "#FFE27A" if not bad else "#FFFFFF"),
    ]
    return node(name, (x, 0, 0), [comp("Gate", **fields)], children=[
        model, node("ModelHolder", (0, 0.95, 0), rotation=(0, 150, 0), scale=(1.35, 1.35, 1.35), children=holder)])


def body_icon():
    return node("BodyIcon", (0, 0.78, -0.12), children=[
        node("Body", (0, 0, 0), [shape("RoundedBox", (0.95, 0.3, 0.3), "#F2F4F8", radius=0.06)]),
        node("Cabin", (-0.05, 0.24, 0), [shape("RoundedBox", (0.5, 0.22, 0.28), "#CFE6FF", radius=0.05)]),
    ])


def wheel_icon():
    return node("WheelIcon", (0, 0.78, -0.12), children=[
        node("Tire", (0, 0, 0), [shape("Cylinder", (0.78, 0.22, 0.78), TIRE, segments=14)], rotation=(90, 0, 0)),
        node("Hub", (0, 0, -0.02), [shape("Cylinder", (0.36, 0.24, 0.36), CHROME, segments=10)], rotation=(90, 0, 0)),
    ])


def coin_icon():
    return node("CoinIcon", (0, 0.78, -0.12), children=[
        node("Coin", (0, 0, 0), [shape("Cylinder", (0.72, 0.12, 0.72), GOLD, segments=16)], rotation=(90, 0, 0)),
        text("Sign", (0, 0, -0.08), "$", 0.42, "#FFF6D0"),
    ])


def green_red(w):
    return [frame("Green", w, GATE_H, GATE_GOOD, PANEL_GOOD), frame("Red", w, GATE_H, GATE_BAD, PANEL_BAD)]


def formula_gate(path, name, x, g, w, dual, body):
    formula, value = g["formula"]
    fields = dict(formula=formula, value=value, isCarBody=body, isDualGate=dual, isMove="move" in g,
                  greenGateObject=f"{path}/Green", redGateObject=f"{path}/Red", bodyIconObject=f"{path}/BodyIcon",
                  wheelIconObject=f"{path}/WheelIcon", valueText=f"{path}/Value", **trigger(w))
    if "move" in g:
        fields.update(leftDist=g["move"][0], rightDist=g["move"][1])
    return node(name, (x, 0, 0), [comp("FormulaGate", **fields)], children=green_red(w) + [
        body_icon(), wheel_icon(), text("Value", (0, 1.72, -0.12), f"{value:g}", 0.66)])


def money_gate(path, name, x, g, w, dual):
    formula, value = g["formula"]
    fields = dict(formula=formula, value=value, isDualGate=dual, greenGateObject=f"{path}/Green",
                  redGateObject=f"{path}/Red", valueText=f"{path}/Value", **trigger(w))
    return node(name, (x, 0, 0), [comp("CarFormulaGate", **fields)], children=green_red(w) + [
        coin_icon(), text("Value", (0, 1.72, -0.12), f"{value:g}", 0.66)])


def paint_gate(path, name, x, g, w, dual):
    colour, wrong = (g["color"], False) if isinstance(g["color"], str) else g["color"]
    fields = dict(color=PAINTS[colour], isWrongColor=wrong, isDualGate=dual, rend=f"{path}/Panel", **trigger(w))
    model = frame("Frame", w, GATE_H, GATE_NEUTRAL)
    return node(name, (x, 0, 0), [comp("ColorChangeGate", **fields)], children=[
        model,
        node("Panel", (0, (GATE_H - 0.17) / 2, 0.04),
             [shape("Box", (w - 0.24, GATE_H - 0.17, 0.04), "#FFFFFFB8", shader="Transparent")]),
        node("Drop", (0, 1.05, -0.1), [shape("Sphere", (0.5, 0.5, 0.2), "#FFFFFF", segments=10)]),
    ])


DUAL_TYPE = {"part": "DualGate", "body": "DualFormulaGate", "tire": "DualFormulaGate",
             "money": "DualCarFormulaGate", "paint": "ColorChangeDualGate"}


def side_settings(kind, v):
    if kind == "part":
        return v
    if kind == "paint":
        return {"color": v}
    return {"formula": v}


def one_gate(kind, path, name, x, g, w, dual):
    if kind == "part":
        return part_gate(path, name, x, g, w, dual)
    if kind in ("body", "tire"):
        return formula_gate(path, name, x, g, w, dual, kind == "body")
    if kind == "money":
        return money_gate(path, name, x, g, w, dual)
    return paint_gate(path, name, x, g, w, dual)


def single_gate_row(kind):
    def build(path, name, g):
        return one_gate(kind, path, name, g.get("x", 0.0), g, GATE_W, False)
    return build


def dual_gate_row(kind):
    def build(path, name, g):
        sides = [one_gate(kind, f"{path}/{side}", side, sx * SIDE_X, side_settings(kind, g[side.lower()]), SIDE_W, True)
                 for side, sx in (("Left", -1), ("Right", 1))]
        return node(name, (0, 0, 0), [comp(DUAL_TYPE[kind], leftGAte=f"{path}/Left", rightGate=f"{path}/Right")],
                    children=sides)
    return build


# --- Pickups ---------------------------------------------------------------------------------------

COIN_STEP = 1.6   # metres between the coins of a line
TARGET_X = 2.9    # the pixie's crates stand on the kerbs, out of the car's way


def coins_row(path, name, g):
    coins = [node(f"Coin{k}", (0, 0, k * COIN_STEP), [comp("Money", value=g["value"])], children=looks.coin_look())
             for k in range(g["count"])]
    return node(name, (g.get("x", 0.0), 0, 0), children=coins)


def wave_row(path, name, g):
    # The wave stays inside the steering clamp so every coin can be reached.
    coins = [node(f"Coin{k}", (0, 0, k * COIN_STEP), [comp("Money", value=g["value"])], children=looks.coin_look())
             for k in range(g["count"])]
    return node(name, (0, 0, 0), [comp("SineWaveMoney", transList=[f"{path}/Coin{k}" for k in range(g["count"])],
                                       offsetFromRoot=2.0, timeOffset=0.14, speed=1.6)], children=coins)


def key_row(path, name, g):
    return node(name, (g.get("x", 0.0), 0, 0), [comp("Key")], children=looks.key_look())


def toll_row(path, name, g):
    return node(name, (g.get("x", 0.0), 0, 0), [comp("Capitalism", damage=g["damage"], triggerSize=[2.0, 2.0, 1.0])],
                children=looks.toll_look(2.0) + [text("Price", (0, 2.1, -0.1), f"-{g['damage']}$", 0.5, "#FFFFFF")])


def bottle_row(path, name, g):
    return node(name, (g.get("x", 0.0), 0, 0), [comp("SprayBottle", sprayBottleType=g["type"])],
                children=looks.bottle_look())


def shield_row(path, name, g):
    return node(name, (g.get("x", 0.0), 0, 0), children=[looks.shield_booster(f"{path}/ShieldBooster")])


def magic_row(path, name, g):
    return node(name, (g.get("x", 0.0), 0, 0), [comp("FuckingMageCleanGate", triggerSize=[2.8, 2.4, 0.6])],
                children=looks.magic_clean_look())


def wash_row(dirty):
    def build(path, name, g):
        return node(name, (g.get("x", 0.0), 0, 0), [comp("WashTheCar", isFuckTheCar=dirty,
                                                         triggerSize=[looks.WASH_WIDTH - 0.4, 2.4, 1.2])],
                    children=looks.wash_arch(dirty))
    return build


def paint_row(path, name, g):
    return node(name, (g.get("x", 0.0), 0, 0), [comp("PaintTheFuckingCar")], children=looks.paint_station_look())


def targets_row(path, name, g):
    crates = [node(f"Crate{k}", ((-1 if k % 2 == 0 else 1) * TARGET_X, 0, (k // 2) * 3.0),
                   children=looks.pixie_target_look(k)) for k in range(g["count"])]
    return node(name, (0, 0, 0), children=crates)


# Row builders by kind: each returns the row's node in road space (x across, z = 0); track() moves
# it to its distance along the road. A new kind of row is one more entry here.
ROW_KINDS = {
    **{kind: single_gate_row(kind) for kind in ("part", "body", "tire", "money", "paint")},
    **{kind + "2": dual_gate_row(kind) for kind in ("part", "body", "tire", "money", "paint")},
    "coins": coins_row, "wave": wave_row, "key": key_row, "toll": toll_row, "bottle": bottle_row,
    "shield": shield_row, "magic": magic_row, "wash": wash_row(False), "mud": wash_row(True),
    "station": paint_row, "targets": targets_row,
}


# --- Hazard levels -----------------------------------------------------------------------------
# Levels 9 to 12 bring the hazards: walls a gun part shoots down and walls a ram breaks, zombies a
# smashing part clears and zombies that dirty the car, hammers alone and on rotating arms, bombs and
# mud among the gates. A hazard row lists (kind, x) items; each is an included hazard template.

HAZARD_TEMPLATES = {"bomb": "Hazard_Bomb", "mud": "Hazard_Mud", "hammer": "Hazard_Hammer", "wall": "Hazard_Wall",
                    "zombie": "Hazard_Zombie", "fatman": "Hazard_FatMan", "hammerarm": "Hazard_HammerArm",
                    "bombarm": "Hazard_BombArm"}


def H(z, *items):
    return dict(z=z, kind="hazard", items=list(items))


def hazard_row(path, name, g):
    def one(item_name, kind, x):
        return {"name": item_name, "template": HAZARD_TEMPLATES[kind], "position": [r(x), 0, 0]}
    if len(g["items"]) == 1:
        kind, x = g["items"][0]
        return one(name, kind, x)
    return node(name, (0, 0, 0), children=[one(f"{kind.capitalize()}{k}", kind, x) for k, (kind, x) in enumerate(g["items"])])


def hazard_levels():
    """The hazard levels' layouts and rows, kept apart from the gate levels above."""
    tracks = {
        # A gun part first: both walls come down under fire; bombs and mud among the gates.
        "Level_9": [
            P(14, "part", x=0, place="Part_3", value=40),
            P(28, "money2", left=("Addictive", 40), right=("Subtract", 30)),
            H(42, ("bomb", -1.5)),
            H(54, ("mud", 1.5)),
            H(68, ("wall", 0)),
            P(82, "body2", left=("Multiple", 1.3), right=("Divide", 1.5)),
            H(96, ("bomb", -2.0), ("mud", 2.0)),
            P(110, "part2", left=dict(auto=True, value=50), right=dict(auto=True, value=-20, red=True)),
            H(124, ("wall", 0)),
            P(138, "money", x=1.2, formula=("Multiple", 1.5)),
        ],
        # A ram that also smashes zombies: the wall breaks for free and the zombies leave the car
        # clean; hammers alone and on an arm.
        "Level_10": [
            P(14, "part", x=0, place="Part_5", value=30),
            H(30, ("hammer", -1.4)),
            H(44, ("zombie", 0.8)),
            H(58, ("wall", 0)),
            H(74, ("hammerarm", 1.2)),
            H(90, ("zombie", -2.0), ("zombie", 2.0)),
            H(104, ("bomb", 1.6)),
            P(118, "part", x=-1.2, place="Part_1", value=40),
            H(134, ("fatman", -1.6)),
            H(150, ("hammer", 1.4)),
        ],
        # No gun and no smashing part: zombies and mud dirty the car and the wall costs 200.
        "Level_11": [
            P(14, "part", x=0, place="Part_1", value=60),
            H(28, ("zombie", -1.2)),
            H(40, ("zombie", 1.2)),
            P(54, "body2", left=("Multiple", 1.3), right=("Divide", 1.5)),
            H(68, ("mud", 0.2)),
            H(82, ("wall", 0)),
            H(96, ("bombarm", -1.2)),
            P(110, "tire2", left=("Addictive", 80), right=("Divide", 2)),
            H(124, ("zombie", 0)),
            P(138, "part", x=1.2, place="Part_4", value=30),
        ],
        # A little of everything (a road holds only so many shapes).
        "Level_12": [
            P(14, "part", x=-1.2, place="Part_21", value=50),
            H(28, ("hammerarm", -1.2)),
            H(42, ("wall", 0)),
            P(56, "money2", left=("Multiple", 1.5), right=("Divide", 2)),
            H(70, ("zombie", 1.4)),
            H(82, ("bomb", -2.0), ("mud", 2.0)),
            P(96, "part", x=1.2, place="Part_5", value=40),
            H(110, ("hammer", -1.4)),
            P(124, "tire2", left=("Multiple", 1.4), right=("Subtract", 60)),
            H(138, ("fatman", 1.6)),
        ],
    }
    layouts = [
        dict(name="Level_9", kind="MapTunning", length=150.0, ground="#8ACB6A", seed=97, fields={}),
        dict(name="Level_10", kind="MapTunning", length=165.0, ground="#E4CF96", seed=101, fields={}),
        dict(name="Level_11", kind="MapTunning", length=155.0, ground="#84C765", seed=113, fields={}),
        dict(name="Level_12", kind="MapFormula", length=158.0, ground="#E4CF96", seed=127, fields={}),
    ]
    return layouts, tracks


ROW_KINDS["hazard"] = hazard_row
_HAZARD_LAYOUTS, _HAZARD_TRACKS = hazard_levels()
LEVELS += _HAZARD_LAYOUTS
TRACKS.update(_HAZARD_TRACKS)


# --- Garage levels -----------------------------------------------------------------------------
# Levels 33 to 38 bring the garages: scrub the body or the windows clean, choose a sticker, and mix
# the collected spray bottles at a paint station. Mud before a brush garage gives it work to do.

def garage_levels():
    import gen_garages  # noqa: E402
    for kind in ("brush", "glass", "sticker"):
        ROW_KINDS["garage_" + kind] = gen_garages.garage_row(kind)
    gates = lambda z: [P(z, "money2", left=("Addictive", 40), right=("Subtract", 20)),  # noqa: E731
                       P(z + 14, "part2", left=dict(auto=True, value=50), right=dict(auto=True, value=-30, red=True))]
    tracks = {
        "Level_33": [P(14, "mud", x=0), P(30, "garage_brush"), P(46, "bottle", x=0, type="B_1"),
                     P(56, "bottle", x=0, type="B_3"), P(66, "bottle", x=0, type="B_1"), P(80, "station"),
                     P(96, "garage_sticker")] + gates(110),
        "Level_34": gates(14) + [P(44, "garage_glass"), P(60, "bottle", x=-1.2, type="B_2"),
                                 P(72, "bottle", x=1.2, type="B_3"), P(88, "station")] + gates(102),
        "Level_35": [P(14, "garage_sticker")] + gates(30) + [P(62, "mud", x=0), P(78, "garage_brush")] + gates(94),
        "Level_36": [P(14, "mud", x=0), P(28, "garage_brush")] + gates(44) + [P(76, "garage_glass")] + gates(92),
        "Level_37": gates(14) + [P(44, "bottle", x=0, type="B_2"), P(54, "bottle", x=0, type="B_2"),
                                 P(70, "station"), P(88, "garage_sticker")] + gates(102),
        "Level_38": [P(14, "bottle", x=0, type="B_3"), P(26, "station"), P(42, "mud", x=0), P(58, "garage_brush"),
                     P(76, "garage_sticker"), P(94, "garage_glass")] + gates(108),
    }
    TRACKS.update(tracks)
    ends = [{"isRacingEnd": True}, {}, {"isEmojiEnd": True}, {}, {"isRacingEnd": True}, {}]
    grounds = ["#8ACB6A", "#E4CF96", "#84C765", "#8ACB6A", "#E4CF96", "#84C765"]
    lengths = [141.0, 137.0, 127.0, 131.0, 147.0, 153.0]  # each its own, past the last row
    return [dict(name=name, kind="MapTunning", length=lengths[i], ground=grounds[i],
                 seed=331 + 7 * i, fields=ends[i]) for i, (name, rows) in enumerate(tracks.items())]


# --- Jump levels ---------------------------------------------------------------------------------
# Levels 39 on bring the jump pads, the side-road pads, the mega jump's sky road and the portal's
# bonus road (rows from gen_jumps.py); two of them trade the car for the tail truck and the
# chain-wheel car. A pad's arc or side road keeps the road under it free of rows.

ROW_KINDS.update(gen_jumps.ROWS)


def jump_levels():
    tracks = {
        "Level_39": [
            P(14, "part", x=-1.2, auto=True, value=50),
            P(26, "jumppad", x=0),
            P(44, "money2", left=("Addictive", 40), right=("Subtract", 30)),
            P(58, "body2", left=("Multiple", 1.3), right=("Divide", 1.5)),
            P(72, "jumppad", x=1.2),
            P(90, "part2", left=dict(auto=True, value=60), right=dict(auto=True, value=-20, red=True)),
            P(104, "money", x=-1.2, formula=("Multiple", 1.5)),
            P(116, "jumppad", x=-1.2),
            P(134, "money2", left=("Multiple", 2), right=("Subtract", 50)),
        ],
        "Level_40": [
            P(12, "money2", left=("Addictive", 30), right=("Divide", 2)),
            P(24, "sidejump", left=True),
            P(52, "part", x=1.2, auto=True, value=60),
            P(66, "sidejump", left=False),
            P(94, "body2", left=("Multiple", 1.3), right=("Subtract", 80)),
            P(108, "jumppad", x=0),
            P(126, "money2", left=("Multiple", 1.5), right=("Subtract", 40)),
        ],
        "Level_41": [
            P(12, "money2", left=("Addictive", 50), right=("Subtract", 20)),
            P(26, "megajump"),
            P(38, "coins", x=0, count=3, value=100),
            P(50, "part2", left=dict(auto=True, value=50), right=dict(auto=True, value=-30, red=True)),
            P(72, "money2", left=("Multiple", 1.5), right=("Divide", 2)),
            P(86, "body2", left=("Addictive", 80), right=("Divide", 1.5)),
            P(100, "coins", x=1.2, count=3, value=100),
            P(112, "money", x=-1.2, formula=("Multiple", 1.5)),
        ],
        "Level_42": [
            P(12, "part", x=1.2, auto=True, value=40),
            P(28, "portal"),
            P(44, "money2", left=("Addictive", 60), right=("Subtract", 30)),
            P(58, "jumppad", x=0),
            P(76, "paint2", left="yellow", right=("mud", True)),
            P(90, "money", x=-1.2, formula=("Multiple", 1.5)),
            P(104, "part2", left=dict(auto=True, value=70), right=dict(auto=True, value=-20, red=True)),
        ],
        "Level_43": [
            P(12, "money2", left=("Addictive", 40), right=("Subtract", 30)),
            P(24, "jumppad", x=-1.2),
            P(42, "coins", x=1.2, count=3, value=100),
            P(56, "part2", left=dict(auto=True, value=50), right=dict(auto=True, value=-30, red=True)),
            P(70, "megajump"),
            P(116, "money2", left=("Multiple", 2), right=("Subtract", 60)),
            P(144, "money", x=1.2, formula=("Addictive", 50)),
        ],
        "Level_44": [
            P(12, "part", x=-1.2, auto=True, value=50),
            P(24, "sidejump", left=False),
            P(52, "money2", left=("Addictive", 50), right=("Divide", 2)),
            P(64, "megajump"),
            P(76, "part2", left=dict(auto=True, value=40), right=dict(auto=True, value=-20, red=True)),
            P(110, "jumppad", x=1.2),
            P(128, "money2", left=("Multiple", 1.5), right=("Subtract", 40)),
        ],
        # After the trade for the chain-wheel car: its chain wheels on the road.
        "Level_45": [
            P(14, "part", x=0, place="Part_128", value=80),
            P(30, "money2", left=("Addictive", 40), right=("Subtract", 30)),
            P(44, "jumppad", x=-1.2),
            P(62, "body2", left=("Multiple", 1.3), right=("Divide", 1.5)),
            P(76, "portal"),
            P(92, "money", x=1.2, formula=("Multiple", 1.5)),
            P(106, "part2", left=dict(auto=True, value=50), right=dict(auto=True, value=-20, red=True)),
        ],
    }
    layouts = [
        dict(name="Level_39", kind="MapTunning", length=151.0, ground="#8ACB6A", seed=139, fields={}),
        dict(name="Level_40", kind="MapTunning", length=141.0, ground="#E4CF96", seed=140, fields={}),
        dict(name="Level_41", kind="MapTunning", length=127.0, ground="#84C765", seed=141, fields={}),
        dict(name="Level_42", kind="MapFormula", length=121.0, ground="#8ACB6A", seed=142, fields={}),
        dict(name="Level_43", kind="MapTunning", length=163.0, ground="#E4CF96", seed=143,
             fields={"isSellCar": True, "newCarType": "OptimusPrime"}),
        dict(name="Level_44", kind="MapTunning", length=143.0, ground="#84C765", seed=144,
             fields={"isSellCar": True, "newCarType": "Lamboghini"}),
        dict(name="Level_45", kind="MapTunning", length=128.0, ground="#8ACB6A", seed=145, fields={}),
    ]
    TRACKS.update(tracks)
    return layouts
def duel_and_trade_levels():
    """Levels 29 to 32: a three-row duel, a trade for the jeep, an eight-row duel and a trade for the
    sports car. Their gate rows go into TRACKS; a duel's provider rows are added by gen_duels."""
    TRACKS["Level_30"] = [
        P(14, "money2", left=("Addictive", 60), right=("Subtract", 30)),
        P(30, "part2", left=dict(auto=True, value=70), right=dict(auto=True, value=-30, red=True)),
        P(46, "money", x=-1.2, formula=("Multiple", 1.5)),
        P(62, "body2", left=("Multiple", 1.3), right=("Divide", 1.5)),
        P(78, "money2", left=("Multiple", 2), right=("Subtract", 50)),
    ]
    TRACKS["Level_32"] = [
        P(14, "part", x=-1.2, auto=True, value=60),
        P(30, "money2", left=("Addictive", 80), right=("Divide", 2)),
        P(46, "tire2", left=("Multiple", 1.4), right=("Subtract", 60)),
        P(62, "money", x=1.2, formula=("Multiple", 2)),
        P(78, "paint2", left="red", right=("mud", True)),
    ]
    return [
        dict(name="Level_29", kind="MapTunning", length=80.0, ground="#84C765", seed=229, fields={},
             duel=["spoiler", "gun", "cargo"]),
        dict(name="Level_30", kind="MapTunning", length=100.0, ground="#8ACB6A", seed=233,
             fields={"isSellCar": True, "newCarType": "Jeep", "isEmojiEnd": True}),
        dict(name="Level_31", kind="MapTunning", length=170.0, ground="#E4CF96", seed=239, fields={},
             duel=["spoiler", "ram", "gun", "cargo", "rack", "lights", "skirts", "exhaust"]),
        dict(name="Level_32", kind="MapTunning", length=105.0, ground="#84C765", seed=241,
             fields={"isSellCar": True, "newCarType": "Porsche"}),
    ]


def row_name(i, kind):
    dual = kind.endswith("2")
    return f"Row{i + 1:02d}_{kind.rstrip('2').capitalize()}{'Dual' if dual else ''}"


def track(layout):
    rows = []
    for i, g in enumerate(TRACKS.get(layout["name"], [])):
        name = row_name(i, g["kind"])
        row = ROW_KINDS[g["kind"]](f"Track/{name}", name, g)
        x = row["position"][0]
        row["position"] = [r(x), 0, r(g["z"])]
        rows.append(row)
    return rows


def level(layout):
    rnd = random.Random(layout["seed"])
    length = layout["length"]
    end_x, end_z = 0.0, length
    fields = {
        "lastRoadPos": "Anchors/LastRoadPos",
        "endStartPoint": "Anchors/EndStartPoint",
        "endEndPoint": "Anchors/EndEndPoint",
        "isSellCar": False,
        "newCarType": "Sedan",
        "isSurvival": False,
        "roadPath": [[0, 0, 0], [0, 0, r(length)]],
    }
    fields.update(layout["fields"])
    # The pixie shoots the crates in the order the road meets them.
    targets = []
    for i, g in enumerate(TRACKS.get(layout["name"], [])):
        if g["kind"] == "targets":
            crates = sorted(range(g["count"]), key=lambda k: (k // 2, k))
            targets += [(g["z"] + (k // 2) * 3.0, f"Track/{row_name(i, g['kind'])}/Crate{k}") for k in crates]
    if targets:
        paths = [t for _, t in sorted(targets)]
        fields.update(pixieTargetObjectList=paths, pixieTargetTransList=paths)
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
        "name": layout["name"],
        "components": [{"type": layout["kind"], "fields": fields}],
        "children": [
            anchors,
            node("Ground", (0, 0, 0), children=ground(layout["ground"], length)),
            node("Road", (0, 0, 0), children=road(length) + [finish]),
            node("Props", (0, 0, 0), children=props(length, rnd, layout["ground"] == "#E4CF96")),
            node("Track", (0, 0, 0), children=track(layout)),
        ],
    }


def count_shapes(n):
    return sum(1 for c in n.get("components", []) if c["type"] == "ShapeRenderer") + sum(
        count_shapes(c) for c in n.get("children", []))


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    out = content / "levels"
    out.mkdir(parents=True, exist_ok=True)
    for layout in LEVELS + ending_levels(len(LEVELS) + 1) + duel_and_trade_levels() + garage_levels() + jump_levels():
        data = level(layout)
        if layout.get("duel"):
            data = duels.make_duel(data, layout["length"], layout["duel"])
        (out / f"{layout['name']}.json").write_text(json.dumps(data, indent=1) + "\n")
        print(f"{layout['name']}: {layout['length']:.0f} m, {count_shapes(data)} shapes")


if __name__ == "__main__":
    main()
