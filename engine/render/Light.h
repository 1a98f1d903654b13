#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rs {

template <class T>
class FieldList;


// A directional light (the sun) shining along its transform's +Z. The renderer uses the first
// enabled one; the scene's ambient colour is on the Renderer.
class Light : public Component {
public:
    // Fields content may set.
    static void describe(FieldList<Light>& f);

    Vec4 color{1.0f, 0.95f, 0.85f, 1.0f};
    float intensity = 1.0f;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace rs
