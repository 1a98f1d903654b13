#pragma once
#include "engine/content/AssetRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiImage.h"

// A burst of coin pictures from the centre of its rect: each flies out a little, spins, pops and
// fades, then goes away. Plays any number of times at once.
class UiCoinBurst : public rs::Component {
public:
    rs::AssetRef<rs::Image> image;
    int count = 8;
    float size = 72;
    float spread = 220;
    float duration = 0.62f;

    static void describe(rs::FieldList<UiCoinBurst>& f) {
        f.field("image", &UiCoinBurst::image)
            .field("count", &UiCoinBurst::count)
            .field("size", &UiCoinBurst::size)
            .field("spread", &UiCoinBurst::spread)
            .field("duration", &UiCoinBurst::duration);
    }

    void Play();
    int plays() const { return plays_; }

private:
    int plays_ = 0;
};
