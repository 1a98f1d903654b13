#include "game/core/GCCollecter.h"

#include "engine/core/Engine.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void GCCollecter::awake() { engine().dontDestroyOnLoad(gameObject()); }

void GCCollecter::update() {
    const double now = engine().time().time;
    if (now <= nextTime) return;
    // Nothing is garbage-collected here; the nearest thing is returning the allocator's free
    // pages, which keeps a long session's footprint down after level reloads.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    nextTime = now + INTERVAL;
}
