#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"

// Shows the saved level number (1-based, as players count) on the text it sits on.
class LevelLabel : public rs::Component {
public:
    void start() override {
        if (auto* text = gameObject().getComponent<rs::Text>(); text && DataManager::ins)
            text->text = "LEVEL " + std::to_string(DataManager::ins->gameData.level + 1);
    }
};
