#pragma once
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/core/SharedTypes.h"

// The character shop's 3D display: the characters' models on a lit plinth, one shown at a time.
// It outlives level loads and is shown only while the shop screen is open.
class CharacterShopManager : public rs::Component {
public:
    inline static rs::Ref<CharacterShopManager> cur;
    static constexpr float kTurnDegreesPerSecond = 24.0f;

    rs::Ref<rs::GameObject> displayRoot;  // the display, active only in the shop
    // By HumanType: the places the models stand. Each model (the content registry's character template)
    // is built inside its place when first shown, so a run that never opens the shop builds none.
    std::vector<rs::Ref<rs::GameObject>> humanModelObjectList;
    rs::Ref<rs::GameObject> turntable;  // turns the shown model slowly
    rs::Vec4 shopAmbient{0.5f, 0.46f, 0.56f, 1};

    static void describe(rs::FieldList<CharacterShopManager>& f) {
        f.field("displayRoot", &CharacterShopManager::displayRoot)
            .field("humanModelObjectList", &CharacterShopManager::humanModelObjectList)
            .field("turntable", &CharacterShopManager::turntable)
            .field("shopAmbient", &CharacterShopManager::shopAmbient);
    }

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;

    void EnterCharacterShop();
    void ExitCharacterShop();
    void LoadHuman(HumanType humanType);
    bool IsOpen() const { return displayRoot && displayRoot->activeSelf(); }
    // The model shown now, or -1.
    int ShownHuman() const;

private:
    void buildModel(size_t humanIndex);

    rs::Vec4 roadAmbient_{0, 0, 0, 0};
};
