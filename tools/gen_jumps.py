"""The jump and bonus-road rows of the levels and the levels that show them (Level_39 on):
jump pads, side-road pads onto a road turned by 90 degrees, the mega jump's sky road and the
portal's bonus road. gen_levels.py imports this and writes the files."""
import math

from template_json import comp, r, shape

import gen_pickups as looks

RAMP, RAMP_EDGE, ARROW = "#3D7BE0", "#24509C", "#FFD23F"
SIDE_ROAD, SIDE_EDGE = "#5E6472", "#F4F6FA"
SIDE_FACE = "#727988"  # the sun never lights a face standing on edge: drawn as the lit road looks
KERB_RED, KERB_WHITE = "#E0473C", "#F2EFE8"
CLOUD, CLOUD_SHADE = "#FFFFFF", "#DCE8F5"
PORTAL_A, PORTAL_B, PORTAL_CORE = "#C45BFF", "#4FE3FF", "#B57CFF70"
BONUS_ROAD, BONUS_EDGE = "#6D3FD1", "#FFD23F"

SKY_HEIGHT = 10.0     # the mega jump's sky road above the main road
SKY_START = 6.0       # where the sky road begins, past the offer
SKY_LENGTH = 30.0
BONUS_HEIGHT = 30.0   # the portal's bonus road floats high above the main road
BONUS_LENGTH = 22.0
WALL_X = 3.5          # the side road's face, just past the road's edge
WALL_HEIGHT = 3.0
SIDE_LENGTH = 18.0
BANK_RADIUS = 0.6     # the curve from the road's edge up onto the side road


def node(name, position=(0, 0, 0), components=None, rotation=None, scale=None, children=None, active=None):
    return looks.node(name, position, components, rotation, scale, children, active)


def unlit(kind, size, colour, **kw):
    return shape(kind, size, colour, shader="Unlit", **kw)


def chevrons(prefix, z0, count, y, width=0.9):
    """Yellow arrows pointing down the road."""
    out = []
    for k in range(count):
        z = z0 + k * 0.7
        for side in (-1, 1):
            out.append(node(f"{prefix}{k}{'L' if side < 0 else 'R'}", (side * width * 0.25, y, z),
                            [unlit("Box", (width * 0.55, 0.03, 0.16), ARROW)], rotation=(0, side * 40, 0)))
    return out


def ramp_look(width, colour=RAMP):
    """A wedge ramp rising towards its far end, arrows on its face."""
    length, rise = 2.0, 0.45
    tilt = math.degrees(math.atan2(rise, length))
    face = node("Face", (0, rise / 2, 0), [shape("Box", (width, 0.08, length + 0.1), colour)], rotation=(-tilt, 0, 0),
                children=chevrons("Arrow", -0.6, 3, 0.06, width))
    return [
        face,
        node("Back", (0, rise / 2, length / 2), [shape("Box", (width, rise, 0.08), RAMP_EDGE)]),
        node("SideL", (-width / 2, rise / 4, 0.3), [shape("Box", (0.08, rise / 2, length * 0.7), RAMP_EDGE)]),
        node("SideR", (width / 2, rise / 4, 0.3), [shape("Box", (0.08, rise / 2, length * 0.7), RAMP_EDGE)]),
    ]


def jump_pad_row(path, name, g):
    w = g.get("width", 2.4)
    return node(name, (g.get("x", 0.0), 0, 0),
                [comp("JumpPad", triggerCenter=[0, 0.5, 0], triggerSize=[r(w), 1.0, 1.0])], children=ramp_look(w))


def side_road(side, length):
    """The side road: a stretch of road standing on its edge beside the main road, its face towards
    the road, reached over a banked kerb that curves up from the road's edge, with kerbs along both
    its edges, lane lines and a finish banner across its end: it reads as road the car rides on."""
    x = side * (WALL_X + 0.12)
    face = side * (WALL_X - 0.01)
    out = [
        node("Slab", (x, WALL_HEIGHT / 2, length / 2), [unlit("Box", (0.24, WALL_HEIGHT, length), SIDE_FACE)]),
        node("LineLow", (face, 0.55, length / 2), [unlit("Box", (0.02, 0.12, length), SIDE_EDGE)]),
        node("LineHigh", (face, WALL_HEIGHT - 0.35, length / 2), [unlit("Box", (0.02, 0.12, length), SIDE_EDGE)]),
    ]
    for k in range(int(length // 4)):
        out.append(node(f"Dash{k}", (face, WALL_HEIGHT / 2 + 0.1, 2 + k * 4.0), [unlit("Box", (0.02, 0.12, 1.6), SIDE_EDGE)]))
    # The bank: a quarter round from the road's edge up onto the face, in four tilted strips.
    inner = WALL_X - BANK_RADIUS
    for k in range(4):
        a = math.radians(11.25 + 22.5 * k)
        bx, by = inner + BANK_RADIUS * math.sin(a), BANK_RADIUS * (1 - math.cos(a))
        out.append(node(f"Bank{k}", (side * bx, by, length / 2), [shape("Box", (0.42, 0.12, length), SIDE_FACE)],
                        rotation=(0, 0, side * math.degrees(a))))
    # Kerbs in red and white along the top edge and the foot of the bank.
    stripe = 2.0
    for k in range(int(length // stripe)):
        colour = KERB_RED if k % 2 == 0 else KERB_WHITE
        z = (k + 0.5) * stripe
        out.append(node(f"KerbHigh{k}", (side * (WALL_X + 0.05), WALL_HEIGHT + 0.08, z),
                        [shape("Box", (0.42, 0.16, stripe), colour)]))
        out.append(node(f"KerbLow{k}", (side * (inner - 0.1), 0.04, z), [shape("Box", (0.3, 0.08, stripe), colour)]))
    banner = [node("PostLow", (0, 0.4, 0), [shape("Box", (1.0, 0.12, 0.12), "#2B2D33")]),
              node("PostHigh", (0, WALL_HEIGHT - 0.4, 0), [shape("Box", (1.0, 0.12, 0.12), "#2B2D33")])]
    for k in range(6):
        banner.append(node(f"Check{k}", (side * -0.95, 0.55 + k * (WALL_HEIGHT - 1.1) / 5, 0),
                           [unlit("Box", (0.06, 0.36, 0.4), "#FFFFFF" if k % 2 else "#1E2A44")]))
    banner.append(looks.text("Label", (side * -1.0, WALL_HEIGHT + 0.45, 0), "FINISH", 0.6))
    out.append(node("Finish", (side * (WALL_X - 0.5), 0, length), children=banner))
    return out


def side_jump_row(path, name, g):
    side = -1 if g.get("left", True) else 1
    x = side * 1.2
    length = g.get("length", SIDE_LENGTH)
    # Row children are placed in road space: undo the pad's own lane offset.
    children = ramp_look(2.0, "#17B3A3") + [
        node("Target", (side * WALL_X - x, 1.3, 0)),
        node("FinishMark", (-x, 0, length)),
        node("SideRoad", (-x, 0, 0), children=side_road(side, length)),
    ]
    return node(name, (x, 0, 0), [comp("FuckingSideRoadJumpPad", targetPos=f"{path}/Target",
                                       finishPos=f"{path}/FinishMark", isLeftSideJump=side < 0,
                                       triggerCenter=[0, 0.5, 0], triggerSize=[2.0, 1.0, 1.0])],
                children=children)


def cloud(name, x, y, z, s):
    return node(name, (x, y, z), children=[
        node("A", (0, 0, 0), [shape("Sphere", (2.0 * s, 0.9 * s, 2.2 * s), CLOUD, segments=10)]),
        node("B", (0.8 * s, 0.15, 0.4 * s), [shape("Sphere", (1.3 * s, 0.8 * s, 1.4 * s), CLOUD_SHADE, segments=10)]),
    ])


def sky_road(length, coins):
    """A road of clouds with a line of coins along its middle and a few in the side lanes."""
    out = []
    for k in range(int(length // 3.4) + 1):
        z = k * 3.4
        for j, x in enumerate((-1.7, 0.0, 1.7)):
            out.append(cloud(f"Cloud{k}_{j}", x, -0.45, z, 1.3 + 0.25 * ((k + j) % 2)))
    for k, (x, z) in enumerate(coins):
        out.append(node(f"Coin{k}", (x, 0, z), [comp("Money", value=100)], children=looks.coin_look()))
    return out


def sky_path(length):
    """Anchor 0 at the mover, then (handle out, handle in, anchor) triples: a gentle rise and fall
    that ends level, straight ahead."""
    a = [(0, 0, 0), (0, 1.2, length * 0.5), (0, 0, length)]
    pts = [list(a[0])]
    for p, q in zip(a, a[1:]):
        d = (q[2] - p[2]) / 3
        pts += [[p[0], p[1], p[2] + d], [q[0], q[1], q[2] - d], list(q)]
    return [[r(v) for v in p] for p in pts]


def wings_offer():
    """The offer on the road: a gold arch with spread wings and a play badge."""
    out = [node("PostL", (-2.7, 1.4, 0), [shape("Cylinder", (0.25, 2.8, 0.25), "#FFC61A")]),
           node("PostR", (2.7, 1.4, 0), [shape("Cylinder", (0.25, 2.8, 0.25), "#FFC61A")]),
           node("Bar", (0, 2.85, 0), [shape("Box", (5.6, 0.3, 0.3), "#FFC61A")])]
    for side in (-1, 1):
        for k in range(4):
            out.append(node(f"Feather{'L' if side < 0 else 'R'}{k}", (side * (0.55 + k * 0.42), 3.35 - k * 0.12, 0),
                            [unlit("Box", (0.5, 0.16, 0.06), "#FFFFFF")], rotation=(0, 0, side * (18 + 10 * k))))
    out.append(node("Badge", (0, 3.5, -0.05), [unlit("Cylinder", (0.55, 0.05, 0.55), "#E5483D", segments=14)],
                    rotation=(90, 0, 0)))
    out.append(looks.text("Label", (0, 2.25, -0.2), "WINGS", 0.5))
    return out


def mega_jump_row(path, name, g):
    length = g.get("length", SKY_LENGTH)
    coins = [(0.0, 3.0 + k * 2.0) for k in range(10)] + [(-1.2, 12.0), (1.2, 18.0)]
    landing = SKY_START + length
    return node(name, (0, 0, 0), [comp("MegaJump", roadObject=f"{path}/SkyRoad", secondHalfTrans=f"{path}/SecondHalf",
                                       targetShiftTrans=f"{path}/Landing", moveTrans=f"{path}/SkyMove",
                                       pathHolder=f"{path}/SkyPath", enterTrigger=f"{path}/Offer")], children=[
        node("Offer", (0, 0, 0), [comp("TriggerUltimate")], children=wings_offer()),
        node("SkyRoad", (0, SKY_HEIGHT, SKY_START), children=sky_road(length, coins)),
        node("SkyMove", (0, SKY_HEIGHT, SKY_START)),
        node("SkyPath", (0, 0, 0), [comp("PathHolder", paths=[{"subPath": sky_path(length)}])]),
        node("Landing", (0, 0, landing)),
        node("SecondHalf", (0, 0, landing)),
    ])


def portal_ring(radius, segments=16):
    out = []
    for k in range(segments):
        a = 2 * math.pi * k / segments
        out.append(node(f"Seg{k}", (math.cos(a) * radius, radius + math.sin(a) * radius, 0),
                        [unlit("Capsule", (0.34, 2 * math.pi * radius / segments + 0.3, 0.34),
                               PORTAL_A if k % 2 else PORTAL_B)],
                        rotation=(0, 0, math.degrees(a))))
    out.append(node("Core", (0, radius, 0.05), [shape("Cylinder", (2 * radius - 0.3, 0.04, 2 * radius - 0.3), PORTAL_CORE,
                                                      shader="Transparent", segments=24)], rotation=(90, 0, 0)))
    out.append(node("Halo", (0, radius, 0.1), [shape("Cylinder", (2 * radius + 0.9, 0.02, 2 * radius + 0.9), "#4FE3FF40",
                                                     shader="Transparent", segments=24)], rotation=(90, 0, 0)))
    out.append(looks.text("Label", (0, 2 * radius + 0.6, 0), "PORTAL", 0.55))
    return out


def bonus_road(length, coins):
    out = [node("Surface", (0, -0.1, length / 2), [shape("Box", (5.6, 0.2, length + 4), BONUS_ROAD)]),
           node("EdgeL", (-2.8, 0.02, length / 2), [unlit("Box", (0.2, 0.06, length + 4), BONUS_EDGE)]),
           node("EdgeR", (2.8, 0.02, length / 2), [unlit("Box", (0.2, 0.06, length + 4), BONUS_EDGE)])]
    for k in range(int(length // 6) + 1):
        z = k * 6.0
        out.append(node(f"Arch{k}", (0, 0, z), children=[
            node("L", (-2.8, 1.6, 0), [unlit("Box", (0.2, 3.2, 0.2), PORTAL_B)]),
            node("R", (2.8, 1.6, 0), [unlit("Box", (0.2, 3.2, 0.2), PORTAL_B)]),
            node("Top", (0, 3.2, 0), [unlit("Box", (5.8, 0.2, 0.2), PORTAL_A)])]))
    for k, (x, z) in enumerate(coins):
        out.append(node(f"Coin{k}", (x, 0, z), [comp("Money", value=100)], children=looks.coin_look()))
    return out


def portal_row(path, name, g):
    radius = 2.0
    length = g.get("length", BONUS_LENGTH)
    coins = [(0.0, 2.0 + k * 2.0) for k in range(10)]
    return node(name, (0, 0, 0), [comp("FuckignPortal", roadObject=f"{path}/BonusRoad", moveTrans=f"{path}/BonusMove",
                                       endTrans=f"{path}/BonusEnd", gateObject=f"{path}/Gate",
                                       enterTrigger=f"{path}/Gate/Mouth", triggerCenter=[0, radius, 0],
                                       triggerSize=[2 * radius, 2 * radius, 0.4])], children=[
        node("Gate", (0, 0, 0), children=portal_ring(radius) + [node("Mouth", (0, 0, 0), [comp("TriggerUltimate")])]),
        node("BonusRoad", (0, BONUS_HEIGHT, 0), children=bonus_road(length, coins)),
        node("BonusMove", (0, BONUS_HEIGHT, 0)),
        node("BonusEnd", (0, BONUS_HEIGHT, length)),
    ])


ROWS = {"jumppad": jump_pad_row, "sidejump": side_jump_row, "megajump": mega_jump_row, "portal": portal_row}
