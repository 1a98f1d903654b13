#pragma once
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A screen-wide burst of paper pieces: they shoot up from the bottom edge of the rect, tumble and
// flutter down, fading at the end. Plays any number of times at once.
class UiConfetti : public rs::Component {
public:
    int count = 60;
    float duration = 2.4f;
    std::vector<rs::Vec4> colors{{1.0f, 0.33f, 0.35f, 1}, {1.0f, 0.83f, 0.2f, 1}, {0.28f, 0.8f, 0.45f, 1},
                                 {0.25f, 0.6f, 1.0f, 1},  {0.85f, 0.4f, 0.95f, 1}};

    static void describe(rs::FieldList<UiConfetti>& f) {
        f.field("count", &UiConfetti::count).field("duration", &UiConfetti::duration).field("colors", &UiConfetti::colors);
    }

    void Play();
    int plays() const { return plays_; }

private:
    int plays_ = 0;
};
