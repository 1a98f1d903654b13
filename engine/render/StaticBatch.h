#pragma once
#include "engine/core/Component.h"

namespace rs {

template <class T>
class FieldList;

// Draws the flat-coloured opaque shapes at and below its object as one mesh per shader, their
// colours baked into the vertices: a road piece of a dozen boxes costs one draw instead of a
// dozen. For parts that never move, turn or change colour on their own once built; the shapes'
// own renderers are switched off and what they later change is not seen.
class StaticBatch : public Component {
public:
    static void describe(FieldList<StaticBatch>& f);

    void start() override;
    // How many renderers the batch replaced.
    int merged() const { return merged_; }

private:
    int merged_ = 0;
};

}  // namespace rs
