/*
 * Draws a developer panel with the object tree above and the selected object's components below,
 * rebuilt from live engine state on every draw. A click in the tree goes through select, and
 * drawComponents then turns each declared field into JSON text in an input box. Enter sends that
 * text to editField, which reads it back through the component's registry entry. Between draws
 * only the selection, the text being typed and the last refusal are kept.
 */
#include "engine/devui/Inspector.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace rs {

// The engine, its DevUi system and the registry are held or reached by reference, so they must
// outlive the panel: the destructor still calls DevUi to unregister.
Inspector::Inspector(Engine& engine, const ComponentRegistry& components) : engine_(engine), components_(components) {
    engine_.system<DevUi>().addPanel(this);
}

Inspector::~Inspector() { engine_.system<DevUi>().removePanel(this); }

// An edit key holds a component index and a field but no object, so "1/center" typed for the old
// object would match the new one if editing_ were not cleared here.
void Inspector::select(GameObject* object) {
    selected_ = Ref<GameObject>(object);
    editing_.clear();
    problem_.clear();
}

bool Inspector::editField(Component& component, const std::string& field, const std::string& jsonText,
                          std::string& problem) {
    const ComponentRegistry::Entry* entry = components_.entryOf(component);
    if (!entry) {
        problem = "this component type is not one content can name";
        return false;
    }
    // With exceptions off, bad text gives a discarded value instead of throwing. Strings need
    // their quotes: "abc" parses with them, while a bare abc is refused.
    Json value = Json::parse(jsonText, nullptr, false);
    if (value.is_discarded()) {
        problem = "not JSON: " + jsonText;
        return false;
    }
    FieldContext ctx;
    ctx.file = "inspector";
    ctx.root = &component.gameObject();
    ctx.components = &components_;
    // The reader expects a component's JSON object, so the value is wrapped under its field name:
    // radius with text 0.5 becomes {"radius": 0.5}.
    Json object = Json::object();
    object[field] = std::move(value);
    const bool ok = entry->readFields(component, object, ctx, JsonPointer());
    // Either sign counts as refusal, a false return or a recorded issue; only the first issue is
    // reported.
    if (!ok || !ctx.issues.empty()) {
        problem = ctx.issues.empty() ? "refused" : ctx.issues.front().text();
        return false;
    }
    problem.clear();
    return true;
}

void Inspector::drawTree(GameObject& object) {
    const auto& children = object.transform().children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    const bool open = ImGui::TreeNodeEx(static_cast<void*>(&object), flags, "%s", object.name().c_str());
    if (!object.activeInHierarchy()) ImGui::PopStyleColor();
    // IsItemClicked asks about the last item submitted, so it must run before the children are
    // drawn.
    if (ImGui::IsItemClicked()) select(&object);
    if (!open) return;
    for (Transform* child : children) drawTree(child->gameObject());
    ImGui::TreePop();
}

void Inspector::drawComponents(GameObject& object) {
    bool active = object.activeSelf();
    if (ImGui::Checkbox(object.name().c_str(), &active)) object.setActive(active);
    const WriteContext write{&object};
    int index = 0;
    for (const auto& owned : object.components()) {
        Component& c = *owned;
        const ComponentRegistry::Entry* entry = components_.entryOf(c);
        // Counted before the skip below, so the number is the component's position in the whole
        // list, shown or not. It keeps two components of one type apart in ImGui's IDs.
        ++index;
        if (!entry) continue;  // made by code, with nothing declared
        if (!ImGui::CollapsingHeader((entry->name + "##" + std::to_string(index)).c_str(), ImGuiTreeNodeFlags_DefaultOpen))
            continue;
        const Json fields = entry->writeFields(c, write);
        for (const auto& field : entry->fields->fields()) {
            const std::string key = std::to_string(index) + "/" + field.name;
            const auto it = fields.find(field.name);
            std::string text = it == fields.end() ? "" : it->dump();
            // The text is regenerated from the component on each draw, so for the field under edit
            // the typed version from the previous draw replaces it. A second component's radius
            // has the key "2/radius".
            if (editing_ == key) text = buffer_;
            ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.6f);
            if (ImGui::InputText((field.name + "##" + key).c_str(), &text, ImGuiInputTextFlags_EnterReturnsTrue)) {
                editField(c, field.name, text, problem_);
                editing_.clear();
            } else if (ImGui::IsItemActive()) {
                editing_ = key;
                buffer_ = text;
            }
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", field.expected.c_str());
        }
    }
    if (!problem_.empty()) ImGui::TextColored(ImVec4(1, 0.35f, 0.35f, 1), "%s", problem_.c_str());
}

void Inspector::drawPanel() {
    if (!shown) return;
    const float scale = ImGui::GetIO().FontGlobalScale;
    ImGui::SetNextWindowPos(ImVec2(20 * scale, 420 * scale), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(480 * scale, 560 * scale), ImGuiCond_FirstUseEver);
    // ImGui requires End after Begin even when Begin returns false; EndChild below follows the
    // same rule, whereas TreePop belongs only to a node that opened.
    if (!ImGui::Begin("Inspector", &shown)) {
        ImGui::End();
        return;
    }
    if (ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.45f), true)) {
        for (int scene : {SceneManager::kPersistentScene, 0, 1, 2}) {
            std::vector<GameObject*> roots;
            for (GameObject* o : engine_.objects())
                if (!o->transform().parent() && o->scene() == scene) roots.push_back(o);
            if (roots.empty()) continue;
            const std::string title = scene == SceneManager::kPersistentScene ? "persistent" : "scene " + std::to_string(scene);
            if (!ImGui::TreeNodeEx(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            for (GameObject* o : roots) drawTree(*o);
            ImGui::TreePop();
        }
    }
    ImGui::EndChild();
    if (GameObject* o = selected_.get()) drawComponents(*o);
    ImGui::End();
}

}  // namespace rs
