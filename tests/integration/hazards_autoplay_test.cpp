#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/car/Car.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Every trigger the car's collider enters, in order, as the path of the entered node below the
// level's root. Physics raises the contact on the car's side too, so this knows nothing of the
// hazards' own code.
class ContactLog : public rs::Component {
public:
    std::vector<std::string> paths;
    rs::Ref<rs::GameObject> level;

    void onTriggerEnter(rs::Component& other) override {
        if (!level) return;
        std::vector<std::string> names;
        for (rs::Transform* t = &other.transform(); t && &t->gameObject() != level.get(); t = t->parent())
            names.push_back(t->gameObject().name());
        std::string path;
        for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
        paths.push_back(path);
    }
};

// Content files as written, read here without the game's loader.
Json readContent(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return Json::parse(s.str(), nullptr, true, true);
}

class ContentFiles {
public:
    explicit ContentFiles(fs::path root) : root_(std::move(root)) {
        for (const char* folder : {"levels", "hazards", "characters", "parts"})
            for (const auto& f : fs::directory_iterator(root_ / folder)) files_[f.path().stem().string()] = f.path();
        const Json catalogue = readContent(root_ / "catalogue" / "CartPartSO.json")["components"][0]["fields"];
        for (const Json& s : catalogue["zombieInteractablePartList"]) smashers_.insert(s.get<std::string>());
        for (const Json& d : catalogue["carPartDetailList"])
            if (d["carType"] == "Sedan") categories_[d["vehiclePartType"]] = d["carCategory"];
    }
    Json templ(const std::string& name) { return readContent(files_.at(name)); }
    static const Json* component(const Json& node, const char* type) {
        if (node.contains("components"))
            for (const Json& c : node["components"])
                if (c["type"] == type) return &c;
        return nullptr;
    }
    // The chain of nodes a path of names walks through, entering included templates.
    std::vector<Json> walk(const Json& root, const std::string& path) {
        std::vector<Json> chain{root};
        std::stringstream names(path);
        for (std::string name; std::getline(names, name, '/');) {
            const Json& at = chain.back();
            const Json kids = at.contains("template") ? templ(at["template"]).value("children", Json::array())
                                                      : at.value("children", Json::array());
            Json next;
            for (const Json& k : kids)
                if (k.value("name", std::string()) == name) next = k;
            if (next.is_null()) return {};
            chain.push_back(next);
        }
        return chain;
    }
    // A node's components, its own or its included template's.
    Json components(const Json& node) {
        Json all = node.value("components", Json::array());
        if (node.contains("template"))
            for (const Json& c : templ(node["template"]).value("components", Json::array())) all.push_back(c);
        return all;
    }
    bool partFlag(const std::string& part, const char* flag) {
        const Json t = templ(part);
        const Json* p = component(t, "VehiclePart");
        return p && p->contains("fields") && (*p)["fields"].value(flag, false);
    }
    bool smashes(const std::string& part) const { return smashers_.count(part) != 0; }
    std::string category(const std::string& part) const { return categories_.at(part); }

private:
    fs::path root_;
    std::map<std::string, fs::path> files_;
    std::set<std::string> smashers_;
    std::map<std::string, std::string> categories_;
};

// What the contacts mean for the car, by the rules of the road: gates and bombs, mud, zombies and
// walls act once; the hammer acts on every entry; the car value never drops below 0.
struct ImpliedByHazards {
    int value = 0, money = 0, hazardsHit = 0, wallsBroken = 0, hammerHits = 0;
    bool dirty = false;
    std::vector<std::pair<std::string, std::string>> parts;  // type, category
    std::set<std::string> fired;

    void pay(int delta) { value = std::max(0, value + delta); }
    bool carries(ContentFiles& c, const char* flag) {
        for (const auto& p : parts)
            if (c.partFlag(p.first, flag)) return true;
        return false;
    }

    void contact(ContentFiles& c, const Json& level, const std::string& path) {
        const std::vector<Json> chain = c.walk(level, path);
        ASSERT_FALSE(chain.empty()) << path << " is not in the level file";
        const Json& node = chain.back();
        const bool first = fired.insert(path).second;
        for (const Json& comp : c.components(node)) {
            const std::string type = comp["type"];
            const Json fields = comp.value("fields", Json::object());
            if (type == "Gate" && first) {
                pay(fields.value("carValue", 0));
                const std::vector<Json> holder = c.walk(node, "ModelHolder/Holder");
                ASSERT_FALSE(holder.empty()) << path << ": the hazard levels place their parts";
                const std::string part = "Part_" + holder.back()["template"].get<std::string>().substr(11);
                const std::string slot = c.category(part);
                if (slot != "None")
                    std::erase_if(parts, [&](const auto& p) { return p.second == slot; });
                parts.emplace_back(part, slot);
            } else if (type == "Bomb" && first) {
                ++hazardsHit;
                pay(-fields.value("damage", 500));
            } else if (type == "Shit" && first) {
                ++hazardsHit;
                dirty = true;
            } else if (type == "FuckingHammer") {
                ++hazardsHit;
                ++hammerHits;
                pay(-fields.value("moneyDamage", 100));
            } else if (type == "Zombies" && first) {
                ++hazardsHit;
                bool smashing = false;
                for (const auto& p : parts) smashing = smashing || c.smashes(p.first);
                if (!smashing) dirty = true;
            } else if (type == "TriggerUltimate" && first) {
                wallZone(c, chain, node.value("name", std::string()));
            }
        }
    }

    // The wall's zones: guns bring it down as the car nears; otherwise a ram breaks it for free,
    // and without one the car pays the wall's damage breaking through. Every broken wall pays 10.
    void wallZone(ContentFiles& c, const std::vector<Json>& chain, const std::string& zone) {
        const Json& wallNode = chain[chain.size() - 2];
        const Json* wall = nullptr;
        Json comps = c.components(wallNode);
        for (const Json& comp : comps)
            if (comp["type"] == "Wallllllllllllllll") wall = &comp;
        ASSERT_NE(wall, nullptr);
        const std::string id = wallNode.value("name", std::string()) + "@" + std::to_string(chain.size());
        if (down.count(id)) return;
        if (zone == "GunZone") {
            if (!carries(c, "isGun")) return;
        } else if (!carries(c, "isWallDestructible")) {
            pay(-(*wall)["fields"].value("damage", 200));
        }
        down.insert(id);
        ++wallsBroken;
        ++hazardsHit;
        money += 10;
    }
    std::set<std::string> down;
};

// The bot finger plays two hazard levels headless (one with a ram that also smashes zombies and
// hammers, one with nothing to stop zombies, mud and the wall's cost), from a car worth 1000; at the road's end the car's value, its dirt and the money are what the contacts the car
// made imply, worked out from the level's file by the rules of each hazard.
TEST(HazardsAutoplay, TheCarEndsAsTheHazardsItHitSay) {
    const fs::path dir = fs::temp_directory_path() / ("rs_hazards_" + std::to_string(::getpid()));
    const struct {
        int level;
        const char* name;
        bool dirty;
    } levels[] = {{9, "Level_10", false}, {10, "Level_11", true}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        rs::Engine e;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        installGame(e, s);
        GameData saved = GameData::NewGameValues();
        saved.level = l.level;
        saved.curCarType = CarType::Sedan;
        saved.curCarValue = 1000;
        saved.money = 0;
        e.system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
        e.system<rs::Reachability>().setOverride(true);
        e.system<Autoplayer>().setPlaying(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        ASSERT_TRUE(driver.runUntil([] { return PlayerCon::ins && Car::cur && MapInstance::Cur; }, 60 * 20).conditionMet);
        ASSERT_EQ(MapInstance::Cur->gameObject().name(), l.name);
        ContactLog& log = Car::cur->gameObject().addComponent<ContactLog>();
        log.level = rs::Ref<rs::GameObject>(&MapInstance::Cur->gameObject());
        const int moneyAtStart = DataManager::ins->gameData.money;

        ASSERT_TRUE(driver.runUntil([] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 200).conditionMet);
        driver.runFrames(90);  // the last wall's money reaches the car

        ContentFiles content(GameContent::defaultFolder());
        const Json level = content.templ(l.name);
        ImpliedByHazards implied;
        implied.value = 1000;
        for (const std::string& path : log.paths) implied.contact(content, level, path);

        EXPECT_GE(implied.hazardsHit, 3) << "the bot meets the hazards";
        EXPECT_GE(implied.wallsBroken, 1);
        EXPECT_EQ(implied.dirty, l.dirty) << "the level is built to leave the car clean or dirty";
        EXPECT_EQ(DataManager::ins->gameData.curCarValue, implied.value);
        EXPECT_EQ(Car::cur->isDirty, implied.dirty);
        EXPECT_EQ(DataManager::ins->gameData.money - moneyAtStart, implied.money);
    }
    fs::remove_all(dir);
}

}  // namespace
