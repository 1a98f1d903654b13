#!/usr/bin/env python3
"""Writes content/stickers/Stickers.json: the car stickers as filled shapes on a 128-unit square
(polygons and circles, drawn in order), for the game to draw into pictures. "money" stickers are
bought, "ads" stickers unlocked by a video. Reproducible: the same script writes the same file.

    python3 tools/gen_stickers.py [content folder]
"""
import json
import math
import sys
from pathlib import Path

WHITE, BLACK = "#FFFFFF", "#1E1E24"


def poly(points, color):
    return {"poly": [[round(x, 2), round(y, 2)] for x, y in points], "color": color}


def circle(cx, cy, radius, color):
    return {"circle": [round(cx, 2), round(cy, 2), round(radius, 2)], "color": color}


def scaled(points, cx, cy, k):
    return [(cx + (x - cx) * k, cy + (y - cy) * k) for x, y in points]


def outlined(points, color, k=1.12, cx=64, cy=64):
    """A shape on a slightly larger white copy of itself, so it reads on any paint."""
    return [poly(scaled(points, cx, cy, k), WHITE), poly(points, color)]


def flame():
    # Tongues of fire licking upwards from a round base.
    tips = [(24, 40), (40, 58), (48, 16), (62, 50), (76, 8), (86, 48), (100, 30), (104, 70), (104, 92)]
    base = [(64 + 40 * math.cos(math.radians(a)), 92 + 28 * math.sin(math.radians(a))) for a in range(0, 181, 6)]
    inner = [(88, 92), (84, 58), (74, 70), (64, 40), (56, 74), (46, 62), (40, 92)]
    inner_base = [(64 - 24 * math.cos(math.radians(a)), 92 + 16 * math.sin(math.radians(a))) for a in range(0, 181, 10)]
    return outlined(tips + base, "#F04A23", 1.1, 64, 70) + [poly(inner + inner_base, "#FFC23A")]


def star():
    pts = []
    for i in range(10):
        a = math.radians(-90 + 36 * i)
        rad = 56 if i % 2 == 0 else 23
        pts.append((64 + rad * math.cos(a), 68 + rad * math.sin(a)))
    return [circle(64, 64, 62, WHITE), circle(64, 64, 57, "#2C5BD8")] + outlined(pts, "#FFD23F", 1.1, 64, 68)


def number():
    # A racing roundel with a bold seven.
    seven = [(40, 30), (92, 30), (92, 44), (66, 100), (48, 100), (72, 46), (40, 46)]
    return [circle(64, 64, 62, BLACK), circle(64, 64, 55, WHITE), poly(seven, "#D8262E")]


def stripes():
    out = []
    for i, color in enumerate(("#FFFFFF", "#1F8BE8", "#FFFFFF")):
        x = 24 + i * 30
        out.append(poly([(x, 4), (x + 22, 4), (x + 22, 124), (x, 124)], BLACK))
        out.append(poly([(x + 3, 7), (x + 19, 7), (x + 19, 121), (x + 3, 121)], color))
    return out


def skull():
    jaw = [(40, 78), (88, 78), (84, 106), (44, 106)]
    teeth = [poly([(x, 92), (x + 3, 92), (x + 3, 106), (x, 106)], BLACK) for x in (52, 62, 72)]
    nose = [(64, 70), (58, 82), (70, 82)]
    return [circle(64, 56, 46, WHITE), poly(scaled(jaw, 64, 92, 1.15), WHITE), circle(64, 56, 42, "#ECE7DA"),
            poly(jaw, "#ECE7DA"), circle(46, 56, 12, BLACK), circle(82, 56, 12, BLACK), poly(nose, BLACK)] + teeth


def lightning():
    bolt = [(76, 4), (30, 70), (60, 70), (44, 124), (98, 50), (68, 50), (86, 4)]
    return outlined(bolt, "#FFE23B", 1.12)


STICKERS = [
    ("Sticker_Flame", "money", flame),
    ("Sticker_Number", "money", number),
    ("Sticker_Stripes", "money", stripes),
    ("Sticker_Star", "ads", star),
    ("Sticker_Skull", "ads", skull),
    ("Sticker_Lightning", "ads", lightning),
]


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    out = content / "stickers"
    out.mkdir(parents=True, exist_ok=True)
    data = {"size": 128, "stickers": [{"name": n, "list": kind, "shapes": make()} for n, kind, make in STICKERS]}
    (out / "Stickers.json").write_text(json.dumps(data, indent=1) + "\n")
    print(f"{len(STICKERS)} stickers")


if __name__ == "__main__":
    main()
