/*
 * Fills one shared picture with a render of the car wearing the given parts. Make paints the icon
 * into it, sets up a studio object holding the car and a camera, and returns the picture at once.
 * The studio's own update then waits for the camera's texture to have a copy, moves the pixels
 * into the picture and destroys the studio. Screens keep the same image throughout and see the
 * change through touch().
 */
#include "game/runner/TargetBuild.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/car/Car.h"
#include "game/car/CartPartSO.h"
#include "game/car/VehiclePart.h"
#include "game/core/AssetHolder.h"
#include "game/core/GameContent.h"

namespace {

// Recurses through the children, because the camera picks objects by their own layer and a part
// left on another layer would be missing from the picture.
void setLayerDeep(rs::GameObject& o, int layer) {
    o.setLayer(layer);
    for (rs::Transform* c : o.transform().children()) setLayerDeep(c->gameObject(), layer);
}

// The car icon, scaled up to the picture's size: what shows before (or without) a drawn frame.
void paintIcon(const rs::Engine& engine, rs::Image& out) {
    const GameContent* content = engine.findSystem<GameContent>();
    const auto icon = content ? content->assets().find<rs::Image>("CarIcon") : nullptr;
    if (!icon || icon->width == 0) return;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Nearest-pixel scaling: for a 64-pixel-wide icon in the 320-wide picture, x = 319
            // reads column 319 * 64 / 320 = 63, the last one.
            const uint8_t* src = icon->at(std::min(icon->width - 1, x * icon->width / out.width),
                                          std::min(icon->height - 1, y * icon->height / out.height));
            std::copy(src, src + 4, out.at(x, y));
        }
    out.touch();
}

}  // namespace

std::shared_ptr<rs::Image> TargetBuild::Make(rs::Engine& engine, CarType carType, const std::vector<VehiclePartType>& parts) {
    // One picture for every duel: screens that still hold it between levels never hold a dead one.
    static const auto picture = std::make_shared<rs::Image>(kWidth, kHeight);
    // Repainting on each call also wipes the previous duel's car, which would otherwise show until
    // the new frame is drawn.
    paintIcon(engine, *picture);
    const AssetHolder* assets = AssetHolder::ins.get();
    GameContent* content = engine.findSystem<GameContent>();
    const auto type = static_cast<size_t>(carType);
    // Without the assets, the content or a model for this car type, the icon stays as the final
    // picture.
    if (!assets || !content || type >= assets->cars.size()) return picture;

    rs::GameObject& studio = engine.createGameObject("TargetBuildStudio");
    studio.transform().setPosition(kStudio);
    rs::GameObject& carObject = content->instantiate(assets->cars[type], &studio.transform());
    carObject.transform().setLocalPosition(rs::Vec3(0));
    carObject.transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
    if (Car* car = carObject.getComponent<Car>()) {
        car->Refresh();
        car->PauseTire(true);
        for (VehiclePartType t : parts) {
            const std::string name = CartPartSO::GetPart(t);
            if (name.empty()) continue;
            VehiclePart* part = content->instantiate(name).getComponent<VehiclePart>();
            if (!part) continue;
            part->FetchData(CartPartSO::GetCarPartDetail(t, carType));
            part->InstaLock(*car);
        }
    }
    // Set after the parts are fitted, so that those now under the car get the layer too.
    setLayerDeep(carObject, kLayer);

    rs::GameObject& camObject = engine.createGameObject("TargetBuildCamera", &studio.transform());
    camObject.transform().setLocalPosition({3.4f, 2.3f, 4.4f});
    camObject.transform().lookAt(kStudio + rs::Vec3(0, 0.55f, 0));
    rs::Camera& cam = camObject.addComponent<rs::Camera>();
    cam.fieldOfView = 32.0f;
    cam.clearFlags = rs::Camera::Clear::Color;
    // Zero alpha leaves the area around the car transparent.
    cam.backgroundColor = {0, 0, 0, 0};
    // The mask has bit 30 alone, so the level's objects on other layers stay out of the picture.
    cam.cullingMask = 1u << kLayer;
    cam.depth = -10.0f;
    auto target = std::make_shared<rs::RenderTexture>(kWidth, kHeight);
    // Update reads the frame back through copy(), so the texture has to keep one.
    target->keepCopy = true;
    cam.targetTexture = target;

    TargetBuild& shot = studio.addComponent<TargetBuild>();
    shot.picture_ = picture;
    shot.target_ = target;
    shot.started_ = engine.time().unscaledTime;
    return picture;
}

void TargetBuild::update() {
    if (!target_) return;
    const rs::Image& drawn = target_->copy();
    // Matching sizes are the sign that a frame has arrived. Until then the icon is left untouched.
    if (drawn.width == picture_->width && drawn.height == picture_->height) {
        picture_->pixels = drawn.pixels;
        picture_->touch();
        // This component sits on the studio, so the car and the camera under it go as well, while
        // the picture lives on through its shared pointer.
        engine().destroy(gameObject());
        return;
    }
    if (engine().time().unscaledTime - started_ > kGiveUpSeconds) return engine().destroy(gameObject());
    // A run that draws only the frames it keeps (screenshots) would leave the card with the icon
    // until a kept frame happens to come: the picture asks for one frame of its own.
    if (rs::Renderer* renderer = engine().findSystem<rs::Renderer>(); renderer && renderer->enabled)
        renderer->askForFrame();
}
