#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "game/car/CarTypes.h"

// The picture of a duel's target build, drawn by our own renderer at level load: a copy of the
// player's car model with the level's correct parts, posed out of sight before a camera of its own
// that draws into a texture. The picture starts as the plain car icon and takes the rendered
// pixels once a frame has been drawn; a run that draws only some frames draws one for it (a
// headless run that draws nothing keeps the icon).
class TargetBuild : public rs::Component {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 192;
    static constexpr int kLayer = 30;
    // Undrawn after this long (no frames are drawn), the stand-in car goes.
    static constexpr double kGiveUpSeconds = 3.0;
    inline static const rs::Vec3 kStudio{0, -400, 0};

    // Builds the studio and returns the picture it will fill.
    static std::shared_ptr<rs::Image> Make(rs::Engine& engine, CarType carType, const std::vector<VehiclePartType>& parts);

    void update() override;

private:
    std::shared_ptr<rs::Image> picture_;
    std::shared_ptr<rs::RenderTexture> target_;
    double started_ = 0;
};
