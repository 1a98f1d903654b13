/*
 * Hands the delayed destruction to Timer; the Ref check covers an object already gone.
 */
#include "game/core/AutoDestroyComp.h"

#include "engine/core/Engine.h"
#include "game/core/Timer.h"

void AutoDestroyComp::start() {
    rs::Ref<rs::GameObject> self(&gameObject());
    Timer::ScheduleSupreme(delayTime, [self] {
        if (self) self->engine().destroy(*self);
    });
}
