#pragma once
// The few ways in to the managers that many components take, written once: each is safe to call
// when its manager is missing (a test scene, the check), as a missing object is skipped.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/DataManager.h"

inline void playSound(SoundType type) {
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlaySound(type);
}
// The sound every button makes.
inline void playClick() { playSound(SoundType::CLickButton); }

// The saved record, or null before the data manager exists.
inline GameData* savedData() { return DataManager::ins ? &DataManager::ins->gameData : nullptr; }
inline int savedMoney() { return DataManager::ins ? DataManager::ins->gameData.money : 0; }

inline void setShown(const rs::Ref<rs::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
inline rs::Transform* nodeOf(const rs::Ref<rs::GameObject>& ref) { return ref ? &ref->transform() : nullptr; }
inline rs::Transform* nodeAt(const std::vector<rs::Ref<rs::GameObject>>& list, size_t i) {
    return i < list.size() ? nodeOf(list[i]) : nullptr;
}
inline rs::TweenManager& tweensOf(const rs::Component& c) { return c.engine().system<rs::TweenManager>(); }
