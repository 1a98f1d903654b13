#pragma once
#include "game/runner/MapInstance.h"

// The ordinary building levels; the flags choose the ending (emoji, fat man, walls, drag race,
// or the formula show when none is set).
class MapTunning : public MapInstance {
public:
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

    // The ending stage's set-up is the endings' work (seam); the screens open here.
    void SettingUp() override { OpenLevelScreens(); }
    // Seam: the endings take over here once they exist; until then the level ends at the road's end.
    void EndRunning() override {}
};
