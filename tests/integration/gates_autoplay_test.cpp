#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "game/Game.h"
#include "game/car/Car.h"
#include "engine/services/Services.h"
#include "engine/storage/Json.h"
#include "game/core/DataConvert.h"
#include "game/core/GameContent.h"
#include "game/core/DataManager.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "game/track/DualGates.h"

namespace {

// Halves to even, a hair either side of the half counting as the half (the gate shows decimals).
double roundHalfEven(double x) {
    const double down = std::floor(x), rest = x - down;
    if (rest > 0.5 + 1e-6) return down + 1;
    if (rest < 0.5 - 1e-6) return down;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// A value changed by a formula as the player reads the gate, worked out here from the authored
// name and number. Money counts whole units added or taken, rounds products and quotients halves
// to even and never drops below 0.
double applied(double root, const std::string& formula, double value) {
    if (formula == "Addictive") return root + value;
    if (formula == "Subtract") return root - value;
    if (formula == "Multiple") return root * value;
    if (formula == "Divide") return root / value;
    ADD_FAILURE() << "unknown formula " << formula;
    return root;
}
int moneyAfter(int money, const std::string& formula, double value) {
    double next = money;
    if (formula == "Addictive" || formula == "Subtract")
        next = applied(money, formula, std::trunc(value));
    else if (value != 0)
        next = roundHalfEven(applied(money, formula, value));
    return static_cast<int>(std::max(0.0, next));
}

// What the gates the car went through imply for the car, worked out from the level file's
// authored gate settings; the game's objects only say which gates the car went through.
struct Implied {
    int money = 0;
    float body = 0, tire = 0;
    std::vector<VehiclePartType> parts;
    int fired = 0, partGates = 0, moneyGates = 0, formulaGates = 0, paintGates = 0;

    void part(const Gate& g, const rs::Json& authored) {
        ++fired;
        ++partGates;
        money = std::max(0, money + authored.value("carValue", 0));
        const VehiclePart* p = g.vehiclePart.get();
        if (!p) return;
        // A part of a taken slot replaces the one there.
        const CarCategory slot = p->Cpd().carCategory;
        for (size_t i = 0; slot != CarCategory::None && i < partsHeld.size();) {
            if (partsHeld[i].second != slot) {
                ++i;
                continue;
            }
            parts.erase(std::find(parts.begin(), parts.end(), partsHeld[i].first));
            partsHeld.erase(partsHeld.begin() + static_cast<long>(i));
        }
        parts.push_back(p->vehiclePartType);
        partsHeld.emplace_back(p->vehiclePartType, slot);
    }
    void formula(const rs::Json& authored) {
        ++fired;
        ++formulaGates;
        float& size = authored.value("isCarBody", false) ? body : tire;
        size = static_cast<float>(applied(size, authored.value("formula", ""), authored.value("value", 0.0)));
    }
    void carFormula(const rs::Json& authored) {
        ++fired;
        ++moneyGates;
        money = moneyAfter(money, authored.value("formula", ""), authored.value("value", 0.0));
    }
    void paint() {
        ++fired;
        ++paintGates;
    }

    // One gate object and the fields its level file gives it.
    void gate(rs::GameObject& o, const rs::Json& node, bool side) {
        ASSERT_TRUE(node.contains("components")) << o.name();
        const rs::Json& authored = node["components"][0]["fields"];
        if (auto* g = o.getComponent<Gate>(); g && g->isDualGate == side && g->isTrigger) part(*g, authored);
        if (auto* g = o.getComponent<FormulaGate>(); g && g->isDualGate == side && g->isTriiger) formula(authored);
        if (auto* g = o.getComponent<CarFormulaGate>(); g && g->isDualGate == side && g->isTriiger) carFormula(authored);
        if (auto* g = o.getComponent<ColorChangeGate>(); g && g->isDualGate == side && g->istriiger) paint();
    }
    // Gates in the order the road meets them: the rows of the level's "Track" node.
    void row(rs::GameObject& row, const rs::Json& node) {
        ASSERT_EQ(node.value("name", ""), row.name());
        gate(row, node, false);
        for (rs::Transform* side : row.transform().children()) {
            for (const rs::Json& c : node.value("children", rs::Json::array()))
                if (c.value("name", "") == side->gameObject().name() && c.contains("components"))
                    gate(side->gameObject(), c, true);
        }
    }

    std::vector<std::pair<VehiclePartType, CarCategory>> partsHeld;
};

// The "Track" rows of a level as its file writes them.
rs::Json authoredRows(const std::string& level) {
    std::ifstream in(GameContent::defaultFolder() / "levels" / (level + ".json"));
    const rs::Json j = rs::Json::parse(in, nullptr, true, true);
    for (const rs::Json& c : j["children"])
        if (c.value("name", "") == "Track") return c["children"];
    return rs::Json::array();
}

rs::GameObject* child(rs::GameObject& parent, const std::string& name) {
    for (rs::Transform* t : parent.transform().children())
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

// The bot finger plays each of the seven gate levels among the first eight (the fifth is a duel) headless, on the car model that level is
// played with, from a known money value; at the road's end the car's money value, size and parts
// are what the gates it went through say.
TEST(GatesAutoplay, EveryLevelChangesTheCarAsItsGatesSay) {
    const struct {
        int level;
        CarType car;
    } levels[] = {{0, CarType::Sedan}, {1, CarType::Sedan}, {2, CarType::Sedan}, {3, CarType::Sedan},
                  {5, CarType::Truck}, {6, CarType::Truck}, {7, CarType::Bike}};
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rs_gates_" + std::to_string(::getpid()));
    for (const auto& l : levels) {
        SCOPED_TRACE("level " + std::to_string(l.level + 1));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        rs::Engine e;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        installGame(e, s);
        // A saved game at this level, on this car, worth 100.
        GameData saved = GameData::NewGameValues();
        saved.level = l.level;
        saved.curCarType = l.car;
        saved.curCarValue = 100;
        e.system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
        e.system<rs::Reachability>().setOverride(true);
        e.system<Autoplayer>().setPlaying(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        ASSERT_TRUE(driver.runUntil([] { return PlayerCon::ins && Car::cur && MapInstance::Cur; }, 60 * 20).conditionMet);
        EXPECT_EQ(MapInstance::Cur->gameObject().name(), "Level_" + std::to_string(l.level + 1));
        EXPECT_EQ(Car::cur->carType, l.car);
        Implied implied;
        implied.money = DataManager::ins->gameData.curCarValue;
        implied.body = Car::cur->carValue;
        implied.tire = Car::cur->tireValue;
        implied.parts = Car::cur->CurrentParts();
        const size_t partsAtStart = implied.parts.size();

        const auto run = driver.runUntil([] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 150);
        ASSERT_TRUE(run.conditionMet) << "the road's end was reached";
        driver.runFrames(60);  // the last size change settles
        rs::GameObject* track = child(MapInstance::Cur->gameObject(), "Track");
        ASSERT_TRUE(track);
        const size_t rows = track->transform().childCount();
        const rs::Json authored = authoredRows(MapInstance::Cur->gameObject().name());
        ASSERT_EQ(authored.size(), rows);
        for (size_t i = 0; i < rows; ++i) implied.row(track->transform().children()[i]->gameObject(), authored[i]);

        EXPECT_GE(implied.fired, static_cast<int>(rows) * 3 / 4) << "the bot goes through most rows";
        EXPECT_GT(implied.partGates, 0);
        EXPECT_GT(implied.moneyGates, 0);
        EXPECT_EQ(DataManager::ins->gameData.curCarValue, implied.money);
        EXPECT_NEAR(Car::cur->carValue, implied.body, 0.01f);
        EXPECT_NEAR(Car::cur->tireValue, implied.tire, 0.01f);
        EXPECT_EQ(Car::cur->CurrentParts(), implied.parts);
        EXPECT_GT(implied.money, 100) << "a good player ends richer than it started";
        EXPECT_GT(implied.parts.size(), partsAtStart) << "every level gives parts";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
