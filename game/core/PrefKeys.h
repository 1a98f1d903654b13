#pragma once

// Every stored-settings key the game uses, spelled as stored. Markers are written with
// kMarkerValue and only their presence is tested.
namespace PrefKeys {
inline constexpr int kMarkerValue = 2710;

inline constexpr const char* Data = "Data";                         // string: the save record
inline constexpr const char* TimePlayPro = "TimePlayPro";           // float: game time of the last level start
inline constexpr const char* FailTime = "Fail time";                // int: consecutive failures
inline constexpr const char* LoadTimeStart = "PRF_LoadTime_Start";  // float: when the first load started
inline constexpr const char* LoadTimeEnd = "PRF_LoadTime_End";      // int 0: the first load was reported
inline constexpr const char* InToGame = "InToGame";                 // marker: the first run was started
inline constexpr const char* HomeTut = "HomeTut";                   // marker: hides the main menu's hint
inline constexpr const char* RacingTut = "RacingTut";               // marker: the race tutorial was shown
inline constexpr const char* TutShowroom = "TUTSHOWROOM";           // marker: the showroom hint was shown
inline constexpr const char* ReviewOffered = "REVIEW LALALA";       // marker: the rating prompt was offered
inline constexpr const char* FirstGame = "FirstGame";               // marker: a launch happened before
inline constexpr const char* NoAds = "NoAds";                       // int 0 or 1
inline constexpr const char* TimeInstall = "timeInstall";           // int: seconds, local clock
inline constexpr const char* TimeLastOpen = "timeLastOpen";         // int: seconds, local clock
inline constexpr const char* DayLastOpen = "dayLastOpen";           // int: day number
inline constexpr const char* DaysPlayed = "daysPlayed";             // int
inline constexpr const char* Consent = "CDPR/CCPA";                 // int: 1 agreed, 0 declined
inline constexpr const char* IsCalifornia = "IsCalifornia";         // int 0 or 1
}  // namespace PrefKeys
