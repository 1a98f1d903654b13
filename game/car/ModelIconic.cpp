#include "game/car/ModelIconic.h"

#include "engine/core/Engine.h"
#include "game/core/DataManager.h"

void ModelIconic::awake() {
    cur = this;
    engine().dontDestroyOnLoad(gameObject());
    gameObject().setActive(false);
}

void ModelIconic::Enable(bool isOn) {
    gameObject().setActive(isOn);
    if (!isOn) return;
    const int shown = DataManager::ins ? static_cast<int>(DataManager::ins->gameData.curHumanType) : 0;
    for (size_t i = 0; i < models.size(); ++i)
        if (models[i]) models[i]->setActive(static_cast<int>(i) == shown);
}
