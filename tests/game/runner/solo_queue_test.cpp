/*
 * Tests the rules of a duel, first as plain functions over lists of parts and then on map objects
 * in a running engine. The function tests cover how many rows the opponent may get right, which
 * parts its plan takes, how percentages round and how the taken parts are lined up with the rows.
 * The object tests grade rows and settle the result, and let an opponent's car collect a part from
 * a provider. Part lists are matched by index, one entry per row.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Transform.h"
#include "game/car/VehiclePart.h"
#include "game/runner/MapSoloQueue.h"

namespace {

using V = VehiclePartType;
// Short name for the enum value that marks a row where no part was taken.
constexpr V NUL = V::NULLLLLLLLLLLLLLLLLLLLLLLLL;

TEST(SoloQueue, TheOpponentsLimitOnFiveRowsIsTwoThreeOrFour) {
    const struct {
        float r;
        int n;
    } cases[] = {{0.3f, 2}, {0.5f, 2}, {0.6f, 3}, {0.7f, 4}, {0.84f, 4}};
    for (const auto& c : cases) EXPECT_EQ(MapSoloQueue::OpponentCorrectLimit(c.r, 5), c.n) << "r " << c.r;
    std::set<int> seen;
    // Sweeps the allowed range of r in small steps. Comparing the whole set shows both that 2, 3
    // and 4 are all reached and that no other count, such as 1 or 5, turns up.
    for (float r = MapSoloQueue::kOpponentRMin; r <= MapSoloQueue::kOpponentRMax; r += 0.001f)
        seen.insert(MapSoloQueue::OpponentCorrectLimit(r, 5));
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

// Heads takes the correct part and uses up one of the limit; tails, or a spent limit, takes the
// rival part. With limit 2 and all heads, rows 1 and 2 are correct and the other three are rival.
// With limit 4 and heads on rows 2 and 4 only those two are correct, so the limit is a ceiling and
// not a target.
TEST(SoloQueue, ThePlanTakesTheCorrectPartOnHeadsWhileTheLimitLasts) {
    const std::vector<V> correct{V::Part_1, V::Part_5, V::Part_6, V::Part_7, V::Part_8};
    const std::vector<V> rival{V::Part_37, V::Part_41, V::Part_42, V::Part_43, V::Part_26};
    const struct {
        int limit;
        std::vector<bool> coins;
        std::vector<V> plan;
    } cases[] = {
        {2, {true, true, true, true, true}, {V::Part_1, V::Part_5, V::Part_42, V::Part_43, V::Part_26}},
        {4, {false, true, false, true, false}, {V::Part_37, V::Part_5, V::Part_42, V::Part_7, V::Part_26}},
        {0, {true, true, true, true, true}, rival},
    };
    for (const auto& c : cases) {
        size_t flip = 0;
        EXPECT_EQ(MapSoloQueue::PlanOpponent(c.limit, correct, rival, [&] { return bool(c.coins[flip++]); }), c.plan)
            << "limit " << c.limit;
        // The coin is thrown for a row even after the limit is spent, as the cases with limits 2
        // and 0 show.
        EXPECT_EQ(flip, 5u) << "one coin per row";
    }
}

// The eighths are the ties: 12.5 goes down to 12, 37.5 up to 38 and 62.5 down to 62.
TEST(SoloQueue, PercentagesRoundHalfToEven) {
    const struct {
        int count, rows, percent;
    } cases[] = {{1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {0, 5, 0}, {4, 5, 80}};
    for (const auto& c : cases)
        EXPECT_EQ(MapSoloQueue::Percent(c.count, c.rows), c.percent) << c.count << " of " << c.rows;
}

// A part belongs to a row if it is that row's correct or rival part. With Part_1, Part_6, Part_7
// the second row wants Part_5 or Part_41, finds Part_6 and becomes null, and Part_6 moves on to
// row three. Part_12 belongs to none of the rows, so the first row becomes null and the part does
// not show up in the result.
TEST(SoloQueue, ARowWithNothingTakenIsNullAndTheLaterRowsLineUp) {
    const std::vector<V> correct{V::Part_1, V::Part_5, V::Part_6, V::Part_7};
    const std::vector<V> rival{V::Part_37, V::Part_41, V::Part_42, V::Part_43};
    const struct {
        const char* what;
        std::vector<V> equipped, aligned;
    } cases[] = {
        {"all taken", {V::Part_1, V::Part_41, V::Part_6, V::Part_43}, {V::Part_1, V::Part_41, V::Part_6, V::Part_43}},
        {"second skipped", {V::Part_1, V::Part_6, V::Part_7}, {V::Part_1, NUL, V::Part_6, V::Part_7}},
        {"first skipped", {V::Part_41, V::Part_42, V::Part_7}, {NUL, V::Part_41, V::Part_42, V::Part_7}},
        {"last skipped", {V::Part_1, V::Part_5, V::Part_42}, {V::Part_1, V::Part_5, V::Part_42, NUL}},
        {"a gate's part is left out", {V::Part_12, V::Part_5, V::Part_6, V::Part_7}, {NUL, V::Part_5, V::Part_6, V::Part_7}},
        {"nothing", {}, {NUL, NUL, NUL, NUL}},
    };
    for (const auto& c : cases) {
        std::vector<V> list = c.equipped;
        MapSoloQueue::AlignToRows(list, correct, rival, 4);
        // Compares the first four entries at most. The min keeps resize from padding a short list,
        // so missing rows still fail the test.
        list.resize(std::min<size_t>(list.size(), 4));
        EXPECT_EQ(list, c.aligned) << c.what;
    }
}

// A duel map with `rows` player providers and nothing else.
MapSoloQueue& duel(rs::Engine& e, int rows) {
    // The lists grow together, so index i means the same row in all of them. The engine holds the
    // objects, and the returned reference must not be used after it is gone.
    MapSoloQueue& map = e.createGameObject("Duel").addComponent<MapSoloQueue>();
    for (int i = 0; i < rows; ++i) {
        map.providerList.emplace_back(&e.createGameObject("Row").addComponent<Provider>());
        map.correctParts.push_back(V::Part_1);
        map.rivalParts.push_back(V::Part_37);
        map.partType.push_back("Spoiler");
    }
    return map;
}

// The first case is 2 : 1 for the player and the third 1 : 2. Only a strictly higher opponent
// count loses, so 1 : 1 and even 0 : 0 are wins.
TEST(SoloQueue, FewerCorrectRowsThanTheOpponentLosesAndATieWins) {
    const struct {
        std::vector<std::pair<bool, bool>> rows;  // player, opponent correct
        bool won;
    } cases[] = {
        {{{true, true}, {false, false}, {true, false}}, true},
        {{{true, false}, {false, true}, {false, false}}, true},  // 1 : 1
        {{{false, true}, {true, true}, {false, false}}, false},
        {{{false, false}, {false, false}, {false, false}}, true},  // 0 : 0
    };
    for (const auto& c : cases) {
        // A new engine and map per case, so no counts carry over from the case before.
        rs::Engine e;
        MapSoloQueue& map = duel(e, 3);
        for (const auto& [p, o] : c.rows) map.OnGrade(p, o, "Spoiler");
        map.HandleResult(false);
        EXPECT_EQ(map.Won(), c.won) << map.playerCorrectNum << " : " << map.opponentCorrectNum;
        if (!c.won) {
            // The same map is settled a second time with unchanged counts, so the win can come
            // only from the argument.
            map.HandleResult(true);
            EXPECT_TRUE(map.Won()) << "the rewarded video forces the win";
        }
    }
}

// The row offers Part_37 on the left and Part_1 on the right, and the opponent's plan for it is
// Part_1. The trigger and both SetupPart calls ask for a part, yet together they may give one
// notification and one part.
TEST(SoloQueue, AnOpponentProviderHandsOutAPartOnceWhenPassedAndCrossed) {
    rs::Engine e;
    MapSoloQueue& map = duel(e, 1);
    rs::GameObject& rivalCar = e.createGameObject("RivalCar");
    map.opponentCar = &rivalCar.addComponent<Car>();
    rs::GameObject& row = e.createGameObject("OpponentRow");
    row.transform().setPosition({7, 0, 20});
    Provider& p = row.addComponent<Provider>();
    p.isRivalSide = true;
    rs::GameObject* sides[2];
    for (int k = 0; k < 2; ++k) {
        rs::GameObject& side = e.createGameObject(k == 0 ? "Left" : "Right", &row.transform());
        side.transform().setLocalPosition({k == 0 ? -1.2f : 1.2f, 0, 0});
        SubProvider& sub = side.addComponent<SubProvider>();
        sub.provider = &p;
        sub.isLeft = k == 0;
        rs::GameObject& holder = e.createGameObject("Holder", &side.transform());
        VehiclePart& part = e.createGameObject("Part", &holder.transform()).addComponent<VehiclePart>();
        part.vehiclePartType = k == 0 ? V::Part_37 : V::Part_1;
        (k == 0 ? p.leftPart : p.rightPart) = &part;
        sides[k] = &side;
    }
    // The provider and its planned part are entered at the same index, and before Initialize,
    // which settles the side of the correct part.
    map.opponentProviderList.emplace_back(&p);
    map.opponentParts = {V::Part_1};
    p.Initialize();
    EXPECT_FALSE(p.isCorrectOnLEft) << "the planned part stands right";
    int notified = 0;
    Provider::onGetPArt = [&] { ++notified; };

    // The opponent crosses the right trigger, then drives past the row, and crosses it again.
    sides[1]->getComponent<SubProvider>()->onTriggerEnter(*map.opponentCar);
    p.SetupPart(false);
    p.SetupPart(true);
    EXPECT_EQ(notified, 1);
    ASSERT_EQ(map.opponentCar->CurrentParts().size(), 1u);
    EXPECT_EQ(map.opponentCar->CurrentParts()[0], V::Part_1);
    // The callback is static and holds a reference to the local counter, so it is cleared before
    // that counter goes out of scope.
    Provider::onGetPArt = nullptr;
}

}  // namespace
