/*
 * Checks a level template against the rules of a straight, drivable road and returns each breach
 * as a content issue with a pointer into the template. The map component on the root gives the
 * road's start and end, and from these come the two axes along which everything else is measured.
 * A walk over the Track node then collects placed things, hazards and off-road spans in lists,
 * reporting on position and sweep as it goes. The row, off-road and empty-stretch rules run last
 * because they compare entries across the complete lists.
 */
#include "game/runner/RoadRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "engine/core/Math.h"
#include "game/core/ComponentGroups.h"
#include "game/track/JumpPad.h"

namespace {

constexpr float kTolerance = 0.01f;  // metres: rounding in written content
constexpr float kRowDepth = 3.0f;    // hazards closer than this along the road form one row
// A hazard with no readable box still blocks 0.5 m of the road's width, centred on its node.
constexpr float kMinHazardHalfWidth = 0.25f;
constexpr float kPadDepth = 1.0f;   // a pad's own parts stand within this of it

// What makes a template a level: the run drives to the map's lastRoadPos and the map ends it.
const std::set<std::string> kLevelMaps = {"MapTunning", "MapFormula", "MapSoloQueue"};

std::string metres(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f m", static_cast<double>(v));
    return buf;
}

struct Pose {
    rs::Vec3 position{0};
    rs::Quat rotation{1, 0, 0, 0};
    rs::Vec3 scale{1};

    // The child's offset is scaled, then turned, then added, so the order matters. Under a parent
    // at (0, 0, 10) with scale 2 and no turn, an offset of (1, 0, 0) lands at (2, 0, 10). A field
    // left out of the node counts as zero position, no turn or scale 1.
    Pose then(const rs::TemplateNode& n) const {
        Pose p;
        p.position = position + rotation * (scale * n.position.value_or(rs::Vec3{0}));
        p.rotation = rotation * rs::quatFromEuler(n.rotation.value_or(rs::Vec3{0}));
        p.scale = scale * n.scale.value_or(rs::Vec3{1});
        return p;
    }
};

// A node as built: its own components and children plus those of the template it includes.
struct Flat {
    // These pointers borrow from the level and the library, so both must outlive the Flat and stay
    // unchanged meanwhile.
    const rs::TemplateNode* node;
    std::vector<const rs::TemplateComponent*> components;
    std::vector<const rs::TemplateNode*> children;
};

Flat flatten(const rs::TemplateNode& n, const rs::TemplateLibrary& library) {
    Flat f{&n, {}, {}};
    // An include the library does not know adds nothing, and the node keeps its own components and
    // children.
    if (!n.include.empty())
        if (const rs::Template* inc = library.find(n.include)) {
            for (const auto& c : inc->root.components) f.components.push_back(&c);
            for (const auto& c : inc->root.children) f.children.push_back(&c);
        }
    for (const auto& c : n.components) f.components.push_back(&c);
    for (const auto& c : n.children) f.children.push_back(&c);
    return f;
}

// Fills `out` one number at a time, so after a false return it may be partly overwritten; callers
// use it on true alone.
bool readVec3(const rs::Json& j, rs::Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Looks at direct children only, and the first of several with the same name wins.
const rs::TemplateNode* childNamed(const rs::TemplateNode& n, const std::string& name) {
    for (const auto& c : n.children)
        if (c.name && *c.name == name) return &c;
    return nullptr;
}

// The pose of the node at `path` (names joined by '/') below the root, in the root's space.
bool poseAt(const rs::TemplateNode& root, const std::string& path, Pose& out) {
    // Starts from the identity pose, which leaves the root's own transform out of the result.
    Pose pose;
    const rs::TemplateNode* n = &root;
    size_t from = 0;
    // For "Track/End" the first pass takes "Track" and sets `from` to 6; the second finds no
    // slash, is cut to the path's length 9, takes "End" and sets `from` to 10, which ends the
    // loop. `out` is written only once every name has been found.
    while (from <= path.size()) {
        const size_t slash = std::min(path.find('/', from), path.size());
        n = childNamed(*n, path.substr(from, slash - from));
        if (!n) return false;
        pose = pose.then(*n);
        from = slash + 1;
    }
    out = pose;
    return true;
}

std::string label(const rs::TemplateNode& n) { return n.name ? *n.name : (n.include.empty() ? "a node" : n.include); }

// The pointer of the nearest field that placed the node: its own position, else its parent's.
std::string positionPointer(const std::vector<const rs::TemplateNode*>& chain) {
    // Searches from the innermost node outwards. When nothing on the chain has a position, the
    // issue points at the innermost node itself. The chain must not be empty.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->position) return ((*it)->at / "position").to_string();
    return chain.back()->at.to_string();
}

struct Road {
    rs::Vec3 start{0};
    rs::Vec3 forward{0, 0, 1};
    rs::Vec3 right{1, 0, 0};
    float length = 0;

    // `forward` and `right` have no height part, so height never affects a measurement. With the
    // default axes and start, the point (1.5, 3, 20) is 20 m along and 1.5 m beside.
    float along(const rs::Vec3& p) const { return glm::dot(p - start, forward); }
    float beside(const rs::Vec3& p) const { return glm::dot(p - start, right); }
};

// `left` and `right` are the edges across the road, in the same signed metres as Road::beside. A
// `wall` lifts the gap rule from the row it stands in.
struct Hazard {
    float along, left, right;
    bool wall;
    std::string pointer, name;
};

// Serves for one run: the issues are moved out at the end, and the collected lists are not reset.
class LevelCheck {
public:
    LevelCheck(const rs::Template& level, const rs::TemplateLibrary& library, const RoadRuleLimits& limits)
        : level_(level), library_(library), limits_(limits) {}

    std::vector<rs::ContentIssue> run() {
        const rs::TemplateComponent* map = nullptr;
        for (const auto& c : level_.root.components)
            if (kLevelMaps.count(c.type)) map = &c;
        if (!map) {
            // The file's path changes only the wording of the message; a root without a level map
            // is an issue either way.
            const bool look = level_.file.find("/looks/") != std::string::npos || level_.file.rfind("looks/", 0) == 0;
            issue("/components", std::string(look ? "a look, not a level: " : "") +
                                     "a level needs a level map (MapTunning, MapFormula or MapSoloQueue) on its root; "
                                     "without one the level never ends");
            // A member is not moved implicitly on return, so without std::move the list would be
            // copied.
            return std::move(issues_);
        }
        if (!map->fields.contains("lastRoadPos")) {
            issue((map->at / "fields").to_string(), "the level map needs lastRoadPos, where the road ends");
            return std::move(issues_);
        }
        // Without a roadPath there is no line to measure from, so the remaining rules are skipped
        // without an issue.
        if (!map->fields.contains("roadPath")) return std::move(issues_);
        // Must come before the walk, which measures every node against the axes set here.
        if (!road(*map)) return std::move(issues_);
        // Without a Track child the lists stay empty, and a road longer than the permitted stretch
        // is then reported as empty from start to end.
        if (const rs::TemplateNode* track = childNamed(level_.root, "Track")) {
            std::vector<const rs::TemplateNode*> chain{track};
            walk(*track, Pose{}.then(*track), chain);
        }
        rows();
        offRoad();
        emptyStretches(map->at / "fields" / "lastRoadPos");
        return std::move(issues_);
    }

private:
    void issue(std::string pointer, std::string message) {
        issues_.push_back(rs::ContentIssue{level_.file, std::move(pointer), std::move(message)});
    }

    // Sets up the road's axes and reports bends. False means the road cannot be measured and the
    // later rules must not run.
    bool road(const rs::TemplateComponent& map) {
        const rs::Json& path = map.fields["roadPath"];
        const std::string pathPointer = (map.at / "fields" / "roadPath").to_string();
        rs::Vec3 start;
        // The field's own rule names a road without a start, at every boot as in the check.
        if (!path.is_array() || path.empty() || !readVec3(path[0], start)) return false;
        Pose end;
        if (!map.fields["lastRoadPos"].is_string() || !poseAt(level_.root, map.fields["lastRoadPos"], end))
            return false;  // the template check reports the missing node
        rs::Vec3 span = end.position - start;
        // The road is measured on the flat, so a climb adds nothing to its length.
        span.y = 0;
        road_.length = glm::length(span);
        // Also keeps the division by the length below from dividing by zero.
        if (road_.length < kTolerance) {
            issue((map.at / "fields" / "lastRoadPos").to_string(), "lastRoadPos is where the road starts");
            return false;
        }
        road_.start = start;
        road_.forward = span / road_.length;
        // A quarter turn of `forward` in the horizontal plane: (0, 0, 1) gives (1, 0, 0). It has
        // length 1 because `forward` is flat and has length 1.
        road_.right = rs::Vec3{road_.forward.z, 0, -road_.forward.x};
        // Point 0 is the start and lies on the line by definition. The others are judged by their
        // sideways distance alone, not by their order along the road.
        for (size_t i = 1; i < path.size(); ++i) {
            rs::Vec3 p;
            if (!readVec3(path[i], p)) continue;  // the field check names a malformed point
            const float off = std::abs(road_.beside(p));
            if (off > kTolerance)
                issue(pathPointer + "/" + std::to_string(i),
                      "the road bends: this point is " + metres(off) +
                          " beside the straight line from the start to lastRoadPos; a road runs straight");
        }
        return true;
    }

    // Goes depth first. On entry `pose` must be the pose of `n` and `chain` must end with `n`,
    // since the issue pointers are looked up through the chain.
    void walk(const rs::TemplateNode& n, const Pose& pose, std::vector<const rs::TemplateNode*>& chain) {
        const Flat f = flatten(n, library_);
        bool placed = false, hazard = false, wall = false;
        for (const rs::TemplateComponent* c : f.components) {
            // Each kind's role comes with its registration.
            const std::optional<TrackRole> role = trackRoleOf(c->type);
            // A component whose type has no registered role is not equal to Looks, so it still
            // counts as something placed.
            if (role == TrackRole::Looks) continue;
            placed = true;
            hazard = hazard || role == TrackRole::Hazard || role == TrackRole::BrokenThrough;
            wall = wall || role == TrackRole::BrokenThrough;
            sweep(*c);
            airborne(*c, pose);
        }
        // The Track node itself is the container and is not recorded as a thing on the road.
        if (placed && &n != chain.front()) place(n, pose, chain);
        if (hazard) hazards_.push_back(footprint(f, pose, chain, wall));
        for (const rs::TemplateNode* child : f.children) {
            chain.push_back(child);
            walk(*child, pose.then(*child), chain);
            chain.pop_back();
        }
    }

    // Where a pad takes the car off the road: along its arc, or beside the road to its finish mark.
    void airborne(const rs::TemplateComponent& c, const Pose& pose) {
        const float along = road_.along(pose.position);
        if (c.type == "JumpPad") {
            // A pad that leaves the duration out gets the component's own default. At a run speed
            // of 4 m/s, a pad at 20 m with 1.5 s covers 20 m to 26 m.
            const float seconds = c.fields.value("jumpDuration", JumpPad().jumpDuration);
            offRoad_.push_back({along, along + seconds * limits_.runSpeed, "a jump pad's arc"});
        } else if (c.type == "FuckingSideRoadJumpPad") {
            Pose finish;
            if (c.fields.contains("finishPos") && c.fields["finishPos"].is_string() &&
                poseAt(level_.root, c.fields["finishPos"], finish))
                offRoad_.push_back({along, road_.along(finish.position), "a side road"});
        }
    }

    void offRoad() {
        // The margin after the start spares the pad itself and its parts, and the end is
        // exclusive. With a span of 20 m to 26 m, a node at 20.8 m passes, one at 23 m is reported
        // and one at exactly 26 m passes.
        for (const OffRoad& span : offRoad_)
            for (const Placed& p : placed_)
                if (p.along > span.from + kPadDepth && p.along < span.to)
                    issue(p.pointer, p.name + " stands " + metres(p.along) + " along the road, where the car is off it on " +
                                         span.what + " (" + metres(span.from) + " to " + metres(span.to) + ")");
    }

    // A player waiting on bare road is a level that drags: every stretch holds something to do, the
    // ride of a pad counting as something.
    void emptyStretches(const rs::JsonPointer& endPointer) {
        // A limit of zero or less turns this rule off, which also keeps the run speed from being a
        // zero divisor below.
        if (limits_.runSpeed <= 0 || limits_.maxEmptySeconds <= 0) return;
        struct Busy {
            float from, to;
            // Points into `placed_`, which must not change while this list is in use. It is null
            // for a pad's ride, and the road's end is then named instead.
            const std::string* pointer;
        };
        std::vector<Busy> busy;
        for (const Placed& p : placed_) busy.push_back({p.along, p.along, &p.pointer});
        for (const OffRoad& span : offRoad_) busy.push_back({span.from, span.to, nullptr});
        std::stable_sort(busy.begin(), busy.end(), [](const Busy& a, const Busy& b) { return a.from < b.from; });
        const float longest = limits_.maxEmptySeconds * limits_.runSpeed;
        float reached = 0;
        // Judges the stretch from `reached` to `to`. Where spans overlap the difference is
        // negative and passes.
        auto gap = [&](float to, const std::string& pointer) {
            if (to - reached <= longest + kTolerance) return;
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>((to - reached) / limits_.runSpeed));
            char most[32];
            std::snprintf(most, sizeof most, "%.0f s", static_cast<double>(limits_.maxEmptySeconds));
            issue(pointer, "the road is empty from " + metres(reached) + " to " + metres(to) + ", " + seconds +
                               " of the run; a stretch holds at most " + most + " (" + metres(longest) +
                               ") without a gate, pickup, hazard or pad");
        };
        const std::string end = endPointer.to_string();
        for (const Busy& b : busy) {
            gap(b.from, b.pointer ? *b.pointer : end);
            // The maximum keeps a short thing inside a long ride from pulling the mark back. After
            // a ride from 20 m to 26 m with a pickup at 22 m, a gate at 30 m ends a gap of 4 m,
            // not 8 m.
            reached = std::max(reached, b.to);
        }
        // The last stretch, from the final busy point to lastRoadPos, has no entry of its own to
        // close it.
        gap(road_.length, end);
    }

    void place(const rs::TemplateNode& n, const Pose& pose, const std::vector<const rs::TemplateNode*>& chain) {
        const float beside = road_.beside(pose.position), along = road_.along(pose.position);
        // Recorded even when it stands out of bounds, so the later rules still take it into
        // account.
        placed_.push_back({along, positionPointer(chain), label(n)});
        if (std::abs(beside) > limits_.steerClamp + kTolerance)
            issue(positionPointer(chain), label(n) + " stands " + metres(std::abs(beside)) +
                                              " beside the road's line; the car steers at most " +
                                              metres(limits_.steerClamp) + " to either side");
        if (along < -kTolerance || along > road_.length + kTolerance)
            issue(positionPointer(chain), label(n) + " stands " + metres(along) +
                                              " along the road, off the road that runs from 0 m to lastRoadPos at " +
                                              metres(road_.length));
    }

    // A side-to-side sweep reaches its distances from the road's line.
    void sweep(const rs::TemplateComponent& c) {
        // A sweep that does not mention isMove counts as moving.
        if (c.fields.value("isMove", true) == false) return;
        for (const char* side : {"leftDist", "rightDist"}) {
            const auto it = c.fields.find(side);
            if (it == c.fields.end() || !it->is_number()) continue;
            const float reach = it->get<float>();
            if (reach > limits_.steerClamp + kTolerance)
                issue((c.at / "fields" / side).to_string(),
                      "the sweep reaches " + metres(reach) + " from the road's line; the car steers at most " +
                          metres(limits_.steerClamp));
        }
    }

    // The hazard's reach across the road: its drawn shapes and trigger or collider boxes.
    Hazard footprint(const Flat& f, const Pose& pose, const std::vector<const rs::TemplateNode*>& chain, bool wall) {
        const float centre = road_.beside(pose.position);
        float lo = centre - kMinHazardHalfWidth, hi = centre + kMinHazardHalfWidth;
        // An explicit stack covers the hazard and everything below it, with includes opened on the
        // way. The visiting order does not matter, as the edges only ever widen.
        std::vector<std::pair<Flat, Pose>> todo{{f, pose}};
        while (!todo.empty()) {
            // Copies the entry, because pop_back destroys the original.
            auto [node, at] = todo.back();
            todo.pop_back();
            for (const rs::TemplateComponent* c : node.components)
                for (const char* key : {"size", "triggerSize", "colliderSize"}) {
                    rs::Vec3 size;
                    if (!c->fields.contains(key) || !readVec3(c->fields[key], size)) continue;
                    // The box's turn is not applied; its longer horizontal side counts as its
                    // width. A box 1 m by 4 m therefore blocks 2 m to each side of its node, also
                    // after a quarter turn.
                    const float half = std::max(std::abs(size.x * at.scale.x), std::abs(size.z * at.scale.z)) / 2;
                    const float mid = road_.beside(at.position);
                    lo = std::min(lo, mid - half);
                    hi = std::max(hi, mid + half);
                }
            for (const rs::TemplateNode* child : node.children) todo.push_back({flatten(*child, library_), at.then(*child)});
        }
        return Hazard{road_.along(pose.position), lo, hi, wall, positionPointer(chain), label(*chain.back())};
    }

    void rows() {
        std::stable_sort(hazards_.begin(), hazards_.end(), [](const Hazard& a, const Hazard& b) { return a.along < b.along; });
        // The clamp holds the car's centre, so its body reaches half a width further: a clamp of 2
        // m and a width of 1.8 m give 2.9 m.
        const float reach = limits_.steerClamp + limits_.carWidth / 2;  // the car body's lateral reach
        const float needed = limits_.carWidth + RoadRuleLimits::kEscapeMargin;
        for (size_t first = 0; first < hazards_.size();) {
            // Each hazard is compared with its neighbour, not with the first of the row, so a row
            // can be deeper than kRowDepth: hazards at 10, 12.5 and 15 m form one row.
            size_t last = first;
            while (last + 1 < hazards_.size() && hazards_[last + 1].along - hazards_[last].along < kRowDepth) ++last;
            std::vector<std::pair<float, float>> blocked;
            bool wall = false;
            for (size_t i = first; i <= last; ++i) {
                wall = wall || hazards_[i].wall;
                blocked.push_back({hazards_[i].left, hazards_[i].right});
            }
            // The gap search below needs the intervals ordered by their left edge.
            std::sort(blocked.begin(), blocked.end());
            // `edge` is how far the road is blocked so far, from the left. With a reach of 3, the
            // intervals -1 to 0 and -0.5 to 1.5 leave 2 m on the left, nothing between them and
            // 1.5 m on the right, so the widest gap is 2 m.
            float widest = 0, edge = -reach;
            for (const auto& [l, r] : blocked) {
                // Cutting at the reach keeps a hazard beyond the right limit from making the gap
                // look wider than the car can use.
                widest = std::max(widest, std::min(l, reach) - edge);
                edge = std::max(edge, r);
            }
            // The gap to the right of the last hazard. It is negative when the row blocks past the
            // reach, and the message then shows 0.
            widest = std::max(widest, reach - edge);
            if (!wall && widest + kTolerance < needed)
                issue(hazards_[first].pointer, "the row of " + hazards_[first].name + " at " +
                                                   metres(hazards_[first].along) + " leaves a gap of " +
                                                   metres(std::max(widest, 0.0f)) + "; the widest car needs " +
                                                   metres(needed) + " (" + metres(limits_.carWidth) + " wide plus " +
                                                   metres(RoadRuleLimits::kEscapeMargin) + ")");
            first = last + 1;
        }
    }

    const rs::Template& level_;
    const rs::TemplateLibrary& library_;
    // Held by value, while the level and the library are references that must outlive the check.
    const RoadRuleLimits limits_;
    struct OffRoad {
        float from, to;
        const char* what;
    };
    struct Placed {
        float along;
        std::string pointer, name;
    };
    std::vector<OffRoad> offRoad_;
    std::vector<Placed> placed_;
    Road road_;
    std::vector<Hazard> hazards_;
    std::vector<rs::ContentIssue> issues_;
};

}  // namespace

std::vector<rs::ContentIssue> checkRoadRules(const rs::Template& level, const rs::TemplateLibrary& library,
                                             const RoadRuleLimits& limits) {
    return LevelCheck(level, library, limits).run();
}
