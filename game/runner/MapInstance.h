#pragma once
#include <map>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/ui/SpriteField.h"
#include "engine/ui/UiImage.h"
#include "game/core/SharedTypes.h"

// One level: the map object with its road, track objects, ending anchors and per-level settings.
// The kinds of level derive from it and fill in the two hooks.
class MapInstance : public rs::Component {
public:
    inline static rs::Ref<MapInstance> Cur;
    // The level's ending (show, victory, rewards) is running and the next level not yet asked for.
    inline static bool endingInProgress = false;

    rs::Ref<rs::GameObject> lastRoadPos;
    rs::Ref<rs::GameObject> endStartPoint;
    rs::Ref<rs::GameObject> endEndPoint;
    bool isSellCar = false;
    CarType newCarType = CarType::Sedan;
    bool isSurvival = false;
    rs::Sprite targetBuild;
    std::vector<rs::Ref<rs::GameObject>> pixieTargetObjectList;
    std::vector<rs::Ref<rs::GameObject>> pixieTargetTransList;
    std::map<int, int> sprayBottleDict;

    // The road's centre line in the map's space, from the start to lastRoadPos; the run follows
    // it. Written, it names at least the start.
    std::vector<rs::Vec3> roadPath;

    static std::string roadHasStart(const std::vector<rs::Vec3>& path, const rs::FieldContext&) {
        return path.empty() ? "the road needs its start point" : std::string();
    }

    static void describe(rs::FieldList<MapInstance>& f) {
        f.field("lastRoadPos", &MapInstance::lastRoadPos)
            .field("endStartPoint", &MapInstance::endStartPoint)
            .field("endEndPoint", &MapInstance::endEndPoint)
            .field("isSellCar", &MapInstance::isSellCar)
            .field("newCarType", &MapInstance::newCarType)
            .field("isSurvival", &MapInstance::isSurvival)
            .field("targetBuild", &MapInstance::targetBuild)
            .field("pixieTargetObjectList", &MapInstance::pixieTargetObjectList)
            .field("pixieTargetTransList", &MapInstance::pixieTargetTransList)
            .field("roadPath", &MapInstance::roadPath, roadHasStart);
    }

    void awake() override {
        Cur = rs::Ref<MapInstance>(this);
        endingInProgress = false;
    }

    virtual void SettingUp() {}
    virtual void EndRunning() {}

    void AddBottle(int sprayBottleType) { ++sprayBottleDict[sprayBottleType]; }
    // A new car of the traded type, with no parent, at initTrans's world pose; null when the
    // type has no car template.
    rs::GameObject* SetupNewCar(rs::Transform& initTrans);

    // The run's waypoints in world space: the road path from the point nearest `from` on, ending
    // at lastRoadPos.
    std::vector<rs::Vec3> RunWaypoints(const rs::Vec3& from) const;

protected:
    // The HUD and the main menu; a screen whose content is broken is left out with a message.
    void OpenLevelScreens();
};
