#pragma once
#include "engine/content/Fields.h"
#include "game/core/SingleTons.h"

// Reminds the player to come back: two notifications a day for 30 days, scheduled when the game
// goes to the background or quits, all cleared when it is in front again.
class NotificationManager : public SingleTons<NotificationManager> {
public:
    static constexpr const char* NOTI12H = "Roadsmith is waiting for you to play \U0001F3CE\U0001F3CE\U0001F3CE";
    static constexpr const char* NOTI21H = "Come back and play with Roadsmith  \U0001F3CE\U0001F3CE\U0001F3CE";
    static constexpr int kDays = 30;

    bool isPauseToShowAds = false;

    static void describe(rs::FieldList<NotificationManager>& f) { f.inherit<SingleTons<NotificationManager>>(); }

    void start() override { Init(); }
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    void Init();
    void SendDayNotification();
    void SendQuitApplicationNotification();
    void SendShortNoti(double time);
};
