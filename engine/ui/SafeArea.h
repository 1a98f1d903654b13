#pragma once
#include "engine/core/Math.h"

namespace rs {

class Canvas;
class RectTransform;

// Anchors the rect to the device's safe area as it falls inside its parent's rect, with no
// margins, so content in it clears notches and rounded corners.
void fitToSafeArea(RectTransform& rect);

// How far the safe area stays inside each edge of the device, in the canvas's units:
// left, bottom, right, top.
Vec4 safeAreaInsets(const Canvas& canvas);

}  // namespace rs
