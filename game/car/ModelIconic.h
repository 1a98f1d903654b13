#pragma once
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

// The character model stage of the unlock congratulation: one model per character, shown through
// its own camera. It survives scene changes and starts hidden.
class ModelIconic : public rs::Component {
public:
    inline static rs::Ref<ModelIconic> cur;

    std::vector<rs::Ref<rs::GameObject>> models;  // by HumanType
    rs::Ref<rs::Camera> cam;

    static void describe(rs::FieldList<ModelIconic>& f) {
        f.field("models", &ModelIconic::models).field("cam", &ModelIconic::cam);
    }

    void awake() override;
    // Shown with exactly the save record's current character active, or hidden.
    void Enable(bool isOn);
    void Hide() { Enable(false); }
};
