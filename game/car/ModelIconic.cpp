/*
 * Runs the stage that shows the unlocked character. The component registers itself, asks to
 * survive scene changes and starts inactive; Enable then turns the stage on or off. Turning it on
 * gives the camera a picture to draw into, has the current character built in its place and plays
 * its win animation.
 */
#include "game/car/ModelIconic.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "game/core/AnimString.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"

void ModelIconic::awake() {
    cur = this;
    engine().dontDestroyOnLoad(gameObject());
    gameObject().setActive(false);
}

void ModelIconic::Enable(bool isOn) {
    gameObject().setActive(isOn);
    // The picture exists only while the stage is shown: most runs never unlock a character.
    if (!isOn) {
        // The camera holds the picture too, so both references must go before its memory can be
        // freed.
        if (rs::Camera* c = cam.get()) c->targetTexture.reset();
        picture_.reset();
        return;
    }
    if (rs::Camera* c = cam.get(); c && !picture_ && pictureWidth > 0 && pictureHeight > 0) {
        picture_ = std::make_shared<rs::RenderTexture>(pictureWidth, pictureHeight);
        picture_->keepCopy = true;
        // Clear until the first drawn frame, so the screen never shows a blank rectangle.
        picture_->copy() = rs::Image(pictureWidth, pictureHeight);
        c->targetTexture = picture_;
    }
    const int shown = DataManager::ins ? static_cast<int>(DataManager::ins->gameData.curHumanType) : 0;
    // Building comes before the loop, so the new model's animator is there to receive the trigger.
    // An index outside the list builds nothing and leaves each model hidden.
    if (shown >= 0 && static_cast<size_t>(shown) < models.size()) buildModel(static_cast<size_t>(shown));
    for (size_t i = 0; i < models.size(); ++i) {
        if (!models[i]) continue;
        models[i]->setActive(static_cast<int>(i) == shown);
        if (static_cast<int>(i) != shown) continue;
        if (auto* anim = models[i]->getComponentInChildren<rs::Animator>()) anim->SetTrigger(AnimString::WIN);
    }
}

void ModelIconic::buildModel(size_t humanIndex) {
    if (const GameContent* content = engine().findSystem<GameContent>())
        content->buildCharacterIn(models[humanIndex].get(), humanIndex);
}
