// The car's looks: paint, gloss, dirt, glitter, decals, the brake light, trails and the cleaning
// station's surfaces.
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/Shader.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/car/CarRender.h"
#include "game/core/GameContent.h"
#include "game/core/Reach.h"
#include "game/core/Variables.h"
#include "game/runner/InputSupreme.h"

namespace {
const int kDecalOn = rs::Shader::propertyToId("_DecalOn");
const int kGloss = rs::Shader::propertyToId("_Gloss");

// A slot list may be shorter than its renderer list: with three renderers and slots {1}, the slots
// used are 1, 0, 0.
int slotAt(const std::vector<int>& slots, size_t i) { return i < slots.size() ? slots[i] : 0; }
}  // namespace

std::shared_ptr<rs::Texture> DecalTexture(const rs::Engine& engine, DecalType decalType) {
    const GameContent* content = engine.findSystem<GameContent>();
    if (!content) return nullptr;
    std::string name;
    for (const auto& n : enumNames(decalType))
        if (n.value == decalType) name = n.name;
    std::shared_ptr<rs::Image> image = content->assets().find<rs::Image>(name);
    return rs::Texture::of(image);
}

std::shared_ptr<rs::Material> CarMaterial::make() const {
    auto m = rs::Material::create(shader);
    m->setFloat(kGloss, gloss);
    m->setColor(rs::Material::colorId(), color);
    return m;
}

// Takes the materials now in the renderer slots, so it must run again whenever a slot gets another
// material. The order of `materials` matters: main renderers first, then sub renderers, with a
// null entry for a renderer or material not found, so positions still match the node lists.
void Car::buildMaterials() {
    materials.clear();
    boundMaterials_.clear();
    auto take = [this](rs::GameObject* node, int slot, bool paintable) -> std::shared_ptr<rs::Material> {
        rs::MeshRenderer* r = RendererOn(node);
        std::shared_ptr<rs::Material> m = r ? r->material(slot) : nullptr;
        if (m && paintable) m->setColor(rs::Material::colorId(), rs::Vec4(1));  // the paint is GLB_COLOR
        if (m) boundMaterials_.push_back({r, slot, m});
        return m;
    };
    for (size_t i = 0; i < rend.size(); ++i) materials.push_back(take(rend[i].get(), slotAt(matIndex, i), true));
    for (size_t j = 0; j < subRend.size(); ++j)
        materials.push_back(take(subRend[j].get(), slotAt(subMatIndex, j), true));
    // Not paintable: the brake light and the sticker keep their own base colour and stay out of
    // `materials`, so the paint loops pass them by.
    carBackLightMat = isCarBackLight ? take(carBackLightRend.get(), 0, false) : nullptr;
    stickerMat = take(stickerRend.get(), 0, false);
}

void Car::keepMaterials() {
    for (const MaterialSlot& b : boundMaterials_) KeepMaterial(b.renderer.get(), b.slot, b.material);
}

void Car::Refresh() {
    keepMaterials();
    for (const auto& m : materials) {
        if (!m) continue;
        m->setColor(Variables::GLB_COLOR, defaultColor);
        m->setFloat(Variables::GLB_FLOAT, 0.0f);
    }
    // A dirt fade still running would overwrite the value set next. That value is a shader global,
    // so it changes for every car at once.
    dirtFade_.kill();
    rs::Shader::setGlobalFloat(Variables::GLOBAL_CAR_DIRT, kDirtClean);
    if (stickerMat) stickerMat->setTexture(Variables::MAIN_TEX, nullptr);
    curColor = defaultColor;
}

// Two colour properties take turns. With `isFadeToZero` false, red goes into GLB_COLOR_2 and the
// blend runs 0 to 1; a following blue goes into GLB_COLOR and the blend runs 1 to 0. Each new
// colour is thus written to the property the finished fade left hidden.
void Car::ChangeColor(const rs::Vec4& color, bool isSwitchToClean) {
    // Must come before `isFadeToZero` is read and the materials are collected, since the first
    // clean resets the one and replaces the other.
    if (isSwitchToClean) SwitchToClean();
    keepMaterials();
    const bool toZero = isFadeToZero;
    std::vector<std::shared_ptr<rs::Material>> mats;
    for (const auto& m : materials)
        if (m) {
            m->setColor(toZero ? Variables::GLB_COLOR : GLB_COLOR_2, color);
            mats.push_back(m);
        }
    colorFade_.kill();
    // The lambda holds its own copy of the material list, so the fade keeps writing to those
    // materials even if `materials` is rebuilt meanwhile.
    colorFade_ = tweensOf(*this)
                     .fromTo<float>(toZero ? 1.0f : 0.0f, toZero ? 0.0f : 1.0f, kColorFadeSeconds,
                                    [mats](float v) {
                                        for (const auto& m : mats) m->setFloat(Variables::GLB_FLOAT, v);
                                    })
                     .setEase(rs::Ease::Linear)
                     .setLink(gameObject());
    // Set at once, so GetColor reports the target colour while the fade is still running.
    curColor = color;
    isFadeToZero = !isFadeToZero;
}

void Car::swapToCleanMaterials() {
    if (!cleanMat_) cleanMat_ = cleanMaterial.make();
    if (subCleanMats_.size() != subCleanMat.size()) {
        subCleanMats_.clear();
        for (const CarMaterial& m : subCleanMat) subCleanMats_.push_back(m.make());
    }
    for (size_t i = 0; i < rend.size(); ++i)
        if (rs::MeshRenderer* r = RendererOn(rend[i].get())) r->setSharedMaterial(cleanMat_, slotAt(matIndex, i));
    // With three sub renderers and two clean materials, the third keeps the material it has.
    for (size_t j = 0; j < subRend.size() && j < subCleanMats_.size(); ++j)
        if (rs::MeshRenderer* r = RendererOn(subRend[j].get()))
            r->setSharedMaterial(subCleanMats_[j], slotAt(subMatIndex, j));
    // The fade holds the replaced materials, so it ends here; the rebuild then points `materials`
    // at the new ones.
    colorFade_.kill();
    buildMaterials();
    // A magic-cleaned car keeps its glitter on the new paint.
    if (isTwinkle)
        for (const auto& m : materials)
            if (m) m->setFloat(KEY, 1.0f);
}

void Car::SwitchToClean() {
    if (isCarClean) return;
    isCarClean = true;
    swapToCleanMaterials();
    // The current paint goes into GLB_COLOR with the blend at 0, so the next ChangeColor has to
    // start with GLB_COLOR_2 and fade up.
    isFadeToZero = false;
    for (const auto& m : materials) {
        if (!m) continue;
        m->setColor(Variables::GLB_COLOR, curColor);
        m->setFloat(Variables::GLB_FLOAT, 0.0f);
    }
    // The rebuild took the brake light's material again, so its emission is set anew: lit while no
    // finger is held.
    if (isCarBackLight) TurnCarBackLight(!InputSupreme::IsFingerOnHold);
}

// Has its own run-once flag, separate from SwitchToClean's, and does not carry `curColor` over to
// the new materials.
void Car::FuckingClean() {
    if (isSetClean) return;
    isSetClean = true;
    swapToCleanMaterials();
    for (const auto& m : materials)
        if (m) m->setFloat(Variables::GLB_FLOAT, 0.0f);
}

void Car::SetDirt(bool isDirtOn) {
    Car* car = cur.get();
    // Glitter on the current car blocks new dirt, but a call to remove dirt still goes through.
    if (isDirtOn && car && car->isTwinkle) return;
    dirtFade_.kill();
    if (rs::Engine::hasCurrent())
        dirtFade_ = rs::Engine::current().system<rs::TweenManager>().to<float>(
            [] { return rs::Shader::getGlobalFloat(Variables::GLOBAL_CAR_DIRT); },
            [](float v) { rs::Shader::setGlobalFloat(Variables::GLOBAL_CAR_DIRT, v); },
            isDirtOn ? kDirtFull : kDirtClean, kDirtSeconds);
    if (car) car->isDirty = isDirtOn;
}

void Car::SetDecal(DecalType decalType) {
    keepMaterials();
    // The decal goes on the first entry only; a null texture switches it off.
    if (materials.empty() || !materials[0]) return;
    std::shared_ptr<rs::Texture> tex = DecalTexture(engine(), decalType);
    materials[0]->setTexture(Variables::DECAL, tex);
    materials[0]->setFloat(kDecalOn, tex ? 1.0f : 0.0f);
}

void Car::TwinkleTwinkleLittleStar() {
    keepMaterials();
    // The flag outlives these materials: a later clean swap reads it to put the glitter on the new
    // ones.
    isTwinkle = true;
    for (const auto& m : materials)
        if (m) m->setFloat(KEY, 1.0f);
}

void Car::TurnCarBackLight(bool isOn) {
    if (!isCarBackLight || !carBackLightMat) return;
    keepMaterials();
    carBackLightMat->setColor(EMIT_COLOR, isOn ? onBackLightColor : offBackLightColor);
}

void Car::EnableCarTrail(bool isOn) {
    for (const auto& o : carTrailObjects)
        if (o) o->setActive(isOn);
}

void Car::ResetCarTrail() {
    for (const auto& o : carTrailObjects)
        if (o)
            for (rs::TrailRenderer* trail : o->getComponentsInChildren<rs::TrailRenderer>(true)) trail->clear();
}

void Car::SetRainbowTrail(bool isOn) {
    // The list holds pointers to the references, so `*o` tests whether the node is set. The two
    // "Only" setters below switch their own node and leave the others as they are.
    for (const auto* o : {&megaJumpStuff, &backRainbowObject, &twinkleObject})
        if (*o) (*o)->setActive(isOn);
}

void Car::SetBackRainBowOnly(bool isOn) {
    if (backRainbowObject) backRainbowObject->setActive(isOn);
}

void Car::SetTwinkleOnly(bool isOn) {
    if (twinkleObject) twinkleObject->setActive(isOn);
}

void Car::SetCrown(bool isOn) {
    if (crownObject) crownObject->setActive(isOn);
}

void Car::Setup(std::shared_ptr<rs::Texture> tex, bool isGlassCleaning) {
    const rs::Ref<rs::GameObject>& object = isGlassCleaning ? glassObject : needToBrushObject;
    const rs::Ref<rs::GameObject>& node = isGlassCleaning ? glassRend : needToBrushRend;
    // Shown first: a shape woken by its first showing would put its plain material back.
    if (object) object->setActive(true);
    // This material is not among the bound ones, so keepMaterials would not restore it if the slot
    // were replaced later.
    if (rs::MeshRenderer* r = RendererOn(node.get()))
        if (auto m = r->material(0)) m->setTexture(Variables::MAIN_TEX, std::move(tex));
}
