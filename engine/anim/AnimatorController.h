#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/ContentError.h"

namespace rs {

// The id animators key triggers and states by: the 32-bit FNV-1a hash of the name.
constexpr int AnimatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// A state plays one clip at its own speed. A clip that does not loop may name the state that
// follows when it ends; without one the state holds its last pose.
struct AnimatorState {
    std::string name;
    int id = 0;
    int clip = -1;  // index into the controller's clips
    float speed = 1;
    int next = -1;  // state index, or -1
};

// A trigger moves from `from` (or from any state, -1) to `to`, cross-fading over `duration`.
struct AnimatorTransition {
    int trigger = 0;  // AnimatorHash of the trigger's name
    std::string triggerName;
    int from = -1;
    int to = 0;
    float duration = 0.15f;
};

// A set of clips, the states that play them, the default state and the trigger transitions:
// what an Animator runs. Read from content; every node path stays a name until an animator binds
// it to its own tree.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
    // The blend of the transitions that name none, and of a state into its next.
    float crossFade = 0.15f;

    int findState(std::string_view stateName) const;
    int findStateById(int id) const;
    bool hasTrigger(int trigger) const;

    // Throw ContentError naming the file, the JSON path and what was expected there.
    static std::shared_ptr<AnimatorController> parse(const Json& document, std::string name, const std::string& file);
    static std::shared_ptr<AnimatorController> loadFile(const std::filesystem::path& file);
    // Every *.json in the folder by file stem, in name order; stops at the first bad file.
    static std::map<std::string, std::shared_ptr<AnimatorController>> loadDirectory(const std::filesystem::path& folder);
    // Every problem of every file in the folder, for a content checker.
    static std::vector<ContentIssue> checkDirectory(const std::filesystem::path& folder);
};

}  // namespace rs
