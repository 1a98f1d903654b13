/*
 * Checks maps at two scales: single components on hand-made objects, and the real level content
 * loaded from the default folder. The component tests build a small scene in their own engine and
 * compare it with positions worked out by hand. The Levels fixture loads the content and keeps
 * saved values in a temporary folder of its own. Its last two tests create the managers first,
 * then set the saved level and add a PlayerCon, whose first frame puts the chosen map into
 * MapInstance::Cur. They destroy map and player after each case, so that the next one starts from
 * a new pair.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/Transform.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/services/Services.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/runner/MapFormula.h"
#include "game/runner/MapInstance.h"
#include "game/runner/MoveSideWay.h"
#include "game/runner/PathHolder.h"
#include "game/runner/PlayerCon.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/screens/ScreenArt.h"

namespace {

TEST(Map, BottlesCountUpFromOneAndUncollectedTypesStayAbsent) {
    rs::Engine e;
    MapInstance& map = e.createGameObject("Map").addComponent<MapInstance>();
    // Cur is already set when addComponent returns; no frame has to run first.
    EXPECT_EQ(MapInstance::Cur.get(), &map);
    for (int i = 0; i < 3; ++i) map.AddBottle(2);
    map.AddBottle(0);
    EXPECT_EQ(map.sprayBottleDict.at(2), 3);
    EXPECT_EQ(map.sprayBottleDict.at(0), 1);
    // A type that was never added has no entry at all, so a reader must test for the key and not
    // expect a count of 0.
    EXPECT_FALSE(map.sprayBottleDict.contains(1));
}

// Seven points hold two cubic segments that share anchor 1. The result drops the very first anchor
// and lists each segment's end anchor before its two control points, with the offset added to
// every point.
TEST(Map, GetPathTurnsTwoStoredSegmentsIntoTweenWaypoints) {
    rs::Engine e;
    PathHolder& holder = e.createGameObject("Bonus").addComponent<PathHolder>();
    // anchor 0, out 0, in 1, anchor 1, out 1, in 2, anchor 2
    holder.paths = {SubBeizerPath{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}}}};
    const rs::Vec3 offset{0, 10, 100};
    const std::vector<rs::Vec3> got = holder.GetPath(offset);
    const float order[] = {3, 1, 2, 6, 4, 5};  // anchor 1, out 0, in 1, anchor 2, out 1, in 2
    ASSERT_EQ(got.size(), 6u);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], rs::Vec3(order[i], 0, 0) + offset) << i;
    // GetPath changes its holder: after the call the seven source points are gone and six shifted
    // waypoints stand in their place.
    EXPECT_EQ(holder.paths[0].subPath, got) << "the stored sub-path itself is rewritten";
    // A holder without sub-paths gives an empty list, and needs no game object for it.
    EXPECT_TRUE(PathHolder().GetPath(offset).empty());
}

TEST(Map, MoveSideWayFromTheCentreSweepsLeftRightAndBack) {
    rs::Engine e;
    rs::GameObject& parent = e.createGameObject("Track");
    rs::GameObject& o = e.createGameObject("Hammer", &parent.transform());
    o.transform().setLocalPosition({0, 0, 7});
    MoveSideWay& m = o.addComponent<MoveSideWay>();
    m.leftDist = m.rightDist = 2;
    m.isLeft = true;
    m.timePerRound = 4;
    // Starts the component; this frame counts toward the round, which is why the first wait below
    // is one frame short of a second.
    e.runFrames(1);
    // Runs on from wherever the last call stopped, so the waits add up. Adding 0.5 rounds to the
    // nearest frame, since a plain cast would cut 59.99 down to 59.
    auto xAfter = [&](double s) {
        e.runFrames(static_cast<int>(s * 60 + 0.5));
        return o.transform().localPosition().x;
    };
    // 2 left, 4 right, 2 back: a quarter, a half and a quarter of the round.
    EXPECT_NEAR(xAfter(1.0 - 1 / 60.0), -2.0f, 0.05f);
    EXPECT_NEAR(xAfter(2.0), 2.0f, 0.05f);
    EXPECT_NEAR(xAfter(1.0), 0.0f, 0.05f);
    EXPECT_NEAR(xAfter(1.0), -2.0f, 0.05f) << "it repeats";
    // The sweep writes x only and must leave the depth along the road as it was.
    EXPECT_FLOAT_EQ(o.transform().localPosition().z, 7.0f);
}

TEST(Map, MoveSideWayAccountsForItsOffsetFromTheCentreLine) {
    rs::Engine e;
    rs::GameObject& o = e.createGameObject("Saw");
    o.transform().setLocalPosition({1, 0, 0});
    MoveSideWay& m = o.addComponent<MoveSideWay>();
    m.leftDist = 3;
    m.rightDist = 2;
    m.offsetRottPos = 0.5f;  // r = 1.5
    m.timePerRound = 12;     // the closed path is 0.5 + 5 + 4.5 = 10 long
    e.runFrames(1);
    // At 10 units per 12 s, the 0.5 units to the right edge take 0.6 s or 36 frames, one of which
    // has already run. Local x is then 1 + 0.5 = 1.5.
    e.runFrames(static_cast<int>(0.6 * 60) - 1);
    EXPECT_NEAR(o.transform().localPosition().x, 1.5f, 0.05f) << "right edge first: 2 - 1.5 right of the start";
    // Edge to edge is 5 units, which takes 6 s at the same speed and ends at 1.5 - 5 = -3.5.
    e.runFrames(6 * 60);
    EXPECT_NEAR(o.transform().localPosition().x, -3.5f, 0.05f) << "left edge: 1.5 + 3 left of the start";
}

// The real level content: every listed level loads, its run ends at lastRoadPos, and it is cheap.
class Levels : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep folders apart when several tests run at the same
        // time.
        dir = std::filesystem::temp_directory_path() /
              ("rs_levels_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // Saved values go to this test's own folder, so one run cannot read what another has
        // stored.
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        content().load(GameContent::defaultFolder());
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
    }
    GameContent& content() { return e.system<GameContent>(); }

    rs::Engine e;
    std::filesystem::path dir;
};

TEST_F(Levels, EveryLevelIsAMapWhoseStraightRoadEndsAtItsLastPointAndStaysCheapToDraw) {
    const auto& levels = content().registry().levels;
    ASSERT_GE(levels.size(), 3u);
    std::set<std::pair<int, int>> shapesOfRoads;  // (length, rows) differ between levels
    for (const std::string& name : levels) {
        rs::GameObject& root = content().instantiate(name);
        MapInstance* map = root.getComponent<MapInstance>();
        ASSERT_NE(map, nullptr) << name;
        // These are assertions and not expectations because the lines below dereference
        // lastRoadPos and read the ends of roadPath.
        ASSERT_TRUE(map->lastRoadPos && map->endStartPoint && map->endEndPoint) << name;
        ASSERT_GE(map->roadPath.size(), 2u) << name;
        // roadPath is in the map's local space, so its last point is turned into a world position
        // before it is compared with the marker.
        EXPECT_LT(glm::distance(root.transform().transformPoint(map->roadPath.back()),
                                map->lastRoadPos->transform().position()),
                  1e-3f)
            << name;
        const std::vector<rs::Vec3> run = map->RunWaypoints(root.transform().position());
        // Exact equality, unlike the tolerance above: the run has to end on the marker's own
        // position.
        EXPECT_EQ(run.back(), map->lastRoadPos->transform().position()) << name;
        // Straight ahead: every waypoint the car drives to lies on the start's line (the camera never turns).
        const rs::Vec3 start = root.transform().transformPoint(map->roadPath.front());
        for (const rs::Vec3& point : run) EXPECT_NEAR(point.x, start.x, 1e-3f) << name;
        rs::Transform* track = nullptr;
        for (rs::Transform* child : root.transform().children())
            if (child->gameObject().name() == "Track") track = child;
        ASSERT_NE(track, nullptr) << name;
        // Equal pairs collapse in the set, so its size matches the number of levels only if no two
        // roads share both whole-unit length and row count.
        shapesOfRoads.insert({static_cast<int>(map->roadPath.back().z), static_cast<int>(track->children().size())});
        int shapes = 0;
        // The engine's object list is flat, so the level's own objects are picked out by ancestry,
        // with the root let in by the second test.
        for (rs::GameObject* o : e.objects())
            if (o->transform().isChildOf(root.transform()) || o == &root) shapes += o->getComponent<rs::ShapeRenderer>() ? 1 : 0;
        EXPECT_GT(shapes, 50) << name << " looks like a road";
        EXPECT_LE(shapes, 400) << name;
        // Removed before the next level is made, so that the levels are not all alive together.
        e.destroyImmediate(root);
    }
    EXPECT_EQ(shapesOfRoads.size(), levels.size()) << "every road differs in length or rows";
}

TEST_F(Levels, TheSavedLevelPicksTheMapInListOrderAndWrapsAround) {
    rs::GameObject& managers = e.createGameObject("Managers");
    {
        // The block closes the batch before AssetHolder::ins and DataManager::ins are used, which
        // happens below without a frame in between.
        rs::Engine::AwakeBatch batch(e);
        managers.addComponent<AssetHolder>();
        managers.addComponent<DataManager>();
    }
    const auto& list = AssetHolder::ins->levelStorageSO.levelList;
    ASSERT_GE(list.size(), 3u);
    const int n = static_cast<int>(list.size());
    struct Case {
        int level;
        size_t map;
    };
    // The map index is the level modulo the list length. With three maps, level 5 gives index 2
    // and level 7 gives index 1.
    for (const Case c : {Case{0, 0}, Case{n, 0}, Case{2 * n, 0}, Case{1, 1}, Case{n + 2, 2}, Case{2 * n + 1, 1}}) {
        DataManager::ins->gameData.level = c.level;
        rs::GameObject& root = e.createGameObject("PlayerCon");
        root.addComponent<PlayerCon>();
        e.runFrames(1);
        ASSERT_TRUE(MapInstance::Cur) << c.level;
        EXPECT_EQ(MapInstance::Cur->gameObject().name(), list[c.map]) << "level " << c.level;
        // With the old map gone, the name read in the next case can only come from a newly made
        // one.
        e.destroyImmediate(MapInstance::Cur->gameObject());
        e.destroyImmediate(root);
    }
}

TEST_F(Levels, TheLevelStartOpensTheScreensAndPlacesTheCarBesideTheDriverAfterTheFirstRun) {
    registerScreenImages(content().assets());
    rs::GameObject& managers = e.createGameObject("Managers");
    {
        rs::Engine::AwakeBatch batch(e);
        managers.addComponent<AssetHolder>();
        managers.addComponent<DataManager>();
        managers.addComponent<UIManager>().uiCanvasParentTrans = &e.createGameObject("Screens");
    }
    // side is the lateral position the car starts at: 0 on a first launch, -0.24 otherwise.
    struct Case {
        int level;
        bool inToGame;
        float side;
        bool firstLaunch;  // the menu starts the run at once
    };
    rs::Prefs& prefs = e.system<rs::Services>().prefs();
    // A launch counts as the first only at level 0 without the InToGame key; either the key or a
    // higher level is enough to end that.
    for (const Case c : {Case{0, false, 0.0f, true}, Case{0, true, -0.24f, false}, Case{4, false, -0.24f, false}}) {
        // All cases share one prefs store, so a key written during the second case would otherwise
        // still be there in the third.
        prefs.deleteKey("InToGame");
        if (c.inToGame) prefs.setInt("InToGame", 2710);
        DataManager::ins->gameData.level = c.level;
        rs::GameObject& root = e.createGameObject("PlayerCon");
        root.addComponent<PlayerCon>();
        e.runFrames(1);
        EXPECT_FLOAT_EQ(PlayerCon::ins->CurSide, c.side) << c.level << " " << c.inToGame;
        EXPECT_FLOAT_EQ(PlayerCon::ins->TarSide, c.side);
        EXPECT_EQ(PlayerCon::ins->isMovable, c.firstLaunch) << "only a first launch starts without a tap";
        EXPECT_EQ(PlayerCon::ins->CamFollowTrans.get(), &root);
        EXPECT_TRUE(UIManager::ins->IsUICanvasOpened<CanvasGamePlay>()) << "the map's set-up opens the HUD";
        EXPECT_EQ(UIManager::ins->IsUICanvasOpened<CanvasMainMenu>(), !c.firstLaunch)
            << "and the main menu, which a first launch skips";
        e.destroyImmediate(MapInstance::Cur->gameObject());
        e.destroyImmediate(root);
    }
    EXPECT_TRUE(prefs.has("PRF_LoadTime_End")) << "the first-load measurement is closed";
}

}  // namespace
