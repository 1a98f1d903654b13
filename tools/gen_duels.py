#!/usr/bin/env python3
"""Writes the duel and trade screens content/screens/CanvasEvaluateSolo.json and CanvasSellCar.json,
and builds the duel roads for tools/gen_levels.py: rows of two providers, one on the player's road
and one on the opponent's lane beside it. Reproducible: the same script writes the same files.

    python3 tools/gen_duels.py [content folder]
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from gen_endings import INK, button, canvas, full, image, label, panel_sprite, rect, rewarded  # noqa: E402
from template_json import comp, r, shape  # noqa: E402

# --- Duel roads ----------------------------------------------------------------------------------

OPPONENT_LANE = 5.9        # the opponent's lane centre, beside the road
SIDE_X = 1.2               # the two parts of a row, either side of the lane's centre
LANE_HALF = 1.9
OPPONENT_SIDE_X = 0.95     # the opponent's narrower lane
OPPONENT_LEAD = 6.0        # the opponent starts a little ahead, in sight of the camera
STAND, STAND_TOP = "#3D7BE0", "#E8EEF8"
OPPONENT_PAINT = [0.56, 0.27, 0.68, 1]

# Two parts of one kind per row (same slot on the car, different style): (correct, rival, name).
ROWS = {
    "spoiler": ("Part_1", "Part_37", "Spoiler"),
    "ram": ("Part_5", "Part_41", "Ram"),
    "gun": ("Part_3", "Part_21", "Gun"),
    "cargo": ("Part_22", "Part_4", "Cargo box"),
    "rack": ("Part_6", "Part_42", "Roof rack"),
    "lights": ("Part_27", "Part_9", "Light bar"),
    "skirts": ("Part_7", "Part_43", "Side skirts"),
    "exhaust": ("Part_8", "Part_26", "Exhaust"),
}


def node(name, position=(0, 0, 0), components=None, children=None, rotation=None):
    n = {"name": name, "position": [r(p) for p in position]}
    if rotation:
        n["rotation"] = [r(a) for a in rotation]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def side(path, name, x, part, provider_path, left):
    stand = [
        node("Post", (0, 0.45, 0), [shape("Cylinder", (0.5, 0.9, 0.5), STAND, segments=12)]),
        node("Top", (0, 0.93, 0), [shape("Cylinder", (1.1, 0.08, 1.1), STAND_TOP, segments=16)]),
    ]
    holder = node("Holder", (0, 1.6, 0), children=[{"name": "Part", "template": part}])
    holder["scale"] = [1.6, 1.6, 1.6]
    return node(name, (x, 0, 0), [comp("SubProvider", provider=provider_path, isLeft=left,
                                       triggerCenter=[0, 1.2, 0], triggerSize=[1.8, 2.4, 0.6])],
                children=stand + [holder])


def provider(path, name, x, left_part, right_part, rival):
    fields = dict(leftPart=f"{path}/Left/Holder/Part", rightPart=f"{path}/Right/Holder/Part", isRivalSide=rival)
    spread = OPPONENT_SIDE_X if rival else SIDE_X
    return node(name, (x, 0, 0), [comp("Provider", **fields)], children=[
        side(f"{path}/Left", "Left", -spread, left_part, path, True),
        side(f"{path}/Right", "Right", spread, right_part, path, False),
    ])


FIRST_Z, STEP_Z = 18.0, 18.0


def last_provider_z(count):
    return FIRST_Z + (count - 1) * STEP_Z


def duel_rows(rows, first_z=FIRST_Z, step=STEP_Z):
    """The player's rows (under Track) and the opponent's (under OpponentLane), the correct and rival
    part per row, the row names. The correct part stands left or right as the row number says."""
    track, lane, correct, rival, names = [], [], [], [], []
    for i, key in enumerate(rows):
        good, bad, title = ROWS[key]
        left, right = (good, bad) if (i * 7 + len(key)) % 2 == 0 else (bad, good)
        z = first_z + i * step
        name = f"Duel{i + 1:02d}_{title.replace(' ', '')}"
        track.append((z, provider(f"Track/{name}", name, 0.0, left, right, False)))
        lane.append(node(name, (0, 0, z), children=[provider(f"OpponentLane/{name}/Provider", "Provider", 0.0, left,
                                                             right, True)]))
        correct.append(good)
        rival.append(bad)
        names.append(title)
    return track, lane, correct, rival, names


def lane_road(length):
    """The opponent's strip: asphalt with white edges, from the start to past the road's end."""
    return [node("Strip", (0, -0.04, length / 2), [shape("Box", (LANE_HALF * 2, 0.1, length + 10), "#6B7180")], children=[
        node("EdgeL", (-LANE_HALF + 0.2, 0.06, 0), [shape("Box", (0.14, 0.02, length + 10), "#F4F6FA")]),
        node("EdgeR", (LANE_HALF - 0.2, 0.06, 0), [shape("Box", (0.14, 0.02, length + 10), "#F4F6FA")]),
    ])]


def make_duel(level, length, rows):
    """Turns a written level into a duel: the map becomes MapSoloQueue with the rows' fields, the
    player's providers join the track, the opponent's lane with its providers and its start and end
    goes beside the road, and props that stood on that lane are taken away."""
    track, lane, correct, rival, names = duel_rows(rows)
    children = {c["name"]: c for c in level["children"]}
    for z, p in track:
        p["position"] = [r(p["position"][0]), 0, r(z)]
        children["Track"].setdefault("children", []).append(p)
    props = children["Props"].get("children", [])
    children["Props"]["children"] = [p for p in props if abs(p["position"][0] - OPPONENT_LANE) > LANE_HALF + 2.2]
    level["children"].append(node("OpponentLane", (OPPONENT_LANE, 0, 0), children=lane_road(length + 12) + lane + [
        node("Holder", (0, 0, OPPONENT_LEAD)),
        node("End", (0, 0, length)),
    ]))
    comp_ = level["components"][0]
    comp_["type"] = "MapSoloQueue"
    comp_["fields"].update(
        opponentRoadOffSet=OPPONENT_LANE,
        correctParts=correct,
        rivalParts=rival,
        partType=names,
        providerList=[f"Track/{p_['name']}" for _, p_ in track],
        opponentProviderList=[f"OpponentLane/{n['name']}/Provider" for n in lane],
        opponentStartTrans="OpponentLane/Holder",
        opponentEndTrans="OpponentLane/End",
        opponentColor=OPPONENT_PAINT,
    )
    return level


# --- Screens -------------------------------------------------------------------------------------

ROW_SLOTS = 8


def mark(name, pos, size=110):
    return rect(name, pos=pos, size=(size, size), components=[image("#FFFFFF", "Tick", preserveAspect=True)])


def evaluate_screen():
    fields = {
        "playerPercentText": "Stuff/Scores/Player/Percent",
        "opponentPercentText": "Stuff/Scores/Opponent/Percent",
        "opponentNAmeText": "Stuff/Scores/Opponent/Name",
        "partTypeText": "Stuff/Current/Name",
        "ruinTheCarBannerRect": "Banner",
        "bannerOffsetYAxis": -1500,
        "bannerCanvasGroup": "Banner",
        "gradingAnim": "Stuff/Current",
        "playerGradeImage": "Stuff/Current/Player",
        "opponentGradeImage": "Stuff/Current/Opponent",
        "correctSprite": "Tick",
        "wrongSprite": "Cross",
        "targetImage": "Stuff/Target/Picture",
        "winTextRect": "Win",
        "stuffCanvasGroup": "Stuff",
        "adsButton": "Banner/Panel/Ads",
        "tryAgainButton": "Banner/Panel/Retry",
        "rowSlots": [f"Stuff/Rows/Row{i}" for i in range(ROW_SLOTS)],
    }
    scores = rect("Scores", (0.5, 1), pos=(0, -600), size=(840, 330), children=[
        rect("Player", pos=(-212, 0), size=(400, 330), components=[image("#2F6FE0E6", panel_sprite(), type="Sliced")],
             children=[label("Name", "YOU", 64, pos=(0, 110), box=(380, 90)),
                       label("Percent", "0%", 120, pos=(0, -35), box=(380, 190), color="#FFD54A", outline=10)]),
        rect("Opponent", pos=(212, 0), size=(400, 330), components=[image("#E5483DE6", panel_sprite(), type="Sliced")],
             children=[label("Name", "RIVAL", 64, pos=(0, 110), box=(380, 90)),
                       label("Percent", "0%", 120, pos=(0, -35), box=(380, 190), color="#FFD54A", outline=10)]),
        rect("Vs", pos=(0, 0), size=(120, 120), components=[image(INK, "Circle")], children=[
            label("Text", "VS", 54, box=(120, 120))]),
    ])
    target = rect("Target", (1, 1), pos=(-165, -1110), size=(300, 250), components=[
        image("#FFFFFFE6", panel_sprite(), type="Sliced")], children=[
        label("Caption", "TARGET", 40, pos=(0, 90), box=(280, 50), color="#FFFFFF", outline=5),
        rect("Picture", pos=(0, -15), size=(280, 170), components=[image("#FFFFFF", "CarIcon", preserveAspect=True)]),
    ])
    current = rect("Current", (0.5, 1), pos=(0, -860), size=(820, 120), components=[
        image("#1E2A44D0", panel_sprite(), type="Sliced")], children=[
        mark("Player", (-340, 0), 96),
        label("Name", "", 72, box=(560, 110)),
        mark("Opponent", (340, 0), 96),
    ])
    slots = []
    for i in range(ROW_SLOTS):
        slots.append(rect(f"Row{i}", (0.5, 1), pos=(0, -38 - i * 78), size=(500, 72), active=False, components=[
            image("#FFFFFFD8", panel_sprite(), type="Sliced")], children=[
            mark("Player", (-212, 0), 60),
            label("Name", "", 42, box=(340, 70), color="#1E2A44", outline=0),
            mark("Opponent", (212, 0), 60),
        ]))
    rows = rect("Rows", (0.5, 1), pos=(-165, -950), size=(520, 640), pivot=(0.5, 1), children=slots)
    stuff = full("Stuff", [{"type": "CanvasGroup", "fields": {"alpha": 1, "interactable": False,
                                                              "blocksRaycasts": False}}],
                 [scores, target, current, rows])
    banner_panel = rect("Panel", size=(820, 820), components=[image("#FFFFFF", panel_sprite(), type="Sliced")],
                        children=[
                            rect("Head", (0.5, 1), pos=(0, -20), size=(770, 150), pivot=(0.5, 1), components=[
                                image("#E5483D", panel_sprite(), type="Sliced")], children=[
                                label("Text", "YOU LOST!", 90, box=(750, 150))]),
                            label("Info", "Ruin the rival's car\nand win anyway?", 48, pos=(0, 130), box=(740, 160),
                                  color=INK, outline=0),
                            rewarded(button("Ads", (0, -80), (700, 170), "#43A047", "RUIN THE CAR", 66, icon="Play"),
                                     "Banner/Panel/Ads/Icon"),
                            button("Retry", (0, -290), (480, 130), "#90A4AE", "TRY AGAIN", 58),
                        ])
    banner = rect("Banner", pos=(0, -1500), size=(840, 900), components=[
        {"type": "CanvasGroup", "fields": {"alpha": 1, "interactable": True}},
        comp("CoversOnPurpose", reason="a lost duel's banner slides up over the scores it sums up")], children=[banner_panel])
    # High over the podium, where the scores stood: the winner's face stays in sight.
    win = rect("Win", (0.5, 1), pos=(0, -600), size=(840, 220), children=[
        label("Text", "YOU WIN!", 150, box=(840, 220), color="#FFD54A", outline=12)])
    return canvas("CanvasEvaluateSolo", 14, fields, [stuff, banner, win])


def price_tag(name, pos, caption, colour):
    return rect(name, pos=pos, size=(560, 260), rotation=-4, components=[
        image(colour, panel_sprite(), type="Sliced")], children=[
        rect("Hole", pos=(-230, 0), size=(44, 44), components=[image("#FFFFFF", "Circle")]),
        label("Caption", caption, 48, pos=(20, 85), box=(460, 70)),
        label("Price", "0$", 110, pos=(20, -40), box=(480, 150), color="#FFD54A", outline=10),
    ])


def sell_screen():
    fields = {
        "canvasGroup": "Root",
        "carValueRect": "Root/Sell/CarValue",
        "bannerRect": "Root/Sell/Top",
        "carValueText": "Root/Sell/CarValue/Tag/Price",
        "normalSellText": "Root/Sell/CarValue/Normal/Label",
        "grandSellText": "Root/Sell/CarValue/Grand/Label",
        "buyCarPriceText": "Root/Buy/Panel/Tag/Price",
        "initRectPos": [0, -1400],
        "targetRectPos": [0, 0],
        "initBannerPos": [0, 700],
        "targetBannerPos": [0, 0],
        "camOffsetPos": [4.5, 3.6, 7.5],
        "camOffsetEulerAngle": [19, 211, 0],
        "buyCamOffset": [3.4, 3.8, 11.5],
        "mul": 1.5,
        "canvasBuyCar": "Root/Buy",
        "potentialMoneyGain": 300,
        "sellCarPanel": "Root/Sell",
        "buyCarPanel": "Root/Buy",
        "sellCarTopObject": "Root/Sell/Top",
        "sellNormalButton": "Root/Sell/CarValue/Normal",
        "grandSellButton": "Root/Sell/CarValue/Grand",
        "buyNormalButton": "Root/Buy/Panel/Normal",
        "freeBuyButton": "Root/Buy/Panel/Free",
    }
    car_value = rect("CarValue", (0.5, 0), pos=(0, 0), size=(1000, 900), children=[
        price_tag("Tag", (0, 880), "YOUR CAR IS WORTH", "#2F6FE0"),
        rewarded(button("Grand", (0, 630), (760, 170), "#43A047", "0$", 74, icon="Play"), "Root/Sell/CarValue/Grand/Icon"),
        button("Normal", (0, 440), (520, 130), "#5C6BC0", "0$", 60),
    ])
    top = rect("Top", (0.5, 1), pos=(0, 0), size=(1000, 300), children=[
        label("Text", "SELL YOUR CAR", 96, pos=(0, -390), box=(840, 150), color="#FFFFFF", outline=10)])
    sell = full("Sell", children=[top, car_value])
    buy_panel = rect("Panel", (0.5, 0), pos=(0, 620), size=(1000, 700), children=[
        label("Title", "A NEW CAR!", 110, pos=(0, 980), box=(840, 170), color="#FFD54A", outline=12),
        price_tag("Tag", (0, 240), "PRICE", "#E5483D"),
        rewarded(button("Free", (0, -10), (760, 170), "#43A047", "GET IT FREE", 66, icon="Play"), "Root/Buy/Panel/Free/Icon"),
        button("Normal", (0, -200), (520, 130), "#5C6BC0", "BUY", 64),
    ])
    buy = full("Buy", active=False, children=[buy_panel])
    root = full("Root", [{"type": "CanvasGroup", "fields": {"alpha": 1, "interactable": True}}], [sell, buy])
    return canvas("CanvasSellCar", 18, fields, [root])


def main():
    content = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content"
    for make, name in [(evaluate_screen, "CanvasEvaluateSolo"), (sell_screen, "CanvasSellCar")]:
        (content / "screens" / f"{name}.json").write_text(json.dumps(make(), indent=1) + "\n")
    print("CanvasEvaluateSolo and CanvasSellCar written")


if __name__ == "__main__":
    main()
