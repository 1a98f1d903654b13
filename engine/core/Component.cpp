/*
 * Hands work to the owning object and its engine; setEnabled records the flag first, then has the
 * engine run the matching hooks at once, but only while the owner is active and the component not
 * destroyed.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace rs {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_->activeInHierarchy() && !owner_->destroying();
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_->activeInHierarchy() || destroyed_) return;
    if (on)
        engine().activateComponent(*this);
    else
        engine().deactivateComponent(*this);
}

}  // namespace rs
