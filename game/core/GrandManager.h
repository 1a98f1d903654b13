#pragma once
#include <memory>

#include "engine/services/Review.h"
#include "game/core/SingleTons.h"

// Process-wide game flow: pause while offline, pause for settings and ads, level reloads,
// low memory and the in-app review.
class GrandManager : public SingleTons<GrandManager> {
public:
    static constexpr int kGameplayScene = 2;

    bool IsInternetConnected = true;
    bool isNet = true;
    bool IsPause = false;
    bool IsSettingOpen = false;
    bool IsInstaShowroom = false;
    bool isReviewing = false;

    static void describe(rs::FieldList<GrandManager>& f) { f.inherit<SingleTons<GrandManager>>(); }

    void start() override;
    void update() override;
    void onLowMemory() override;

    void PauseGame();
    void UnpauseGame();
    void ReloadLevel();
    void CallReview();

private:
    bool reachable();
    void setPaused(bool paused);
    std::shared_ptr<rs::ReviewInfo> reviewInfo_;
};
