/*
 * Registers the light with the Renderer while it is enabled; disabling does nothing when no
 * Renderer is found.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace rs {

void Light::onEnable() { engine().system<Renderer>().addLight(this); }

void Light::onDisable() {
    if (Renderer* r = engine().findSystem<Renderer>()) r->removeLight(this);
}

}  // namespace rs
