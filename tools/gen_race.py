#!/usr/bin/env python3
"""Writes the drag race's screen content/screens/CanvasRacing.json: the race-time banner, the
count-down, and the race HUD (progress bar with both pointers, speed read-out, rev gauge with its
needle and target zone, the SHIFT button, the opponent's distance, the pop-up words and the
tutorial hand). Reproducible: the same script writes the same file.

    python3 tools/gen_race.py [content folder]

The gauge's angles are degrees about the screen's normal (counter-clockwise positive). The needle
image hangs downwards from the dial's centre, so angle 0 points straight down: at rest it lies at
lower left (NEEDLE_REST), at full revs at lower right (NEEDLE_FULL), sweeping over the top. The
target marker sits MARKER_OFFSET degrees ahead of the needle angle it stands for.
"""
import json
import math
import sys
from pathlib import Path

from gen_endings import INK, canvas, full, image, label, panel_sprite, rect
from template_json import comp, r

NEEDLE_REST, NEEDLE_FULL = 315.0, 45.0
NEEDLE_RESET = 250.0
MARKER_OFFSET = 109.0
# Needle angles 120 .. 200 for the marker: reachable after the launch and after every reset.
MARKER_RANGE = (229.0, 309.0)
PERFECT, GOOD = 8.0, 24.0
NEWBIE_PERFECT = 14.0
DIAL = 520
RIM = 212  # radius of the tick marks, dial units


def needle_dir(angle):
    a = math.radians(angle)
    return math.sin(a), -math.cos(a)


def sector(name, centre, width, colour, size):
    """A pie slice of the dial `width` degrees wide around the needle angle `centre`."""
    # Radial fill starts straight up and runs clockwise; turned so its middle points at `centre`.
    return rect(name, size=(size, size), rotation=centre + width / 2 - 180, components=[
        image(colour, "Circle", type="Filled", fillMethod="Radial360", fillAmount=r(width / 360.0))])


def gauge():
    span = NEEDLE_REST - NEEDLE_FULL
    parts = [
        rect("Rim", size=(DIAL + 24, DIAL + 24), components=[image("#F4F6FA", "Circle")]),
        rect("Back", size=(DIAL, DIAL), components=[image("#1E2A44", "Circle")]),
        sector("Redline", NEEDLE_FULL + 22, 44, "#E53935", DIAL - 20),
        # The target: Target turns to the marker angle; Zone turns back by the offset, so inside it
        # angle 0 is the needle angle the marker stands for.
        rect("Target", size=(DIAL, DIAL), children=[
            rect("Zone", size=(DIAL, DIAL), rotation=-MARKER_OFFSET, children=[
                sector("Good", 0, 2 * GOOD, "#9CCC65", DIAL - 20),
                sector("Perfect", 0, 2 * PERFECT, "#2EE86A", DIAL - 20),
                rect("Tip", pos=(0, -(DIAL / 2 + 26)), size=(64, 64), components=[image("#FFD54A", "Diamond")]),
            ]),
        ]),
        rect("Face", size=(DIAL - 120, DIAL - 120), components=[image("#27355A", "Circle")]),
    ]
    for k in range(11):
        angle = NEEDLE_REST - span * k / 10
        dx, dy = needle_dir(angle)
        major = k % 2 == 0
        parts.append(rect(f"Tick{k}", pos=(dx * RIM, dy * RIM), size=(12 if major else 8, 34 if major else 22),
                          rotation=angle, components=[image("#FFFFFF" if k < 9 else "#FF8A80")]))
        if major:
            parts.append(label(f"Rev{k}", str(k), 46, pos=(dx * (RIM - 62), dy * (RIM - 62)), box=(90, 70), outline=0))
    parts += [
        label("Rpm", "x1000 rpm", 34, pos=(0, 70), box=(300, 50), color="#B0BEC5", outline=0, bold=False),
        label("GearLabel", "GEAR", 36, pos=(0, -70), box=(200, 50), color="#B0BEC5", outline=0),
        label("Gear", "1", 100, pos=(0, -160), box=(200, 130), color="#FFD54A", outline=8),
        # The needle hangs down from the centre; the gauge turns it over the numbers.
        rect("Needle", size=(0, 0), rotation=NEEDLE_REST, components=[
            comp("CoversOnPurpose", reason="the needle sweeps over the dial's numbers")], children=[
            rect("Bar", pivot=(0.5, 1), size=(18, RIM + 10), components=[image("#FF5252", panel_sprite(), type="Sliced")]),
        ]),
        rect("Hub", size=(70, 70), components=[image("#F4F6FA", "Circle")]),
        rect("HubDot", size=(30, 30), components=[image(INK, "Circle")]),
    ]
    return rect("Gauge", (0.5, 0), pos=(-225, 540), size=(DIAL, DIAL), children=parts)


def progress():
    def lane(name, y, colour, text):
        return [rect(f"{name}Track", pos=(50, y), size=(700, 16), components=[image("#FFFFFF66", panel_sprite(), type="Sliced")]),
                label(f"{name}Name", text, 34, pos=(-390, y), box=(170, 60), color=colour, outline=5)]

    def pointer(name, y, colour):
        return rect(name, pos=(-300, y), size=(76, 76), children=[
            rect("Ring", size=(76, 76), components=[image("#FFFFFF", "Circle")]),
            rect("Dot", size=(60, 60), components=[image(colour, "Circle")]),
            rect("Car", size=(44, 44), components=[image("#FFFFFF", "CarIcon", preserveAspect=True)]),
        ])

    return rect("TopBar", (0.5, 1), pos=(0, -340), size=(1000, 220), children=[
        rect("Panel", size=(980, 200), components=[image("#1E2A44B8", panel_sprite(), type="Sliced")]),
        *lane("You", 40, "#64B5F6", "YOU"),
        *lane("Rival", -45, "#FF8A80", "RIVAL"),
        rect("Flag", pos=(440, 0), size=(70, 150), children=[
            rect(f"Square{i}", pos=((i % 2) * 30 - 15, 55 - (i // 2) * 30), size=(30, 30),
                 components=[image("#1E2A44" if (i + i // 2) % 2 else "#F4F6FA")]) for i in range(8)]),
        pointer("PlayerPointer", 40, "#1E88E5"),
        pointer("OpponentPointer", -45, "#E53935"),
    ])


def shift_button():
    return rect("Shift", (0.5, 0), pos=(295, 520), size=(360, 360), components=[
        image("#00000000", "Circle", raycast=True),
        {"type": "Button", "fields": {"pressedScale": 1.14}}], children=[
        rect("Ring", size=(360, 360), components=[image("#FFFFFF", "Circle")]),
        rect("Face", size=(322, 322), components=[image("#FF6D00", "Circle")]),
        label("Arrow", "\u25B2", 84, pos=(0, 66), box=(200, 100), color="#FFFFFF", outline=6),
        label("Label", "SHIFT", 86, pos=(0, -28), box=(320, 110), outline=8),
    ])


def racing_screen():
    fields = {
        "needlePerfectOffset": PERFECT,
        "needleGoodOffset": GOOD,
        "newbiePerfectOffset": NEWBIE_PERFECT,
        "minMaxNeedleRotate": [NEEDLE_REST, NEEDLE_FULL],
        "needleResetAngle": NEEDLE_RESET,
        "targetSpeedMinMaxAngle": list(MARKER_RANGE),
        "minPlayerPointerPos": [-300, 40], "maxPlayerPointerPos": [400, 40],
        "minOpponentPointerPos": [-300, -45], "maxOpponentPointerPos": [400, -45],
        "startRaceObject": "StartRace",
        "startRaceAnimation": "StartRace/Banner",
        "racingObject": "Racing",
        "countDownAnimation": "CountDown",
        "opponentPointerRect": "Racing/TopBar/OpponentPointer",
        "playerPointerRect": "Racing/TopBar/PlayerPointer",
        "gearUpButtonObject": "Racing/Shift",
        "gearUpButton": "Racing/Shift",
        "targetSpeedObject": "Racing/Gauge/Target",
        "targetSpeedRect": "Racing/Gauge/Target",
        "speedNeedleRect": "Racing/Gauge/Needle",
        "gearText": "Racing/Gauge/Gear",
        "speedText": "Racing/Speed/Value",
        "perfectTextTrans": "Racing/Perfect",
        "goodTextTrans": "Racing/Good",
        "topBarRect": "Racing/TopBar",
        "speedMeterObject": "Racing/Rival",
        "speedMeterText": "Racing/Rival/Distance",
        "tutObject": "Racing/Tutorial",
        "targetImage": "Racing/Gauge/Target/Zone/Tip",
        "newbieSprite": "Star",
    }
    banner = rect("StartRace", (0, 0), (1, 1), size=(0, 0), active=False, children=[
        rect("Banner", pos=(0, 420), size=(900, 240), children=[
            rect("Ribbon", size=(900, 210), rotation=-4, components=[image("#E53935", panel_sprite(), type="Sliced")]),
            rect("Stripe", pos=(0, -82), size=(820, 22), rotation=-4, components=[image("#FFD54A", panel_sprite(), type="Sliced")]),
            label("Text", "RACE TIME!", 124, box=(880, 210), color="#FFFFFF", outline=12),
        ]),
    ])
    count = rect("CountDown", pos=(0, 120), size=(700, 460), active=False, components=[
        {"type": "Text", "fields": {"text": "3", "fontSize": 380, "bold": True, "color": "#FFFFFF",
                                    "outlineColor": INK, "outlineWidth": 16, "raycastTarget": False}},
        comp("CoversOnPurpose", reason="the count-down fills the screen before the start")])
    speed = rect("Speed", (0.5, 1), pos=(0, -690), size=(600, 170), children=[
        rect("Back", size=(460, 150), components=[image("#1E2A44C0", panel_sprite(), type="Sliced")]),
        label("Value", "0/mph", 110, box=(600, 160), color="#FFFFFF", outline=10),
    ])
    rival = rect("Rival", (1, 0.5), pos=(-150, 260), size=(260, 130), active=False, children=[
        rect("Back", size=(250, 120), components=[image("#E53935", panel_sprite(), type="Sliced")]),
        rect("Arrow", pos=(118, 0), size=(60, 60), rotation=-90, components=[image("#E53935", "Diamond")]),
        label("Name", "RIVAL", 34, pos=(0, 32), box=(240, 50), outline=4),
        label("Distance", "0 M", 62, pos=(0, -18), box=(240, 80), outline=6),
    ])
    tutorial = rect("Tutorial", (0.5, 0), pos=(295, 520), size=(600, 700), active=False, children=[
        label("Text", "TAP NOW!", 96, pos=(-170, 300), box=(560, 130), color="#FFD54A", outline=10),
        rect("Hand", pos=(60, -90), size=(200, 200), rotation=20, components=[image("#FFFFFF", "Hand")]),
    ])
    hud = full("Racing", active=False, children=[
        progress(),
        speed,
        gauge(),
        shift_button(),
        rival,
        # Big and clear of the car: in the band between the car and the gauge.
        label("Perfect", "PERFECT!", 170, pos=(0, 860), box=(1040, 230), color="#2EE86A", outline=14, amin=(0.5, 0)),
        label("Good", "GOOD!", 170, pos=(0, 860), box=(1040, 230), color="#FFD54A", outline=14, amin=(0.5, 0)),
        tutorial,
    ])
    for word in hud["children"][5:7]:  # the pop-up words start shrunk away
        word["scale"] = [0, 0, 0]
    return canvas("CanvasRacing", 12, fields, [banner, hud, count])


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    (content / "screens").mkdir(parents=True, exist_ok=True)
    (content / "screens" / "CanvasRacing.json").write_text(json.dumps(racing_screen(), indent=1) + "\n")
    print("CanvasRacing written")


if __name__ == "__main__":
    main()
