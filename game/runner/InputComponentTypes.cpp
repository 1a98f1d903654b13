/*
 * Registers eight input and camera components with the given registry, each under its own name.
 */
#include "game/core/ComponentGroups.h"
#include "game/runner/CameraCon.h"
#include "game/runner/DragSupreme.h"
#include "game/runner/HoldButtonComp.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/JoystickInput.h"
#include "game/runner/RotateTheCamera.h"
#include "game/runner/SwipePanel.h"
#include "game/runner/TapButton.h"

// The names are separate string literals, so renaming a class does not change the name it is
// registered under; a new component needs its own line here.
void registerInputComponents(rs::ComponentRegistry& r) {
    r.registerComponent<InputSupreme>("InputSupreme");
    r.registerComponent<JoystickInput>("JoystickInput");
    r.registerComponent<DragSupreme>("DragSupreme");
    r.registerComponent<HoldButtonComp>("HoldButtonComp");
    r.registerComponent<TapButton>("TapButton");
    r.registerComponent<SwipePanel>("SwipePanel");
    r.registerComponent<CameraCon>("CameraCon");
    r.registerComponent<RotateTheCamera>("RotateTheCamera");
}
