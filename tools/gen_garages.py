#!/usr/bin/env python3
"""Writes the garage content: the brush, paint-colour and sticker screens
(content/screens/CanvasBrush.json, CanvasPaintColor.json, CanvasSticker.json), the sponge
(content/track/Sponge.json) and the looks of the garages on the road (used by gen_levels.py).
Reproducible: the same script writes the same files.

    python3 tools/gen_garages.py [content folder]
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gen_endings import button, canvas, full, image, label, node, panel_sprite, particles, rect, rewarded, shape  # noqa: E402
from gen_pickups import text  # noqa: E402
from template_json import comp  # noqa: E402

BANNER = "#2A3556F0"
BAR_BACK, BAR_FILL = "#1B2233", "#4CD964"
GOOD, NEUTRAL, GOLD = "#3CC35A", "#3D7BE0", "#F5C542"
BLOB_SLOTS = 6


# --- Screens ------------------------------------------------------------------------------------

def banner(title, with_bar):
    children = [label("Title", title, 78, pos=(0, 40 if with_bar else 0), box=(960, 120))]
    if with_bar:
        children.append(rect("BarBack", pos=(0, -60), size=(820, 56), components=[
            image(BAR_BACK, panel_sprite(), type="Sliced")], children=[
            rect("Bar", amin=(0, 0), amax=(1, 1), size=(-16, -16), components=[
                image(BAR_FILL, type="Filled", fillMethod="Horizontal", fillAmount=0.0)])]))
    return rect("Banner", amin=(0.5, 1), pos=(0, -360), size=(1000, 260 if with_bar else 200),
                components=[image(BANNER, panel_sprite(), type="Sliced")], children=children)


def brush_screen():
    hand = rect("Hand", pos=(0, -420), size=(420, 260), active=False, children=[
        rect("Finger", pos=(0, 40), size=(120, 120), components=[image("#FFFFFFE0", {"image": "Circle"})]),
        label("Hint", "SWIPE TO SCRUB", 56, pos=(0, -80), box=(700, 100))])
    fields = {"progImage": "Banner/BarBack/Bar", "bannerRect": "Banner", "rootPos": [0, 360], "tarPos": [0, -360],
              "handObject": "Hand", "brushWidth": 64.0, "brudhHeight": 64.0, "maxPix": 0}
    return canvas("CanvasBrush", 14, fields, [
        full("Surface", components=[image("#00000000", raycast=True), comp("BrushSurface")]),
        banner("SCRUB IT CLEAN!", True),
        hand,
    ])


def blob(name, pos, size, color, draggable=True):
    """A paint blob: a drop of colour with a wet shine."""
    return rect(name, pos=pos, size=(size, size), components=[
        image(color, {"image": "Circle"}, raycast=draggable),
        comp("ColorBox", IsDragable=draggable, IsBackPos=True)], children=[
        rect("Shine", pos=(-size * 0.2, size * 0.22), size=(size * 0.3, size * 0.2), components=[
            image("#FFFFFFA8", {"image": "Circle"})]),
        rect("Glint", pos=(-size * 0.05, size * 0.33), size=(size * 0.09, size * 0.09), components=[
            image("#FFFFFFE6", {"image": "Circle"})]),
        rect("Drip", pos=(size * 0.18, -size * 0.46), size=(size * 0.16, size * 0.2), components=[
            image(color, {"image": "Circle"})]),
    ])


def paint_screen():
    slots = [(-375 + 150 * i, -330) for i in range(BLOB_SLOTS)]
    blobs = [blob(f"Blob{i}", p, 130, "#FFFFFF") for i, p in enumerate(slots)]
    box = rect("Box", pos=(0, 60), size=(340, 340), components=[
        image("#F4F1E4", panel_sprite(), type="Sliced")], children=[
        label("Label", "MIX HERE", 44, pos=(0, 200), box=(400, 70)),
        blob("Mix", (0, 0), 250, "#FFFFFF", draggable=False)])
    # The box's own ColorBox is its inner blob, which the screen reads as the mix.
    area = full("Blobs", children=[box] + blobs)
    fields = {"colorBoxList": [f"Blobs/Blob{i}" for i in range(BLOB_SLOTS)], "pickBox": "Blobs/Box/Mix",
              "swipePanel": "Swipe", "paintButtonObject": "Paint", "paintButton": "Paint",
              "helpObject": "Help", "noPaintObject": "NoPaint"}
    return canvas("CanvasPaintColor", 14, fields, [
        full("Swipe", components=[image("#00000000", raycast=True), comp("SwipePanel")]),
        banner("MIX YOUR PAINT", False),
        label("Help", "DRAG THE PAINT INTO THE BOX", 46, pos=(0, 400), box=(1000, 80)),
        rect("NoPaint", pos=(0, -330), size=(940, 200), active=False, children=[
            label("Text", "NO PAINT PICKED UP", 64, pos=(0, 40), box=(940, 90), color="#FFD54A"),
            label("Sub", "Grab spray bottles on the road to mix a colour", 40, pos=(0, -40), box=(940, 70), bold=False)]),
        area,
        button("Paint", (0, -560), (520, 170), GOOD, "PAINT!", 80),
    ])


def sticker_choice(name, x, caption, price, icon):
    children = [rect("Picture", pos=(0, 20), size=(210, 210), components=[
        image("#FFFFFF", {"image": icon} if icon else None)])]
    if price:
        children.append(rect("Price", pos=(0, -130), size=(220, 76), components=[
            image(GOLD if price.endswith("$") else NEUTRAL, panel_sprite(), type="Sliced")], children=[
            label("Label", price, 46, box=(210, 76))]))
    else:
        children.append(label("Label", caption, 46, pos=(0, -130), box=(260, 76)))
    return rect(name, pos=(x, 60), size=(290, 340), components=[
        image("#FFFFFF30", panel_sprite(), raycast=True, type="Sliced"), {"type": "Button", "fields": {"pressedScale": 1.1}}],
        children=children)


def sticker_screen():
    choices = [sticker_choice("None", -320, "NONE", None, None),
               sticker_choice("Money", 0, "", "500$", None),
               rewarded(sticker_choice("Ads", 320, "", "AD", None), "Bottom/Ads/Price")]
    choices[0]["children"][0]["components"] = [image("#FFFFFF18", panel_sprite(), type="Sliced")]
    choices[0]["children"][0]["children"] = [label("X", "X", 150, box=(200, 200), color="#FFFFFFA0")]
    mark = rect("Mark", pos=(-320, 60), size=(320, 370), components=[image("#FFE23CFF", panel_sprite(), type="Sliced")])
    bottom = rect("Bottom", amin=(0.5, 0), pos=(0, 760), size=(1040, 620),
                  components=[image(BANNER, panel_sprite(), type="Sliced")],
                  children=[mark] + choices + [
                      button("Done", (0, -220), (440, 140), GOOD, "DONE", 72),
                      label("NotEnough", "NOT ENOUGH MONEY!", 54, pos=(0, 290), box=(900, 90), color="#FF6B5B")])
    fields = {"bannerRect": "Banner", "bottomRect": "Bottom", "rootPos": [0, 360], "tarPos": [0, -360],
              "bottomRootPos": [0, -700], "bottomTarPos": [0, 760],
              "moneyButtonObject": "Bottom/Money/Price", "adsButtonObject": "Bottom/Ads/Price",
              "markRect": "Bottom/Mark", "buttonRect": ["Bottom/None", "Bottom/Money", "Bottom/Ads"],
              "buttons": ["Bottom/None", "Bottom/Money", "Bottom/Ads", "Bottom/Done"],
              "moneyImage": "Bottom/Money/Picture", "adsImage": "Bottom/Ads/Picture",
              "doneButtonRect": "Bottom/Done", "nemText": "Bottom/NotEnough"}
    return canvas("CanvasSticker", 14, fields, [banner("PICK A STICKER", False), bottom])


# --- The sponge ---------------------------------------------------------------------------------

def sponge():
    return node("Sponge", components=[comp("Cloth", offsetFromCam=2.6)], children=[
        node("Body", (0, 0, 0), [shape("RoundedBox", (0.42, 0.26, 0.14), "#FFD23F", radius=0.05)]),
        # The green scourer faces the car; the camera sees the yellow sponge and its holes.
        node("Scourer", (0, 0, -0.08), [shape("RoundedBox", (0.42, 0.26, 0.04), "#3FAE5A", radius=0.02)]),
        node("Holes", (0, 0, 0.075), children=[
            node(f"Hole{k}", ((k % 3 - 1) * 0.12, (k // 3 - 0.5) * 0.1, 0),
                 [shape("Sphere", (0.05, 0.05, 0.02), "#E0B02A", segments=6)]) for k in range(6)]),
        node("Foam", (0, -0.1, -0.12), [comp("EffectParticles", duration=1.0, looping=True, startLifetime=0.7,
                                            startSpeed=0.5, speedRandomness=0.6, startSize=0.08, endSizeScale=1.5,
                                            startColor="#FFFFFFF0", endColor="#E8F6FF00", spreadAngle=80,
                                            gravityModifier=0.1, rateOverTime=34.0, burstCount=0, maxParticles=60,
                                            texture="Circle")]),
    ])


# --- Garages on the road (for gen_levels.py) ------------------------------------------------------

GARAGE_WIDTH = 5.2


def garage_look(kind):
    """A drive-in garage over the road: walls, a roof and a sign saying what it does."""
    colour, sign = {"brush": ("#3D7BE0", "SCRUB"), "glass": ("#17B3A3", "WINDOWS"),
                    "sticker": ("#EC6FB5", "STICKERS")}[kind]
    w, h = GARAGE_WIDTH, 2.9
    return [
        node("WallL", (-w / 2, h / 2, 0), [shape("RoundedBox", (0.36, h, 2.4), colour, radius=0.08)]),
        node("WallR", (w / 2, h / 2, 0), [shape("RoundedBox", (0.36, h, 2.4), colour, radius=0.08)]),
        node("Roof", (0, h + 0.1, 0), [shape("RoundedBox", (w + 0.5, 0.36, 2.7), "#F4F6FA", radius=0.1)]),
        node("Stripe", (0, h - 0.2, -1.22), [shape("Box", (w, 0.22, 0.05), colour)]),
        text("Sign", (0, h + 0.75, -0.2), sign, 0.5, "#FFFFFF"),
        node("Door", (0, h - 0.05, 1.05), [shape("Box", (w - 0.4, 0.3, 0.1), "#B9C0C8")]),
    ]


def garage_row(kind):
    def build(path, name, g):
        fields = {"isBrush": kind != "sticker", "isGlassCleaning": kind == "glass",
                  "triggerSize": [GARAGE_WIDTH - 0.6, 2.4, 1.2]}
        return {"name": name, "position": [g.get("x", 0.0), 0, 0], "components": [comp("Garage", **fields)],
                "children": garage_look(kind)}
    return build


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    for make, name in [(brush_screen, "CanvasBrush"), (paint_screen, "CanvasPaintColor"), (sticker_screen, "CanvasSticker")]:
        (content / "screens" / f"{name}.json").write_text(json.dumps(make(), indent=1) + "\n")
    (content / "track" / "Sponge.json").write_text(json.dumps(sponge(), indent=1) + "\n")
    print("three garage screens and the sponge written")


if __name__ == "__main__":
    main()
