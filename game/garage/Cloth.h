#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// The sponge of the brush station: it follows the finger a fixed distance in front of the camera
// and faces it. It lives for the whole process.
class Cloth : public rs::Component {
public:
    static constexpr const char* kTemplate = "Sponge";
    inline static rs::Ref<Cloth> cur;

    float offsetFromCam = 2.2f;

    static void describe(rs::FieldList<Cloth>& f) { f.field("offsetFromCam", &Cloth::offsetFromCam); }

    void awake() override;
    void start() override;
    void onDestroy() override;

    void Enable(bool isOn);
    void SetPos(rs::Vec2 screenPos);
    // Foam while the sponge scrubs.
    void Scrub(bool isOn);

    // The process's sponge, made from its template the first time it is needed.
    static Cloth* Ensure(rs::Engine& engine);

private:
    void faceCamera();
};
