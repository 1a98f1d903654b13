#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "game/Game.h"
#include "game/car/Car.h"
#include "engine/services/Services.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "game/track/DualGates.h"
#include "game/track/GateRules.h"

namespace {

// What the gates the car went through imply for the car, worked out from the gates alone.
struct Implied {
    int money = 0;
    float body = 0, tire = 0;
    std::vector<VehiclePartType> parts;
    int fired = 0, partGates = 0, moneyGates = 0, formulaGates = 0, paintGates = 0;

    void part(const Gate& g) {
        ++fired;
        ++partGates;
        money = std::max(0, money + g.carValue);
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
    void formula(const FormulaGate& g) {
        ++fired;
        ++formulaGates;
        float& size = g.isCarBody ? body : tire;
        size = ApplyFormula(size, g.value, g.formula);
    }
    void carFormula(const CarFormulaGate& g) {
        ++fired;
        ++moneyGates;
        money = GateRules::CarValueAfter(money, g.value, g.formula);
    }
    void paint(const ColorChangeGate&) {
        ++fired;
        ++paintGates;
    }

    // Gates in the order the road meets them: the rows of the level's "Track" node.
    void row(rs::GameObject& row) {
        if (auto* g = row.getComponent<Gate>(); g && g->isTrigger) part(*g);
        if (auto* g = row.getComponent<FormulaGate>(); g && g->isTriiger) formula(*g);
        if (auto* g = row.getComponent<CarFormulaGate>(); g && g->isTriiger) carFormula(*g);
        if (auto* g = row.getComponent<ColorChangeGate>(); g && g->istriiger) paint(*g);
        for (rs::Transform* side : row.transform().children()) {
            rs::GameObject& s = side->gameObject();
            if (auto* g = s.getComponent<Gate>(); g && g->isDualGate && g->isTrigger) part(*g);
            if (auto* g = s.getComponent<FormulaGate>(); g && g->isDualGate && g->isTriiger) formula(*g);
            if (auto* g = s.getComponent<CarFormulaGate>(); g && g->isDualGate && g->isTriiger) carFormula(*g);
            if (auto* g = s.getComponent<ColorChangeGate>(); g && g->isDualGate && g->istriiger) paint(*g);
        }
    }

    std::vector<std::pair<VehiclePartType, CarCategory>> partsHeld;
};

rs::GameObject* child(rs::GameObject& parent, const std::string& name) {
    for (rs::Transform* t : parent.transform().children())
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

// The bot finger plays each of the eight gate levels headless, on the car model that level is
// played with, from a known money value; at the road's end the car's money value, size and parts
// are what the gates it went through say.
TEST(GatesAutoplay, EveryLevelChangesTheCarAsItsGatesSay) {
    const struct {
        int level;
        CarType car;
    } levels[] = {{0, CarType::Sedan}, {1, CarType::Sedan}, {2, CarType::Sedan}, {3, CarType::Sedan},
                  {4, CarType::Truck}, {5, CarType::Truck}, {6, CarType::Truck}, {7, CarType::Bike}};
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
        for (rs::Transform* row : track->transform().children()) implied.row(row->gameObject());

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
