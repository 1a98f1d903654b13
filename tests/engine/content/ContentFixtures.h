/*
 * Supplies small types whose fields can be filled from templates, so that content tests need no
 * game code. Each type's static `describe` ties a text key to a member, and some keys carry a rule
 * that checks the value. A test calls registerTestComponents on its registry first, after which
 * templates can refer to the components by name.
 */
#pragma once
// Component types the content tests build from templates.
#include <array>
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"

namespace rs::test {

enum class Lane { Left, Middle, Right };
// The parameter only selects the overload for this enum; its value is not used. A new lane needs
// an entry here before it can be written by name.
constexpr auto enumNames(Lane) {
    return std::array{EnumName<Lane>{Lane::Left, "Left"}, EnumName<Lane>{Lane::Middle, "Middle"},
                      EnumName<Lane>{Lane::Right, "Right"}};
}

// An asset type, not a component: it is reached through an AssetRef and is not registered below.
struct Mesh {
    std::string id;
};

// Not a component either, but it has a `describe`, so it can be nested in one as a single field or
// as a list.
struct Wheel {
    float radius = 0.5f;
    Ref<GameObject> hub;
    static void describe(FieldList<Wheel>& f) { f.field("radius", &Wheel::radius).field("hub", &Wheel::hub); }
};

struct Marker : Component {
    int id = 0;
    static void describe(FieldList<Marker>& f) { f.field("id", &Marker::id); }
};

// One field of every supported kind.
struct Everything : Component {
    bool flag = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    Vec2 size{0};
    Vec3 offset{0};
    Vec4 colour{0};
    Lane lane = Lane::Left;
    std::vector<int> numbers;
    std::vector<Lane> lanes;
    Wheel wheel;
    std::vector<Wheel> wheels;
    Ref<GameObject> target;
    Ref<Marker> marker;
    std::vector<Ref<GameObject>> targets;
    AssetRef<Mesh> mesh;

    // A member left out of this list cannot be set from a template, so a new one has to be added
    // here too.
    static void describe(FieldList<Everything>& f) {
        f.field("flag", &Everything::flag)
            .field("count", &Everything::count)
            .field("speed", &Everything::speed)
            .field("precise", &Everything::precise)
            .field("label", &Everything::label)
            .field("size", &Everything::size)
            .field("offset", &Everything::offset)
            .field("colour", &Everything::colour)
            .field("lane", &Everything::lane)
            .field("numbers", &Everything::numbers)
            .field("lanes", &Everything::lanes)
            .field("wheel", &Everything::wheel)
            .field("wheels", &Everything::wheels)
            .field("target", &Everything::target)
            .field("marker", &Everything::marker)
            .field("targets", &Everything::targets)
            .field("mesh", &Everything::mesh);
    }
};

// Writes down what it saw when it woke, to show fields are in place by then.
struct Mover : Component {
    float moveForwardSpeed = 0;
    Ref<Marker> buddy;
    std::vector<Ref<GameObject>> wheels;

    // These start at values that awake would not leave in an ordinary test, so "never woke" can be
    // told from "woke with nothing set".
    float speedAtAwake = -1;
    int buddyIdAtAwake = -1;
    size_t wheelsAtAwake = 0;
    int awakes = 0;
    int enables = 0;

    static void describe(FieldList<Mover>& f) {
        f.field("moveForwardSpeed", &Mover::moveForwardSpeed).field("buddy", &Mover::buddy).field("wheels", &Mover::wheels);
    }
    void awake() override {
        ++awakes;
        speedAtAwake = moveForwardSpeed;
        // -2 means it woke without a buddy, while -1 means it has not woken; otherwise this is the
        // marker's id.
        buddyIdAtAwake = buddy ? buddy->id : -2;
        wheelsAtAwake = wheels.size();
    }
    void onEnable() override { ++enables; }
};

// A derived component lists its base's fields by calling the base's describe.
struct FastMover : Mover {
    float boost = 1;
    static void describe(FieldList<FastMover>& f) {
        // Without inherit, a template could set `boost` but not `moveForwardSpeed`. The awake that
        // records the values is inherited as well.
        f.inherit<Mover>().field("boost", &FastMover::boost);
    }
};

// Names templates to make and has a path that must start somewhere: fields with rules.
struct Spawner : Component {
    std::string spawn;
    std::vector<std::string> spawns;
    std::vector<int> path;

    // A rule gets the value and returns a message if it is refused. An empty path is refused; {0}
    // passes, since only the presence of a first entry is checked.
    static std::string hasStart(const std::vector<int>& p, const FieldContext&) {
        return p.empty() ? "the path needs its start" : std::string();
    }
    static void describe(FieldList<Spawner>& f) {
        // The third argument attaches the rule: one for a single template name, another for a list
        // of them.
        f.field("spawn", &Spawner::spawn, templateName)
            .field("spawns", &Spawner::spawns, templateNames)
            .field("path", &Spawner::path, hasStart);
    }
};

// Inline because the header may be included by several test sources, which would otherwise each
// define it.
inline void registerTestComponents(ComponentRegistry& r) {
    r.registerComponent<Marker>("Marker");
    r.registerComponent<Everything>("Everything");
    r.registerComponent<Mover>("Mover");
    r.registerComponent<FastMover>("FastMover");
    r.registerComponent<Spawner>("Spawner");
}

}  // namespace rs::test
