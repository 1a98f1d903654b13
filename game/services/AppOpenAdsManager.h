#pragma once
#include "engine/core/Engine.h"

// The app-open ad. Until the ad services exist there is never an ad waiting for its load.
class AppOpenAdsManager : public rs::Component {
public:
    inline static rs::Ref<AppOpenAdsManager> Instance;
    int dropRequests = 0;

    void awake() override {
        if (Instance && Instance.get() != this) {
            engine().destroyImmediate(gameObject());
            return;
        }
        Instance = rs::Ref<AppOpenAdsManager>(this);
        engine().dontDestroyOnLoad(gameObject());
    }
    // Cancels an app-open ad that is still waiting for its load.
    void DropShowAOA() { ++dropRequests; }
};
