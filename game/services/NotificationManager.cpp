/*
 * Schedules the reminders when the game is left and clears them when it starts or returns. Changes
 * are bracketed by BeginChanges and EndChanges.
 */
#include "game/services/NotificationManager.h"

#include "engine/core/Log.h"
#include "game/services/NotificationSupport.h"

void NotificationManager::Init() {
    NotificationSupport::BeginChanges();
    NotificationSupport::CancelAllDisplayed();
    NotificationSupport::CancelAll();
    NotificationSupport::CancelAllScheduledNotifications();
    NotificationSupport::DeleteChannel();
    NotificationSupport::EndChanges();
    isPauseToShowAds = false;
}

void NotificationManager::onApplicationPause(bool paused) {
    if (!paused) return Init();
    // A pause caused by an ad schedules nothing; Init clears the flag on return, so it covers one
    // pause.
    if (!isPauseToShowAds) SendDayNotification();
}

void NotificationManager::onApplicationQuit() {
    isPauseToShowAds = false;
    SendDayNotification();
}

void NotificationManager::SendDayNotification() {
    NotificationSupport::BeginChanges();
    // Day 0 is today. Leaving at 15:00 skips today's 12:00 reminder, so 59 of the 60 are
    // scheduled.
    for (int day = 0; day < kDays; ++day) {
        NotificationSupport::CreateNotificationDayZ(NOTI12H, day, 12, 0);
        NotificationSupport::CreateNotificationDayZ(NOTI21H, day, 21, 0);
    }
    NotificationSupport::EndChanges();
}

void NotificationManager::SendQuitApplicationNotification() {
    if (!isPauseToShowAds) SendDayNotification();
}

void NotificationManager::SendShortNoti(double) { rs::log::info("Show notification"); }
