/*
 * Keeps one shop stage alive across scenes and shows one character model on it at a time. Entering
 * hides the road, swaps the ambient light and loads the current character; exiting undoes the
 * first two. roadAmbient_ carries the road's light between them, so an exit needs an enter before
 * it.
 */
#include "game/meta/CharacterShopManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/RoadView.h"

void CharacterShopManager::awake() {
    // A later copy destroys itself and leaves the first one in charge.
    if (CharacterShopManager* old = cur.get(); old && old != this) {
        engine().destroy(gameObject());
        return;
    }
    cur = rs::Ref<CharacterShopManager>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void CharacterShopManager::start() {
    // A rejected copy may still get here and must leave its objects alone.
    if (cur.get() != this) return;
    if (displayRoot) displayRoot->setActive(false);
    for (const auto& model : humanModelObjectList)
        if (model) model->setActive(false);
}

void CharacterShopManager::onDestroy() {
    // Only the registered instance clears cur; otherwise a destroyed copy would unregister the
    // living one.
    if (cur.get() == this) cur.reset();
}

void CharacterShopManager::update() {
    if (!IsOpen() || !turntable) return;
    // Scaled by the frame time, so the turning speed doesn't depend on the frame rate.
    turntable->transform().rotate({0, kTurnDegreesPerSecond * static_cast<float>(engine().time().deltaTime), 0});
}

void CharacterShopManager::EnterCharacterShop() {
    if (displayRoot) displayRoot->setActive(true);
    RoadView::Enable(false);
    CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::OnlyMoney);
    rs::Renderer& renderer = engine().system<rs::Renderer>();
    // Must be read before the next line overwrites it.
    roadAmbient_ = renderer.ambientColor;
    renderer.ambientColor = shopAmbient;
    LoadHuman(DataManager::ins ? DataManager::ins->gameData.curHumanType : HumanType::Dapperman);
}

void CharacterShopManager::ExitCharacterShop() {
    if (displayRoot) displayRoot->setActive(false);
    RoadView::Enable(true);
    CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::OnlyMoney);
    engine().system<rs::Renderer>().ambientColor = roadAmbient_;
}

void CharacterShopManager::LoadHuman(HumanType humanType) {
    // The model is built before it is shown. A type beyond the list builds nothing, and the loop
    // then hides every model.
    if (const auto shown = static_cast<size_t>(humanType); shown < humanModelObjectList.size()) buildModel(shown);
    for (size_t i = 0; i < humanModelObjectList.size(); ++i)
        if (humanModelObjectList[i]) humanModelObjectList[i]->setActive(static_cast<int>(i) == static_cast<int>(humanType));
}

// Indexes the list unchecked; LoadHuman tests the range first.
void CharacterShopManager::buildModel(size_t humanIndex) {
    if (const GameContent* content = engine().findSystem<GameContent>())
        content->buildCharacterIn(humanModelObjectList[humanIndex].get(), humanIndex);
}

int CharacterShopManager::ShownHuman() const {
    for (size_t i = 0; i < humanModelObjectList.size(); ++i)
        if (humanModelObjectList[i] && humanModelObjectList[i]->activeSelf()) return static_cast<int>(i);
    // No model is active, as after start and before the first LoadHuman.
    return -1;
}
