#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rs {

template <class T>
class FieldList;


// A screen-space drawing surface. Its content is laid out in canvas units: the reference
// resolution scaled to the device, matching the width (0), the height (1) or a blend of both.
// Canvases draw by sorting order (higher on top); equal orders draw in the order they first woke.
// Disabling the component hides its content and takes it out of hit testing.
class Canvas : public Component {
public:
    // Fields content may set.
    static void describe(FieldList<Canvas>& f);

    int sortingOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;

    // Device pixels per canvas unit (a nested canvas uses its root canvas's factor).
    float scaleFactor() const;
    static float scaleFactorFor(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
    // Size of the root canvas in canvas units: the device size divided by the scale factor.
    Vec2 size() const;
    // The outermost canvas above (or at) this one.
    const Canvas& rootCanvas() const;
    bool isRootCanvas() const { return &rootCanvas() == this; }

    long long order() const { return order_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    long long order_ = 0;
};

}  // namespace rs
