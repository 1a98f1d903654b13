// The garage stations: the brush's stamps and coverage check, the garage's entry and exit, the
// paint blobs and their mix, and the sticker choices.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/MaskStamp.h"
#include "engine/render/Renderer.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/garage/CanvasBrush.h"
#include "game/garage/CanvasPaintColor.h"
#include "game/garage/CanvasSticker.h"
#include "game/garage/Garage.h"
#include "game/runner/CameraCon.h"
#include "game/runner/MapInstance.h"
#include "game/track/PaintTheFuckingCar.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

// A car with its looks but no model.
class BareCar : public Car {
public:
    // The empty awake and start keep Car's own set-up from running, so whatever a test needs of
    // the car, such as Car::cur, the camera rests or curColor, has to be filled in by the
    // fixtures.
    void awake() override {}
    void start() override {}
};

// The real screens from content, a bare car, the camera rig and the registry's dirt mask.
class Garages : public ScreenFixture {
protected:
    // The base fixture goes first, because the engine and the screens it prepares are used from
    // here on. The car, its tag and Car::cur are in place before the first step, so code that
    // looks for the car during that frame finds it.
    void SetUp() override {
        ScreenFixture::SetUp();
        rs::GameObject& o = e.createGameObject("Car");
        o.setTag("Car");
        car = &o.addComponent<BareCar>();
        Car::cur = car;
        assets = &e.createGameObject("Assets").addComponent<AssetHolder>();
        step();
    }
    // Car::cur is static and outlives the fixture, so it is dropped before the base tears the rest
    // down. Otherwise the next test would begin with a reference left over from this one.
    void TearDown() override {
        Car::cur.reset();
        ScreenFixture::TearDown();
    }
    template <class T>
    T& make(const char* name, rs::Vec3 at = rs::Vec3(0)) {
        // The position is set before the component is added, so its awake can already read where
        // the object stands.
        rs::Engine::AwakeBatch batch(e);
        rs::GameObject& o = e.createGameObject(name);
        o.transform().setPosition(at);
        return o.addComponent<T>();
    }
    // Callers take the difference of two readings with no frame run between them, so just the
    // stamps under test are counted.
    int draws() { return e.system<rs::Renderer>().device().stats().draws; }
    // Copies the mask back from the device so a test can look at single pixels. Dirt is in the
    // alpha channel: 255 is untouched and 0 is wiped off.
    rs::Image maskNow(const rs::RenderTexture& mask) {
        rs::Image img;
        e.system<rs::Renderer>().readPixels(mask, img);
        return img;
    }
    // The brush screen open on a mask of the given pixels, with the 64-pixel brush.
    CanvasBrush& brushOn(const rs::Image& pixels) {
        CanvasBrush* brush = ui->OpenUI<CanvasBrush>();
        // The new mask replaces the one of the previous case and is shared with the screen, so a
        // test can read through the fixture's member what the brush has drawn.
        mask = std::make_shared<rs::RenderTexture>(pixels.width, pixels.height, false);
        mask->upload(pixels);
        brush->Bake(mask, nullptr);
        return *brush;
    }
    static rs::Image dirty(int w, int h, uint8_t alpha = 255) {
        rs::Image img(w, h);
        // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 touches
        // alpha alone.
        for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = alpha;
        return img;
    }

    BareCar* car = nullptr;
    AssetHolder* assets = nullptr;
    std::shared_ptr<rs::RenderTexture> mask;
};

// --- Brush: stamps -------------------------------------------------------------------------------

TEST_F(Garages, AStrokeStampsAtMostAQuarterBrushApart) {
    // The expected count is the distance divided by the 16-pixel spacing, rounded up. 100 / 16 =
    // 6.25 gives 7 stamps, 16 / 16 gives 1, and 16.5 / 16 gives 2, one between and one at the end.
    struct Case {
        float from, to;  // mask pixels along a row
        int stamps;
        const char* what;
    } cases[] = {
        {20, 120, 7, "a fast 100-pixel stroke: 6 between and the end point"},
        {20, 30, 1, "10 pixels: the end point alone"},
        {20, 36, 1, "exactly one spacing"},
        {20, 36.5f, 2, "just over one spacing"},
    };
    for (const Case& c : cases) {
        CanvasBrush& brush = brushOn(dirty(256, 256));
        ASSERT_FLOAT_EQ(brush.maxDragDist, 16.0f) << "a 64-pixel brush stamps every 16 pixels";
        brush.OnPointerDown({0, 0});
        // StampAt takes fractions of the mask, hence the division by 256, and returns how many
        // stamps it drew. The first point has no predecessor, so there is no gap to fill.
        EXPECT_EQ(brush.StampAt({c.from / 256, 0.5f}), 1) << "a stroke begins with one stamp";
        const int before = draws();
        EXPECT_EQ(brush.StampAt({c.to / 256, 0.5f}), c.stamps) << c.what;
        EXPECT_EQ(draws() - before, c.stamps) << c.what << ": draws reach the device";
        // The screen is closed and given frames to finish before the next case opens it again on a
        // fresh mask.
        ui->CloseUI<CanvasBrush>();
        step(30);
    }
}

// The two touches are 200 pixels apart. Had the end of the first stroke been kept, the second
// touch would fill the gap with 13 stamps (200 / 16 = 12.5, rounded up) and wipe pixel 120 on the
// way.
TEST_F(Garages, ANewStrokeNeverFillsFromTheLastOnesEnd) {
    CanvasBrush& brush = brushOn(dirty(256, 256));
    brush.OnPointerDown({0, 0});
    brush.StampAt({20.0f / 256, 0.5f});
    brush.OnEndDrag();
    brush.OnPointerDown({0, 0});  // the finger lifts and comes down elsewhere
    EXPECT_EQ(brush.StampAt({220.0f / 256, 0.5f}), 1);
    const rs::Image img = maskNow(*mask);
    EXPECT_EQ(img.at(20, 128)[3], 0) << "first stroke erased";
    EXPECT_EQ(img.at(220, 128)[3], 0) << "second stroke erased";
    EXPECT_EQ(img.at(120, 128)[3], 255) << "nothing drawn between the strokes";
}

TEST_F(Garages, SlidingOffStampsOnceAtTheBorderOnTheLineOfTravel) {
    // BorderPoint carries the line from last through cur on to the first edge of the 0..1 square.
    // In the second case each step is (0.2, 0.1), so from (0.8, 0.5) one more step meets x = 1 at
    // y = 0.6, long before y reaches 1. In the last case the line leads away from the mask, so
    // there is no point to find.
    struct Case {
        rs::Vec2 last, cur;
        bool found;
        rs::Vec2 border;
        const char* what;
    } cases[] = {
        {{0.3f, 0.5f}, {0.2f, 0.5f}, true, {0.0f, 0.5f}, "moving left: the left edge"},
        {{0.6f, 0.4f}, {0.8f, 0.5f}, true, {1.0f, 0.6f}, "moving right and down: the right edge first"},
        {{0.5f, 0.5f}, {0.5f, 0.7f}, true, {0.5f, 1.0f}, "straight down: the bottom edge"},
        {{0.5f, 0.3f}, {0.5f, 0.2f}, true, {0.5f, 0.0f}, "straight up: the top edge"},
        {{-0.2f, 0.5f}, {-0.3f, 0.5f}, false, {0, 0}, "both points beyond the left edge"},
    };
    for (const Case& c : cases) {
        // The start value lies far from each expected border point, so a call that reports success
        // without writing a result fails the distance check.
        rs::Vec2 at{-1, -1};
        ASSERT_EQ(CanvasBrush::BorderPoint(c.last, c.cur, at), c.found) << c.what;
        if (c.found) {
            EXPECT_NEAR(glm::distance(at, c.border), 0.0f, 1e-5f) << c.what;
        }
    }

    CanvasBrush& brush = brushOn(dirty(256, 256));
    brush.OnPointerDown({0, 0});
    brush.StampAt({0.5f, 0.5f});
    // This second point gives the stroke a direction, straight left, which SlideOff needs to carry
    // it on. It also leaves the last stamp at 0.45 × 256 = 115.2 pixels; 115.2 / 16 = 7.2, rounded
    // up, makes the 8 draws expected below.
    brush.StampAt({0.45f, 0.5f});
    const int before = draws();
    brush.SlideOff();
    // One more stroke point, on the border: the stroke is carried there, a quarter brush a stamp.
    EXPECT_EQ(draws() - before, 8) << "115 pixels from the last stamp to the border";
    // lastPos is in mask pixels, not fractions: the row 0.5 becomes 128.
    EXPECT_NEAR(brush.lastPos.x, 0.0f, 1e-3f);
    EXPECT_NEAR(brush.lastPos.y, 128.0f, 1e-3f) << "on the line of the last movement";
    EXPECT_TRUE(brush.isSetLAstPos) << "the stroke is over";
    EXPECT_EQ(maskNow(*mask).at(0, 128)[3], 0) << "the stamp sits on the left border";
    EXPECT_EQ(maskNow(*mask).at(0, 20)[3], 255) << "away from that line the border keeps its dirt";
    // No pointer-down comes before this touch, so SlideOff itself must have ended the stroke.
    // Joined to the border point, some 252 pixels away, it would have taken 16 stamps.
    EXPECT_EQ(brush.StampAt({0.9f, 0.9f}), 1) << "the next touch starts afresh";
}

// --- Brush: coverage ----------------------------------------------------------------------------

TEST_F(Garages, TheReadBackCompletesBelowTheThresholdOnly) {
    // The sum is the total of the mask's alpha bytes. The comparison is strict: 127099 counts as
    // clean and 127100 does not.
    struct Case {
        uint64_t sum;
        bool completes;
    } cases[] = {{127099, true}, {127100, false}, {0, true}, {500000, false}};
    for (const Case& c : cases) {
        rs::Image img(256, 256);
        // Spreads the wanted sum over as many full pixels as fit, with the rest in one more.
        // 127099 becomes 498 pixels of 255 and one of 109.
        uint64_t left = c.sum;
        for (size_t i = 3; i < img.pixels.size() && left > 0; i += 4) {
            img.pixels[i] = static_cast<uint8_t>(std::min<uint64_t>(255, left));
            left -= img.pixels[i];
        }
        ASSERT_EQ(rs::MaskStamp::alphaSum(img), c.sum);
        CanvasBrush& brush = brushOn(img);
        // The alpha sum of a fully dirty 256 by 256 mask, 16,711,680.
        brush.maxPix = 256 * 256 * 255;
        // The first check comes later than the regular interval by kFirstCheckExtra; the last 0.1
        // s makes sure it has run before the results are read.
        seconds(brush.checkInterval + CanvasBrush::kFirstCheckExtra + 0.1);
        EXPECT_EQ(brush.lastSum, c.sum) << "the mask was read back and summed";
        EXPECT_EQ(brush.isFinishing, c.completes) << c.sum;
        EXPECT_EQ(brush.isCheck, !c.completes) << c.sum << ": checks go on until it is clean";
        ui->CloseUI<CanvasBrush>();
        step(30);
    }
}

// --- Garage --------------------------------------------------------------------------------------

class GarageStation : public Garages {
protected:
    void SetUp() override {
        Garages::SetUp();
        // One node, a child of the car, serves as the camera's rest for the brush, glass and
        // sticker stations alike. The camera itself starts well away from it, so a flight there
        // and back can be measured.
        rest = &e.createGameObject("CamBrushRest", &car->transform());
        rest->transform().setLocalPosition({3, 4, -2});
        car->camBrushRestTrans = rest;
        car->camGlassCleanRestTrans = rest;
        car->camStickerRest = rest;
        cam = &make<CameraCon>("Camera", {0, 9.5f, -12.5f});
        cam->isFollow = true;
    }
    Garage& garage(bool brush = true, bool glass = false) {
        rs::Engine::AwakeBatch batch(e);
        // The flags are written while the batch is still open, and the tests run a step before the
        // car enters, so the garage starts with its kind already chosen.
        Garage& g = e.createGameObject("Garage").addComponent<Garage>();
        g.isBrush = brush;
        g.isGlassCleaning = glass;
        return g;
    }
    rs::GameObject* rest = nullptr;
    CameraCon* cam = nullptr;
};

TEST_F(GarageStation, ABikeNeverCleansGlass) {
    struct Case {
        CarType type;
        bool glass, cleansGlass;
    } cases[] = {{CarType::Sedan, true, true}, {CarType::Bike, true, false}, {CarType::Bike, false, false},
                 {CarType::Sedan, false, false}};
    // The cases share one car whose type changes, so the result has to come from the current type.
    // A bike turns the flag off, while a flag that was off stays off for either type.
    for (const Case& c : cases) {
        car->carType = c.type;
        Garage& g = garage(true, c.glass);
        step();
        EXPECT_EQ(g.IsGlassCleaning(), c.cleansGlass) << "at start";
        g.isGlassCleaning = c.glass;  // set again as a template might, after start
        g.onTriggerEnter(*car);
        EXPECT_EQ(g.isGlassCleaning, c.cleansGlass) << "at entry";
        g.ExitGarage();
        e.destroyImmediate(g.gameObject());
    }
}

// Nothing stamps the mask here, so the dirt stays and the time limit alone can end the station.
// The checks fall 24.85 s and 25.15 s after the screen opens, either side of the limit.
TEST_F(GarageStation, TheBrushStationEndsAfter25SecondsIfNeverClean) {
    Garage& g = garage();
    step();
    g.onTriggerEnter(*car);
    EXPECT_TRUE(g.isBrushing);
    EXPECT_FALSE(cam->isFollow);
    seconds(Garage::kOpenDelay + 0.05);
    ASSERT_TRUE(ui->IsUICanvasOpened<CanvasBrush>()) << "the brush screen opens after the flight";
    EXPECT_TRUE(ui->GetUICanvas<CanvasBrush>()->dirtMask) << "baked with the garage's mask";
    seconds(24.8);
    EXPECT_TRUE(g.isBrushing) << "just before the limit";
    seconds(0.3);
    EXPECT_FALSE(g.isBrushing) << "25 s after the screen opened";
}

TEST_F(GarageStation, TheRunResumes112SecondsAfterTheExitAndASecondExitChangesNothing) {
    PlayerCon& player = makePlayer();
    Garage& g = garage();
    step();
    // Taken before the entry, because entering starts the camera's flight away from here.
    const rs::Vec3 origin = cam->transform().position();
    g.onTriggerEnter(*car);
    EXPECT_FALSE(player.isRunNormal);
    seconds(Garage::kOpenDelay + 0.5);
    g.ExitGarage();
    // The exit gives back the normal run at once, but the camera takes up following later, as the
    // checks below show.
    EXPECT_TRUE(player.isRunNormal);
    seconds(0.5);
    // Comes 0.5 s into the first exit. If it restarted the wait, the camera would follow only
    // after 1.62 s and the check at 1.17 s would fail.
    g.ExitGarage();  // the time limit firing after the finish
    seconds(0.52);
    EXPECT_NEAR(glm::distance(cam->transform().position(), origin), 0.0f, 1e-3f)
        << "the first flight back ended on time: the second exit did not start another";
    EXPECT_FALSE(cam->isFollow) << "1.02 s after the exit: still waiting";
    seconds(0.15);
    EXPECT_TRUE(cam->isFollow) << "1.17 s after the exit: the run goes on";
    EXPECT_TRUE(player.isMovable);
}

TEST_F(GarageStation, AStickerGarageOffersTheGeneratedStickersAndEndsOnDone) {
    // With both the brush and the glass flags off, the garage is a sticker station.
    Garage& g = garage(false);
    step();
    g.onTriggerEnter(*car);
    seconds(Garage::kOpenDelay + 0.05);
    ASSERT_TRUE(ui->IsUICanvasOpened<CanvasSticker>());
    CanvasSticker& s = *ui->GetUICanvas<CanvasSticker>();
    EXPECT_GE(assets->moneySprites.size() + assets->adsSpirtes.size(), 6u) << "six designs at least";
    ASSERT_TRUE(s.moneyTex && s.adsTex);
    ASSERT_TRUE(s.moneySticker.image);
    // Counts the pixels with an alpha above 200. The bound below is 128 × 128 / 8 = 2048 of them,
    // so an empty or nearly transparent picture fails.
    int opaque = 0;
    for (size_t i = 3; i < s.moneySticker.image->pixels.size(); i += 4) opaque += s.moneySticker.image->pixels[i] > 200;
    EXPECT_GT(opaque, 128 * 128 / 8) << "the design covers a good part of the picture";
    s.OnClickDone();
    seconds(Garage::kResumeDelay + 0.1);
    EXPECT_TRUE(cam->isFollow);
}

// --- Sticker screen -------------------------------------------------------------------------------

TEST_F(Garages, TheMoneyStickerCosts500OnceAnOpening) {
    // The first two cases sit on either side of the price: 499 buys nothing, and 500 is just
    // enough and leaves 0.
    struct Case {
        int money;
        bool bought;
        int left;
    } cases[] = {{499, false, 499}, {500, true, 0}, {1200, true, 700}};
    for (const Case& c : cases) {
        game().money = c.money;
        CanvasSticker& s = *ui->OpenUI<CanvasSticker>();
        auto tex = std::make_shared<rs::Texture>(std::make_shared<rs::Image>(4, 4));
        s.Setup({}, {}, tex, nullptr);
        s.OnClickMoney();
        EXPECT_EQ(game().money, c.left) << c.money;
        EXPECT_EQ(s.isMoney, c.bought) << c.money;
        EXPECT_EQ(s.selected, c.bought ? 1 : 0);
        seconds(0.3);
        if (!c.bought) {
            EXPECT_GT(s.nemText->color.a, 0.9f) << "the not-enough-money notice shows";
        }
        // Goes to the free sticker and back. With 1200 the money must stay at 700 and not fall to
        // 200, and with 499 the second try is refused like the first. The next case opens the
        // screen anew and pays again, so a purchase is remembered for one opening.
        s.OnClickNorm();
        s.OnClickMoney();
        EXPECT_EQ(game().money, c.left) << "choosing it again in the same opening is free";
        s.Close();
        seconds(0.6);
        ASSERT_FALSE(ui->IsUICanvasOpened<CanvasSticker>());
    }
}

// --- Paint screen ---------------------------------------------------------------------------------

class PaintScreen : public Garages {
protected:
    void SetUp() override {
        Garages::SetUp();
        map = &make<MapInstance>("Map");
        MapInstance::Cur = map;
        // The list is indexed by bottle type: 0 is red, 1 green and 2 blue. The car's colour
        // matches none of them, so a mix that still holds it can be told from a merged one.
        assets->sprayColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        car->curColor = {0.2f, 0.3f, 0.4f, 1};
    }
    // The screen keeps its boxes and switches off those it does not need, so the active ones, in
    // slot order, are the blobs on offer.
    std::vector<ColorBox*> shown(CanvasPaintColor& s) {
        std::vector<ColorBox*> out;
        for (auto& b : s.colorBoxList)
            if (b && b->gameObject().activeSelf()) out.push_back(b.get());
        return out;
    }
    MapInstance* map = nullptr;
};

TEST_F(PaintScreen, OneBlobPerBottleInTypeOrder) {
    // The map holds the number of bottles for each type, so {0: 2, 2: 1} gives the blobs 0, 0, 2.
    // It is ordered by key, which is why the last case, written with type 2 first, still expects
    // 1, 2.
    struct Case {
        std::map<int, int> bottles;
        std::vector<int> types;
    } cases[] = {{{{0, 2}, {2, 1}}, {0, 0, 2}}, {{}, {}}, {{{2, 1}, {1, 1}}, {1, 2}}};
    for (const Case& c : cases) {
        map->sprayBottleDict = c.bottles;
        CanvasPaintColor& s = *ui->OpenUI<CanvasPaintColor>();
        const auto blobs = shown(s);
        ASSERT_EQ(blobs.size(), c.types.size());
        for (size_t i = 0; i < blobs.size(); ++i) {
            EXPECT_EQ(blobs[i], s.colorBoxList[i].get()) << "from the first slot on";
            EXPECT_EQ(blobs[i]->sprayBottleType, c.types[i]);
            EXPECT_EQ(blobs[i]->image->color, assets->sprayColors[c.types[i]]);
        }
        EXPECT_EQ(s.Mix(), car->curColor) << "the box starts with the car's colour";
        s.Close();
    }
}

TEST_F(PaintScreen, AFewBlobsStandCentredAndNoBottleIsSaidSo) {
    map->sprayBottleDict = {{1, 2}};
    CanvasPaintColor& s = *ui->OpenUI<CanvasPaintColor>();
    auto blobs = shown(s);
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_NEAR(blobs[0]->rect->anchoredPosition.x, -blobs[1]->rect->anchoredPosition.x, 1e-3f)
        << "the two blobs stand either side of the middle";
    EXPECT_LT(std::abs(blobs[0]->rect->anchoredPosition.x), 200.0f) << "not against the left edge";
    EXPECT_TRUE(s.helpObject->activeSelf());
    EXPECT_FALSE(s.noPaintObject->activeSelf());
    s.MergeColor(*blobs[0]);
    seconds(0.4);
    EXPECT_NEAR(blobs[1]->rect->anchoredPosition.x, 0.0f, 1e-3f) << "the one left moves to the middle";
    s.Close();
    // The close has to finish before the screen is opened again. The checks below go on using s,
    // so they rely on the reopened screen being the same object.
    step(120);

    map->sprayBottleDict = {};
    ui->OpenUI<CanvasPaintColor>();
    EXPECT_TRUE(shown(s).empty());
    EXPECT_TRUE(s.noPaintObject->activeSelf()) << "with nothing to drag the screen says why";
    EXPECT_FALSE(s.helpObject->activeSelf());
}

TEST_F(PaintScreen, RedThenBlueMixesToPurpleAndThePaintButtonPaintsOnce) {
    map->sprayBottleDict = {{0, 1}, {2, 1}};
    CanvasPaintColor& s = *ui->OpenUI<CanvasPaintColor>();
    step();
    PaintTheFuckingCar& station = make<PaintTheFuckingCar>("Station");
    // Set by hand, as no car drives into this station; the paint button then has a running station
    // to end.
    station.isPainting = true;
    auto blobs = shown(s);
    ASSERT_EQ(blobs.size(), 2u);
    // Kept by pointer, because the blob changes place once red is merged: it slides into the first
    // position.
    ColorBox* blue = blobs[1];
    s.MergeColor(*blobs[0]);
    EXPECT_EQ(s.Mix(), rs::Vec4(1, 0, 0, 1)) << "the first blob replaces the mix";
    seconds(0.4);
    EXPECT_NEAR(glm::distance(blue->rect->anchoredPosition, s.boxPosList[0]), 0.0f, 1e-3f) << "the gap closes";
    s.MergeColor(*blue);
    const rs::Vec4 purple = s.Mix();
    // A plain average of red and blue would be (0.5, 0, 0.5), about 0.71 away, so this bound tells
    // paint mixing from averaging.
    EXPECT_LT(glm::distance(purple, rs::Vec4(1, 0, 1, 1)), 0.05f) << "then each blob is mixed in as paint: a bright purple";

    // Each colour change flips this flag, so a second one would flip it back and the comparison
    // below would find no difference.
    const bool fadeBefore = car->isFadeToZero;
    s.OnCLickPaint();
    s.OnCLickPaint();
    EXPECT_EQ(car->curColor, purple);
    EXPECT_NE(car->isFadeToZero, fadeBefore) << "painted once: one colour change, not two";
    EXPECT_FALSE(ui->IsUICanvasOpened<CanvasPaintColor>());
    seconds(CanvasPaintColor::kExitDelay + 0.05);
    EXPECT_FALSE(station.isPainting) << "the station ends 1.32 s later";
}

TEST_F(PaintScreen, ABlobDroppedAwayFromTheBoxSnapsBack) {
    EXPECT_FLOAT_EQ(ColorBox::BackSeconds(100), 0.245f);
    EXPECT_FLOAT_EQ(ColorBox::BackSeconds(900), 0.42f);
    map->sprayBottleDict = {{1, 1}};
    CanvasPaintColor& s = *ui->OpenUI<CanvasPaintColor>();
    step();
    ColorBox& blob = *shown(s)[0];
    // Read before the drag, as the place the blob must come back to.
    const rs::Vec2 home = blob.RootPos;
    rs::PointerEventData at;
    // Pointer events are in screen coordinates, so the blob's own origin is converted first and
    // the finger comes down on the blob.
    at.position = blob.rect->localToScreen({0, 0});
    blob.onPointerDown(at);
    at.position += rs::Vec2(30, -200);
    blob.onDrag(at);
    EXPECT_GT(glm::distance(blob.rect->anchoredPosition, home), 50.0f) << "the blob follows the finger";
    blob.onPointerUp(at);
    // Longer than 0.42 s, the longer of the two return times checked above, so the blob has come
    // to rest.
    seconds(0.5);
    EXPECT_NEAR(glm::distance(blob.rect->anchoredPosition, home), 0.0f, 1e-3f);
    EXPECT_TRUE(blob.IsVisible) << "not merged";
}

}  // namespace
