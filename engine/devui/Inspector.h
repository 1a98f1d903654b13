#pragma once
// The scene tree (the persistent scene's objects too) and the selected object's components with
// their fields, as the component types declare them for the loader and the checker; a field edited
// here is read back through the same declaration, so a bad value is refused with the checker's words.
#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/devui/DevUi.h"

namespace rs {

class Inspector : public DevPanel {
public:
    Inspector(Engine& engine, const ComponentRegistry& components);
    ~Inspector() override;

    bool shown = false;
    void select(GameObject* object);
    GameObject* selected() const { return selected_.get(); }

    // Sets one field of one of the selected object's components from JSON text, as an edit in the
    // panel does; false with the reason in `problem` when the text is refused.
    bool editField(Component& component, const std::string& field, const std::string& jsonText, std::string& problem);

    void drawPanel() override;

private:
    void drawTree(GameObject& object);
    void drawComponents(GameObject& object);

    Engine& engine_;
    const ComponentRegistry& components_;
    Ref<GameObject> selected_;
    std::string editing_;  // "component index/field": the field whose text is being edited
    std::string buffer_;
    std::string problem_;
};

}  // namespace rs
