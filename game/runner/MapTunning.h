#pragma once
#include "engine/tween/Tween.h"
#include "game/runner/MapInstance.h"

// The ordinary building levels; the flags choose the ending (emoji, fat man, walls, drag race,
// or the formula show when none is set). Every ending of this map is a win.
class MapTunning : public MapInstance {
public:
    enum class EndingKind { Emoji, FatMan, Wall, Racing, Formula };

    static constexpr float kWinSeconds = 1.94f;
    static constexpr float kFormulaCamSeconds = 2.42f;
    static constexpr float kFormulaCamPullBack = 1.46f;
    static constexpr float kFormulaDriveSeconds = 2.86f;
    static constexpr float kShowDelay = 0.32f;
    static constexpr float kVictoryAfterShow = 1.564f;
    static constexpr float kDjVolume = 0.62f;
    static constexpr float kMusicDownSeconds = 9.0f;

    bool isEmojiEnd = false;
    bool isFatManEnd = false;
    bool isWall = false;
    int wallNum = 8;
    bool isRacingEnd = false;

    bool IsEmojiEnd() const { return isEmojiEnd; }
    bool IsFatManEnd() const { return isFatManEnd; }
    bool IsWall() const { return isWall; }
    bool IsRacingEnd() const { return isRacingEnd; }

    static void describe(rs::FieldList<MapTunning>& f) {
        f.inherit<MapInstance>()
            .field("isEmojiEnd", &MapTunning::isEmojiEnd)
            .field("isFatManEnd", &MapTunning::isFatManEnd)
            .field("isWall", &MapTunning::isWall)
            .field("wallNum", &MapTunning::wallNum)
            .field("isRacingEnd", &MapTunning::isRacingEnd);
    }

    // The first flag set, in the order emoji, fat man, wall, race; none: the formula show.
    EndingKind ChosenEnding() const;

    // Prepares the stage for the chosen ending, then opens the HUD and the main menu.
    void SettingUp() override;
    // Starts the chosen ending.
    void EndRunning() override;
    // Ends the level as won: the car stops and the victory screen opens 1.94 s later.
    void Win();

    void Emoji();
    void FatMAn();
    void Wall();
    void Racing();
    void Ending();

    // The crash run's move, to watch and for the checks.
    const rs::Tween& CrashMove() const { return crashMove_; }

private:
    void Recoil(float timeScale, float seconds, bool emoji);

    rs::Tween crashMove_;
    rs::Tween recoil_;
    int crashIndex_ = 0;
    bool stopped_ = false;
    bool won_ = false;
};
