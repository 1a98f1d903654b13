#!/usr/bin/env python3
"""Writes the ending stage content/endings/EndPlace.json (formula show, podium, buy-car lot,
emoji-block row, fat-man street, wall run, drag strip, the character figures) and the ending
screens content/screens/CanvasVictory.json, CanvasChest.json, CanvasSetting.json and
CanvasRating.json. Reproducible: the same script writes the same files.

    python3 tools/gen_endings.py [content folder]
"""
import json
import math
import sys
from pathlib import Path

import gen_hazards
from template_json import comp, r

# --- Shared helpers ----------------------------------------------------------------------------


def shape(kind, size, color, shader=None, **extra):
    fields = {"shape": kind, "size": [r(s) for s in size], "color": color}
    if shader:
        fields["shader"] = shader
    fields.update(extra)
    return {"type": "ShapeRenderer", "fields": fields}


def node(name, position=(0, 0, 0), components=None, rotation=None, scale=None, children=None, active=None):
    n = {"name": name, "position": [r(p) for p in position]}
    if rotation:
        n["rotation"] = [r(a) for a in rotation]
    if scale is not None:
        n["scale"] = [r(s) for s in scale]
    if active is not None:
        n["active"] = active
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def look(frm, to):
    """Euler angles (pitch, yaw, 0) that point +Z from `frm` at `to`."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return (pitch, yaw, 0)


def particles(name, start, end, position, count=40, speed=9.0, size=0.5, life=1.4, spread=35, gravity=0.7):
    return node(name, position, [comp("EffectParticles", duration=0.2, looping=False, startLifetime=life,
                                      startSpeed=speed, speedRandomness=0.45, startSize=size, endSizeScale=0.3,
                                      startColor=start, endColor=end, spreadAngle=spread,
                                      gravityModifier=gravity, rateOverTime=0.0, burstCount=count,
                                      maxParticles=count * 3, texture="Circle")])


def firework(name, position):
    # Three colours shot up together, falling back as sparks.
    return node(name, position, children=[
        particles("Gold", "#FFD54AFF", "#FF8A0000", (0, 0, 0)),
        particles("Pink", "#FF5FA8FF", "#B04CFF00", (0, 0, 0), count=30, speed=8.0),
        particles("Cyan", "#5CE1FFFF", "#2F7BFF00", (0, 0, 0), count=30, speed=10.0),
    ])


FLOOR = "#5E6472"
LINE = "#F4F6FA"


def floor(length, start=0.0, width=6.4):
    return node("Floor", (0, 0, start + length / 2), children=[
        node("Surface", (0, -0.05, 0), [shape("Box", (width, 0.1, length), FLOOR)]),
        node("EdgeL", (-width / 2 + 0.25, 0.02, 0), [shape("Box", (0.16, 0.02, length), LINE)]),
        node("EdgeR", (width / 2 - 0.25, 0.02, 0), [shape("Box", (0.16, 0.02, length), LINE)]),
    ])


# --- Character figures -------------------------------------------------------------------------

# The jointed figures of tools/gen_characters.py; each carries its own animator. By HumanType.
HUMANS = ["Dapperman", "BadBoi", "F1_Racer", "TheKing", "FatRich"]
GIRLS = ["Girl1", "Girl2", "Girl3"]
OPPONENTS = ["Opponent1", "Opponent2"]
FIGURE_SCALE = 1.15


def include(name, template, position=(0, 0, 0), rotation=None, scale=None, active=None):
    n = {"name": name, "template": template, "position": [r(p) for p in position]}
    if rotation:
        n["rotation"] = [r(a) for a in rotation]
    if scale is not None:
        n["scale"] = [r(s) for s in scale]
    if active is not None:
        n["active"] = active
    return n


# --- The stage ---------------------------------------------------------------------------------

PLATFORM_Z = 7.0
GIRL_PLACES = 6
GIRL_STAND_X = [-3.0, 0.0, 3.0, -4.5, 4.5, -1.5]
# In the camera's view on a tall phone too, round the platform's edge.
GIRL_POSTS = [(3.4, -2.0), (1.3, -4.0), (-3.0, 0.5), (3.2, -5.0), (-1.6, 2.9), (0.4, -5.4)]
HUMAN_STAND = (2.6, -3.4)
EMOJI_COUNT = 25
EMOJI_START, EMOJI_STEP = 5.0, 4.2
EMOJI_DAMAGE = [10, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400, 440, 480, 520, 560, 600, 700, 800, 900, 1000,
                1100, 1200, 1300, 1400, 1500]
FATMAN_COUNT = 9
WALL_COUNT = 12
WALL_START, WALL_STEP = 6.0, 4.2
CAR_COLORS = ["#1E88E5", "#43A047", "#F4511E", "#8E24AA", "#FDD835", "#00ACC1", "#E53935"]


def formula():
    lights, light_nodes = [], []
    for i in range(6):
        x = -6.0 + i * 2.4
        light_nodes.append(node(f"Light{i}", (x, 6.4, PLATFORM_Z + 5.2), rotation=(58, 180, 0), children=[
            node("Head", (0, 0, 0), [shape("Cylinder", (0.5, 0.6, 0.5), "#263238")], rotation=(90, 0, 0)),
            node("Lens", (0, 0, 0.32), [shape("Cylinder", (0.4, 0.05, 0.4), "#FFF59D", "Unlit")], rotation=(90, 0, 0)),
            # Wide end down at the platform, tip at the lamp.
            node("Beam", (0, 0, 2.9), [shape("Cone", (0.9, 5.0, 0.9), ["#FFF59D66", "#80DEEA66", "#F48FB166"][i % 3],
                                           "Unlit")], rotation=(-90, 0, 0)),
        ]))
        lights.append(f"Formula/Lights/Light{i}")
    bulbs = [node(f"Bulb{i}", (math.sin(i * math.pi / 8) * 3.7, 0.22, PLATFORM_Z + math.cos(i * math.pi / 8) * 3.7),
                  [shape("Sphere", (0.22, 0.22, 0.22), ["#FFEB3B", "#FF4081", "#40C4FF"][i % 3], "Unlit",
                         segments=6)])
             for i in range(16)]
    # The places are filled in order: the first ones (as many as there are girls) spread over the
    # riser, the spare ones between them.
    stand = [node(f"GirlStand{i}", (x, 1.2, PLATFORM_Z + 4.2), rotation=(0, 180, 0))
             for i, x in enumerate(GIRL_STAND_X)]
    cam_pos = (7.0, 6.8, PLATFORM_Z - 11.5)
    # Round the turntable's edge, clear of the turning car and of the character, facing the camera.
    post = [node(f"GirlPost{i}", (x, 0.0, PLATFORM_Z + z), rotation=look((x, 0, PLATFORM_Z + z), (cam_pos[0], 0, cam_pos[2])))
            for i, (x, z) in enumerate(GIRL_POSTS)]
    children = [
        node("Plaza", (0, -0.06, PLATFORM_Z), [shape("Box", (18, 0.1, 16), "#B0BEC5")]),
        node("Platform", (0, 0.0, PLATFORM_Z), [shape("Cylinder", (7.2, 0.12, 7.2), "#37474F", segments=32)]),
        node("Ring", (0, 0.02, PLATFORM_Z), [shape("Cylinder", (6.6, 0.12, 6.6), "#FFC107", segments=32)]),
        node("Top", (0, 0.04, PLATFORM_Z), [shape("Cylinder", (6.2, 0.12, 6.2), "#455A64", segments=32)]),
        # The bulbs and the stage behind the riser never change: each group draws as one.
        node("Bulbs", components=[comp("StaticBatch")], children=bulbs),
        node("Stage", components=[comp("StaticBatch")], children=[
            node("Riser", (0, 0.6, PLATFORM_Z + 4.4), [shape("Box", (10.5, 1.2, 1.8), "#7E57C2")]),
            node("Backdrop", (0, 3.6, PLATFORM_Z + 6.2), [shape("Box", (16, 7.2, 0.4), "#311B92")]),
            node("Stripe", (0, 3.6, PLATFORM_Z + 5.98), [shape("Box", (16, 0.3, 0.1), "#FFD54A", "Unlit")]),
            node("Truss", (0, 6.9, PLATFORM_Z + 5.4), [shape("Box", (16, 0.3, 0.3), "#90A4AE")]),
            node("PostL", (-7.8, 3.5, PLATFORM_Z + 5.4), [shape("Box", (0.3, 7.0, 0.3), "#90A4AE")]),
            node("PostR", (7.8, 3.5, PLATFORM_Z + 5.4), [shape("Box", (0.3, 7.0, 0.3), "#90A4AE")]),
        ]),
        node("Lights", children=light_nodes),
        node("CarFormulaPos", (0, 0.1, PLATFORM_Z)),
        node("HumanFormulaStandPos", (HUMAN_STAND[0], 0.1, PLATFORM_Z + HUMAN_STAND[1]),
             rotation=look((HUMAN_STAND[0], 0, PLATFORM_Z + HUMAN_STAND[1]), (cam_pos[0], 0, cam_pos[2]))),
        node("CamFormulaPos", cam_pos, rotation=look(cam_pos, (0, 1.2, PLATFORM_Z + 0.6))),
        node("GirlStands", children=stand),
        node("GirlPosts", children=post),
        node("Fireworks", children=[firework(f"Firework{i}", (x, 0.5, PLATFORM_Z + z))
                                    for i, (x, z) in enumerate([(-7, 5), (7, 5), (-8, -1), (8, -1)])]),
    ]
    fields = {
        "formulaObject": "Formula",
        "carFormulaPos": "Formula/CarFormulaPos",
        "humanFormulaStandPos": "Formula/HumanFormulaStandPos",
        "camFormulaPos": "Formula/CamFormulaPos",
        "girlFormulaStandPos": [f"Formula/GirlStands/GirlStand{i}" for i in range(GIRL_PLACES)],
        "girlFormulaPostJumpPos": [f"Formula/GirlPosts/GirlPost{i}" for i in range(GIRL_PLACES)],
        "firework": [f"Formula/Fireworks/Firework{i}" for i in range(4)],
        "formulaLights": lights,
        "formulaLightSwing": 34,
        "formulaLightSeconds": 0.9,
    }
    return node("Formula", children=children, active=False), fields


def emoji_block(i):
    z = EMOJI_START + i * EMOJI_STEP
    face = ["#FFD54A", "#FFCA28", "#FFB300"][i % 3]
    mouth = [node("Mouth", (0, -0.45, -0.52), [shape("Box", (1.0, 0.22, 0.08), "#4E342E")])]
    if i % 4 == 1:
        mouth = [node("Mouth", (0, -0.45, -0.52), [shape("Sphere", (0.5, 0.5, 0.1), "#4E342E")])]
    elif i % 4 == 2:
        mouth = [node("MouthL", (-0.3, -0.38, -0.52), [shape("Box", (0.5, 0.16, 0.08), "#4E342E")], rotation=(0, 0, 20)),
                 node("MouthR", (0.3, -0.38, -0.52), [shape("Box", (0.5, 0.16, 0.08), "#4E342E")], rotation=(0, 0, -20))]
    children = [
        node("Cube", (0, 0, 0), [shape("RoundedBox", (2.5, 2.5, 1.0), face, radius=0.3)]),
        node("EyeL", (-0.5, 0.35, -0.52), [shape("Sphere", (0.36, 0.46, 0.1), "#3E2723")]),
        node("EyeR", (0.5, 0.35, -0.52), [shape("Sphere", (0.36, 0.46, 0.1), "#3E2723")]),
        node("CheekL", (-0.85, -0.15, -0.52), [shape("Sphere", (0.3, 0.2, 0.06), "#FF8A80")]),
        node("CheekR", (0.85, -0.15, -0.52), [shape("Sphere", (0.3, 0.2, 0.06), "#FF8A80")]),
    ] + mouth + [
        node("Label", (0, 2.05, -0.2), [comp("BlockText", text=str(EMOJI_DAMAGE[i]), height=1.0, color="#4CD964",
                                             outlineColor="#1B2233")]),
    ]
    return node(f"Block{i:02d}", (0, 1.25, z), children=children)


def emoji():
    blocks = [emoji_block(i) for i in range(EMOJI_COUNT)]
    length = EMOJI_START + EMOJI_COUNT * EMOJI_STEP + 10
    fields = {
        "emojiObject": "Emoji",
        "emojiTransList": [f"Emoji/Blocks/Block{i:02d}" for i in range(EMOJI_COUNT)],
        "emojiTextList": [f"Emoji/Blocks/Block{i:02d}/Label" for i in range(EMOJI_COUNT)],
        "emojiTextObject": [f"Emoji/Blocks/Block{i:02d}/Label" for i in range(EMOJI_COUNT)],
        "emojiDamage": EMOJI_DAMAGE,
        "green": "#4CD964",
        "red": "#FF3B30",
        "hitDistanceOffset": 1.9,
        "emojiFireWork": "Emoji/Firework",
    }
    return node("Emoji", children=[floor(length), node("Blocks", children=blocks), firework("Firework", (0, 0.5, 10))],
                active=False), fields


def fat_men():
    # The fat-man hazard of the road: it dances, and falls when the car's collider reaches it.
    men = [include(f"FatMan{i}", "Hazard_FatMan", (2.42 if i % 2 else -2.42, 0, 5.0 + i * 4.4))
           for i in range(FATMAN_COUNT)]
    stop_z = 5.0 + FATMAN_COUNT * 4.4 + 4.0
    fields = {
        "fatManObject": "FatMan",
        "fatManTransList": [f"FatMan/Men/FatMan{i}" for i in range(FATMAN_COUNT)],
        "fatManStopTrans": "FatMan/Stop",
        "fatManFireWork": "FatMan/Firework",
    }
    arch = [node("PostL", (-3.6, 2.2, 0), [shape("Box", (0.4, 4.4, 0.4), "#FFC107")]),
            node("PostR", (3.6, 2.2, 0), [shape("Box", (0.4, 4.4, 0.4), "#FFC107")]),
            node("Beam", (0, 4.4, 0), [shape("Box", (7.6, 0.6, 0.5), "#E53935")])]
    return node("FatMan", children=[floor(stop_z + 12), node("Men", children=men), node("Stop", (0, 0, stop_z)),
                                    node("Arch", (0, 0, stop_z + 1.5), children=arch),
                                    firework("Firework", (0, 0.5, stop_z + 3))], active=False), fields


def wall(i):
    # The bricks of the road's wall, moved by its clips ("Norm" standing, "Wall" bursting).
    bricks = [node(name, (x, y, 0), children=[node("Block", components=[
        shape("Box", (w - 0.04, gen_hazards.BRICK_H - 0.04, gen_hazards.BRICK_D),
              colour, "Lit")])]) for name, x, y, w, colour in gen_hazards.bricks()]
    body = node("Bricks", components=[comp("Animator", controller="Wall")], children=bricks)
    return node(f"Wall{i:02d}", (0, 0, WALL_START + i * WALL_STEP), children=[body])


def walls():
    length = WALL_START + WALL_COUNT * WALL_STEP + 12
    fields = {
        "wallObject": "Wall",
        "wallTransList": [f"Wall/Walls/Wall{i:02d}" for i in range(WALL_COUNT)],
        "wallAnimList": [f"Wall/Walls/Wall{i:02d}/Bricks" for i in range(WALL_COUNT)],
        "wallFireWork": "Wall/Firework",
        "meleeNum": 1,
        "rangeNum": 2,
        "meleeRange": 1.6,
        "gunRange": 6.5,
    }
    return node("Wall", children=[floor(length), node("Walls", children=[wall(i) for i in range(WALL_COUNT)]),
                                  firework("Firework", (0, 0.5, 10))], active=False), fields


def solo_queue():
    steps = [node("Step1", (0, 0.75, 8), [shape("Box", (3, 1.5, 3), "#FFD54A")]),
             node("Step2", (-3, 0.45, 8), [shape("Box", (3, 0.9, 3), "#B0BEC5")]),
             node("Step3", (3, 0.3, 8), [shape("Box", (3, 0.6, 3), "#A1887F")])]
    cam_e, cam_p = (4, 6, -2), (0, 4.5, 1)
    fields = {
        "soloQueueObject": "SoloQueue",
        "playerEvalPos": "SoloQueue/PlayerEval",
        "opponentEvalPos": "SoloQueue/OpponentEval",
        "girlStandPos": "SoloQueue/GirlStand",
        "firstPrizePos": "SoloQueue/FirstPrize",
        "camEvaluatePos": "SoloQueue/CamEvaluate",
        "camPrizePos": "SoloQueue/CamPrize",
        "soloQFireWork": "SoloQueue/Firework",
    }
    return node("SoloQueue", children=[floor(20), node("Podium", children=steps),
                                       node("PlayerEval", (-2.2, 0, 3), rotation=(0, 160, 0)),
                                       node("OpponentEval", (2.2, 0, 3), rotation=(0, 200, 0)),
                                       node("GirlStand", (0, 0, 4.5), rotation=(0, 180, 0)),
                                       node("FirstPrize", (0, 1.5, 8), rotation=(0, 180, 0)),
                                       node("CamEvaluate", cam_e, rotation=look(cam_e, (0, 1, 4))),
                                       node("CamPrize", cam_p, rotation=look(cam_p, (0, 2, 8))),
                                       firework("Firework", (0, 0.5, 10))], active=False), fields


def buy_car():
    cam = (3, 3, 0)
    fields = {"buyCarObject": "BuyCar", "carPosition": "BuyCar/CarPosition", "camBuyCarPos": "BuyCar/CamBuyCar"}
    return node("BuyCar", children=[
        node("Lot", (0, -0.04, 6), [shape("Box", (10, 0.1, 8), "#CFD8DC")]),
        node("Sign", (0, 3, 10), [shape("Box", (5, 1.4, 0.2), "#1E88E5")]),
        node("CarPosition", (0, 0, 6), rotation=(0, 200, 0)),
        node("CamBuyCar", cam, rotation=look(cam, (0, 0.8, 6))),
    ], active=False), fields


RACE_FINISH = 480.0
RACE_RUN_OUT = 170.0


def racing():
    """The drag strip: two lanes from the start gantry with its lamps to the finish arch, and a
    run-out past it. The player's node runs down the middle; its car keeps to the left lane
    (racePlayerStartOffset), the opponent to the right."""
    finish, length = RACE_FINISH, RACE_FINISH + RACE_RUN_OUT
    cam_i, cam_p, cam_f = (9.0, 3.4, 9.0), (-0.2, 6.0, -9.5), (3.0, 7.0, finish + 55.0)
    fields = {
        "racingObject": "Racing",
        "raceInitCamTrans": "Racing/CamInit",
        "racePreCamTrans": "Racing/CamPre",
        "raceFinishCam": "Racing/CamFinish",
        "raceOpponentStartTrans": "Racing/OpponentStart",
        "racePlayerStartTrans": "Racing/PlayerStart",
        "raceOpponentEndTrans": "Racing/OpponentEnd",
        "racePlayerEndTrans": "Racing/PlayerEnd",
        "raceOpponentTrans": "Racing/Opponent",
        "racePlayerStartOffset": -1.6,
        "raceColorList": CAR_COLORS,
    }
    dashes = [node(f"Dash{i}", (0, 0.02, 6 + i * 8), [shape("Box", (0.16, 0.02, 4), LINE)])
              for i in range(int(finish // 8))]
    lamps = [node(f"Lamp{i}", (-1.5 + i, 3.4, -0.3), [shape("Sphere", (0.62, 0.62, 0.3), "#2E3039", "Unlit")])
             for i in range(4)]
    gantry = node("StartLights", (0, 0, 9.0), children=[
        node("PostL", (-4.6, 1.95, 0), [shape("Box", (0.35, 3.9, 0.35), "#37474F")]),
        node("PostR", (4.6, 1.95, 0), [shape("Box", (0.35, 3.9, 0.35), "#37474F")]),
        node("Beam", (0, 3.4, 0), [shape("Box", (9.5, 1.0, 0.4), "#263238")]),
    ] + lamps)
    checks = [node(f"Check{i}", (-4.5 + i * 0.6 + 0.3, 5.7, 0), [shape("Box", (0.6, 0.6 if i % 2 else 0.62, 0.3),
                                                                       "#1E2A44" if i % 2 else "#F4F6FA")])
              for i in range(15)]
    arch = node("FinishArch", (0, 0, finish), children=[
        node("PostL", (-4.8, 3.0, 0), [shape("Box", (0.5, 6.0, 0.5), "#E53935")]),
        node("PostR", (4.8, 3.0, 0), [shape("Box", (0.5, 6.0, 0.5), "#E53935")]),
        node("Top", (0, 6.3, 0), [shape("Box", (10.1, 0.5, 0.5), "#E53935")]),
        node("Banner", (0, 5.7, 0.05), [shape("Box", (9.1, 0.64, 0.2), "#1E2A44")]),
    ] + checks)
    ground_checks = [node(f"Tile{i}_{j}", (-3.7 + i * 0.8 + 0.4, 0.03, finish - 0.4 + j * 0.8),
                          [shape("Box", (0.8, 0.02, 0.8), "#1E2A44" if (i + j) % 2 else "#F4F6FA")])
                     for i in range(10) for j in range(2)]
    barriers = []
    for k, side in enumerate((-1, 1)):
        barriers.append(node(f"Wall{'LR'[k]}", (side * 4.4, 0.35, length / 2), [shape("Box", (0.3, 0.7, length), "#F4F6FA")]))
        barriers += [node(f"Stripe{'LR'[k]}{i}", (side * 4.4, 0.36, 4 + i * 16), [shape("Box", (0.32, 0.72, 8), "#E53935")])
                     for i in range(int(length // 16))]
    # Grass and a row of trees each side, out past where the level's own ground ends.
    trees = []
    for i in range(int(length // 40)):
        for k, side in enumerate((-1, 1)):
            x = side * (9.0 + 3.0 * ((i * 7 + k * 3) % 4))
            trees.append(node(f"Tree{'LR'[k]}{i}", (x, 0, 10 + i * 40 + k * 17), children=[
                node("Trunk", (0, 0.7, 0), [shape("Cylinder", (0.45, 1.4, 0.45), "#8D5A3B")]),
                node("Crown", (0, 2.9, 0), [shape("Cone", (2.6, 3.6, 2.6), "#3E9B4F")]),
            ]))
    return node("Racing", children=[
        node("Grass", (0, -0.16, length / 2 - 6.0), [shape("Box", (80, 0.2, length + 60), "#8ACB6A")]),
        node("Trees", children=trees),
        floor(length + 6.0, start=-6.0, width=8.0),
        node("Dashes", children=dashes),
        node("StartLine", (0, 0.03, 1.2), [shape("Box", (8, 0.02, 0.5), "#F4F6FA")]),
        node("Ground", children=ground_checks),
        gantry, arch,
        node("Barriers", children=barriers),
        node("OpponentStart", (1.6, 0, 0)), node("PlayerStart", (0, 0, 0)),
        node("OpponentEnd", (1.6, 0, finish)), node("PlayerEnd", (0, 0, finish)),
        node("Opponent", (1.6, 0, 0)),
        node("CamInit", cam_i, rotation=look(cam_i, (0, 0.6, 0))),
        node("CamPre", cam_p, rotation=look(cam_p, (-0.8, 0.3, 0.5))),
        node("CamFinish", cam_f, rotation=look(cam_f, (-1.6, 0.0, finish + 28))),
    ], active=False), fields


def characters():
    def figure(name, active=False):
        return include(name, f"Char_{name}", scale=(FIGURE_SCALE,) * 3, active=active)

    girls = [figure(g) for g in GIRLS]
    humans = [figure(h) for h in HUMANS]
    opponents = [figure(o) for o in OPPONENTS]

    def info(path):
        return {"gameObject": path, "transform": path, "animator": path}

    fields = {
        "girlInfoList": [info(f"Characters/{g}") for g in GIRLS],
        "humanInfoList": [info(f"Characters/{h}") for h in HUMANS],
        "opponentInfoList": [info(f"Characters/{o}") for o in OPPONENTS],
    }
    return node("Characters", children=girls + humans + opponents), fields


def end_place():
    fields = {}
    children = []
    for make in (characters, formula, solo_queue, buy_car, emoji, fat_men, walls, racing):
        n, f = make()
        children.append(n)
        fields.update(f)
    return {"name": "EndPlace", "components": [{"type": "EndPlace", "fields": fields}], "children": children}


def model_iconic():
    """The unlock congratulation's model stage, far below the world, where only its camera sees it."""
    cam = (0, 1.1, -5.8)
    # Empty places: the stage builds the character it shows in its place when first shown.
    models = [node(h, rotation=(0, 180, 0), active=False) for h in HUMANS]
    camera = node("Camera", cam, [comp("Camera", fieldOfView=30, nearClip=0.5, farClip=20, clearFlags="Color",
                                       backgroundColor="#00000000")], rotation=look(cam, (0, 0.95, 0)))
    fields = {"models": list(HUMANS), "cam": "Camera", "pictureWidth": 480, "pictureHeight": 600}
    return {"name": "ModelIconic", "position": [0, -2000, 0], "components": [{"type": "ModelIconic", "fields": fields}],
            "children": models + [camera]}


# --- Screens -----------------------------------------------------------------------------------

INK = "#1E2A44"


def rect(name, amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=None, components=(), children=(),
         active=None, rotation=None):
    fields = {"anchorMin": list(amin), "anchorMax": list(amax or amin), "anchoredPosition": [r(p) for p in pos],
              "sizeDelta": [r(s) for s in size]}
    if pivot:
        fields["pivot"] = list(pivot)
    n = {"name": name, "components": [{"type": "RectTransform", "fields": fields}] + list(components)}
    if rotation is not None:
        n["rotation"] = [0, 0, r(rotation)]
    if active is not None:
        n["active"] = active
    if children:
        n["children"] = list(children)
    return n


def full(name, components=(), children=(), active=None):
    return rect(name, (0, 0), (1, 1), size=(0, 0), components=components, children=children, active=active)


def image(color="#FFFFFF", sprite=None, raycast=False, **extra):
    fields = {"color": color, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = sprite
    fields.update(extra)
    return {"type": "UiImage", "fields": fields}


def panel_sprite():
    return {"image": "Panel", "border": [40, 40, 40, 40]}


def label(name, value, size, pos=(0, 0), box=(800, 160), color="#FFFFFF", amin=(0.5, 0.5), outline=7, bold=True):
    return rect(name, amin, pos=pos, size=box, components=[
        {"type": "Text", "fields": {"text": value, "fontSize": size, "bold": bold, "color": color,
                                    "outlineColor": INK, "outlineWidth": outline, "raycastTarget": False}}])


def button(name, pos, size, color, text, text_size=64, amin=(0.5, 0.5), icon=None, active=None, extra=()):
    children = []
    if icon:
        children.append(rect("Icon", pos=(-size[0] / 2 + 80, 0), size=(86, 86), components=[image(sprite=icon)]))
    children.append(label("Label", text, text_size, pos=(30 if icon else 0, 0), box=(size[0] - 40, size[1])))
    return rect(name, amin, pos=pos, size=size, active=active, components=[
        image(color, panel_sprite(), raycast=True, type="Sliced"),
        {"type": "Button", "fields": {"pressedScale": 1.1}}] + list(extra), children=children)


def canvas(name, order, fields, children):
    return {"name": name, "components": [{"type": "Canvas", "fields": {"sortingOrder": order}},
                                         {"type": "RectTransform"}, {"type": name, "fields": fields}],
            "children": children}


# The multiplier meter: five sectors over the top half-circle, the pointer swinging across them.
METER_ANGLES = [-42, -14, 14, 42, 71]
METER_MULTIPLES = [1.5, 2, 3, 2, 1.5]
METER_COLORS = ["#42A5F5", "#66BB6A", "#FFCA28", "#66BB6A", "#42A5F5"]
METER_MAX = 70


def meter():
    parts = [rect("Back", size=(700, 700), components=[
        image("#1E2A44", "Circle", type="Filled", fillMethod="Radial360", fillAmount=0.5, fillOrigin=0)],
        rotation=90)]
    lo = -METER_MAX
    for i, hi in enumerate(METER_ANGLES):
        top = min(hi, METER_MAX)
        parts.append(rect(f"Sector{i}", size=(660, 660), rotation=top, components=[
            image(METER_COLORS[i], "Circle", type="Filled", fillMethod="Radial360",
                  fillAmount=r((top - lo) / 360.0 - 0.004))]))
        mid = math.radians((lo + top) / 2)
        m = METER_MULTIPLES[i]
        parts.append(label(f"X{i}", "x" + (str(int(m)) if m == int(m) else str(m)), 54,
                           pos=(-math.sin(mid) * 245, math.cos(mid) * 245), box=(160, 80)))
        lo = top
    parts.append(rect("Hub", size=(120, 120), components=[image(INK, "Circle")]))
    parts.append(rect("Pointer", size=(40, 300), pivot=(0.5, 0.0), components=[], children=[
        rect("Needle", (0.5, 0), (0.5, 1), size=(28, 0), pivot=(0.5, 0), components=[image("#FFFFFF", panel_sprite(),
                                                                                           type="Sliced")]),
        rect("Tip", (0.5, 1), pos=(0, -10), size=(56, 56), components=[image("#E53935", "Circle")]),
    ]))
    return rect("Meter", pos=(0, -40), size=(700, 380), children=parts)


def victory():
    sprites = [f"Silhouette{i}" for i in range(5)]
    fields = {
        "reward": 100,
        "pointerRect": "Panel/Meter/Pointer",
        "maxAngle": METER_MAX,
        "pointerAngle": METER_ANGLES,
        "pointerMultiples": METER_MULTIPLES,
        "rewardText": "Panel/Ads/Amount",
        "nextText": "Panel/Next/Amount",
        "bigRewardText": "Panel/Reward",
        "nextButtonObject": "Panel/Next",
        "nextButtonDelaySecond": 2.0,
        "adsButton": "Panel/Ads",
        "nothanksButton": "Panel/Next",
        "panelObject": "Panel",
        "victoryTextObject": "Caption",
        "confetti": "Confetti",
        "charPercentObject": "Character",
        "charPercentButtonObject": "Character/Buttons",
        "charPercentButtonCanvasGroup": "Character/Buttons",
        "okayButtonCanvasGroup": "Character/Buttons/Okay",
        "charImage": "Character/Figure/Fill",
        "charImageObject": "Character/Figure",
        "charModelImage": "Character/Model",
        "charSpriteList": sprites,
        "charUnlockPercentText": "Character/Percent",
        "charLockButtonObject": "Character/Buttons/Locked",
        "charUnlockButtonObject": "Character/Buttons/Unlocked",
        "charLockTopBannerObject": "Character/TopLocked",
        "charUnlockTopBannerObject": "Character/TopUnlocked",
        "topLockRect": "Character/TopLocked",
        "topUnlockRect": "Character/TopUnlocked",
        "plusTwentyButton": "Character/Buttons/Locked/Plus",
        "getCharButton": "Character/Buttons/Unlocked/Get",
        "okayButton": "Character/Buttons/Okay",
    }
    ads = button("Ads", (0, -300), (760, 180), "#43A047", "", extra=[])
    ads["children"] = [
        rect("Icon", pos=(-270, 0), size=(110, 110), components=[image(sprite="Play")]),
        label("Amount", "150", 84, pos=(20, 0), box=(360, 150)),
        rect("Coin", pos=(250, 0), size=(90, 90), components=[image(sprite="Coin")]),
    ]
    nxt = button("Next", (0, -500), (520, 130), "#5C6BC0", "", active=False)
    nxt["children"] = [label("Amount", "100", 64, pos=(-30, 0), box=(300, 120)),
                       rect("Coin", pos=(120, 0), size=(70, 70), components=[image(sprite="Coin")])]
    panel = rect("Panel", size=(960, 1240), pos=(0, -140), components=[image("#FFFFFF", panel_sprite(), type="Sliced")],
                 children=[
                     rect("Head", (0.5, 1), pos=(0, -20), size=(900, 150), pivot=(0.5, 1), components=[
                         image("#FFB300", panel_sprite(), type="Sliced")], children=[
                         label("Text", "REWARD", 84, box=(880, 150))]),
                     rect("Glow", pos=(0, 360), size=(520, 300), components=[image("#FFF59D99", "Glow")]),
                     rect("BigCoin", pos=(-300, 360), size=(130, 130), components=[image(sprite="Coin")]),
                     label("Reward", "+100$", 130, pos=(50, 360), box=(600, 180), color="#FFD54A", outline=10),
                     meter(),
                     ads,
                     nxt,
                 ])
    caption = rect("Caption", (0.5, 1), pos=(0, -330), size=(1000, 230), children=[
        label("Text", "VICTORY!", 170, box=(1000, 230), color="#FFD54A", outline=12)])
    # The screen gives both the character's silhouette before it shows them, so none is drawn for nothing.
    figure_box = rect("Figure", pos=(0, 40), size=(440, 600), children=[
        rect("Back", (0, 0), (1, 1), size=(0, 0), components=[image("#37474F", preserveAspect=True)]),
        rect("Fill", (0, 0), (1, 1), size=(0, 0), components=[
            image("#FFC107", type="Filled", fillMethod="Vertical", fillAmount=0.0, preserveAspect=True)]),
    ])
    locked = rect("Locked", pos=(0, 0), size=(900, 200), children=[
        button("Plus", (0, 0), (700, 170), "#43A047", "UNLOCK NOW", 62, icon="Play")])
    unlocked = rect("Unlocked", pos=(0, 0), size=(900, 200), active=False, children=[
        button("Get", (0, 0), (700, 170), "#FB8C00", "GET IT!", 70)])
    buttons = rect("Buttons", pos=(0, -560), size=(900, 460), components=[
        {"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": False}}], children=[
        locked, unlocked,
        rect("Okay", pos=(0, -200), size=(420, 110), components=[
            image("#90A4AE", panel_sprite(), raycast=True, type="Sliced"),
            {"type": "Button", "fields": {"pressedScale": 1.1}},
            {"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": False}}],
            children=[label("Label", "NO THANKS", 52, box=(400, 110))]),
    ])
    character = rect("Character", (0, 0), (1, 1), size=(0, 0), active=False, children=[
        rect("Card", pos=(0, 40), size=(900, 1100), components=[image("#FFFFFFEE", panel_sprite(), type="Sliced")]),
        rect("TopLocked", (0.5, 1), pos=(0, -330), size=(960, 200), children=[
            label("Text", "NEW CHARACTER", 92, box=(1000, 200), color="#FFFFFF", outline=10)]),
        rect("TopUnlocked", (0.5, 1), pos=(0, -330), size=(960, 200), active=False, children=[
            label("Text", "UNLOCKED!", 130, box=(960, 200), color="#FFD54A", outline=12)]),
        figure_box,
        # The unlocked character in 3D, drawn by the model stage's camera.
        rect("Model", pos=(0, 0), size=(600, 750), active=False, components=[image("#FFFFFF")]),
        label("Percent", "0%", 120, pos=(0, 440), box=(500, 170), color="#FFC107", outline=10),
        buttons,
    ])
    children = [
        full("Dim", [image("#0B1024A0", raycast=True)]),
        # A warm glow behind the caption and the panel, as the level's view goes dark behind them.
        rect("Glow", pos=(0, 380), size=(1500, 1500), components=[image("#FFC1074D", "Glow")]),
        caption,
        panel,
        character,
        full("Confetti", [{"type": "UiConfetti", "fields": {"count": 70}}]),
    ]
    return canvas("CanvasVictory", 15, fields, children)


def chest_screen():
    chests = []
    for i in range(9):
        x, y = (i % 3 - 1) * 300, 260 - (i // 3) * 300
        chests.append(rect(f"Chest{i}", pos=(x, y), size=(260, 260), components=[
            {"type": "MiniChest", "fields": {"chestRect": f"Grid/Chest{i}", "chestImage": f"Grid/Chest{i}/Picture",
                                              "chestBgImage": f"Grid/Chest{i}/Back", "moneyText": f"Grid/Chest{i}/Money"}},
            image("#00000000", raycast=True),
            {"type": "Button", "fields": {"pressedScale": 1.08}}], children=[
            rect("Money", (0, 0), (1, 1), size=(0, 0), components=[
                {"type": "Text", "fields": {"text": "", "fontSize": 70, "bold": True, "color": "#FFD54A",
                                            "outlineColor": INK, "outlineWidth": 8, "raycastTarget": False}}]),
            rect("Back", (0, 0), (1, 1), size=(0, 0), components=[image("#5E35B1", panel_sprite(), type="Sliced")]),
            rect("Picture", pos=(0, 0), size=(210, 180), components=[image(sprite="Chest")]),
        ]))
    fields = {
        "miniChestList": [f"Grid/Chest{i}" for i in range(9)],
        "chestButtons": [f"Grid/Chest{i}" for i in range(9)],
        "noThanksObject": "NoThanks",
        "noThanksText": "NoThanks/Label",
        "noThanksButton": "NoThanks",
        "adsButton": "MoreKeys",
    }
    more = button("MoreKeys", (0, -560), (700, 170), "#43A047", "+3 KEYS", 70, icon="Play")
    return canvas("CanvasChest", 16, fields, [
        full("Dim", [image("#0B1024D8", raycast=True)]),
        label("Title", "OPEN THE CHESTS!", 88, pos=(0, 720), box=(1040, 200), color="#FFD54A", outline=10),
        label("Hint", "One key opens one chest", 54, pos=(0, 570), box=(1000, 110), bold=False),
        rect("Grid", pos=(0, 0), size=(900, 900), children=chests),
        more,
        button("NoThanks", (0, -760), (420, 110), "#90A4AE", "NO THANKS", 52, active=False),
    ])


def setting_screen():
    rows = []
    for i, (name, on, off) in enumerate([("Sound", "SoundOn", "SoundOff"), ("Music", "MusicOn", "MusicOff"),
                                         ("Vibrate", "VibrateOn", "VibrateOff")]):
        y = 240 - i * 220
        rows.append(rect(name, pos=(0, y), size=(760, 180), children=[
            label("Name", name.upper(), 70, pos=(-130, 0), box=(420, 160), color=INK, outline=0),
            rect("Switch", pos=(230, 0), size=(200, 150), components=[
                image("#43A047", panel_sprite(), raycast=True, type="Sliced"),
                {"type": "Button", "fields": {"pressedScale": 1.1}}], children=[
                rect("Icon", size=(110, 110), components=[image(sprite=on)]),
                rect("On", (0.5, 0), pos=(0, -24), size=(120, 30), components=[image("#FFFFFF", panel_sprite(),
                                                                                  type="Sliced")]),
                rect("Off", (0.5, 0), pos=(0, -24), size=(120, 30), active=False, components=[
                    image("#E53935", panel_sprite(), type="Sliced")]),
            ]),
        ]))
    fields = {"canvasGroup": "Panel", "exitButtonRect": "Panel/Exit", "exitButton": "Panel/Exit",
              "consentButton": "Panel/Consent"}
    for name, on, off in [("sound", "SoundOn", "SoundOff"), ("music", "MusicOn", "MusicOff"),
                          ("vibrate", "VibrateOn", "VibrateOff")]:
        cap = name.capitalize()
        fields.update({f"{name}Image": f"Panel/{cap}/Switch/Icon", f"{name}OnSprite": on, f"{name}OffSprite": off,
                       f"{name}OnObject": f"Panel/{cap}/Switch/On", f"{name}OffObject": f"Panel/{cap}/Switch/Off",
                       f"{name}Button": f"Panel/{cap}/Switch"})
    panel = rect("Panel", pos=(0, 0), size=(880, 1060), components=[
        image("#FFFFFF", panel_sprite(), type="Sliced"), {"type": "CanvasGroup"}], children=[
        rect("Head", (0.5, 1), pos=(0, -20), size=(820, 150), pivot=(0.5, 1), components=[
            image("#1E88E5", panel_sprite(), type="Sliced")], children=[label("Text", "SETTINGS", 84, box=(800, 150))]),
    ] + rows + [
        button("Consent", (0, -370), (560, 110), "#78909C", "PRIVACY", 52, active=False),
        button("Exit", (0, -400), (420, 140), "#FB8C00", "RESUME", 64),
    ])
    return canvas("CanvasSetting", 50, fields, [full("Dim", [image("#0B1024C0", raycast=True)]), panel])


def rating_screen():
    stars = []
    for i in range(5):
        stars.append(rect(f"Star{i}", pos=((i - 2) * 150, 0), size=(140, 140), components=[
            image("#FFFFFF", "StarOff", raycast=True), {"type": "Button", "fields": {"pressedScale": 1.15}}]))
    fields = {
        "starImages": [f"Panel/Stars/Star{i}" for i in range(5)],
        "starButtons": [f"Panel/Stars/Star{i}" for i in range(5)],
        "onSprite": "StarOn",
        "offSprite": "StarOff",
        "starCg": "Panel/Stars",
        "starPanel": "Panel/Stars",
        "thanikyouPanel": "Panel/Thanks",
        "noThankButton": "Panel/NoThanks",
        "noThanksButtonImage": "Panel/NoThanks/Label",
    }
    panel = rect("Panel", size=(900, 820), components=[image("#FFFFFF", panel_sprite(), type="Sliced")], children=[
        label("Title", "ENJOYING THE GAME?", 74, pos=(0, 270), box=(860, 140), color=INK, outline=0),
        label("Ask", "Tap a star to rate it", 52, pos=(0, 160), box=(860, 100), color="#546E7A", outline=0,
              bold=False),
        rect("Stars", pos=(0, 0), size=(800, 160), components=[{"type": "CanvasGroup"}], children=stars),
        rect("Thanks", pos=(0, 0), size=(800, 200), active=False, children=[
            label("Text", "THANK YOU!", 100, box=(800, 200), color="#43A047", outline=6)]),
        button("NoThanks", (0, -280), (420, 110), "#90A4AE", "NO THANKS", 52),
    ])
    return canvas("CanvasRating", 60, fields, [full("Dim", [image("#0B1024C0", raycast=True)]), panel])


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    (content / "endings").mkdir(parents=True, exist_ok=True)
    (content / "endings" / "EndPlace.json").write_text(json.dumps(end_place(), indent=1) + "\n")
    (content / "endings" / "ModelIconic.json").write_text(json.dumps(model_iconic(), indent=1) + "\n")
    for make, name in [(victory, "CanvasVictory"), (chest_screen, "CanvasChest"), (setting_screen, "CanvasSetting"),
                       (rating_screen, "CanvasRating")]:
        (content / "screens" / f"{name}.json").write_text(json.dumps(make(), indent=1) + "\n")
    print("EndPlace and the four ending screens written")


if __name__ == "__main__":
    main()
