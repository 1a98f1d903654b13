/*
 * Builds an AnimatorController from JSON and gathers the faults of a file instead of stopping at
 * the first. parse works in dependency order: clips, then states that refer to clips, the links
 * between states, the default state, the default fade, and last the transitions, which need both
 * states and fade. The readers record faults in a shared Reader and parse throws at the end if
 * there are any, so a caller gets a whole controller or a ContentError. loadFile adds file reading
 * and JSON syntax; of the directory functions, one stops at the first bad file and the other goes
 * through them all.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace rs {
namespace {

// Collects the problems of one file, then throws them all at once.
struct Reader {
    std::string file;
    std::vector<ContentIssue> issues;

    // The pointer tells where in the file the fault lies, as in /clips/run/tracks/0/keys/2/0 for
    // the time of a third key.
    void fail(const JsonPointer& at, std::string message) { issues.push_back({file, at.to_string(), std::move(message)}); }
    // Hands ok back so a caller can test and report in one step. Passing false with an empty Json
    // is how a missing member is reported.
    bool expect(const JsonPointer& at, bool ok, std::string_view what, const Json& got) {
        if (!ok) fail(at, "expected " + std::string(what) + ", got " + describeJson(got));
        return ok;
    }
    // On failure out keeps its value, so an optional number holds its default.
    bool number(const Json& j, const JsonPointer& at, float& out, std::string_view what = "a number") {
        if (!expect(at, j.is_number(), what, j)) return false;
        out = j.get<float>();
        return true;
    }
    bool vec3(const Json& j, const JsonPointer& at, Vec3& out) {
        if (!expect(at, j.is_array() && j.size() == 3, "an array of 3 numbers", j)) return false;
        for (size_t i = 0; i < 3; ++i)
            if (!number(j[i], at / i, out[static_cast<int>(i)])) return false;
        return true;
    }
};

bool readProperty(Reader& r, const Json& j, const JsonPointer& at, TrackProperty& out) {
    static constexpr std::pair<std::string_view, TrackProperty> names[] = {
        {"position", TrackProperty::Position}, {"rotation", TrackProperty::Rotation}, {"scale", TrackProperty::Scale}};
    if (j.is_string())
        for (const auto& [n, p] : names)
            if (j.get_ref<const std::string&>() == n) {
                out = p;
                return true;
            }
    // A missing property arrives here as a null Json and is reported like a wrong one.
    return r.expect(at, false, "one of position, rotation, scale", j);
}

// The track joins the clip only when all its keys are read; the first fault drops the whole track,
// so one bad track gives one message.
void readTrack(Reader& r, const Json& j, const JsonPointer& at, AnimationClip& clip) {
    if (!r.expect(at, j.is_object(), "a track object", j)) return;
    AnimationTrack track;
    const auto node = j.find("node");
    if (node == j.end() || !node->is_string()) {
        r.expect(at / "node", false, "a node path string", node == j.end() ? Json() : *node);
        return;
    }
    track.node = node->get<std::string>();
    const auto prop = j.find("property");
    if (!readProperty(r, prop == j.end() ? Json() : *prop, at / "property", track.property)) return;
    const auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        r.expect(at / "keys", false, "a non-empty array of keys [time, x, y, z]", keys == j.end() ? Json() : *keys);
        return;
    }
    for (size_t k = 0; k < keys->size(); ++k) {
        const Json& key = (*keys)[k];
        const JsonPointer kat = at / "keys" / k;
        if (!r.expect(kat, key.is_array() && key.size() == 4, "a key [time, x, y, z]", key)) return;
        AnimationKey out;
        if (!r.number(key[0], kat / 0, out.time)) return;
        for (int c = 0; c < 3; ++c)
            if (!r.number(key[c + 1], kat / static_cast<size_t>(c + 1), out.value[c])) return;
        // The slack lets a key at the very end survive float rounding: with length 1, a key at
        // 1.00005 passes and one at 1.001 does not. The clip's length must therefore be read
        // before its tracks.
        if (out.time < 0 || out.time > clip.length + 1e-4f) {
            r.fail(kat / 0, "key time " + std::to_string(out.time) + " is outside the clip's length");
            return;
        }
        // spanAt does a binary search and needs sorted keys. Equal times are allowed and make a
        // jump: with keys at 0, 1 and 1, sampling at 1 takes the last.
        if (!track.keys.empty() && out.time < track.keys.back().time) {
            r.fail(kat / 0, "keys must be in time order");
            return;
        }
        // Made once here, so playback slerps quaternions and does no Euler conversion per frame.
        if (track.property == TrackProperty::Rotation) out.rotation = quatFromEuler(out.value);
        track.keys.push_back(out);
    }
    clip.tracks.push_back(std::move(track));
}

void readClip(Reader& r, const std::string& name, const Json& j, const JsonPointer& at,
              std::vector<AnimationClip>& clips) {
    if (!r.expect(at, j.is_object(), "a clip object", j)) return;
    AnimationClip clip;
    clip.name = name;
    const auto length = j.find("length");
    // NormalizedTime divides by the length, so 0 is refused. A clip without a good length is left
    // out before its tracks are read, as their key times are checked against it.
    if (length == j.end() || !length->is_number() || length->get<float>() <= 0) {
        r.expect(at / "length", false, "a length in seconds above 0", length == j.end() ? Json() : *length);
        return;
    }
    clip.length = length->get<float>();
    if (const auto loop = j.find("loop"); loop != j.end()) {
        if (!r.expect(at / "loop", loop->is_boolean(), "a boolean", *loop)) return;
        clip.loop = loop->get<bool>();
    }
    const auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) {
        r.expect(at / "tracks", false, "an array of tracks", tracks == j.end() ? Json() : *tracks);
        return;
    }
    // A bad track does not stop the others, and the clip is still added, so states that name it
    // raise no further fault.
    for (size_t t = 0; t < tracks->size(); ++t) readTrack(r, (*tracks)[t], at / "tracks" / t, clip);
    clips.push_back(std::move(clip));
}

int clipIndex(const std::vector<AnimationClip>& clips, std::string_view name) {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// A string member naming a state; -1 with a message when it names none.
int stateRef(Reader& r, const AnimatorController& c, const Json& j, const JsonPointer& at) {
    if (!r.expect(at, j.is_string(), "a state name", j)) return -1;
    const int s = c.findState(j.get_ref<const std::string&>());
    if (s < 0) r.fail(at, "no state named \"" + j.get<std::string>() + "\"");
    return s;
}

}  // namespace

int AnimatorController::findState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Ids are hashes of the names, so PlayId can look a state up without its text. The first match
// wins, and -1 means none.
int AnimatorController::findStateById(int id) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].id == id) return static_cast<int>(i);
    return -1;
}

// Tells whether some transition listens for the trigger; whether it is set on an animator plays no
// part.
bool AnimatorController::hasTrigger(int trigger) const {
    return std::any_of(transitions.begin(), transitions.end(),
                       [trigger](const AnimatorTransition& t) { return t.trigger == trigger; });
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const Json& j, std::string name, const std::string& file) {
    Reader r{file, {}};
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(name);
    const JsonPointer root;
    // Thrown at once, since without an object there is nothing further to look up.
    if (!j.is_object()) throw ContentError(ContentIssue{file, "", "expected an animator object, got " + describeJson(j)});

    const auto clips = j.find("clips");
    if (clips == j.end() || !clips->is_object() || clips->empty())
        r.expect(root / "clips", false, "an object of clips by name", clips == j.end() ? Json() : *clips);
    else
        for (auto it = clips->begin(); it != clips->end(); ++it) readClip(r, it.key(), it.value(), root / "clips" / it.key(), c->clips);

    const auto states = j.find("states");
    if (states == j.end() || !states->is_array() || states->empty()) {
        r.expect(root / "states", false, "a non-empty array of states", states == j.end() ? Json() : *states);
    } else {
        // Names first, so a state's "next" may name a later one.
        for (size_t i = 0; i < states->size(); ++i) {
            const Json& s = (*states)[i];
            const JsonPointer at = root / "states" / i;
            if (!r.expect(at, s.is_object() && s.contains("name") && s["name"].is_string(),
                          "a state object with a name", s))
                continue;
            AnimatorState state;
            state.name = s["name"].get<std::string>();
            state.id = AnimatorHash(state.name);
            // A repeated name is still added so reading can go on, but findState would reach only
            // the first, so the file is refused.
            if (c->findState(state.name) >= 0) r.fail(at / "name", "state \"" + state.name + "\" is listed twice");
            // Without a clip string a state plays the clip of its own name: a state "run" needs no
            // clip entry if there is a clip "run".
            const std::string clipName = s.contains("clip") && s["clip"].is_string() ? s["clip"].get<std::string>() : state.name;
            state.clip = clipIndex(c->clips, clipName);
            // A clip that is in the file but failed to read has its own message already, so only a
            // name absent from the JSON is reported.
            if (state.clip < 0 && clips != j.end() && clips->is_object() && !clips->contains(clipName))
                r.fail(at / (s.contains("clip") ? "clip" : "name"), "no clip named \"" + clipName + "\"");
            if (s.contains("speed")) r.number(s["speed"], at / "speed", state.speed);
            c->states.push_back(std::move(state));
        }
        for (size_t i = 0; i < states->size() && i < c->states.size(); ++i)
            if ((*states)[i].is_object() && (*states)[i].contains("next"))
                c->states[i].next = stateRef(r, *c, (*states)[i]["next"], root / "states" / i / "next");
    }

    if (const auto def = j.find("defaultState"); def != j.end()) {
        const int s = stateRef(r, *c, *def, root / "defaultState");
        if (s >= 0) c->defaultState = s;
    }

    // Read before the transitions, as it is their duration unless they give one: a crossFade of
    // 0.2 makes a transition without a duration take 0.2 s.
    float& crossFade = c->crossFade;
    if (const auto f = j.find("crossFade"); f != j.end()) r.number(*f, root / "crossFade", crossFade, "a number of seconds");
    if (const auto ts = j.find("transitions"); ts != j.end()) {
        if (r.expect(root / "transitions", ts->is_array(), "an array of transitions", *ts))
            for (size_t i = 0; i < ts->size(); ++i) {
                const Json& t = (*ts)[i];
                const JsonPointer at = root / "transitions" / i;
                if (!r.expect(at, t.is_object(), "a transition object", t)) continue;
                AnimatorTransition tr;
                tr.duration = crossFade;
                if (!t.contains("trigger") || !t["trigger"].is_string()) {
                    r.expect(at / "trigger", false, "a trigger name", t.contains("trigger") ? t["trigger"] : Json());
                    continue;
                }
                tr.triggerName = t["trigger"].get<std::string>();
                tr.trigger = AnimatorHash(tr.triggerName);
                if (t.contains("from")) tr.from = stateRef(r, *c, t["from"], at / "from");
                tr.to = stateRef(r, *c, t.contains("to") ? t["to"] : Json(), at / "to");
                if (t.contains("duration")) r.number(t["duration"], at / "duration", tr.duration, "a number of seconds");
                // List order is kept and consumeTriggers takes the first match, so the order in
                // the file sets the priority.
                if (tr.to >= 0) c->transitions.push_back(std::move(tr));
            }
    }
    if (!r.issues.empty()) throw ContentError(std::move(r.issues));
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ContentError(ContentIssue{file.string(), "", "cannot read the file"});
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    Json j;
    try {
        // The last two arguments make the parser throw on bad syntax and accept comments in the
        // file.
        j = Json::parse(s.begin(), s.end(), nullptr, true, true);
    } catch (const Json::parse_error& e) {
        throw ContentError(ContentIssue{file.string(), "", std::string("not valid JSON: ") + e.what()});
    }
    // The controller is named after the file: player.json gives "player".
    return parse(j, file.stem().string(), file.string());
}

std::map<std::string, std::shared_ptr<AnimatorController>> AnimatorController::loadDirectory(
    const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified, so sorting makes the first file to fail the same on each
    // run.
    std::sort(files.begin(), files.end());
    std::map<std::string, std::shared_ptr<AnimatorController>> out;
    for (const auto& f : files) out[f.stem().string()] = loadFile(f);
    return out;
}

std::vector<ContentIssue> AnimatorController::checkDirectory(const std::filesystem::path& folder) {
    std::vector<ContentIssue> issues;
    // A missing folder counts as having no issues, where directory_iterator would throw.
    if (!std::filesystem::is_directory(folder)) return issues;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        try {
            // Loaded only for its faults; the result is dropped. Exceptions other than
            // ContentError still reach the caller.
            loadFile(f);
        } catch (const ContentError& e) {
            issues.insert(issues.end(), e.issues().begin(), e.issues().end());
        }
    }
    return issues;
}

}  // namespace rs
