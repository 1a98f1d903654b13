#pragma once
#include <memory>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

// The character model stage of the unlock congratulation: one model per character, shown through
// its own camera. It survives scene changes and starts hidden. While shown, the camera draws into a
// picture of its own, which a screen shows in place of the character's silhouette.
class ModelIconic : public rs::Component {
public:
    inline static rs::Ref<ModelIconic> cur;

    // By HumanType: the places the models stand. A model (the content registry's character template) is
    // built in its place when first shown: most runs never unlock a character.
    std::vector<rs::Ref<rs::GameObject>> models;
    rs::Ref<rs::Camera> cam;
    // Pixels of the camera's picture.
    int pictureWidth = 480;
    int pictureHeight = 600;

    static void describe(rs::FieldList<ModelIconic>& f) {
        f.field("models", &ModelIconic::models)
            .field("cam", &ModelIconic::cam)
            .field("pictureWidth", &ModelIconic::pictureWidth)
            .field("pictureHeight", &ModelIconic::pictureHeight);
    }

    void awake() override;
    // Shown with exactly the save record's current character active, or hidden.
    void Enable(bool isOn);
    void Hide() { Enable(false); }
    // What the camera sees, transparent around the model, while shown; null while hidden. Hiding
    // lets the picture go: a screen showing it holds this pointer until it closes.
    std::shared_ptr<const rs::Image> Picture() const {
        return picture_ ? std::shared_ptr<const rs::Image>(picture_, &picture_->copy()) : nullptr;
    }

private:
    void buildModel(size_t humanIndex);

    std::shared_ptr<rs::RenderTexture> picture_;
};
